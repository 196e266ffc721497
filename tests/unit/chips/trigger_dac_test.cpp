// The trigger-level DAC driver against the simulated MCP47x6.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "board.h"
#include "chip_test_util.h"
#include "mcp47x6.h"
#include "tn_api.h"

using namespace chiptest;
using TN_MCP47X6::mcp47x6;

namespace {

constexpr uint8_t kDac = sim::kDacAddr;

// The log is cleared after the board is built, so tests can count transfers from zero.
class TriggerDac : public ::testing::Test {
protected:
    void SetUp() override {
        boardsim::make_board({.model = 11});
        sim::clear_log();
    }
};

struct CodeCase {
    float volts;
    uint16_t code;
};

}  // namespace

// Codes of the listed levels; levels far beyond the range saturate at the top code
// instead of wrapping through the 16-bit cast.
TEST_F(TriggerDac, CodesForLevels) {
    // The code is |volts| * 1023 / 9.9, cut to a whole number and capped at 1023. So 6.0 gives
    // 620, 4.95 gives 511.5 and thus 511, and -3.0 gives the same 310 as 3.0. The float 9.9f lies
    // slightly below 9.9 and ends at 1022.
    const float inf = std::numeric_limits<float>::infinity();
    for (CodeCase c : {CodeCase{6.0f, 620}, CodeCase{4.95f, 511}, CodeCase{9.9f, 1022}, CodeCase{10.0f, 1023},
                       CodeCase{12.0f, 1023}, CodeCase{-3.0f, 310}, CodeCase{3.0f, 310}, CodeCase{0.001f, 0},
                       CodeCase{0.0f, 0}, CodeCase{250.0f, 1023}, CodeCase{1e6f, 1023}, CodeCase{-1e6f, 1023},
                       CodeCase{3.4e38f, 1023}, CodeCase{inf, 1023}, CodeCase{-inf, 1023}}) {
        // Every field starts with a value the call must either replace or keep: all five
        // configuration bits are set and have to become 0, while the EEPROM pair has to survive,
        // since setting a level touches only the volatile half.
        sim::set_dac({.config = 0x1F, .level = 0x155, .eeprom_config = 0x01, .eeprom_level = 77});
        EXPECT_EQ(0, tn_setExtTriggerLevel(c.volts)) << c.volts;
        sim::Dac d = sim::dac();
        EXPECT_EQ(c.code, d.level) << c.volts;
        EXPECT_EQ(0, d.config) << c.volts;  // x1, output on, supply reference
        EXPECT_EQ(0x01, d.eeprom_config) << c.volts;
        EXPECT_EQ(77, d.eeprom_level) << c.volts;
    }
}

TEST_F(TriggerDac, LevelWriteCommandBytes) {
    ASSERT_EQ(0, tn_setExtTriggerLevel(6.0f));
    auto log = sim::log();
    // The chip's memory is read first, then the level is written, then the configuration.
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ(sim::Op::ReadI2cBlock, log[0].op);
    EXPECT_EQ(0x00, log[0].cmd);
    EXPECT_EQ(8u, log[0].data.size());
    EXPECT_EQ(sim::Op::WriteByteData, log[1].op);
    // Level 620 is 0x26C; aligned to the chip's 12-bit field it is 0x9B0. The upper four bits
    // travel in the command byte as 0x09 and the rest follow as 0xB0.
    EXPECT_EQ(0x09, log[1].cmd);
    EXPECT_EQ(0xB0, log[1].data.at(0));
    EXPECT_EQ(sim::Op::SendByte, log[2].op);
    EXPECT_EQ(0x80, log[2].cmd);
    for (auto& e : log) EXPECT_EQ(kDac, e.addr);
}

