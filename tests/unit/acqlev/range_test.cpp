// Input range and coupling: relay pulses on the IO expander of the boards that have
// one, the levels and filters that follow the range, and the failure paths.
#include "acqlev_board.h"

using namespace acqlev;
namespace cal = boardsim::calib;
namespace sim = boardsim::i2c;

namespace {

// Expander port 1 pins: attenuator of input 1 on pins 6-7, of input 2 on pins 4-5;
// coupling of input 1 on pins 2-3, of input 2 on pins 0-1. State 1 (1:1, AC) drives the
// lower pin of the pair, state 0 (1:20, DC) the higher one; each pulse is released.
struct RelayCase {
    tn_channel_t ch;
    tn_pinState_t range;
    uint8_t pulse;
};
constexpr RelayCase kAttenuator[] = {
    {TN_CH_1, TN_HIGH, 0x80}, {TN_CH_2, TN_HIGH, 0x20}, {TN_CH_1, TN_LOW, 0x40}, {TN_CH_2, TN_LOW, 0x10},
};

std::string flt(const uint32_t (&f)[4]) {
    return std::to_string(f[0]) + "," + std::to_string(f[1]) + "," + std::to_string(f[2]) + "," +
           std::to_string(f[3]);
}

// Filter registers of an input in register order aa, bb, kk, pp.
std::string filter_regs(int ch) {
    const ChRegs r = regs(ch);
    const uint32_t f[4] = {reg(r.block, r.filt), reg(r.block, r.filt + 4), reg(r.block, r.filt + 8),
                           reg(r.block, r.filt + 12)};
    return flt(f);
}

std::string expected(const cal::Filter& f) {
    const uint32_t v[4] = {f.aa, f.bb, f.kk, f.pp};
    return flt(v);
}

}  // namespace

TEST(AcqRange, AttenuatorRelayOfEachInput) {
    for (const int model : {11, 13, 16}) {
        SCOPED_TRACE(model);
        EXPECT_IN_CHILD({
            map_acq(model);
            const uint8_t addr = expander(model);
            for (const RelayCase& c : kAttenuator) {
                SCOPED_TRACE(testing::Message() << "ch " << c.ch << " range " << c.range);
                sim::clear_log();
                ASSERT_EQ(TN_SUCCESS, acq_SetGain(c.ch, c.range));
                EXPECT_EQ((std::vector<uint8_t>{c.pulse, 0x00}), relay_writes(addr));
                tn_pinState_t range = TN_LOW;
                ASSERT_EQ(TN_SUCCESS, acq_GetGain(c.ch, &range));
                EXPECT_EQ(c.range, range);
            }
        });
    }
}

// 12-bit converter: the level follows the relay into the 1:20 range.
TEST(AcqRange, LevelFollowsTheRelayBoardRange) {
    EXPECT_IN_CHILD({
        map_acq(11);
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(TN_CH_1, 0.5f));
        EXPECT_EQ(1024u, thr(0));
        ASSERT_EQ(TN_SUCCESS, acq_SetGain(TN_CH_1, TN_HIGH));
        EXPECT_EQ(51u, thr(0));  // 2048 x 0.025 = 51.2
        float v = 0;
        ASSERT_EQ(TN_SUCCESS, acq_GetGainV(TN_CH_1, &v));
        EXPECT_EQ(20.0f, v);
    });
}

TEST(AcqRange, BoardWithoutAttenuatorSwitchesNoRelay) {
    EXPECT_IN_CHILD({
        map_acq(0);
        sim::clear_log();
        ASSERT_EQ(TN_SUCCESS, acq_SetGain(TN_CH_1, TN_HIGH));
        ASSERT_EQ(TN_SUCCESS, acq_SetGain(TN_CH_2, TN_HIGH));
        EXPECT_TRUE(sim::writes().empty());
        tn_pinState_t range = TN_LOW;
        ASSERT_EQ(TN_SUCCESS, acq_GetGain(TN_CH_2, &range));
        EXPECT_EQ(TN_HIGH, range);
    });
}

TEST(AcqRange, RelayFailureKeepsRangeAndLevels) {
    EXPECT_IN_CHILD({
        map_acq(11);
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(TN_CH_1, 0.5f));
        sim::fail_writes(0x20, true);
        EXPECT_EQ(-1, acq_SetGain(TN_CH_1, TN_HIGH));
        tn_pinState_t range = TN_HIGH;
        ASSERT_EQ(TN_SUCCESS, acq_GetGain(TN_CH_1, &range));
        EXPECT_EQ(TN_LOW, range);
        EXPECT_EQ(1024u, thr(0));
    });
}

