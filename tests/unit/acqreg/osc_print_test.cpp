// The print of the oscilloscope blocks, compared whole with golden texts: a two-input
// board, a four-input board (block 2 at 0x40200000 with channels 3 and 4, no byte-lane
// registers) and a board whose FPGA does not apply the calibration.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "acqreg_fixture.h"
#include "golden.h"

namespace {

using acqreg::kBlock1;
using acqreg::kBlock2;
using acqreg::set_reg;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

std::string golden(const std::string& name) { return GOLDEN(name); }

// Every printed register gets 0x0B000000 + its offset (block 2: 0x0C000000 + offset);
// the registers with fields get values that set some fields of every channel.
void preset(uint32_t block) {
    const uint32_t base = block == kBlock1 ? 0x0B000000 : 0x0C000000;
    for (uint32_t off = 0; off <= 0x098; off += 4) set_reg(block, off, base + off);
    for (uint32_t off : {0x110u, 0x114u, 0x118u, 0x11Cu, 0x12Cu, 0x200u, 0x204u, 0x208u, 0x20Cu})
        set_reg(block, off, base + off);
    set_reg(block, 0x000, 0xA5A55A3F);
    set_reg(block, 0x004, 0x1F10051A);
    set_reg(block, 0x028, 0x01000100);
    set_reg(block, 0x088, 0x001D0015);
    set_reg(block, 0x090, 0xFFF12345);
    set_reg(block, 0x094, 0x01010001);
    set_reg(block, 0x098, block == kBlock1 ? 0x3 : 0x2);
    set_reg(block, 0x200, 0xFFFFFFF6);
}

// The print maps its own windows: no tn_Init, no osc_Init.
void expect_print(int model, const char* golden_name) {
    boardsim::BoardConfig cfg;
    cfg.model = model;
    boardsim::make_board(cfg);
    preset(kBlock1);
    preset(kBlock2);
    CaptureStdout();
    const int status = osc_printRegset();
    EXPECT_EQ(golden(golden_name), GetCapturedStdout());
    EXPECT_EQ(TN_SUCCESS, status);
}

TEST(OscPrint, TwoChannelBoard) {
    EXPECT_IN_CHILD({ expect_print(acqreg::kTwoChannelModel, "print_2ch.golden"); });
}

TEST(OscPrint, FourChannelBoard) {
    EXPECT_IN_CHILD({ expect_print(acqreg::kFourChannelModel, "print_4ch.golden"); });
}

TEST(OscPrint, BoardWithoutCalibrationInFpga) {
    EXPECT_IN_CHILD({ expect_print(3, "print_2ch_nocalib.golden"); });
}

TEST(OscPrint, NoDeviceNoText) {
    EXPECT_IN_CHILD({
        boardsim::make_board({});
        ::unlink(boardsim::kApiDevice);
        CaptureStdout();
        EXPECT_EQ(TN_ERR_MEM_OPEN, osc_printRegset());
        EXPECT_EQ("", GetCapturedStdout());
    });
}

}  // namespace
