// Generator defaults (tn_GenReset), the DAC temperature protection family and the
// external trigger debouncer.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gen_board.h"
#include "gen_channels.h"
#include "gen_settings.h"
#include "sim_calib_image.h"
#include "sim_i2c.h"
#include "tn_api.h"

namespace {

using namespace gentest;

// Every stored setting of one output after the defaults, and the registers they leave.
void expect_defaults(tn_channel_t ch, float fullScale) {
    // Both outputs run through the same lines, so the trace is what tells a failure on output 1
    // from one on output 2.
    SCOPED_TRACE(static_cast<int>(ch));
    // The channel value doubles as the index into the two-element register tables, so only TN_CH_1
    // and TN_CH_2 may be passed in.
    const int i = static_cast<int>(ch);
    float f = 0;
    int n = 0;
    uint32_t u = 0;
    // The flag and the enums start at values that differ from the expected defaults, so a getter
    // that reports success without writing its result fails its check.
    bool b = true;
    tn_waveform_t w = TN_WAVEFORM_NOISE;
    tn_gen_mode_t m = TN_GEN_MODE_BURST;
    tn_trig_src_t t = TN_GEN_TRIG_SRC_INPUT_3;
    tn_gen_sweep_mode_t sm = TN_GEN_SWEEP_EXPONENTIAL;
    tn_gen_sweep_dir_t sd = TN_GEN_SWEEP_UP_DOWN;
    tn_gen_gain_t g = TN_GAIN_5X;

    ASSERT_EQ(TN_SUCCESS, tn_GenGetAmp(ch, &f));
    // The product is formed in double and rounded to float once, which matters because EXPECT_EQ
    // compares exactly: 1.0 gives 0.8f and 2.0 gives 1.6f.
    EXPECT_EQ(static_cast<float>(fullScale * 0.8), f);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetOffset(ch, &f));
    EXPECT_EQ(0.0f, f);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetFreq(ch, &f));
    EXPECT_EQ(1000.0f, f);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetPhase(ch, &f));
    EXPECT_EQ(0.0f, f);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetDutyCycle(ch, &f));
    EXPECT_EQ(0.5f, f);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetRiseTime(ch, &f));
    EXPECT_EQ(1.0f, f);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetFallTime(ch, &f));
    EXPECT_EQ(1.0f, f);
    ASSERT_EQ(TN_SUCCESS, gen_getRiseFallMin(ch, &f));
    EXPECT_EQ(0.1f, f);
    ASSERT_EQ(TN_SUCCESS, gen_getRiseFallMax(ch, &f));
    EXPECT_EQ(1000.0f, f);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetSweepStartFreq(ch, &f));
    EXPECT_EQ(1000.0f, f);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetSweepEndFreq(ch, &f));
    EXPECT_EQ(1000.0f, f);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetWaveform(ch, &w));
    EXPECT_EQ(TN_WAVEFORM_SINE, w);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetSweepMode(ch, &sm));
    EXPECT_EQ(TN_GEN_SWEEP_LINEAR, sm);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetSweepDir(ch, &sd));
    EXPECT_EQ(TN_GEN_SWEEP_ONE_WAY, sd);
    // The load mode is read straight from the stored array, not through a getter as the settings
    // around it are.
    EXPECT_EQ(TN_GEN_LOAD_HIGH_Z, ch_load_mode[i]);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetMode(ch, &m));
    EXPECT_EQ(TN_GEN_MODE_CONTINUOUS, m);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetBurstCount(ch, &n));
    EXPECT_EQ(1, n);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetBurstRepetitions(ch, &n));
    EXPECT_EQ(1, n);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetBurstPeriod(ch, &u));
    EXPECT_EQ(1000u, u);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetBurstLastValue(ch, &f));
    EXPECT_EQ(0.0f, f);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetInitGenValue(ch, &f));
    EXPECT_EQ(0.0f, f);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetTriggerSource(ch, &t));
    EXPECT_EQ(TN_GEN_TRIG_SRC_INTERNAL, t);
    ASSERT_EQ(TN_SUCCESS, tn_GenOutIsEnabled(ch, &b));
    EXPECT_FALSE(b);
    ASSERT_EQ(TN_SUCCESS, tn_GenGetGainOut(ch, &g));
    EXPECT_EQ(TN_GAIN_1X, g);

    EXPECT_EQ(0u, reg(kAxiEnable[i]));
    EXPECT_EQ(0u, reg(kNoise[i]));
    // The stored burst count and repetitions are 1 and the period is 1000, yet the registers must
    // read 0: in continuous mode the burst settings are kept in memory and not programmed.
    EXPECT_EQ(0u, reg(kBurstCycles[i]));
    EXPECT_EQ(0u, reg(kBurstReps[i]));
    EXPECT_EQ(0u, reg(kBurstDelay[i]));
    EXPECT_EQ(0u, reg(kBurstFinal[i]));
    EXPECT_EQ(0u, reg(kInitValue[i]));
    // The wrap word is the table length in 16.16 fixed point minus one: (16384 << 16) - 1 =
    // 0x3FFFFFFF for the full sample memory.
    EXPECT_EQ(0x3FFFFFFFu, reg(kWrap[i]));
    const std::vector<uint32_t> mem = sample_memory(i);  // the sine at phase 0
    EXPECT_EQ(0u, mem[0]);
    // Sample 2048 of 16384 lies at 45 degrees: 0.70711 * 8192 = 5792.6, which rounds to 5793 =
    // 0x16A1.
    EXPECT_EQ(0x16A1u, mem[2048]);
    // The crest would be 8192, one more than a signed 14-bit code can hold, so it is clamped to
    // 8191.
    EXPECT_EQ(0x1FFFu, mem[4096]);
}

