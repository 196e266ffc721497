// Trigger level and hysteresis codes per range and calibration, and the calibration the
// FPGA applies itself.
#include "acqlev_board.h"

using namespace acqlev;
namespace cal = boardsim::calib;

namespace {

struct LevelCase {
    tn_pinState_t range;
    float volts;
    uint32_t code;  // 14-bit, calibration gain 1.0, offset 0
    float stored;
};

// LUMO_M00: 14-bit signed converter, full scale 1.0 V, 1:20 range without a relay.
constexpr LevelCase kLevels[] = {
    {TN_LOW, 0.5f, 4096, 0.5f},      {TN_LOW, -0.25f, 0x3800, -0.25f}, {TN_LOW, 2.0f, 8191, 1.0f},
    {TN_LOW, -1.5f, 0x2000, -1.0f},  {TN_HIGH, 10.0f, 4096, 10.0f},    {TN_HIGH, 25.0f, 8191, 20.0f},
    {TN_HIGH, -30.0f, 0x2000, -20.0f}, {TN_HIGH, 0.0f, 0, 0.0f},
};

}  // namespace

TEST(AcqLevel, CodesFollowTheRangeAndClampToItsSpan) {
    EXPECT_IN_CHILD({
        map_acq(0);
        for (int ch = 0; ch < 2; ++ch) {
            for (const LevelCase& c : kLevels) {
                SCOPED_TRACE(testing::Message() << "ch " << ch << " range " << c.range << " volts " << c.volts);
                ASSERT_EQ(TN_SUCCESS, acq_SetGain(static_cast<tn_channel_t>(ch), c.range));
                ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(static_cast<tn_channel_t>(ch), c.volts));
                EXPECT_EQ(c.code, thr(ch));
                float v = 99.0f;
                ASSERT_EQ(TN_SUCCESS, acq_GetChannelThreshold(static_cast<tn_channel_t>(ch), &v));
                EXPECT_EQ(c.stored, v);
            }
        }
    });
}

// The record's gain divides the level and its offset is added; the hysteresis is a
// width and takes the gain only. Changing the range converts the stored volts again.
TEST(AcqLevel, CalibrationAndRangeChangeConvertTheStoredVolts) {
    EXPECT_IN_CHILD({
        map_acq(0, per_model(0, [](cal::Record& r) {
                    r.adc_1_1[1] = {scaled(r.adc_1_1[1].calib, 1.25), 100};
                    r.adc_1_20[1] = {scaled(r.adc_1_20[1].calib, 0.8), -50};
                }));
        const Pair low = pair(1, false);
        const Pair high = pair(1, true);
        ASSERT_NEAR(1.25, low.gain, 1e-6);
        ASSERT_NEAR(0.8, high.gain, 1e-6);
        ASSERT_EQ(TN_SUCCESS, acq_SetGain(TN_CH_2, TN_LOW));

        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(TN_CH_2, -0.5f));
        EXPECT_EQ(code(-0.5, 14, low.gain, 100), thr(1));
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(TN_CH_2, 0.5f));
        EXPECT_EQ(code(0.5, 14, low.gain, 100), thr(1));
        EXPECT_EQ(3377u, thr(1));  // 8192 x 0.5 / 1.25 = 3276.8, plus 100
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThresholdHyst(TN_CH_2, 0.05f));
        EXPECT_EQ(code(0.05, 14, low.gain, 0), hyst(1));
        EXPECT_EQ(0u, thr(0));  // the other input's register is not touched

        ASSERT_EQ(TN_SUCCESS, acq_SetGain(TN_CH_2, TN_HIGH));
        EXPECT_EQ(code(0.5 / 20, 14, high.gain, -50), thr(1));
        EXPECT_EQ(code(0.05 / 20, 14, high.gain, 0), hyst(1));
        float v = 0;
        ASSERT_EQ(TN_SUCCESS, acq_GetChannelThreshold(TN_CH_2, &v));
        EXPECT_EQ(0.5f, v);
        ASSERT_EQ(TN_SUCCESS, acq_GetChannelThresholdHyst(TN_CH_2, &v));
        EXPECT_EQ(0.05f, v);
    });
}

// Channels 3 and 4 of a four-input board live in block 2; full scale 2.0 V there.
TEST(AcqLevel, FourInputBoardWritesBlockTwo) {
    EXPECT_IN_CHILD({
        map_acq(8);
        for (int ch = 0; ch < 4; ++ch) {
            SCOPED_TRACE(ch);
            const float volts = 0.25f * static_cast<float>(ch + 1);
            ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(static_cast<tn_channel_t>(ch), volts));
            ASSERT_EQ(TN_SUCCESS, acq_SetChannelThresholdHyst(static_cast<tn_channel_t>(ch), 0.02f * (ch + 1)));
        }
        for (int ch = 0; ch < 4; ++ch) {
            SCOPED_TRACE(ch);
            EXPECT_EQ(code(0.125 * (ch + 1), 14), thr(ch));
            EXPECT_EQ(code(0.01 * (ch + 1), 14), hyst(ch));
        }
    });
}

