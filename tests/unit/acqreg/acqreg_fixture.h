// A board of a given model with the oscilloscope blocks mapped as the API maps them,
// and access to both blocks in the register space file of the simulated board.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

#include "board.h"
#include "common.h"
#include "osc.h"
#include "tn_api.h"

namespace acqreg {

// Register space blocks: channels 1-2 at map 1, channels 3-4 (or the generator) at map 2.
inline constexpr uint32_t kBlock1 = 1;
inline constexpr uint32_t kBlock2 = 2;

inline constexpr int kTwoChannelModel = 0;   // LUMO_M00, 125 MHz, 14 bits
inline constexpr int kFourChannelModel = 8;  // LUMO_M08, 125 MHz, 14 bits

// Block and block offset of a channel (0..3): channels 2 and 3 live in block 2.
inline uint32_t block_of(int ch) { return ch < 2 ? kBlock1 : kBlock2; }
inline bool second_of(int ch) { return (ch & 1) != 0; }

inline uint32_t reg(uint32_t block, uint32_t offset) { return boardsim::reg_read(block, offset); }
inline void set_reg(uint32_t block, uint32_t offset, uint32_t value) { boardsim::reg_write(block, offset, value); }

inline void open_board(int model) {
    boardsim::BoardConfig cfg;
    cfg.model = model;
    boardsim::make_board(cfg);
    ASSERT_EQ(TN_SUCCESS, cmn_Init());
    ASSERT_EQ(TN_SUCCESS, osc_Init(tn_HPGetFastADCChannelsCountOrDefault()));
}

inline void close_board() {
    osc_Release();
    cmn_Release();
}

// The messages of the log lines in a captured stderr text, one per line, without the
// "[E] {file:function}(line) " frame; frames are checked separately where they matter.
inline std::string messages(const std::string& text) {
    static const std::regex frame(R"(\[[EW]\] \{[^}]*\}\(\d+\) )");
    return std::regex_replace(text, frame, "");
}

}  // namespace acqreg

// The board model is detected once per process, so every board test runs its body in a
// fresh child, on a board of the given model with the blocks mapped.
#define ACQ_BOARD_TEST(suite, name, model_number)                               \
    static void suite##_##name##_body();                                        \
    TEST(suite, name) {                                                         \
        EXPECT_IN_CHILD({                                                       \
            acqreg::open_board(model_number);                                   \
            if (!::testing::Test::HasFatalFailure()) suite##_##name##_body();   \
            acqreg::close_board();                                              \
        });                                                                     \
    }                                                                           \
    static void suite##_##name##_body()