// Settings away from every default, on both outputs.
void disturb(tn_channel_t ch) {
    // A failing ASSERT_EQ leaves only this helper, not the test that called it, so the caller
    // still goes on to its reset and its checks.
    ASSERT_EQ(TN_SUCCESS, tn_GenFreq(ch, 250.0f));
    // Amplitude 0.3 with the offset of 0.2 below peaks at 0.5, inside the 1.0 V full scale of the
    // model this helper is used with.
    ASSERT_EQ(TN_SUCCESS, tn_GenAmp(ch, 0.3f));
    ASSERT_EQ(TN_SUCCESS, tn_GenOffset(ch, 0.2f));
    ASSERT_EQ(TN_SUCCESS, tn_GenPhase(ch, 45.0f));
    ASSERT_EQ(TN_SUCCESS, tn_GenDutyCycle(ch, 0.2f));
    ASSERT_EQ(TN_SUCCESS, tn_GenRiseTime(ch, 7.0f));
    ASSERT_EQ(TN_SUCCESS, tn_GenFallTime(ch, 9.0f));
    ASSERT_EQ(TN_SUCCESS, tn_GenSweepStartFreq(ch, 10.0f));
    ASSERT_EQ(TN_SUCCESS, tn_GenSweepEndFreq(ch, 20.0f));
    ASSERT_EQ(TN_SUCCESS, tn_GenSweepMode(ch, TN_GEN_SWEEP_EXPONENTIAL));
    ASSERT_EQ(TN_SUCCESS, tn_GenSweepDir(ch, TN_GEN_SWEEP_UP_DOWN));
    ASSERT_EQ(TN_SUCCESS, tn_GenBurstCount(ch, 5));
    ASSERT_EQ(TN_SUCCESS, tn_GenBurstRepetitions(ch, 7));
    ASSERT_EQ(TN_SUCCESS, tn_GenBurstPeriod(ch, 900000));
    // The last value and the initial value must be non-zero here, otherwise the later checks that
    // their registers read 0 would prove nothing.
    ASSERT_EQ(TN_SUCCESS, tn_GenBurstLastValue(ch, 0.1f));
    ASSERT_EQ(TN_SUCCESS, tn_GenSetInitGenValue(ch, -0.1f));
    ASSERT_EQ(TN_SUCCESS, tn_GenTriggerSource(ch, TN_GEN_TRIG_SRC_INPUT_2));
    ASSERT_EQ(TN_SUCCESS, tn_GenMode(ch, TN_GEN_MODE_BURST));
    // The output is switched on so that the reset has something to switch off; expect_defaults
    // then requires it to read as disabled.
    ASSERT_EQ(TN_SUCCESS, tn_GenOutEnable(ch));
    ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(ch, TN_WAVEFORM_NOISE));
}