TEST(AcqHysteresis, AboveFullScaleIsRefusedNotClamped) {
    EXPECT_IN_CHILD({
        map_acq(0);
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThresholdHyst(TN_CH_1, 0.05f));
        EXPECT_EQ(410u, hyst(0));  // 8192 x 0.05 = 409.6
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, acq_SetChannelThresholdHyst(TN_CH_1, 1.5f));
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, acq_SetChannelThresholdHyst(TN_CH_1, -1.5f));
        EXPECT_EQ(410u, hyst(0));
        float v = 0;
        ASSERT_EQ(TN_SUCCESS, acq_GetChannelThresholdHyst(TN_CH_1, &v));
        EXPECT_EQ(0.05f, v);

        ASSERT_EQ(TN_SUCCESS, acq_SetGain(TN_CH_1, TN_HIGH));
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThresholdHyst(TN_CH_1, 1.5f));
        EXPECT_EQ(614u, hyst(0));  // 1.5 / 20 = 0.075 of the full scale
    });
}

TEST(AcqHysteresis, AllChannelsAtOnce) {
    EXPECT_IN_CHILD({
        map_acq(0);
        ASSERT_EQ(TN_SUCCESS, acq_SetTriggerHyst(0.05f));
        EXPECT_EQ(410u, hyst(0));
        EXPECT_EQ(410u, hyst(1));
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, acq_SetTriggerHyst(5.0f));
        for (int ch = 0; ch < 2; ++ch) {
            float v = 0;
            ASSERT_EQ(TN_SUCCESS, acq_GetChannelThresholdHyst(static_cast<tn_channel_t>(ch), &v));
            EXPECT_EQ(0.05f, v);
            EXPECT_EQ(410u, hyst(ch));
        }
        float v = 0;
        ASSERT_EQ(TN_SUCCESS, acq_GetTriggerHyst(&v));
        EXPECT_EQ(0.05f, v);
    });
}

TEST(AcqLevel, ChannelAndSelectorErrors) {
    EXPECT_IN_CHILD({
        map_acq(0);
        int status = 0;
        std::string err = stderr_of([&] { status = acq_SetChannelThreshold(TN_CH_3, 0.1f); });
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, status);
        EXPECT_NE(std::string::npos, err.find("Channel is larger than allowed")) << err;
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_SetChannelThresholdHyst(static_cast<tn_channel_t>(-1), 0.1f));
        err = stderr_of([&] { status = acq_SetTriggerLevel(static_cast<tn_channel_trigger_t>(4), 0.1f); });
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, status);
        EXPECT_NE(std::string::npos, err.find("Channel is larger than allowed: 4")) << err;
        ASSERT_EQ(TN_SUCCESS, acq_SetTriggerLevel(TN_TRIG_CH_2, 0.5f));
        EXPECT_EQ(4096u, thr(1));
    });
}

// Record version 6 on a board that calibrates in the FPGA: the pair goes to the FPGA
// and the level conversions stop applying it.
TEST(AcqCalibInFpga, VersionSixWritesTheFpgaAndLevelsIgnoreTheRecord) {
    EXPECT_IN_CHILD({
        map_acq(0, universal(0, 6, [](cal::Record& r) { r.adc_1_1[0] = {scaled(cal::kUniOne, 1.25), 100}; }));
        uint8_t version = 0;
        ASSERT_EQ(0, tn_GetCalibrationVersion(&version));
        ASSERT_EQ(6, version);
        const Pair p = pair(0, false);
        ASSERT_NEAR(1.25, p.gain, 1e-5);
        ASSERT_EQ(100, p.offset);

        ASSERT_EQ(TN_SUCCESS, acq_SetCalibInFPGA(TN_CH_1));
        EXPECT_EQ(static_cast<uint32_t>(p.gain * 32768.0) & 0xFFFF, reg(1, 0x204));
        EXPECT_EQ(0xFFFFFF9Cu, reg(1, 0x200));  // minus the offset
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(TN_CH_1, 0.5f));
        EXPECT_EQ(4096u, thr(0));
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThresholdHyst(TN_CH_1, 0.05f));
        EXPECT_EQ(410u, hyst(0));
    });
}

