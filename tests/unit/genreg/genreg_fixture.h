// A board with the generator block mapped, and access to that block in the register
// space file of the simulated board.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "board.h"
#include "common.h"
#include "generate.h"
#include "tn_api.h"

namespace genreg {

inline constexpr uint32_t kGenBlock = 2;

inline uint32_t reg(uint32_t offset) { return boardsim::reg_read(kGenBlock, offset); }
inline void set_reg(uint32_t offset, uint32_t value) { boardsim::reg_write(kGenBlock, offset, value); }

// Whole ranges of words in one read or write (the sample memories are 16384 words).
inline std::vector<uint32_t> read_words(uint32_t offset, size_t count) {
    std::vector<uint32_t> words(count);
    int fd = ::open(boardsim::kApiDevice, O_RDONLY);
    EXPECT_GE(fd, 0);
    const ssize_t want = static_cast<ssize_t>(count * 4);
    EXPECT_EQ(want, ::pread(fd, words.data(), count * 4, off_t{kGenBlock} * boardsim::kBlockSize + offset));
    ::close(fd);
    return words;
}

inline void write_words(uint32_t offset, const std::vector<uint32_t>& words) {
    int fd = ::open(boardsim::kApiDevice, O_WRONLY);
    EXPECT_GE(fd, 0);
    const ssize_t want = static_cast<ssize_t>(words.size() * 4);
    EXPECT_EQ(want, ::pwrite(fd, words.data(), words.size() * 4, off_t{kGenBlock} * boardsim::kBlockSize + offset));
    ::close(fd);
}

// Installs a DAC calibration entry in the in-memory calibration record.
inline void set_dac_calib(tn_channel_t ch, tn_gen_gain_calib_t gain_mode, double gain, int32_t offset) {
    tn_calib_params_t p = tn_GetCalibrationSettings();
    channel_calib_t* entries = gain_mode == TN_GAIN_1X_CALIB ? p.fast_dac_x1 : p.fast_dac_x5;
    entries[ch].gainCalc = gain;
    entries[ch].offset = offset;
    ASSERT_EQ(0, tn_CalibrationSetParams(p));
}

// Lays a board (model of cfg), loads its default calibration with unit DAC gains and
// no offsets, and maps the generator block.
inline void open_board(const boardsim::BoardConfig& cfg = {}) {
    boardsim::make_board(cfg);
    tn_CalibInit();  // erased EEPROM: defaults, status 1
    for (tn_channel_t ch : {TN_CH_1, TN_CH_2}) {
        set_dac_calib(ch, TN_GAIN_1X_CALIB, 1.0, 0);
        set_dac_calib(ch, TN_GAIN_5X_CALIB, 1.0, 0);
    }
    ASSERT_EQ(TN_SUCCESS, cmn_Init());
    ASSERT_EQ(TN_SUCCESS, generate_Init());
}

inline void close_board() {
    generate_Release();
    cmn_Release();
}

inline boardsim::BoardConfig model(int m) {
    boardsim::BoardConfig cfg;
    cfg.model = m;
    return cfg;
}

}  // namespace genreg

// The board model is detected once per process and a forked child inherits it, so the
// test process itself never queries the profile: every board test runs its body in a
// fresh child, on a board of the given model with the generator block mapped.
#define GEN_BOARD_TEST_M(suite, name, model_number)                                  \
    static void suite##_##name##_body();                                             \
    TEST(suite, name) {                                                              \
        EXPECT_IN_CHILD({                                                            \
            genreg::open_board(genreg::model(model_number));                         \
            if (!::testing::Test::HasFatalFailure()) suite##_##name##_body();        \
            genreg::close_board();                                                   \
        });                                                                          \
    }                                                                                \
    static void suite##_##name##_body()

#define GEN_BOARD_TEST(suite, name) GEN_BOARD_TEST_M(suite, name, 0)

namespace genreg {

}  // namespace genreg