TEST(GenDefaults, ResetRestoresEveryOutput) {
    // DMA is enabled before the reset because expect_defaults wants its enable register back at 0
    // while the window and decimation stay. The step for 1000 Hz is 1000 * 2^30 / 125000000 =
    // 8589.93: the whole part is 0x218D and the fraction, scaled by 2^32, is the lower word. In
    // the configuration word each output has a 16-bit half of 0x91, where bit 7 forces the output
    // to 0. The debouncer keeps 2.0 us / 8 ns = 250.
    EXPECT_IN_CHILD({
        map_generator(0);
        for (tn_channel_t ch : {TN_CH_1, TN_CH_2}) disturb(ch);
        ASSERT_EQ(TN_SUCCESS, tn_GenAxiReserveMemory(TN_CH_1, 0x1000000, 0x1001000));
        ASSERT_EQ(TN_SUCCESS, tn_GenAxiSetDecimationFactor(TN_CH_1, 5));
        ASSERT_EQ(TN_SUCCESS, tn_GenAxiSetEnable(TN_CH_1, true));
        ASSERT_EQ(TN_SUCCESS, tn_GenSetExtTriggerDebouncerUs(2.0));
        ASSERT_EQ(TN_SUCCESS, tn_GenReset());
        for (tn_channel_t ch : {TN_CH_1, TN_CH_2}) expect_defaults(ch, 1.0f);
        // Frequency registers of 1000 Hz, wrap bits set, selectors internal, outputs
        // forced to 0, state machines not left in reset.
        EXPECT_EQ(0x218Du, reg(kStep[0]));
        EXPECT_EQ(0xEF416BDAu, reg(kStepLower[1]));
        EXPECT_EQ(0x00910091u, reg(kConfig));
        // Untouched: the DMA window and decimation, the debouncer.
        EXPECT_EQ(0x1000000u, reg(kAxiStart[0]));
        EXPECT_EQ(5u, reg(kAxiDecimation[0]));
        EXPECT_EQ(250u, reg(kDebouncer));
    });
}

// The arbitrary table and its length survive the defaults; kind 7 plays it again.
TEST(GenDefaults, ArbitraryTableSurvives) {
    // The reset puts the full-length wrap back, and selecting the arbitrary waveform again must
    // restore (300 << 16) - 1 without a new upload. The value -0.5 becomes -4096, or 0x3000 in 14
    // bits. Entry 300 held a sine code of about 940 after the reset, so reading 0 there shows that
    // the tail behind a short table is cleared.
    EXPECT_IN_CHILD({
        map_generator(0);
        std::vector<float> dc(300, -0.5f);
        ASSERT_EQ(TN_SUCCESS, tn_GenArbWaveform(TN_CH_2, dc.data(), 300));
        ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_2, TN_WAVEFORM_ARBITRARY));
        ASSERT_EQ(TN_SUCCESS, tn_GenReset());
        EXPECT_EQ(0x3FFFFFFFu, reg(kWrap[1]));
        ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_2, TN_WAVEFORM_ARBITRARY));
        EXPECT_EQ((300u << 16) - 1, reg(kWrap[1]));
        EXPECT_EQ(0x3000u, sample_memory(1)[299]);
        EXPECT_EQ(0u, sample_memory(1)[300]);
    });
}

// Amplitude 80 % of the model's output full scale; on the x5 boards the relay of each
// output is pulsed back to x1.
TEST(GenDefaults, AmplitudeAndGainPerModel) {
    // 80 % of 0.5 V is 0.4 V, so a default amplitude fixed at 0.8 V for every model would fail
    // here.
    EXPECT_IN_CHILD({
        map_generator(3);  // output full scale 0.5 V
        ASSERT_EQ(TN_SUCCESS, tn_GenReset());
        float f = 0;
        ASSERT_EQ(TN_SUCCESS, tn_GenGetAmp(TN_CH_2, &f));
        EXPECT_EQ(0.4f, f);
    });
    // Output 1 is moved to x5 before the log is cleared, so the log holds the reset's own traffic
    // only. Output 2 was never moved, but its relay must be pulsed as well.
    EXPECT_IN_CHILD({
        map_generator(13);  // x5 amplifier, expander at 0x21, full scale 2.0 V
        tn_setSleepTime_C(1);
        ASSERT_EQ(TN_SUCCESS, tn_GenSetGainOut(TN_CH_1, TN_GAIN_5X));
        boardsim::i2c::clear_log();
        ASSERT_EQ(TN_SUCCESS, tn_GenReset());
        std::vector<uint8_t> relay;
        for (const auto& e : boardsim::i2c::writes()) {
            // A pulse shows up as two writes to this expander register, the relay bit and then 0,
            // so two outputs leave four entries in channel order. Other traffic is filtered out.
            if (e.addr == 0x21 && e.cmd == boardsim::i2c::kMaxOutput2) relay.push_back(e.data.at(0));
        }
        EXPECT_EQ((std::vector<uint8_t>{0x08, 0x00, 0x02, 0x00}), relay);  // x1 on output 1, then 2
        for (tn_channel_t ch : {TN_CH_1, TN_CH_2}) expect_defaults(ch, 2.0f);
    });
    EXPECT_IN_CHILD({
        map_generator(0);  // no amplifier: no relay traffic
        boardsim::i2c::clear_log();
        ASSERT_EQ(TN_SUCCESS, tn_GenReset());
        EXPECT_TRUE(boardsim::i2c::writes().empty());
    });
}