// An unknown range fails when the levels are converted again; the restore pass puts
// the relay back, so relay, stored range and level registers agree.
TEST(AcqRange, UnknownRangeRestoresRangeAndRelay) {
    EXPECT_IN_CHILD({
        map_acq(11);
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(TN_CH_1, 0.5f));
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThresholdHyst(TN_CH_1, 0.05f));
        sim::clear_log();
        int status = 0;
        stderr_of([&] { status = acq_SetGain(TN_CH_1, static_cast<tn_pinState_t>(2)); });
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, status);
        EXPECT_EQ((std::vector<uint8_t>{0x80, 0x00, 0x40, 0x00}), relay_writes(0x20));
        tn_pinState_t range = TN_HIGH;
        ASSERT_EQ(TN_SUCCESS, acq_GetGain(TN_CH_1, &range));
        EXPECT_EQ(TN_LOW, range);
        EXPECT_EQ(1024u, thr(0));
        EXPECT_EQ(102u, hyst(0));  // 2048 x 0.05 = 102.4
    });
}

// A hysteresis the 1:20 range takes but the 1:1 range refuses: the change back to 1:1
// fails on the hysteresis, and range, relay, level and hysteresis return to 1:20.
TEST(AcqRange, HysteresisRefusedByTheNewRangeRestoresTheOld) {
    EXPECT_IN_CHILD({
        map_acq(11);
        ASSERT_EQ(TN_SUCCESS, acq_SetGain(TN_CH_1, TN_HIGH));
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(TN_CH_1, 10.0f));
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThresholdHyst(TN_CH_1, 1.5f));
        const uint32_t level = thr(0);
        const uint32_t width = hyst(0);
        EXPECT_EQ(1024u, level);  // 10 V / 20 at 2048 steps per volt
        EXPECT_EQ(154u, width);   // 2048 x 0.075 = 153.6
        sim::clear_log();
        int status = 0;
        const std::string err = stderr_of([&] { status = acq_SetGain(TN_CH_1, TN_LOW); });
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, status);
        EXPECT_EQ("", err);  // the restore pass succeeds
        EXPECT_EQ((std::vector<uint8_t>{0x40, 0x00, 0x80, 0x00}), relay_writes(0x20));
        tn_pinState_t range = TN_LOW;
        ASSERT_EQ(TN_SUCCESS, acq_GetGain(TN_CH_1, &range));
        EXPECT_EQ(TN_HIGH, range);
        EXPECT_EQ(level, thr(0));
        EXPECT_EQ(width, hyst(0));
        float v = 0;
        ASSERT_EQ(TN_SUCCESS, acq_GetChannelThreshold(TN_CH_1, &v));
        EXPECT_EQ(10.0f, v);
        ASSERT_EQ(TN_SUCCESS, acq_GetChannelThresholdHyst(TN_CH_1, &v));
        EXPECT_EQ(1.5f, v);
    });
}

TEST(AcqCoupling, RelayOfEachInputAndTheCalibrationItSelects) {
    for (const int model : {12, 14}) {
        SCOPED_TRACE(model);
        EXPECT_IN_CHILD({
            map_acq(model, per_model(model, [](cal::Record& r) {
                        r.adc_1_1_ac[1] = {scaled(r.adc_1_1_ac[1].calib, 1.25), 30};
                    }));
            const uint8_t addr = expander(model);
            const Pair ac = pair(1, false, true);
            ASSERT_NEAR(1.25, ac.gain, 1e-6);
            struct {
                tn_channel_t ch;
                tn_acq_ac_dc_mode_t mode;
                uint8_t pulse;
            } const cases[] = {{TN_CH_1, TN_AC, 0x04}, {TN_CH_2, TN_AC, 0x01}, {TN_CH_1, TN_DC, 0x08}};
            for (const auto& c : cases) {
                sim::clear_log();
                ASSERT_EQ(0, acq_SetAC_DC(c.ch, c.mode));
                EXPECT_EQ((std::vector<uint8_t>{c.pulse, 0x00}), relay_writes(addr));
                tn_acq_ac_dc_mode_t mode = TN_DC;
                ASSERT_EQ(TN_SUCCESS, acq_GetAC_DC(c.ch, &mode));
                EXPECT_EQ(c.mode, mode);
            }
            ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(TN_CH_2, 0.5f));
            EXPECT_EQ(code(0.5, 12, ac.gain, 30), thr(1));
        });
    }
}