// NaN compares false with every limit, so a plain range clamp would let it through to the integer
// cast. It needs its own check, and that check comes before the first read.
TEST_F(TriggerDac, NanIsRefusedWithoutBusTraffic) {
    EXPECT_EQ(3, tn_setExtTriggerLevel(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE((sim::log()).empty());
}

struct ReadCase {
    sim::Dac chip;
    float volts;
};

TEST_F(TriggerDac, ReadBack) {
    // A level reads back as code * 9.9 / 1023, so 620 is 6.0 V. Any power-down bit, as in 0x02 and
    // 0x06, makes the result 0 whatever the code is, and the reference bits 0x18 do not change the
    // scale.
    for (ReadCase c : {ReadCase{{.config = 0, .level = 620}, 6.0f}, ReadCase{{.config = 0, .level = 1023}, 9.9f},
                       ReadCase{{.config = 0, .level = 0}, 0.0f}, ReadCase{{.config = 0x02, .level = 620}, 0.0f},
                       ReadCase{{.config = 0x06, .level = 1023}, 0.0f}, ReadCase{{.config = 0x01, .level = 620}, 3.0f},
                       ReadCase{{.config = 0x18, .level = 310}, 3.0f}}) {
        sim::set_dac(c.chip);
        // No row expects -1, so a call that returned 0 without storing a voltage would fail the
        // check.
        float v = -1.0f;
        EXPECT_EQ(0, tn_getExtTriggerLevel(&v));
        EXPECT_NEAR(c.volts, v, 1e-5) << c.chip.config << " " << c.chip.level;
    }
    // The sign is lost when the level is set, so -3 V comes back as 3 V.
    ASSERT_EQ(0, tn_setExtTriggerLevel(-3.0f));
    float v = 0;
    EXPECT_EQ(0, tn_getExtTriggerLevel(&v));
    EXPECT_FLOAT_EQ(3.0f, v);
}

// Status 2 stands for the failed read. The setter must stop there, as the log may hold nothing but
// block reads, and the getter must leave the caller's value as it was.
TEST_F(TriggerDac, AbsentChip) {
    sim::remove_chip(kDac);
    testing::internal::CaptureStderr();
    EXPECT_EQ(2, tn_setExtTriggerLevel(5.0f));
    float v = 1.25f;
    EXPECT_EQ(2, tn_getExtTriggerLevel(&v));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(1.25f, v);
    for (auto& e : sim::log()) {
        EXPECT_EQ(sim::Op::ReadI2cBlock, e.op);
        EXPECT_EQ(ENXIO, e.err);
    }
}

TEST_F(TriggerDac, WriteFailures) {
    sim::fail_writes(kDac, true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(3, tn_setExtTriggerLevel(5.0f));
    testing::internal::GetCapturedStderr();
    // Both writes were attempted.
    auto w = sim::writes();
    // A failed level write does not keep the configuration write from being tried; both errors end
    // in the one status 3.
    ASSERT_EQ(2u, w.size());
    EXPECT_EQ(EREMOTEIO, w[0].err);
    EXPECT_EQ(EREMOTEIO, w[1].err);

    // The level write gets through, the configuration write does not.
    sim::fail_writes(kDac, false);
    sim::set_dac({.config = 0x02, .level = 5});
    // Two transfers pass, the read and the level write, and the third is refused.
    sim::fail_after(kDac, 2);
    testing::internal::CaptureStderr();
    EXPECT_EQ(3, tn_setExtTriggerLevel(6.0f));
    testing::internal::GetCapturedStderr();
    // Status 3 does not mean that the chip is unchanged: the new level stays, as nothing is rolled
    // back.
    EXPECT_EQ(620, sim::dac().level);
}

TEST_F(TriggerDac, TargetLeftAtTheDac) {
    // A different address and a cleared force flag are set up first, so the values found
    // afterwards must come from the getter.
    ASSERT_EQ(TN_HW_SUCCESS, tn_I2C_InitDevice("/dev/i2c-0", 0x44));
    ASSERT_EQ(TN_HW_SUCCESS, tn_I2C_setForceMode(false));
    float v = 0;
    ASSERT_EQ(0, tn_getExtTriggerLevel(&v));
    int addr = 0;
    bool force = false;
    tn_I2C_getDevAddress(&addr);
    tn_I2C_getForceMode(&force);
    EXPECT_EQ(kDac, addr);
    EXPECT_TRUE(force);
}

TEST(TriggerDacModels, BoardsWithoutTheDac) {
    for (int model : {0, 8, 25}) {
        boardsim::make_board({.model = model});
        testing::internal::CaptureStderr();
        // The status is 2 and not 3 because the first transfer, the read, already fails.
        EXPECT_EQ(2, tn_setExtTriggerLevel(1.0f)) << model;
        testing::internal::GetCapturedStderr();
    }
}

// The highest code follows from the chip's resolution of 8, 10 or 12 bits.
struct ModelCase {
    TN_MCP47X6::mcp47x6_model model;
    sim::Chip chip;
    int16_t max;
};

// Every chip of the family: the mirror reads the chip's memory and writes its level
// and configuration back in the chip's own formats.
TEST(Mcp47x6, MemoryFormatsPerModel) {
    for (ModelCase m : {ModelCase{TN_MCP47X6::MCP4706, sim::Chip::Mcp4706, 255},
                        ModelCase{TN_MCP47X6::MCP4716, sim::Chip::Mcp4716, 1023},
                        ModelCase{TN_MCP47X6::MCP4726, sim::Chip::Mcp4726, 4095}}) {
        boardsim::make_board({.model = 11});
        sim::add_chip(0x61, m.chip);
        // The two levels differ, so mixing up the volatile and the EEPROM half would show. For the
        // 10-bit chip they are 1020 and 341.
        const uint16_t lv = uint16_t(m.max - 3), elv = uint16_t(m.max / 3);
        // 0x19 splits into reference 0x18, power-down 0 and gain 1; the EEPROM's 0x06 is
        // power-down alone. The getters return the bits in place, not shifted down.
        sim::set_dac({.config = 0x19, .level = lv, .eeprom_config = 0x06, .eeprom_level = elv}, 0x61);

        mcp47x6 dac(m.model, "/dev/i2c-0", 0x61);
        EXPECT_EQ(m.max, dac.getMaxLevel());
        ASSERT_TRUE(dac.readConfig()) << m.model;
        EXPECT_EQ(1, dac.getGain());
        EXPECT_EQ(0x00, dac.getPowerDown());
        EXPECT_EQ(0x18, dac.getVReferenc());
        EXPECT_EQ(int16_t(lv), dac.getOutputLevel()) << m.model;
        EXPECT_EQ(0, dac.getGainEeprom());
        EXPECT_EQ(0x06, dac.getPowerDownEeprom());
        EXPECT_EQ(0x00, dac.getVReferencEeprom());
        EXPECT_EQ(int16_t(elv), dac.getOutputLevelEeprom()) << m.model;

        dac.setGain(0);
        dac.setPowerDown(0x04);
        dac.setVReference(0x08);
        dac.setOutputLevel(uint16_t(m.max / 2));
        // Each setter has changed its own field, and together they make 0x04 | 0x08 | 0 = 0x0C,
        // the byte expected in the chip after writeConfig.
        EXPECT_EQ(0x0C, dac.getPowerDown() | dac.getVReferenc() | dac.getGain());
        ASSERT_TRUE(dac.writeConfig());
        sim::Dac d = sim::dac(0x61);
        EXPECT_EQ(m.max / 2, d.level) << m.model;
        EXPECT_EQ(0x0C, d.config) << m.model;
        // writeConfig must leave the EEPROM at its old level; writeConfigAll below updates both
        // halves.
        EXPECT_EQ(elv, d.eeprom_level) << m.model;

        dac.setOutputLevel(7);
        ASSERT_TRUE(dac.writeConfigAll());
        d = sim::dac(0x61);
        EXPECT_EQ(7, d.level) << m.model;
        EXPECT_EQ(7, d.eeprom_level) << m.model;
        EXPECT_EQ(0x0C, d.eeprom_config) << m.model;
    }
}

TEST(Mcp47x6, SettersKeepTheOtherBitsAndMaskTheirOwn) {
    mcp47x6 dac(TN_MCP47X6::MCP4716, "/dev/i2c-0");
    // Each setter gets all eight bits and must keep only its own, 0x18, 0x06 or 0x01. Clearing the
    // power-down field afterwards must not disturb the other two, which share the byte with it.
    dac.setVReference(0xFF);
    dac.setPowerDown(0xFF);
    dac.setGain(0xFF);
    EXPECT_EQ(0x18, dac.getVReferenc());
    EXPECT_EQ(0x06, dac.getPowerDown());
    EXPECT_EQ(0x01, dac.getGain());
    dac.setPowerDown(0);
    EXPECT_EQ(0x18, dac.getVReferenc());
    EXPECT_EQ(0x01, dac.getGain());
}