// tn_Init leaves each output at 0 V with its calibrated offset, whatever the last
// program left in the offset field, and so exactly as a later tn_GenReset does. On the
// 0.5 V boards the amplitude a new process starts with (1.0) does not fit beside the
// defaults' first offset step, which is refused there.
void expect_init_offsets(int model, bool stale, int32_t offset1, int32_t offset2) {
    // Only the two x1 DAC offsets differ from the model's default record, so a deviation in the
    // offset field can come from nothing else in the calibration.
    boardsim::calib::Record r = boardsim::calib::default_record(model);
    r.dac_x1[0].offset = offset1;
    r.dac_x1[1].offset = offset2;
    boardsim::make_board({.model = model, .user_zone = boardsim::calib::per_model_image(model, r)});
    // The stale words have to go in after make_board and before tn_Init. The offset sits in the
    // upper half: 0x3CCD is -819 in 14 bits, which is -0.1 * 8192 rounded, and 0x0333 is +819. The
    // lower half 0x0CCD is a scale of 3277, about 0.4.
    if (stale) {  // offsets of -0.1 V and +0.1 V left by a previous program
        set_reg(kAmpScale[0], 0x3CCD0CCD);
        set_reg(kAmpScale[1], 0x03330CCD);
    }
    stderr_of([] { ASSERT_EQ(TN_SUCCESS, tn_Init()); });
    // This snapshot must be taken before tn_GenReset, since it is the reference for the
    // comparisons after it.
    const std::vector<uint32_t> afterInit = block_words();
    // The offset field is bits 16 to 29 in two's complement, so the expected value is masked to 14
    // bits as well: -5 becomes 0x3FFB.
    EXPECT_EQ(static_cast<uint32_t>(offset1) & 0x3FFF, (reg(kAmpScale[0]) >> 16) & 0x3FFF);
    EXPECT_EQ(static_cast<uint32_t>(offset2) & 0x3FFF, (reg(kAmpScale[1]) >> 16) & 0x3FFF);
    ASSERT_EQ(TN_SUCCESS, tn_GenReset());
    // The snapshot is indexed by word while register offsets count bytes, hence the division by 4.
    // These two checks come first so that a wrong scale or offset word is reported by value.
    EXPECT_EQ(afterInit[kAmpScale[0] / 4], reg(kAmpScale[0]));
    EXPECT_EQ(afterInit[kAmpScale[1] / 4], reg(kAmpScale[1]));
    // Comparing inside EXPECT_TRUE gives one short message on a mismatch instead of a dump of the
    // block with both sample memories.
    EXPECT_TRUE(afterInit == block_words()) << "tn_GenReset changed the block tn_Init left";
    for (const tn_channel_t ch : {TN_CH_1, TN_CH_2}) {
        float f = 1;
        // The getter must report 0 even when the register holds -5 or 7, because the calibration
        // offset is added on the way to the register and is not part of the user's setting.
        ASSERT_EQ(TN_SUCCESS, tn_GenGetOffset(ch, &f));
        EXPECT_EQ(0.0f, f);
    }
    tn_Release();
}

TEST(GenDefaults, InitWritesTheCalibratedZeroOffsetOnEveryModel) {
    // The first row fails if tn_Init leaves the old offset field in place, the second if it
    // ignores the calibration record, and the third if it adds the calibrated offset to what the
    // field already held.
    const struct {
        const char* what;
        bool stale;
        int32_t offset1, offset2;  // DAC offsets of the user calibration record
    } cases[] = {
        {"stale offsets, default calibration", true, 0, 0},
        {"calibrated offsets", false, -5, 7},
        {"stale and calibrated offsets", true, -5, 7},
    };
    for (const int model : {0, 3, 4}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", model " + std::to_string(model));
            // Each combination of model and row gets a child of its own, because tn_Init has to
            // start from the settings of a new process, including the amplitude of 1.0.
            EXPECT_IN_CHILD({ expect_init_offsets(model, c.stale, c.offset1, c.offset2); });
        }
    }
}

