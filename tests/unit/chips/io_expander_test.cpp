// The IO expander driver and its relay pulses, against the simulated MAX7311.
#include <gtest/gtest.h>

#include <string>

#include "board.h"
#include "chip_test_util.h"
#include "max7311.h"
#include "tn_api.h"

using namespace chiptest;

namespace {

constexpr uint8_t kExpander = 0x20;  // LUMO_M11, M12
constexpr uint8_t kOut1 = sim::kMaxOutput1;
constexpr uint8_t kOut2 = sim::kMaxOutput2;

// One relay call and the effect expected of it. The mask covers the two pins of the relay's pair,
// and the pattern is the part of the mask that is high during the pulse.
struct Pulse {
    const char* name;
    int (*relay)(uint8_t, uint8_t);
    uint8_t channel;
    uint8_t state;
    uint8_t reg;
    uint8_t mask;
    uint8_t pattern;
};

// State 1 drives the lower pin of a pair and state 0 the upper one: for mask 0x0C that is 0x04 and
// 0x08. The last two rows pass a state that is neither, which drives no pin of the pair but still
// goes through both writes and returns 0.
const Pulse kPulses[] = {
    {"ac_dc 1 AC", tn_setAC_DC_C, 1, 1, kOut1, 0x0C, 0x04},
    {"ac_dc 1 DC", tn_setAC_DC_C, 1, 0, kOut1, 0x0C, 0x08},
    {"ac_dc 2 DC", tn_setAC_DC_C, 2, 0, kOut1, 0x03, 0x02},
    {"ac_dc 2 AC", tn_setAC_DC_C, 2, 1, kOut1, 0x03, 0x01},
    {"att 1 1:1", tn_setAttenuator_C, 1, 1, kOut1, 0xC0, 0x40},
    {"att 1 1:20", tn_setAttenuator_C, 1, 0, kOut1, 0xC0, 0x80},
    {"att 2 1:1", tn_setAttenuator_C, 2, 1, kOut1, 0x30, 0x10},
    {"att 2 1:20", tn_setAttenuator_C, 2, 0, kOut1, 0x30, 0x20},
    {"gain 1 x1", tn_setGainOut_C, 1, 0, kOut2, 0x0C, 0x08},
    {"gain 1 x5", tn_setGainOut_C, 1, 1, kOut2, 0x0C, 0x04},
    {"gain 2 x5", tn_setGainOut_C, 2, 1, kOut2, 0x03, 0x01},
    {"gain 2 x1", tn_setGainOut_C, 2, 0, kOut2, 0x03, 0x02},
    {"gain 1 state 2", tn_setGainOut_C, 1, 2, kOut2, 0x0C, 0x00},
    {"att 2 state 255", tn_setAttenuator_C, 2, 255, kOut1, 0x30, 0x00},
};

}  // namespace

// Each relay drives its own pin of its pair in the right port, keeps the other pins of
// the port, waits the pulse time and clears both pins of the pair.
TEST(IoExpander, RelayPulsePatterns) {
    boardsim::make_board({.model = 11});
    EXPECT_IN_CHILD({
        tn_setSleepTime_C(2);
        for (const Pulse& p : kPulses) {
            // The neighbouring pins get a mixed pattern with the pair itself cleared, so a driver
            // that overwrote the whole port would be noticed. For mask 0x0C, 0xA5 becomes 0xA1.
            const uint8_t other = static_cast<uint8_t>(0xA5 & ~p.mask);
            // The port not under test starts at zero. Both ports are set on every pass, so no row
            // depends on what the one before it left behind.
            sim::set_reg(kExpander, kOut1, p.reg == kOut1 ? other : 0x00);
            sim::set_reg(kExpander, kOut2, p.reg == kOut2 ? other : 0x00);
            sim::clear_log();
            EXPECT_EQ(0, p.relay(p.channel, p.state)) << p.name;
            auto w = sim::writes();
            // The size has to be asserted before w[0] and w[1] are used below; a driver that wrote
            // less would otherwise make the test index past the end.
            ASSERT_EQ(2u, w.size()) << p.name;
            for (auto& e : w) {
                EXPECT_EQ(kExpander, e.addr) << p.name;
                EXPECT_EQ(sim::Op::WriteByteData, e.op) << p.name;
                EXPECT_EQ(p.reg, e.cmd) << p.name;
            }
            // With mask 0x0C and pattern 0x04 the first write is 0xA1 | 0x04 = 0xA5, and the
            // second is back at 0xA1.
            EXPECT_EQ(other | p.pattern, w[0].data.at(0)) << p.name;
            EXPECT_EQ(other, w[1].data.at(0)) << p.name;
            // This is a lower bound only, since a sleep may last longer than asked but must not be
            // cut short.
            EXPECT_GE(w[1].t_ns - w[0].t_ns, ms(2)) << p.name;
            EXPECT_EQ(other, sim::reg(kExpander, p.reg)) << p.name;
        }
    });
}