// Any mode other than DC is AC; it is kept as AC, because the calibration selectors
// know only the two (another value used to end the process at the next conversion).
TEST(AcqCoupling, OtherModesAreKeptAsAc) {
    EXPECT_IN_CHILD({
        map_acq(11);
        sim::clear_log();
        ASSERT_EQ(0, acq_SetAC_DC(TN_CH_1, static_cast<tn_acq_ac_dc_mode_t>(5)));
        EXPECT_EQ((std::vector<uint8_t>{0x04, 0x00}), relay_writes(0x20));
        tn_acq_ac_dc_mode_t mode = TN_DC;
        ASSERT_EQ(TN_SUCCESS, acq_GetAC_DC(TN_CH_1, &mode));
        EXPECT_EQ(TN_AC, mode);
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(TN_CH_1, 0.5f));
        EXPECT_EQ(1024u, thr(0));
    });
}

TEST(AcqCoupling, FailuresLeaveDc) {
    EXPECT_IN_CHILD({
        map_acq(11);
        sim::fail_writes(0x20, true);
        EXPECT_EQ(-1, acq_SetAC_DC(TN_CH_2, TN_AC));
        tn_acq_ac_dc_mode_t mode = TN_AC;
        ASSERT_EQ(TN_SUCCESS, acq_GetAC_DC(TN_CH_2, &mode));
        EXPECT_EQ(TN_DC, mode);
    });
    EXPECT_IN_CHILD({
        map_acq(0);  // no coupling relays
        sim::clear_log();
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_SetAC_DC(TN_CH_1, TN_AC));
        EXPECT_TRUE(sim::writes().empty());
        tn_acq_ac_dc_mode_t mode = TN_AC;
        ASSERT_EQ(TN_SUCCESS, acq_GetAC_DC(TN_CH_1, &mode));
        EXPECT_EQ(TN_DC, mode);
    });
}

// Distinct coefficients catch a swap of kk and pp, which sit in the other order in
// the record and in the registers.
TEST(AcqFilters, CoefficientsOfTheRangeReachTheirRegisters) {
    EXPECT_IN_CHILD({
        const cal::Filter low1{0x11111, 0x222222, 0x333333, 0x444444};
        const cal::Filter high1{0x15555, 0x166666, 0x177777, 0x188888};
        map_acq(0, per_model(0, [&](cal::Record& r) {
                    r.filter_1_1[1] = low1;
                    r.filter_1_20[1] = high1;
                }));
        ASSERT_EQ(TN_SUCCESS, acq_SetGain(TN_CH_1, TN_LOW));
        EXPECT_EQ(expected(cal::kFilter11), filter_regs(0));
        ASSERT_EQ(TN_SUCCESS, acq_SetGain(TN_CH_2, TN_HIGH));
        EXPECT_EQ(expected(high1), filter_regs(1));
        ASSERT_EQ(TN_SUCCESS, acq_SetGain(TN_CH_2, TN_LOW));
        EXPECT_EQ(expected(low1), filter_regs(1));

        for (uint32_t off = 0x040; off <= 0x04C; off += 4) boardsim::reg_write(1, off, 0);
        ASSERT_EQ(TN_SUCCESS, acq_UpdateAcqFilter(TN_CH_2));
        EXPECT_EQ(expected(low1), filter_regs(1));
        uint32_t aa = 0, bb = 0, kk = 0, pp = 0;
        ASSERT_EQ(TN_SUCCESS, acq_GetFilterCalibValue(TN_CH_2, &aa, &bb, &kk, &pp));
        EXPECT_EQ(low1.kk, kk);
        EXPECT_EQ(low1.pp, pp);
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_UpdateAcqFilter(TN_CH_3));
    });
}

// Without the filter a range change still succeeds, writes no coefficient, and the
// FPGA correction follows the new range.
TEST(AcqFilters, BoardWithoutFilterStillMovesTheFpgaCorrection) {
    EXPECT_IN_CHILD({
        map_acq(11, universal(11, 6, [](cal::Record& r) {
                    r.adc_1_1[0] = {scaled(cal::kUniOne, 1.1), 7};
                    r.adc_1_20[0] = {scaled(cal::kUniOne, 0.8), -9};
                }));
        EXPECT_EQ(TN_ERR_UNSUPPORTED_FEATURE, acq_UpdateAcqFilter(TN_CH_1));
        ASSERT_EQ(TN_SUCCESS, acq_SetCalibInFPGA(TN_CH_1));
        const Pair low = pair(0, false);
        const Pair high = pair(0, true);
        EXPECT_EQ(static_cast<uint32_t>(low.gain * 32768.0), reg(1, 0x204));
        EXPECT_EQ(static_cast<uint32_t>(-7), reg(1, 0x200));
        ASSERT_EQ(TN_SUCCESS, acq_SetGain(TN_CH_1, TN_HIGH));
        EXPECT_EQ(static_cast<uint32_t>(high.gain * 32768.0), reg(1, 0x204));
        EXPECT_EQ(9u, reg(1, 0x200));
        EXPECT_EQ("0,0,0,0", filter_regs(0));
    });
}
