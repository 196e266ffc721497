// Shared pieces of the end-to-end server tests: the laid board, sample patterns, the
// DMA window and generator registers as output 1 plays them, and a whole upload.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board.h"
#include "generator/gen_board.h"
#include "protocol.h"
#include "server_process.h"
#include "sim_calib_image.h"

namespace servertest {

inline constexpr uint32_t kDmaStart = 0x1000000;
inline constexpr uint8_t kAck = 17;

struct Build {
    const char* name;
    const char* program;
    uint32_t max_chunk;  // samples of the longest chunk that fits one receive
    bool prints_chunks;  // a "data copied" line per chunk
};

inline const Build kBuilds[] = {{"wave_server", WAVE_SERVER_SIM, 1022, true},
                                {"wave_server_b", WAVE_SERVER_B_SIM, 1022, true},
                                {"wave_server_c", WAVE_SERVER_C_SIM, 254, false}};

// Tests over every build are named after the build.
inline std::string build_name(const testing::TestParamInfo<Build>& info) { return info.param.name; }

// Chunk sizes of an upload of `total` samples in chunks of at most `most`.
inline std::vector<uint32_t> chunk_sizes(uint32_t total, uint32_t most) {
    std::vector<uint32_t> sizes;
    for (uint32_t left = total; left > 0; left -= sizes.back()) sizes.push_back(left < most ? left : most);
    return sizes;
}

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

// Half the samples with their lowest byte set to 33 and 255 in turn: a piece that
// starts at a sample looks like an end marker to a server that takes each receive as
// a message. (Halved, so the changed bytes leave every sample inside the range.)
inline std::vector<float> with_marker_bytes(std::vector<float> samples) {
    for (size_t k = 0; k < samples.size(); k++) {
        uint32_t bits;
        const float half = samples[k] / 2;
        std::memcpy(&bits, &half, sizeof bits);
        bits = (bits & ~0xFFu) | (k % 2 ? 255u : 33u);
        std::memcpy(&samples[k], &bits, sizeof bits);
    }
    return samples;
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

// Nothing before the quiet time (the server cannot answer earlier, however slow it
// runs), then the reply.
inline void expect_reply_after_pause(Client& c, int expected) {
    EXPECT_EQ(-1, c.reply(kQuietTime / 2)) << "answered before the sender paused";
    EXPECT_EQ(expected, c.reply());
}

// Closes the client first, so the server's side of the connection is not the one
// left waiting, and the server has seen the disconnection before it is killed.
inline void hang_up(Client& c, ServerProcess& s, int disconnects = 1) {
    c.close();
    EXPECT_TRUE(s.wait_out("Disconnected!\n", disconnects));
}

}  // namespace servertest