TEST(AcqCalibInFpga, OlderRecordsLeaveTheCorrectionToSoftware) {
    for (const uint8_t id : {uint8_t{1}, uint8_t{5}}) {
        SCOPED_TRACE(static_cast<int>(id));
        EXPECT_IN_CHILD({
            auto edit = [](cal::Record& r) { r.adc_1_1[0] = {scaled(r.adc_1_1[0].calib, 1.25), 100}; };
            map_acq(0, id == 5 ? universal(0, 5, edit) : per_model(0, edit));
            uint8_t version = 0;
            ASSERT_EQ(0, tn_GetCalibrationVersion(&version));
            ASSERT_EQ(id, version);
            const Pair p = pair(0, false);
            boardsim::reg_write(1, 0x204, 0x8666);  // left by an earlier record
            boardsim::reg_write(1, 0x200, 0xFFFFFFDB);
            ASSERT_EQ(TN_SUCCESS, acq_SetCalibInFPGA(TN_CH_1));
            EXPECT_EQ(0x8000u, reg(1, 0x204));  // the identity: gain 1.0, offset 0
            EXPECT_EQ(0u, reg(1, 0x200));
            EXPECT_FALSE(is_calib_fpga_ch[0]);
            ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(TN_CH_1, 0.5f));
            EXPECT_EQ(code(0.5, 14, p.gain, 100), thr(0));
        });
    }
}

// ---- The FPGA correction through initialisation ----------------------------------------

namespace {

constexpr double kGain = 1.05;  // 34406 / 32768 in the FPGA's gain word
constexpr int kOffset = 37;
constexpr uint32_t kGainWord = 0x8666;
constexpr uint32_t kOffsetWord = 0xFFFFFFDB;  // minus the offset

struct FpgaCorrection {
    uint32_t gain, offset;
};
FpgaCorrection fpga_correction(int ch = 0) {
    return {reg(regs(ch).block, regs(ch).calib_gain), reg(regs(ch).block, regs(ch).calib_offset)};
}

std::vector<uint8_t> universal_record(int model) {
    return universal(model, 6, [](cal::Record& r) { r.adc_1_1[0] = {scaled(cal::kUniOne, kGain), kOffset}; });
}
std::vector<uint8_t> per_model_record(int model) {
    return per_model(model, [](cal::Record& r) { r.adc_1_1[0] = {scaled(r.adc_1_1[0].calib, kGain), kOffset}; });
}

// Input 1 at 0.5 V: the converter's code for it under this calibration, corrected by
// the FPGA as its registers say, then read back in volts; within a code of 0.5 V when
// the correction is applied once.
float volts_of_half_a_volt(int bits, double full_scale) {
    const double exact = 0.5 / full_scale * (1 << (bits - 1));
    const long raw = std::lround(exact / kGain) + kOffset;
    const FpgaCorrection c = fpga_correction();
    const auto fpga_offset = static_cast<int16_t>(c.offset & 0xFFFF);
    const long delivered = (raw + fpga_offset) * static_cast<long>(c.gain) / 32768;
    boardsim::reg_write(1, 0x10000, static_cast<uint32_t>(delivered) & ((1u << bits) - 1));
    float v = 0;
    uint32_t n = 1;
    EXPECT_EQ(TN_SUCCESS, tn_AcqGetDataV(TN_CH_1, 0, &n, &v));
    return v;
}

}  // namespace

// A universal record puts its correction into the FPGA; a per-model record loaded by
// a later process takes it out again, or the correction would be applied twice.
TEST(AcqCalibInFpga, OlderRecordAfterAUniversalOneResetsTheFpgaCorrection) {
    struct Board {
        int model, bits;
        double full_scale;
    };
    for (const Board b : {Board{0, 14, 1.0}, Board{11, 12, 1.0}}) {
        SCOPED_TRACE(b.model);
        EXPECT_IN_CHILD({
            boardsim::make_board({.model = b.model, .user_zone = universal_record(b.model)});
            EXPECT_IN_CHILD({
                const std::string err = stderr_of([] { ASSERT_EQ(TN_SUCCESS, tn_Init()); });
                EXPECT_EQ(kGainWord, fpga_correction().gain) << err;
                EXPECT_EQ(kOffsetWord, fpga_correction().offset);
                EXPECT_NEAR(0.5, volts_of_half_a_volt(b.bits, b.full_scale), 1.0 / (1 << (b.bits - 1)));
                tn_Release();
            });
            boardsim::eeprom_write(boardsim::kUserZone, per_model_record(b.model));
            EXPECT_IN_CHILD({
                const std::string err = stderr_of([] { ASSERT_EQ(TN_SUCCESS, tn_Init()); });
                uint8_t version = 0;
                ASSERT_EQ(0, tn_GetCalibrationVersion(&version));
                ASSERT_LE(version, 4);
                EXPECT_EQ(0x8000u, fpga_correction().gain) << err;
                EXPECT_EQ(0u, fpga_correction().offset);
                EXPECT_NEAR(0.5, volts_of_half_a_volt(b.bits, b.full_scale), 1.0 / (1 << (b.bits - 1)));
                tn_Release();
            });
        });
    }
}