// The first half expects the default pulse of at least 50 ms, so nothing may set the pulse time
// before it. The setter takes milliseconds while max7311::sleepTime() reports microseconds, hence
// 10 becomes 10000.
TEST(IoExpander, PulseTimeDefaultAndSet) {
    boardsim::make_board({.model = 12});
    EXPECT_IN_CHILD({
        sim::clear_log();
        ASSERT_EQ(0, tn_setGainOut_C(1, 1));
        auto w = byte_writes(kOut2);
        ASSERT_EQ(2u, w.size());
        EXPECT_GE(w[1].t_ns - w[0].t_ns, ms(50));

        tn_setSleepTime_C(10);
        EXPECT_EQ(10000u, max7311::sleepTime());
        sim::clear_log();
        ASSERT_EQ(0, tn_setAC_DC_C(2, 0));
        w = byte_writes(kOut1);
        ASSERT_EQ(2u, w.size());
        EXPECT_GE(w[1].t_ns - w[0].t_ns, ms(10));
    });
}

TEST(IoExpander, BadChannelTouchesNothing) {
    boardsim::make_board({.model = 11});
    EXPECT_IN_CHILD({
        sim::clear_log();
        for (uint8_t ch : {0, 3, 255}) {
            // Valid channels are 1 and 2; the loop takes the neighbours on both sides and the
            // largest uint8_t. The empty log shows that the channel is checked before any
            // transfer, so not even a read goes out.
            EXPECT_EQ(-1, tn_setAttenuator_C(ch, 1));
            EXPECT_EQ(-1, tn_setAC_DC_C(ch, 0));
            EXPECT_EQ(-1, tn_setGainOut_C(ch, 1));
        }
        EXPECT_TRUE((sim::log()).empty());
    });
}

struct ModelAddress {
    int model;
    uint8_t addr;
};

// All traffic goes to the model's expander address; the I2C target is left there, with
// the force flag set.
TEST(IoExpander, AddressPerModelAndTargetLeftAtChip) {
    for (ModelAddress m : {ModelAddress{11, 0x20}, ModelAddress{12, 0x20}, ModelAddress{13, 0x21},
                           ModelAddress{14, 0x21}, ModelAddress{16, 0x21}}) {
        boardsim::make_board({.model = m.model});
        // The target is first moved to 0x33 with force off, so the final address and flag can only
        // come from the relay calls. Two calls make eight transfers: each reads and writes the
        // port to drive the pins, then reads and writes it again to clear them.
        EXPECT_IN_CHILD({
            tn_setSleepTime_C(1);
            ASSERT_EQ(TN_HW_SUCCESS, tn_I2C_InitDevice("/dev/i2c-0", 0x33));
            ASSERT_EQ(TN_HW_SUCCESS, tn_I2C_setForceMode(false));
            sim::clear_log();
            EXPECT_EQ(0, tn_setGainOut_C(2, 1)) << m.model;
            EXPECT_EQ(0, tn_setAttenuator_C(1, 0)) << m.model;
            auto log = sim::log();
            EXPECT_EQ(8u, log.size()) << m.model;
            for (auto& e : log) EXPECT_EQ(m.addr, e.addr) << m.model;
            int addr = 0;
            bool force = false;
            tn_I2C_getDevAddress(&addr);
            tn_I2C_getForceMode(&force);
            EXPECT_EQ(m.addr, addr) << m.model;
            EXPECT_TRUE(force) << m.model;
            EXPECT_EQ(m.addr, max7311::getDefaultAddress());
        });
    }
}