// The debouncer in DAC clock periods (8 ns at 125 MHz, 4 ns at 250 MHz), below 2^20.
TEST(GenDebouncer, MicrosecondsToClockPeriods) {
    struct Case {
        double us;
        int status;
        uint32_t word;  // register afterwards
    };
    // The rows run in order and share one register: the refused ones expect 1048575 because the
    // third row left it there. 0.5 us is 62.5 periods and is stored as 62. 8388.608 us is exactly
    // 2^20 periods, the first value that no longer fits. NaN compares false with everything, so a
    // plain range test could let it through. The closing 0.0 shows that zero is accepted and that
    // the setter still works after refusals.
    const Case cases[] = {
        {1.0, TN_SUCCESS, 125},     {0.5, TN_SUCCESS, 62},         {8388.6, TN_SUCCESS, 1048575},
        {8388.608, TN_ERR_INVALID_PARAM, 1048575},                 {-0.001, TN_ERR_INVALID_PARAM, 1048575},
        {std::numeric_limits<double>::quiet_NaN(), TN_ERR_INVALID_PARAM, 1048575},
        {std::numeric_limits<double>::infinity(), TN_ERR_INVALID_PARAM, 1048575},
        {0.0, TN_SUCCESS, 0},
    };
    // The loop ends with 0 in the register, so the 1.0 us read back at the end can only come from
    // the 125 written directly: the getter converts the register and not a remembered setting.
    EXPECT_IN_CHILD({
        map_generator(0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.us);
            EXPECT_EQ(c.status, tn_GenSetExtTriggerDebouncerUs(c.us));
            EXPECT_EQ(c.word, reg(kDebouncer));
        }
        set_reg(kDebouncer, 125);
        double us = 0;
        ASSERT_EQ(TN_SUCCESS, tn_GenGetExtTriggerDebouncerUs(&us));
        EXPECT_EQ(1.0, us);
    });
    // The same 1.0 us takes twice the count here, since this model's clock period is 4 ns.
    EXPECT_IN_CHILD({
        map_generator(11);
        ASSERT_EQ(TN_SUCCESS, tn_GenSetExtTriggerDebouncerUs(1.0));
        EXPECT_EQ(250u, reg(kDebouncer));
    });
}

TEST(GenTemperature, OnlyBoardsWithTheProtection) {
    // The generator is mapped here, so the refusal comes from the missing feature and not from an
    // unmapped block. It must also be silent and leave each word of the block as it was.
    EXPECT_IN_CHILD({
        map_generator(0);
        bool b = false;
        const std::vector<uint32_t> before = block_words();
        const std::string err = stderr_of([&] {
            EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_SetEnableTempProtection(TN_CH_1, true));
            EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GetEnableTempProtection(TN_CH_1, &b));
            EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_SetLatchTempAlarm(TN_CH_1, true));
            EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GetLatchTempAlarm(TN_CH_1, &b));
            EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GetRuntimeTempAlarm(TN_CH_1, &b));
        });
        EXPECT_EQ("", err);
        EXPECT_EQ(before, block_words());
    });
    // Output 2 uses the bits of output 1 shifted up by 16: protection is bit 9 or 25, the latch
    // bit 10 or 26. The second setter must keep the first one's bit, hence 0x02000400. Bit 11 is
    // the running alarm of output 1, so output 2 has to read false from the same word. 0x06000600
    // is protection and latch on both outputs, which tn_GenReset must preserve. A third channel is
    // refused even on a board with the feature.
    EXPECT_IN_CHILD({
        map_generator(15);
        bool b = false;
        ASSERT_EQ(TN_SUCCESS, tn_SetEnableTempProtection(TN_CH_2, true));
        EXPECT_EQ(0x02000000u, reg(kConfig));
        ASSERT_EQ(TN_SUCCESS, tn_GetEnableTempProtection(TN_CH_2, &b));
        EXPECT_TRUE(b);
        ASSERT_EQ(TN_SUCCESS, tn_SetLatchTempAlarm(TN_CH_1, true));
        EXPECT_EQ(0x02000400u, reg(kConfig));
        ASSERT_EQ(TN_SUCCESS, tn_GetLatchTempAlarm(TN_CH_1, &b));
        EXPECT_TRUE(b);
        set_reg(kConfig, 0x00000800);
        ASSERT_EQ(TN_SUCCESS, tn_GetRuntimeTempAlarm(TN_CH_1, &b));
        EXPECT_TRUE(b);
        ASSERT_EQ(TN_SUCCESS, tn_GetRuntimeTempAlarm(TN_CH_2, &b));
        EXPECT_FALSE(b);
        // The defaults leave the protection bits alone.
        set_reg(kConfig, 0x06000600);
        ASSERT_EQ(TN_SUCCESS, tn_GenReset());
        EXPECT_EQ(0x06000600u, reg(kConfig) & 0x06000600);
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_SetEnableTempProtection(TN_CH_3, true));
    });
}

}  // namespace