// A fresh board after initialisation, and a reset to the per-model defaults followed
// by the acquisition reset in the process that loaded a universal record: the
// identity, so that uncalibrated codes are the converter's own.
TEST(AcqCalibInFpga, InitialisationAndResetLeaveTheIdentity) {
    EXPECT_IN_CHILD({
        boardsim::make_board({.model = 0});  // the simulated FPGA starts with gain word 0
        ASSERT_EQ(TN_SUCCESS, tn_Init());
        EXPECT_EQ(0x8000u, fpga_correction().gain);
        EXPECT_EQ(0u, fpga_correction().offset);
        tn_Release();
    });
    EXPECT_IN_CHILD({
        boardsim::make_board({.model = 0, .user_zone = universal_record(0)});
        ASSERT_EQ(TN_SUCCESS, tn_Init());
        ASSERT_EQ(kGainWord, fpga_correction().gain);
        const std::string err = stderr_of([] {
            ASSERT_EQ(0, tn_CalibrationReset(false, false, false, 0));
            ASSERT_EQ(TN_SUCCESS, tn_AcqReset());
        });
        EXPECT_EQ(0x8000u, fpga_correction().gain) << err;
        EXPECT_EQ(0u, fpga_correction().offset);
        boardsim::reg_write(1, 0x10000, 0x1234);
        int16_t raw = 0;
        uint32_t n = 1;
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetDataRaw(TN_CH_1, 0, &n, &raw));
        EXPECT_EQ(0x1234, raw);
        tn_Release();
    });
}

// Without calibration in the FPGA (LUMO_M03) the registers are not the API's to write.
TEST(AcqCalibInFpga, BoardWithoutItLeavesTheRegistersAlone) {
    EXPECT_IN_CHILD({
        boardsim::make_board({.model = 3, .user_zone = per_model_record(3)});
        const FpgaCorrection planted[] = {{0x1234, 0x55}, {0x4321, 0x66}};
        for (int ch = 0; ch < 2; ++ch) {
            boardsim::reg_write(regs(ch).block, regs(ch).calib_gain, planted[ch].gain);
            boardsim::reg_write(regs(ch).block, regs(ch).calib_offset, planted[ch].offset);
        }
        ASSERT_EQ(TN_SUCCESS, tn_Init());
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(planted[ch].gain, fpga_correction(ch).gain) << ch;
            EXPECT_EQ(planted[ch].offset, fpga_correction(ch).offset) << ch;
        }
        tn_Release();
    });
}

// A board without calibration in the FPGA keeps the software correction whatever the
// record version.
TEST(AcqCalibInFpga, BoardWithoutItClearsTheFlag) {
    EXPECT_IN_CHILD({
        map_acq(3, universal(3, 6, [](cal::Record& r) { r.adc_1_1[0] = {scaled(cal::kUniOne, 1.25), 100}; }));
        const Pair p = pair(0, false);
        ASSERT_EQ(TN_SUCCESS, acq_SetCalibInFPGA(TN_CH_1));
        EXPECT_EQ(0u, reg(1, 0x204));
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(TN_CH_1, 0.25f));
        EXPECT_EQ(code(0.25 / 0.5, 16, p.gain, 100), thr(0));  // range gain 0.5 on this board
    });
}

// The FPGA registers cannot be written (oscilloscope block not mapped): the flag is
// cleared, so the level conversions take the record's pair again. The writes of the
// identity for an older record fail the same way.
TEST(AcqCalibInFpga, FailedWriteClearsTheFlag) {
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "per-model record" : "universal record");
        EXPECT_IN_CHILD({
            auto edit = [older](cal::Record& r) {
                r.adc_1_1[0] = {scaled(older ? r.adc_1_1[0].calib : cal::kUniOne, 1.25), 100};
            };
            boardsim::make_board({.model = 0, .user_zone = older ? per_model(0, edit) : universal(0, 6, edit)});
            ASSERT_EQ(TN_SUCCESS, cmn_Init());
            ASSERT_EQ(0, tn_CalibInit());
            const Pair p = pair(0, false);
            is_calib_fpga_ch[0] = true;
            EXPECT_EQ(TN_ERR_API_NOT_INIT, acq_SetCalibInFPGA(TN_CH_1));
            EXPECT_FALSE(is_calib_fpga_ch[0]);

            ASSERT_EQ(TN_SUCCESS, osc_Init(2));
            ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(TN_CH_1, 0.5f));
            EXPECT_EQ(code(0.5, 14, p.gain, 100), thr(0));
        });
    }
}
