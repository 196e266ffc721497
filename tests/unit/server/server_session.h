// Shared pieces of the end-to-end server tests: the laid board, sample patterns, the
// DMA window and generator registers as output 1 plays them, and a whole upload.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board.h"
#include "generator/gen_board.h"
#include "server_process.h"
#include "sim_calib_image.h"

namespace servertest {

inline constexpr uint32_t kDmaStart = 0x1000000;
inline constexpr uint8_t kAck = 17;

inline size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

inline void lay_board(int model = 0, bool calibrated = true) {
    boardsim::BoardConfig cfg{.model = model};
    // Uncalibrated: a universal header claiming more items than a record may hold,
    // which the store cannot load.
    cfg.user_zone = calibrated ? boardsim::calib::default_image(model)
                               : boardsim::calib::universal_image(6, 0, {}, 600);
    boardsim::make_board(cfg);
}

inline std::vector<float> ramp(uint32_t n, uint32_t seed = 7) {
    std::vector<float> s(n);
    for (uint32_t k = 0; k < n; k++) s[k] = static_cast<float>(int((k * 37 + seed) % 2001) - 1000) / 1000.0f;
    return s;
}

inline std::vector<uint32_t> window_codes(uint32_t samples) {
    const std::vector<uint8_t> bytes = boardsim::mem_read(kDmaStart, 2 * samples);
    std::vector<uint32_t> codes(samples);
    for (uint32_t k = 0; k < samples; k++) codes[k] = bytes[2 * k] | (bytes[2 * k + 1] << 8);
    return codes;
}

inline void expect_window(const std::vector<float>& played) {
    const std::vector<uint32_t> codes = window_codes(static_cast<uint32_t>(played.size()));
    for (size_t k = 0; k < played.size(); k++) ASSERT_EQ(gentest::code14(played[k]), codes[k]) << "sample " << k;
}

// Output 1 plays a window of `bytes` at the start of the region once.
inline void expect_playing(uint32_t bytes, uint32_t decimation) {
    using namespace gentest;
    EXPECT_EQ(1u, reg(kAxiEnable[0]));
    EXPECT_EQ(kDmaStart, reg(kAxiStart[0]));
    EXPECT_EQ(kDmaStart + bytes - 8, reg(kAxiEnd[0]));
    EXPECT_EQ(decimation, reg(kAxiDecimation[0]));
    EXPECT_EQ(1u, reg(kBurstCycles[0]));
    EXPECT_EQ(0u, reg(kBurstReps[0]));           // one repetition
    EXPECT_EQ(0x0011u, reg(kConfig) & 0xFFFFu);  // internal trigger, wrap, output on
}

// Uploads `samples` as chunks of the given sizes; checks every acknowledgement.
inline void upload(Client& c, uint32_t total, uint32_t decimation, const std::vector<float>& samples,
                   const std::vector<uint32_t>& chunks) {
    c.send_bytes(upload_header(total, decimation));
    ASSERT_EQ(kAck, c.reply()) << "header";
    size_t at = 0;
    for (uint32_t n : chunks) {
        std::vector<float> part(samples.begin() + at, samples.begin() + at + n);
        c.send_bytes(chunk(part, n));
        ASSERT_EQ(kAck, c.reply()) << "chunk at " << at;
        at += n;
    }
    c.send_bytes(end_marker());
    ASSERT_EQ(1, c.reply()) << "played";
}

// Closes the client first, so the server's side of the connection is not the one
// left waiting, and the server has seen the disconnection before it is killed.
inline void hang_up(Client& c, ServerProcess& s, int disconnects = 1) {
    c.close();
    EXPECT_TRUE(s.wait_out("Disconnected!\n", disconnects));
}

}  // namespace servertest