TEST(IoExpander, CheckReadsTimeoutRegisterExceptOnHighAddressBoards) {
    boardsim::make_board({.model = 11});
    // The value 0x01 differs both from the 0 of the board that skips the read and from the 0xFF of
    // a failed read, so the three outcomes can't be confused.
    sim::set_reg(kExpander, sim::kMaxTimeout, 0x01);
    EXPECT_IN_CHILD({ EXPECT_EQ(0x01, tn_max7311::tn_check()); });
    sim::remove_chip(kExpander);
    // A failed read is reported in the return value itself, as 0xFF, because the function has no
    // separate status.
    EXPECT_IN_CHILD({ EXPECT_EQ(0xFF, tn_max7311::tn_check()); });

    // This model returns 0 without any transfer, so a 0 from tn_check does not prove that a chip
    // answered.
    boardsim::make_board({.model = 15});
    EXPECT_IN_CHILD({
        sim::clear_log();
        EXPECT_EQ(0, tn_max7311::tn_check());
        EXPECT_TRUE((sim::log()).empty());
    });
}

// Boards without the expander: every relay call fails with -1 after the bus refused it.
TEST(IoExpander, ModelsWithoutExpanderFail) {
    for (int model : {0, 3, 8, 21, 25}) {
        boardsim::make_board({.model = model});
        // The log must be non-empty before the loop over it, or the address and error checks would
        // pass without having looked at a single transfer.
        EXPECT_IN_CHILD({
            sim::clear_log();
            testing::internal::CaptureStderr();
            EXPECT_EQ(-1, tn_setGainOut_C(1, 1)) << model;
            EXPECT_EQ(-1, tn_setAC_DC_C(2, 0)) << model;
            EXPECT_FALSE(tn_initController_C()) << model;
            EXPECT_PRED2(contains, testing::internal::GetCapturedStderr(), "I2C Read operation failed.");
            auto log = sim::log();
            ASSERT_FALSE(log.empty());
            for (auto& e : log) {
                // The model is readable here, so the driver still has an address to try, 0x20, and
                // learns only from ENXIO that nothing answers there.
                EXPECT_EQ(0x20, e.addr);
                EXPECT_EQ(ENXIO, e.err);
            }
        });
    }
}

// A board whose model cannot be read: the relay call reports -1 and the host process
// goes on (it used to be ended from inside the driver).
TEST(IoExpander, UnreadableModelIsReportedNotFatal) {
    // There are two ways to lose the model: the EEPROM is absent, or it holds a hardware revision
    // the driver does not know.
    for (auto cfg : {boardsim::BoardConfig{.model = 11, .eeprom = false},
                     boardsim::BoardConfig{.model = 11, .hw_rev = std::string("lumo_x99")}}) {
        boardsim::make_board(cfg);
        // Without a model there is no address, so the calls must give up before the bus is
        // touched. That is the difference from the boards without an expander, where the log holds
        // refused transfers. tn_check gives the same 0xFF as for a failed read.
        EXPECT_IN_CHILD({
            sim::clear_log();
            testing::internal::CaptureStderr();
            EXPECT_EQ(-1, tn_setGainOut_C(1, 1));
            EXPECT_EQ(-1, tn_setAttenuator_C(2, 0));
            EXPECT_FALSE(tn_initController_C());
            EXPECT_EQ(0xFF, tn_max7311::tn_check());
            EXPECT_PRED2(contains, testing::internal::GetCapturedStderr(),
                         "[max7311::getDefaultAddress] Can't get model");
            EXPECT_TRUE((sim::log()).empty());
        });
    }
}

