// The register prints of both blocks, compared whole, through their private mappings.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "amsdaisy_fixture.h"

using namespace amsdaisy;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The text is compared whole, so the column padding, the tab, the eight hex digits and the
// bracketed decimal are all fixed: a change to any of them fails here. Three of the twelve words
// hold distinct non-zero values, so a line read from the wrong offset shows up as well.
TEST(AmsPrint, TwelveWords) {
    boardsim::make_board({});
    // Zeroing every offset from 0x00 to 0x2C first gives the nine words not set below a known
    // value to be compared with.
    for (uint32_t off = 0; off < 0x30; off += 4) set_ams_reg(off, 0);
    set_ams_reg(0x04, 0x00000123);
    // The top bit alone shows that the bracketed number is signed: 0x80000000 prints as
    // -2147483648, not as 2147483648.
    set_ams_reg(0x10, 0x80000000);
    set_ams_reg(0x2C, 0x00FF0000);
    // Before any initialisation, and the same once the block is mapped.
    for (bool mapped : {false, true}) {
        // Each pass runs in its own child, so what the mapped pass initialises cannot leak into
        // the test process.
        EXPECT_IN_CHILD({
            if (mapped) {
                ASSERT_EQ(TN_SUCCESS, cmn_Init());
                ASSERT_EQ(TN_SUCCESS, ams_Init());
            }
            CaptureStdout();
            EXPECT_EQ(TN_SUCCESS, tn_PrintAmsRegset());
            EXPECT_EQ(
                "Channel 1 aif            \t0x40400000 = 0x00000000 (0)\n"
                "Channel 2 aif            \t0x40400004 = 0x00000123 (291)\n"
                "Channel 3 aif            \t0x40400008 = 0x00000000 (0)\n"
                "Channel 4 aif            \t0x4040000C = 0x00000000 (0)\n"
                "Channel 1 reserved       \t0x40400010 = 0x80000000 (-2147483648)\n"
                "Channel 2 reserved       \t0x40400014 = 0x00000000 (0)\n"
                "Channel 3 reserved       \t0x40400018 = 0x00000000 (0)\n"
                "Channel 4 reserved       \t0x4040001C = 0x00000000 (0)\n"
                "Channel 1 dac            \t0x40400020 = 0x00000000 (0)\n"
                "Channel 2 dac            \t0x40400024 = 0x00000000 (0)\n"
                "Channel 3 dac            \t0x40400028 = 0x00000000 (0)\n"
                "Channel 4 dac            \t0x4040002C = 0x00FF0000 (16711680)\n",
                GetCapturedStdout());
            if (mapped) {
                // ams_Release comes before cmn_Release, the reverse of the order in which the two
                // were initialised.
                EXPECT_EQ(TN_SUCCESS, ams_Release());
                cmn_Release();
            }
        });
    }
}

// Fields print shifted down to bit 0 below their register. 0xABCD0003 gives data_source 3 from the
// low half and custom 0xABCD from the high half; 0xFFFFFFFE gives tx_enable 0 from bit 0 and
// rx_enable 1 from bit 1.
TEST(DaisyPrint, RegistersAndFields) {
    boardsim::make_board({});
    set_daisy_reg(0x00, 0xFFFFFFFE);
    set_daisy_reg(0x04, 0xABCD0003);
    set_daisy_reg(0x08, 0x00000002);
    set_daisy_reg(0x0C, 0x12345678);
    // Bit 4 is set besides bit 0, yet reset must print as 1, so the field has to be masked.
    set_daisy_reg(0x10, 0x00000011);
    set_daisy_reg(0x14, 0x00000007);
    set_daisy_reg(0x18, 0x7FFFFFFF);
    // The expected text ends with offset 0x18, so this word must not be printed.
    set_daisy_reg(0x1C, 0xDEADBEEF);
    EXPECT_IN_CHILD({
        CaptureStdout();
        EXPECT_EQ(TN_SUCCESS, daisy_printRegset());
        EXPECT_EQ(
            "Control                  \t0x40500000 = 0xFFFFFFFE (-2)\n"
            " - tx_enable                               = 0x00000000 (0)\n"
            " - rx_enable                               = 0x00000001 (1)\n"
            "Transmit                 \t0x40500004 = 0xABCD0003 (-1412628477)\n"
            " - data_source                             = 0x00000003 (3)\n"
            " - custom                                  = 0x0000ABCD (43981)\n"
            "Receiver training        \t0x40500008 = 0x00000002 (2)\n"
            " - enable                                  = 0x00000000 (0)\n"
            " - state                                   = 0x00000001 (1)\n"
            "Receiver data            \t0x4050000C = 0x12345678 (305419896)\n"
            " - raw                                     = 0x00005678 (22136)\n"
            " - non_zero_data                           = 0x00001234 (4660)\n"
            "Testing control          \t0x40500010 = 0x00000011 (17)\n"
            " - reset                                   = 0x00000001 (1)\n"
            "Testing error counter    \t0x40500014 = 0x00000007 (7)\n"
            "Testing data counter     \t0x40500018 = 0x7FFFFFFF (2147483647)\n",
            GetCapturedStdout());
    });
}

// Without the API device neither print prints anything.
TEST(Prints, DeviceMissing) {
    boardsim::make_board({});
    // The device file has to go after the board is laid out and before the child starts, so that
    // both prints fail at the open.
    std::remove(boardsim::kApiDevice);
    EXPECT_IN_CHILD({
        CaptureStdout();
        EXPECT_EQ(TN_ERR_MEM_OPEN, tn_PrintAmsRegset());
        EXPECT_EQ(TN_ERR_MEM_OPEN, daisy_printRegset());
        EXPECT_EQ("", GetCapturedStdout());
    });
}