// A pulse whose clearing write fails reports -1 and leaves the coil pin driven.
TEST(IoExpander, FailedClearLeavesCoilDriven) {
    boardsim::make_board({.model = 11});
    // fail_after lets the given number of transfers through, and -1 lifts the limit. The pin left
    // at 0x04 is released by the next complete pulse, because the clearing step covers both pins
    // of the pair whatever the state was.
    EXPECT_IN_CHILD({
        tn_setSleepTime_C(1);
        sim::fail_after(kExpander, 3);  // read, write, read; the clearing write fails
        EXPECT_EQ(-1, tn_setAC_DC_C(1, 1));
        EXPECT_EQ(0x04, sim::reg(kExpander, kOut1));
        sim::fail_after(kExpander, -1);
        EXPECT_EQ(0, tn_setAC_DC_C(1, 1));
        EXPECT_EQ(0x00, sim::reg(kExpander, kOut1));
    });
}

// The bits are the mask as seen within its own 8-bit port: 0x0C00 lies in port 2 and becomes 0x0C
// there.
struct PinCase {
    uint16_t mask;
    uint8_t reg;
    uint8_t bits;
};

// Pin masks go to their port: up to 0x00FF (several pins too) port 1, above it port 2.
TEST(IoExpander, PinMasksReachTheirPort) {
    boardsim::make_board({.model = 11});
    EXPECT_IN_CHILD({
        for (PinCase c : {PinCase{0x0001, kOut1, 0x01}, PinCase{0x0080, kOut1, 0x80}, PinCase{0x00C0, kOut1, 0xC0},
                          PinCase{0x00FF, kOut1, 0xFF}, PinCase{0x0100, kOut2, 0x01}, PinCase{0x0C00, kOut2, 0x0C},
                          PinCase{0x8000, kOut2, 0x80}}) {
            // Both latches start at zero so that a write to the wrong port shows up in the check
            // of the other register.
            sim::set_reg(kExpander, kOut1, 0x00);
            sim::set_reg(kExpander, kOut2, 0x00);
            EXPECT_EQ(0, max7311::getPIN(c.mask)) << c.mask;
            EXPECT_EQ(0, max7311::setPIN(c.mask, true)) << c.mask;
            EXPECT_EQ(c.bits, sim::reg(kExpander, c.reg)) << c.mask;
            EXPECT_EQ(0, sim::reg(kExpander, c.reg == kOut1 ? kOut2 : kOut1)) << c.mask;
            EXPECT_EQ(1, max7311::getPIN(c.mask)) << c.mask;
            // Starting from all ones makes the clearing call prove that it leaves the remaining
            // pins high.
            sim::set_reg(kExpander, c.reg, 0xFF);
            EXPECT_EQ(0, max7311::setPIN(c.mask, false)) << c.mask;
            // The cast is needed because ~ works on int: ~0x01 is 0xFFFFFFFE and would not equal
            // the register's 0xFE.
            EXPECT_EQ(uint8_t(~c.bits), sim::reg(kExpander, c.reg)) << c.mask;
            EXPECT_EQ(0, max7311::setPIN_GROUP(c.mask, 1)) << c.mask;
            // With state 1 a group call raises the lower pin of each pair in the mask and lowers
            // the upper one, which is what 0x55 selects. For mask 0x00C0 the port goes from 0x3F
            // to 0x3F | 0x40 = 0x7F.
            EXPECT_EQ(uint8_t(~c.bits | (0x55 & c.bits)), sim::reg(kExpander, c.reg)) << c.mask;
        }
    });
}

// getPIN reports the level last written to the output latch, not the pin's input.
TEST(IoExpander, GetPinReadsOutputLatch) {
    boardsim::make_board({.model = 11});
    // Latch and input are set against each other in both directions: first the latch bit is high
    // while the pin is low, then the pin is high while the latch bit is low. One direction alone
    // would also pass with a constant result.
    EXPECT_IN_CHILD({
        sim::set_reg(kExpander, sim::kMaxConfig1, 0xFF);  // pins are inputs
        sim::set_external_pins(kExpander, 0x0000);
        sim::set_reg(kExpander, kOut1, 0x10);
        EXPECT_EQ(1, max7311::getPIN(0x0010));
        sim::set_external_pins(kExpander, 0x0020);
        EXPECT_EQ(0, max7311::getPIN(0x0020));
    });
}

TEST(IoExpander, MaskSpanningBothPortsIsRefused) {
    boardsim::make_board({.model = 11});
    // The mask 0x0180 joins the top pin of port 1 and the bottom pin of port 2. One call serves
    // one port register, so such a mask is refused before any read or write.
    EXPECT_IN_CHILD({
        sim::clear_log();
        EXPECT_EQ(-1, max7311::setPIN(0x0180, true));
        EXPECT_EQ(-1, max7311::getPIN(0x0180));
        EXPECT_EQ(-1, max7311::setPIN_GROUP(0x0300 | 0x0003, 0));
        EXPECT_TRUE((sim::log()).empty());
    });
}

// Initialisation from power-up (all pins inputs): the pins are made outputs before the
// wait, so the pulse to state 0 really reaches the relays; then everything is cleared
// and read back.
TEST(IoExpander, InitControllerFromPowerUp) {
    boardsim::make_board({.model = 11});
    sim::add_chip(kExpander, sim::Chip::Max7311);
    // 0xAA raises the upper pin of every pair, the state 0 pattern of the pulse table, and 0 in
    // registers 0x06 and 0x07 makes all pins outputs. The wait is measured between the fourth
    // write, the last direction register, and the fifth, the first clearing write. The log's
    // twelve entries are these eight writes and four reads.
    EXPECT_IN_CHILD({
        tn_setSleepTime_C(3);
        sim::clear_log();
        EXPECT_TRUE(tn_initController_C());
        auto w = sim::writes();
        ASSERT_EQ(8u, w.size());
        const std::pair<uint8_t, uint8_t> expected[] = {{kOut1, 0xAA}, {kOut2, 0xAA}, {0x06, 0}, {0x07, 0},
                                                        {kOut1, 0},    {kOut2, 0},    {0x06, 0}, {0x07, 0}};
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(expected[i].first, w[i].cmd) << i;
            EXPECT_EQ(expected[i].second, w[i].data.at(0)) << i;
        }
        EXPECT_GE(w[4].t_ns - w[3].t_ns, ms(3));
        EXPECT_EQ(12u, sim::log().size());
        EXPECT_EQ(0x0000, sim::pin_levels(kExpander));
    });
}

TEST(IoExpander, InitControllerAttemptsEveryTransfer) {
    boardsim::make_board({.model = 13});
    // Only writes fail; reads still succeed. So the first eight log entries carry EREMOTEIO and
    // the four reading back carry 0, which shows that an early error neither ends the sequence nor
    // gets lost from the result.
    sim::fail_writes(0x21, true);
    EXPECT_IN_CHILD({
        tn_setSleepTime_C(1);
        sim::clear_log();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(tn_initController_C());
        testing::internal::GetCapturedStderr();
        auto log = sim::log();
        ASSERT_EQ(12u, log.size());
        for (size_t i = 0; i < 8; ++i) EXPECT_EQ(EREMOTEIO, log[i].err) << i;
        for (size_t i = 8; i < 12; ++i) EXPECT_EQ(0, log[i].err) << i;
    });
}
