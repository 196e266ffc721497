// Channel settings of the generator: the channel check, the full-scale limits per
// model, the load mode, the gain relay, the frequency and shape limits (NaN and
// infinities included), the rise and fall bounds and the arbitrary table.

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gen_board.h"
#include "gen_burst.h"
#include "gen_channels.h"
#include "gen_settings.h"
#include "hp_models.h"
#include "sim_i2c.h"
#include "tn_api.h"

namespace {

using namespace gentest;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct ChannelCall {
    const char* name;
    std::function<int(tn_channel_t)> call;
};

// Every operation with a channel check refuses output 3 and a negative channel on a
// two-output board, with its log line and without writing.
TEST(GenChannel, OutputsBeyondTheCountAreRefused) {
    float f = 0;
    int n = 0;
    uint32_t u = 0;
    bool b = false;
    tn_waveform_t w;
    tn_gen_mode_t m;
    tn_trig_src_t t;
    tn_gen_gain_t g;
    std::vector<float> table(16, 0.0f);
    const std::vector<ChannelCall> calls = {
        {"OutEnable", [](tn_channel_t c) { return tn_GenOutEnable(c); }},
        {"OutDisable", [](tn_channel_t c) { return tn_GenOutDisable(c); }},
        {"OutIsEnabled", [&](tn_channel_t c) { return tn_GenOutIsEnabled(c, &b); }},
        {"Origin", [](tn_channel_t c) { return tn_GenSetAmplitudeAndOffsetOrigin(c); }},
        {"Amp", [](tn_channel_t c) { return tn_GenAmp(c, 0.1f); }},
        {"GetAmp", [&](tn_channel_t c) { return tn_GenGetAmp(c, &f); }},
        {"Offset", [](tn_channel_t c) { return tn_GenOffset(c, 0.1f); }},
        {"Freq", [](tn_channel_t c) { return tn_GenFreq(c, 100.0f); }},
        {"FreqDirect", [](tn_channel_t c) { return tn_GenFreqDirect(c, 100.0f); }},
        {"GetFreq", [&](tn_channel_t c) { return tn_GenGetFreq(c, &f); }},
        {"SweepStart", [](tn_channel_t c) { return tn_GenSweepStartFreq(c, 100.0f); }},
        {"SweepEnd", [](tn_channel_t c) { return tn_GenSweepEndFreq(c, 100.0f); }},
        {"Phase", [](tn_channel_t c) { return tn_GenPhase(c, 10.0f); }},
        {"Waveform", [](tn_channel_t c) { return tn_GenWaveform(c, TN_WAVEFORM_DC); }},
        {"GetWaveform", [&](tn_channel_t c) { return tn_GenGetWaveform(c, &w); }},
        {"SweepMode", [](tn_channel_t c) { return tn_GenSweepMode(c, TN_GEN_SWEEP_EXPONENTIAL); }},
        {"SweepDir", [](tn_channel_t c) { return tn_GenSweepDir(c, TN_GEN_SWEEP_UP_DOWN); }},
        {"DutyCycle", [](tn_channel_t c) { return tn_GenDutyCycle(c, 0.3f); }},
        {"RiseTime", [](tn_channel_t c) { return tn_GenRiseTime(c, 2.0f); }},
        {"FallTime", [](tn_channel_t c) { return tn_GenFallTime(c, 2.0f); }},
        {"ArbWaveform", [&](tn_channel_t c) { return tn_GenArbWaveform(c, table.data(), 16); }},
        {"GetArbWaveform", [&](tn_channel_t c) { return tn_GenGetArbWaveform(c, table.data(), 16, &u); }},
        {"Mode", [](tn_channel_t c) { return tn_GenMode(c, TN_GEN_MODE_BURST); }},
        {"GetMode", [&](tn_channel_t c) { return tn_GenGetMode(c, &m); }},
        {"BurstCount", [](tn_channel_t c) { return tn_GenBurstCount(c, 2); }},
        {"GetBurstCount", [&](tn_channel_t c) { return tn_GenGetBurstCount(c, &n); }},
        {"BurstRepetitions", [](tn_channel_t c) { return tn_GenBurstRepetitions(c, 2); }},
        {"BurstPeriod", [](tn_channel_t c) { return tn_GenBurstPeriod(c, 5000); }},
        {"BurstLastValue", [](tn_channel_t c) { return tn_GenBurstLastValue(c, 0.1f); }},
        {"InitGenValue", [](tn_channel_t c) { return tn_GenSetInitGenValue(c, 0.1f); }},
        {"TriggerSource", [](tn_channel_t c) { return tn_GenTriggerSource(c, TN_GEN_TRIG_SRC_INPUT_2); }},
        {"GetTriggerSource", [&](tn_channel_t c) { return tn_GenGetTriggerSource(c, &t); }},
        {"SetGainOut", [](tn_channel_t c) { return tn_GenSetGainOut(c, TN_GAIN_1X); }},
        {"GetGainOut", [&](tn_channel_t c) { return tn_GenGetGainOut(c, &g); }},
        {"AxiSetEnable", [](tn_channel_t c) { return tn_GenAxiSetEnable(c, true); }},
        {"AxiSetDecimation", [](tn_channel_t c) { return tn_GenAxiSetDecimationFactor(c, 4); }},
        // The channel is checked before the temperature option (which this board lacks).
        {"SetEnableTempProtection", [](tn_channel_t c) { return tn_SetEnableTempProtection(c, true); }},
        {"GetLatchTempAlarm", [&](tn_channel_t c) { return tn_GetLatchTempAlarm(c, &b); }},
        {"GetRuntimeTempAlarm", [&](tn_channel_t c) { return tn_GetRuntimeTempAlarm(c, &b); }},
    };
    EXPECT_IN_CHILD({
        map_generator(0);
        const std::vector<uint32_t> before = block_words();
        for (const ChannelCall& c : calls) {
            for (tn_channel_t channel : {TN_CH_3, static_cast<tn_channel_t>(-1)}) {
                SCOPED_TRACE(std::string(c.name) + " channel " + std::to_string(channel));
                int status = 0;
                const std::string err = stderr_of([&] { status = c.call(channel); });
                EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, status);
                EXPECT_NE(std::string::npos, err.find("Channel is larger than allowed")) << err;
            }
        }
        EXPECT_EQ(before, block_words());
    });
}

// Amplitude and offset together may reach the output full scale of the model, at a
// resolution of 10 microvolts; a refused value is not stored.
TEST(GenLevels, FullScaleLimitsPerModel) {
    struct ModelCase {
        int model;
        float fullScale;
    };
    for (const ModelCase mc : {ModelCase{0, 1.0f}, ModelCase{3, 0.5f}, ModelCase{11, 2.0f}, ModelCase{14, 2.0f}}) {
        SCOPED_TRACE(mc.model);
        EXPECT_IN_CHILD({
            map_generator(mc.model);
            const float fs = mc.fullScale;
            float v = 0;
            EXPECT_EQ(TN_SUCCESS, tn_GenAmp(TN_CH_1, fs - 0.1f));
            EXPECT_EQ(TN_SUCCESS, tn_GenOffset(TN_CH_1, 0.1f));
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenOffset(TN_CH_1, 0.10002f));
            ASSERT_EQ(TN_SUCCESS, tn_GenGetOffset(TN_CH_1, &v));
            EXPECT_EQ(0.1f, v);
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenAmp(TN_CH_1, fs - 0.09998f));
            ASSERT_EQ(TN_SUCCESS, tn_GenGetAmp(TN_CH_1, &v));
            EXPECT_EQ(fs - 0.1f, v);

            EXPECT_EQ(TN_SUCCESS, tn_GenOffset(TN_CH_1, 0.0f));
            EXPECT_EQ(TN_SUCCESS, tn_GenAmp(TN_CH_1, fs + 0.000009f));  // below the resolution
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenAmp(TN_CH_1, fs + 0.00001f));
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenOffset(TN_CH_1, 0.00002f));
            EXPECT_EQ(TN_SUCCESS, tn_GenAmp(TN_CH_1, 0.0f));
            EXPECT_EQ(TN_SUCCESS, tn_GenOffset(TN_CH_1, -fs));  // negative offsets count by size
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenOffset(TN_CH_1, -fs - 0.00002f));
        });
    }
}

// A negative amplitude would reach the scale register as a negative code, which the
// generator reads as up to twice full scale; it is refused like NaN and infinities.
TEST(GenLevels, NegativeAndNonFiniteLevelsAreRefused) {
    EXPECT_IN_CHILD({
        map_generator(0);
        ASSERT_EQ(TN_SUCCESS, tn_GenAmp(TN_CH_1, 0.5f));
        ASSERT_EQ(TN_SUCCESS, tn_GenOffset(TN_CH_1, -0.25f));
        const std::vector<uint32_t> before = block_words();
        for (float amplitude : {-0.5f, -0.0001f, kNaN, kInf, -kInf}) {
            SCOPED_TRACE(amplitude);
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenAmp(TN_CH_1, amplitude));
        }
        for (float offset : {kNaN, kInf, -kInf}) {
            SCOPED_TRACE(offset);
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenOffset(TN_CH_1, offset));
        }
        EXPECT_EQ(before, block_words());
        float v = 0;
        ASSERT_EQ(TN_SUCCESS, tn_GenGetAmp(TN_CH_1, &v));
        EXPECT_EQ(0.5f, v);
        ASSERT_EQ(TN_SUCCESS, tn_GenGetOffset(TN_CH_1, &v));
        EXPECT_EQ(-0.25f, v);
    });
}

// The 50-ohm mode tests and writes amplitude and offset at twice the value, stores
// the value as passed, and on its own changes no register. Boards without the mode
// refuse it.
TEST(GenLevels, LoadModeDoublesWhatIsWritten) {
    EXPECT_IN_CHILD({
        map_generator(0);  // no 50-ohm mode
        tn_gen_load_mode_t mode = TN_GEN_LOAD_HIGH_Z;
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GenSetLoadMode(TN_CH_1, TN_GEN_LOAD_50_OHM));
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GenGetLoadMode(TN_CH_1, &mode));
    });
    EXPECT_IN_CHILD({
        map_generator(20);  // output and HW full scale 2.0 V
        double gain = 0;
        int offset = 0;
        ASSERT_EQ(0, tn_CalibGetFastDACCalibValue(TN_CH_1_CALIB, TN_GAIN_1X_CALIB, &gain, &offset));
        ASSERT_EQ(TN_SUCCESS, tn_GenOffset(TN_CH_1, 0.0f));
        const std::vector<uint32_t> before = block_words();
        ASSERT_EQ(TN_SUCCESS, tn_GenSetLoadMode(TN_CH_1, TN_GEN_LOAD_50_OHM));
        EXPECT_EQ(before, block_words());
        tn_gen_load_mode_t mode = TN_GEN_LOAD_HIGH_Z;
        ASSERT_EQ(TN_SUCCESS, tn_GenGetLoadMode(TN_CH_1, &mode));
        EXPECT_EQ(TN_GEN_LOAD_50_OHM, mode);

        ASSERT_EQ(TN_SUCCESS, tn_GenAmp(TN_CH_1, 0.5f));
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenAmp(TN_CH_1, 1.2f));  // 2.4 V tested
        float v = 0;
        ASSERT_EQ(TN_SUCCESS, tn_GenGetAmp(TN_CH_1, &v));
        EXPECT_EQ(0.5f, v);
        ASSERT_EQ(TN_SUCCESS, tn_GenAmp(TN_CH_1, 0.8f));  // 1.6 V written
        ASSERT_EQ(TN_SUCCESS, tn_GenGetAmp(TN_CH_1, &v));
        EXPECT_EQ(0.8f, v);
        EXPECT_EQ(code14(static_cast<float>(1.6f * gain) / 2.0), reg(kAmpScale[0]) & 0x3FFF);
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenOffset(TN_CH_1, 0.25f));  // 2 x (0.8 + 0.25) > 2
        EXPECT_EQ(TN_SUCCESS, tn_GenOffset(TN_CH_1, 0.2f));
    });
}

// The gain relay of the x5 boards: output 1 on expander pins 10-11, output 2 on 8-9
// (register 0x03); x5 drives the lower pin of the pair, x1 the higher one.
std::vector<uint8_t> relay_writes(uint8_t expander) {
    std::vector<uint8_t> out;
    for (const auto& e : boardsim::i2c::writes()) {
        if (e.addr == expander && e.cmd == boardsim::i2c::kMaxOutput2 && !e.data.empty()) out.push_back(e.data[0]);
    }
    return out;
}

TEST(GenGain, RelayAndCalibrationFollowTheGain) {
    EXPECT_IN_CHILD({
        map_generator(0);  // no x5 amplifier
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GenSetGainOut(TN_CH_1, TN_GAIN_5X));
        tn_gen_gain_t gain = TN_GAIN_5X;
        ASSERT_EQ(TN_SUCCESS, tn_GenGetGainOut(TN_CH_1, &gain));
        EXPECT_EQ(TN_GAIN_1X, gain);
    });
    EXPECT_IN_CHILD({
        map_generator(11);  // x5 amplifier, expander at 0x20, full scale 2.0 V
        tn_setSleepTime_C(1);
        double gain5 = 0;
        int offset5 = 0;
        ASSERT_EQ(0, tn_CalibGetFastDACCalibValue(TN_CH_2_CALIB, TN_GAIN_5X_CALIB, &gain5, &offset5));
        ASSERT_EQ(TN_SUCCESS, tn_GenOffset(TN_CH_2, 0.0f));
        ASSERT_EQ(TN_SUCCESS, tn_GenAmp(TN_CH_2, 0.5f));
        boardsim::i2c::clear_log();
        ASSERT_EQ(TN_SUCCESS, tn_GenSetGainOut(TN_CH_2, TN_GAIN_5X));
        EXPECT_EQ((std::vector<uint8_t>{0x01, 0x00}), relay_writes(0x20));  // pulse pin 8, then release
        tn_gen_gain_t gain = TN_GAIN_1X;
        ASSERT_EQ(TN_SUCCESS, tn_GenGetGainOut(TN_CH_2, &gain));
        EXPECT_EQ(TN_GAIN_5X, gain);
        EXPECT_EQ(code14(static_cast<float>(0.5f * gain5) / 2.0), reg(kAmpScale[1]) & 0x3FFF);
        EXPECT_EQ(static_cast<uint32_t>(offset5) & 0x3FFF, (reg(kAmpScale[1]) >> 16) & 0x3FFF);

        boardsim::i2c::clear_log();
        ASSERT_EQ(TN_SUCCESS, tn_GenSetGainOut(TN_CH_1, TN_GAIN_1X));
        EXPECT_EQ((std::vector<uint8_t>{0x08, 0x00}), relay_writes(0x20));  // pin 11
    });
}

// A gain other than x1 and x5 is refused before the relay moves, so the relay and the
// levels cannot disagree.
TEST(GenGain, UnknownGainIsRefusedBeforeTheRelay) {
    EXPECT_IN_CHILD({
        map_generator(12);
        tn_setSleepTime_C(1);
        boardsim::i2c::clear_log();
        const std::vector<uint32_t> before = block_words();
        std::string err;
        int status = 0;
        err = stderr_of([&] { status = tn_GenSetGainOut(TN_CH_1, static_cast<tn_gen_gain_t>(2)); });
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, status);
        EXPECT_NE(std::string::npos, err.find("Unknown gain: 2")) << err;
        EXPECT_TRUE(boardsim::i2c::writes().empty());
        EXPECT_EQ(before, block_words());
        tn_gen_gain_t gain = TN_GAIN_5X;
        ASSERT_EQ(TN_SUCCESS, tn_GenGetGainOut(TN_CH_1, &gain));
        EXPECT_EQ(TN_GAIN_1X, gain);
    });
}

// A relay that does not answer leaves the gain as it was.
TEST(GenGain, RelayFailureKeepsTheGain) {
    EXPECT_IN_CHILD({
        map_generator(11);
        tn_setSleepTime_C(1);
        boardsim::i2c::fail_writes(0x20, true);
        EXPECT_EQ(-1, tn_GenSetGainOut(TN_CH_1, TN_GAIN_5X));
        tn_gen_gain_t gain = TN_GAIN_5X;
        ASSERT_EQ(TN_SUCCESS, tn_GenGetGainOut(TN_CH_1, &gain));
        EXPECT_EQ(TN_GAIN_1X, gain);
    });
}

TEST(GenOutput, EnableDisableAndSync) {
    EXPECT_IN_CHILD({
        map_generator(0);
        bool on = true;
        ASSERT_EQ(TN_SUCCESS, tn_GenOutDisable(TN_CH_1));
        ASSERT_EQ(TN_SUCCESS, tn_GenOutIsEnabled(TN_CH_1, &on));
        EXPECT_FALSE(on);
        EXPECT_EQ(0x80u, reg(kConfig) & 0x00800080);
        ASSERT_EQ(TN_SUCCESS, tn_GenOutEnable(TN_CH_1));
        ASSERT_EQ(TN_SUCCESS, tn_GenOutIsEnabled(TN_CH_1, &on));
        EXPECT_TRUE(on);
        ASSERT_EQ(TN_SUCCESS, tn_GenOutEnableSync(false));
        EXPECT_EQ(0x00800080u, reg(kConfig) & 0x00800080);
        ASSERT_EQ(TN_SUCCESS, tn_GenOutIsEnabled(TN_CH_2, &on));
        EXPECT_FALSE(on);
        ASSERT_EQ(TN_SUCCESS, tn_GenOutEnableSync(true));
        EXPECT_EQ(0u, reg(kConfig) & 0x00800080);
    });
}

// Frequencies from 0 to half the DAC base rate, per model; the frequency registers
// follow.
TEST(GenFrequency, LimitsFollowTheBaseRate) {
    struct RateCase {
        int model;
        float half;
    };
    for (const RateCase rc : {RateCase{0, 62500000.0f}, RateCase{3, 61440000.0f}, RateCase{11, 125000000.0f}}) {
        SCOPED_TRACE(rc.model);
        EXPECT_IN_CHILD({
            map_generator(rc.model);
            const float above = std::nextafter(rc.half, kInf);
            float v = 0;
            EXPECT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, rc.half));
            for (float bad : {above, -1.0f, kNaN, kInf}) {
                SCOPED_TRACE(bad);
                EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenFreq(TN_CH_1, bad));
                EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenFreqDirect(TN_CH_1, bad));
                EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenSweepStartFreq(TN_CH_1, bad));
                EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenSweepEndFreq(TN_CH_1, bad));
            }
            ASSERT_EQ(TN_SUCCESS, tn_GenGetFreq(TN_CH_1, &v));
            EXPECT_EQ(rc.half, v);
        });
    }
    EXPECT_IN_CHILD({
        map_generator(0);
        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_2, 1000.0f));
        EXPECT_EQ(0x218Du, reg(kStep[1]));
        EXPECT_EQ(0xEF416BDAu, reg(kStepLower[1]));
        EXPECT_EQ(0x00100000u, reg(kConfig) & 0x00100010);
        // The direct form writes the step registers and keeps the sample table.
        ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_2, TN_WAVEFORM_DC));
        const std::vector<uint32_t> mem = sample_memory(1);
        ASSERT_EQ(TN_SUCCESS, tn_GenFreqDirect(TN_CH_2, 0.0f));
        EXPECT_EQ(0u, reg(kStep[1]));
        EXPECT_EQ(0u, reg(kStepLower[1]));
        EXPECT_EQ(mem, sample_memory(1));
    });
}

// What a frequency leaves behind on one output: stored values as bit patterns (so that
// -0.0 and +0.0 differ), the burst period, the edge bounds and times, its registers.
struct OutputState {
    std::vector<uint32_t> values;
    std::vector<uint32_t> registers;
    std::vector<uint32_t> samples;
};

OutputState output_state(tn_channel_t ch) {
    OutputState s;
    float f = 0;
    const auto bits = [&](int status) {
        EXPECT_EQ(TN_SUCCESS, status);
        s.values.push_back(std::bit_cast<uint32_t>(f));
    };
    bits(tn_GenGetFreq(ch, &f));
    bits(tn_GenGetSweepStartFreq(ch, &f));
    bits(tn_GenGetSweepEndFreq(ch, &f));
    bits(gen_getRiseFallMin(ch, &f));
    bits(gen_getRiseFallMax(ch, &f));
    bits(tn_GenGetRiseTime(ch, &f));
    bits(tn_GenGetFallTime(ch, &f));
    uint32_t period = 0;
    EXPECT_EQ(TN_SUCCESS, tn_GenGetBurstPeriod(ch, &period));
    s.values.push_back(period);
    for (const uint32_t* r : {kWrap, kStep, kStepLower, kBurstCycles, kBurstReps, kBurstDelay}) {
        s.registers.push_back(reg(r[ch]));
    }
    s.samples = sample_memory(ch);
    return s;
}

void expect_same_outputs() {
    const OutputState one = output_state(TN_CH_1);
    const OutputState two = output_state(TN_CH_2);
    EXPECT_EQ(one.values, two.values);
    EXPECT_EQ(one.registers, two.registers);
    EXPECT_TRUE(one.samples == two.samples);
}

// -0.0 is accepted as 0 is, and gives what 0 gives: +0.0 read back, an infinite burst
// that leaves no gap (the delay never beyond the longest period), infinite edge bounds.
// Output 1 takes +0.0 and output 2 -0.0, both in burst mode with a period of 1000 us;
// a burst count set afterwards re-runs the burst rule on the stored frequency.
TEST(GenFrequency, MinusZeroIsZero) {
    const ChannelCall setters[] = {
        {"tn_GenFreq", [](tn_channel_t ch) { return tn_GenFreq(ch, ch == TN_CH_1 ? 0.0f : -0.0f); }},
        {"tn_GenFreqDirect", [](tn_channel_t ch) { return tn_GenFreqDirect(ch, ch == TN_CH_1 ? 0.0f : -0.0f); }},
        {"tn_GenSweepStartFreq",
         [](tn_channel_t ch) { return tn_GenSweepStartFreq(ch, ch == TN_CH_1 ? 0.0f : -0.0f); }},
        {"tn_GenSweepEndFreq", [](tn_channel_t ch) { return tn_GenSweepEndFreq(ch, ch == TN_CH_1 ? 0.0f : -0.0f); }},
    };
    for (const ChannelCall& setter : setters) {
        SCOPED_TRACE(setter.name);
        EXPECT_IN_CHILD({
            map_generator(0);
            for (tn_channel_t ch : {TN_CH_1, TN_CH_2}) {
                ASSERT_EQ(TN_SUCCESS, tn_GenFreq(ch, 1000.0f));
                ASSERT_EQ(TN_SUCCESS, tn_GenBurstPeriod(ch, 1000));
                ASSERT_EQ(TN_SUCCESS, tn_GenMode(ch, TN_GEN_MODE_BURST));
                ASSERT_EQ(TN_SUCCESS, setter.call(ch));
            }
            expect_same_outputs();
            EXPECT_LE(reg(kBurstDelay[1]), GEN_BURST_PERIOD_MAX);
            float f = -1;
            ASSERT_EQ(TN_SUCCESS, gen_getRiseFallMin(TN_CH_2, &f));
            EXPECT_FALSE(std::signbit(f)) << f;

            for (tn_channel_t ch : {TN_CH_1, TN_CH_2}) ASSERT_EQ(TN_SUCCESS, tn_GenBurstCount(ch, 2));
            expect_same_outputs();
            EXPECT_LE(reg(kBurstDelay[1]), GEN_BURST_PERIOD_MAX);
        });
    }
}

// Rise and fall times are held within 1/10000 and 1/10 of the period; a frequency of
// 0 makes both bounds, and so both times, infinite.
TEST(GenShape, RiseAndFallFollowTheirBounds) {
    EXPECT_IN_CHILD({
        map_generator(0);
        float v = 0;
        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 10.0f));  // bounds 10 and 10000 us
        ASSERT_EQ(TN_SUCCESS, tn_GenRiseTime(TN_CH_1, 500.0f));
        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 1000.0f));  // bounds 0.1 and 100 us
        ASSERT_EQ(TN_SUCCESS, tn_GenGetRiseTime(TN_CH_1, &v));
        EXPECT_EQ(100.0f, v);
        ASSERT_EQ(TN_SUCCESS, gen_getRiseFallMin(TN_CH_1, &v));
        EXPECT_FLOAT_EQ(0.1f, v);
        ASSERT_EQ(TN_SUCCESS, tn_GenRiseTime(TN_CH_1, 0.01f));
        ASSERT_EQ(TN_SUCCESS, tn_GenGetRiseTime(TN_CH_1, &v));
        EXPECT_FLOAT_EQ(0.1f, v);
        ASSERT_EQ(TN_SUCCESS, tn_GenFallTime(TN_CH_1, 5000.0f));
        ASSERT_EQ(TN_SUCCESS, tn_GenGetFallTime(TN_CH_1, &v));
        EXPECT_FLOAT_EQ(100.0f, v);

        for (float bad : {kNaN, kInf, -kInf}) {
            SCOPED_TRACE(bad);
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenRiseTime(TN_CH_1, bad));
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenFallTime(TN_CH_1, bad));
        }
        ASSERT_EQ(TN_SUCCESS, tn_GenGetFallTime(TN_CH_1, &v));
        EXPECT_FLOAT_EQ(100.0f, v);

        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 0.0f));
        ASSERT_EQ(TN_SUCCESS, tn_GenGetRiseTime(TN_CH_1, &v));
        EXPECT_EQ(kInf, v);
        ASSERT_EQ(TN_SUCCESS, tn_GenGetFallTime(TN_CH_1, &v));
        EXPECT_EQ(kInf, v);
    });
}

TEST(GenShape, PhaseAndDutyCycleRanges) {
    EXPECT_IN_CHILD({
        map_generator(0);
        float v = 0;
        EXPECT_EQ(TN_SUCCESS, tn_GenPhase(TN_CH_1, 360.0f));
        EXPECT_EQ(TN_SUCCESS, tn_GenPhase(TN_CH_1, -360.0f));
        EXPECT_EQ(TN_SUCCESS, tn_GenDutyCycle(TN_CH_1, 0.25f));
        const std::vector<uint32_t> before = block_words();
        for (float bad : {360.5f, -360.5f, kNaN, kInf}) {
            SCOPED_TRACE(bad);
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenPhase(TN_CH_1, bad));
        }
        for (float bad : {1.5f, -0.01f, kNaN, -kInf}) {
            SCOPED_TRACE(bad);
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenDutyCycle(TN_CH_1, bad));
        }
        EXPECT_EQ(before, block_words());
        ASSERT_EQ(TN_SUCCESS, tn_GenGetPhase(TN_CH_1, &v));
        EXPECT_EQ(-360.0f, v);
        ASSERT_EQ(TN_SUCCESS, tn_GenGetDutyCycle(TN_CH_1, &v));
        EXPECT_EQ(0.25f, v);
    });
}

// The arbitrary table: stored within the full scale, zero beyond its length, read
// back within the caller's capacity. Empty, over-long and non-finite tables are
// refused and leave the stored table.
TEST(GenArbitrary, StoreCheckAndReadBack) {
    EXPECT_IN_CHILD({
        map_generator(0);
        std::vector<float> samples(1000);
        for (size_t i = 0; i < samples.size(); i++) samples[i] = std::sin(static_cast<float>(i) * 0.01f);
        ASSERT_EQ(TN_SUCCESS, tn_GenArbWaveform(TN_CH_1, samples.data(), 1000));
        EXPECT_EQ(1000u, ch_arb_size[0]);
        for (uint32_t i = 1000; i < kSamples; i++) ASSERT_EQ(0.0f, ch_arbitraryData[0][i]) << i;

        std::vector<float> back(kSamples, -7.0f);
        uint32_t length = 0;
        ASSERT_EQ(TN_SUCCESS, tn_GenGetArbWaveform(TN_CH_1, back.data(), kSamples, &length));
        EXPECT_EQ(1000u, length);
        EXPECT_EQ(samples, std::vector<float>(back.begin(), back.begin() + 1000));
        EXPECT_EQ(-7.0f, back[1000]);

        std::vector<float> small(999, -7.0f);
        EXPECT_EQ(TN_ERR_BUFFER_TOO_SMALL, tn_GenGetArbWaveformNP(TN_CH_1, small.data(), 999, &length));
        EXPECT_EQ(999u, length);
        EXPECT_EQ(std::vector<float>(999, -7.0f), small);
        EXPECT_EQ(TN_ERR_BUFFER_TOO_SMALL, tn_GenGetArbWaveform(TN_CH_1, small.data(), -1, &length));
        EXPECT_EQ(static_cast<uint32_t>(-1), length);

        struct Bad {
            const char* name;
            std::vector<float> data;
            int length;
            int status;
        };
        std::vector<float> over(2, 0.0f);
        over[1] = 1.001f;
        std::vector<float> below(2, 0.0f);
        below[0] = -1.001f;
        std::vector<float> nan(3, 0.0f);
        nan[1] = kNaN;
        std::vector<float> inf(3, 0.0f);
        inf[2] = -kInf;
        const std::vector<Bad> bad = {
            {"above full scale", over, 2, TN_ERR_NOT_NORMALIZED},
            {"below full scale", below, 2, TN_ERR_NOT_NORMALIZED},
            {"NaN sample", nan, 3, TN_ERR_NOT_NORMALIZED},
            {"infinite sample", inf, 3, TN_ERR_NOT_NORMALIZED},
            {"empty", std::vector<float>(1, 0.0f), 0, TN_ERR_OUT_OF_RANGE},
            {"longer than the memory", std::vector<float>(kSamples + 1, 0.0f), int(kSamples) + 1, TN_ERR_OUT_OF_RANGE},
            {"negative length", std::vector<float>(1, 0.0f), -5, TN_ERR_OUT_OF_RANGE},
        };
        for (const Bad& b : bad) {
            SCOPED_TRACE(b.name);
            std::vector<float> data = b.data;
            EXPECT_EQ(b.status, tn_GenArbWaveform(TN_CH_1, data.data(), b.length));
            EXPECT_EQ(1000u, ch_arb_size[0]);
            EXPECT_EQ(samples[1], ch_arbitraryData[0][1]);
        }
        // The full scale itself is accepted; a full 16384-sample table too.
        std::vector<float> edge(kSamples, 1.0f);
        edge[0] = -1.0f;
        EXPECT_EQ(TN_SUCCESS, tn_GenArbWaveform(TN_CH_1, edge.data(), int(kSamples)));
        EXPECT_EQ(kSamples, ch_arb_size[0]);
    });
}

// On an unsigned DAC the lower limit is 0.0: any negative sample is refused, the full
// scale and 0.0 themselves pass.
TEST(GenArbitrary, UnsignedDacRefusesNegativeSamples) {
    EXPECT_IN_CHILD({
        hp_cmn_getProfile(LUMO_M00)->f_dac_is_sign = false;
        map_generator(0);
        std::vector<float> edge = {0.0f, 1.0f, 0.5f};
        ASSERT_EQ(TN_SUCCESS, tn_GenArbWaveform(TN_CH_1, edge.data(), 3));
        std::vector<float> negative = {0.5f, -0.0001f, 0.25f, 0.75f};
        const std::string err =
            stderr_of([&] { EXPECT_EQ(TN_ERR_NOT_NORMALIZED, tn_GenArbWaveform(TN_CH_1, negative.data(), 4)); });
        EXPECT_NE(std::string::npos, err.find("The signal is greater than acceptable.")) << err;
        EXPECT_EQ(3u, ch_arb_size[0]);
        EXPECT_EQ(1.0f, ch_arbitraryData[0][1]);
    });
}

// Arbitrary samples are normalised on every board, whatever its output full scale:
// -1..1 spans the 14-bit codes (the amplitude scales them in volts), and a peak beyond
// 1 is refused with 17, keeping the table and the sample memory as they were.
TEST(GenArbitrary, SamplesAreNormalisedWhateverTheFullScale) {
    struct Peak {
        float peak;
        int status;
        uint32_t plus, minus, half;  // the codes of peak, -peak and peak / 2
    };
    const Peak peaks[] = {
        {0.5f, TN_SUCCESS, 0x1000, 0x3000, 0x0800},
        {1.0f, TN_SUCCESS, 0x1FFF, 0x2000, 0x1000},
        {1.001f, TN_ERR_NOT_NORMALIZED, 0, 0, 0},
        {1.5f, TN_ERR_NOT_NORMALIZED, 0, 0, 0},
    };
    for (int model : {0, 3, 11}) {  // output full scale 1.0, 0.5 and 2.0 V
        for (const Peak& p : peaks) {
            SCOPED_TRACE(testing::Message() << "model " << model << ", peak " << p.peak);
            EXPECT_IN_CHILD({
                map_generator(model);
                std::vector<float> before = {0.25f, -0.25f, 0.0f, 0.125f, 0.5f};
                ASSERT_EQ(TN_SUCCESS, tn_GenArbWaveform(TN_CH_1, before.data(), 5));
                ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_ARBITRARY));
                const std::vector<uint32_t> played = sample_memory(0);
                std::vector<float> samples = {p.peak, -p.peak, p.peak / 2, 0.0f};
                const std::string err =
                    stderr_of([&] { EXPECT_EQ(p.status, tn_GenArbWaveform(TN_CH_1, samples.data(), 4)); });
                const std::vector<uint32_t> mem = sample_memory(0);
                if (p.status == TN_SUCCESS) {
                    EXPECT_EQ("", err);
                    EXPECT_EQ(4u, ch_arb_size[0]);
                    EXPECT_EQ((std::vector<uint32_t>{p.plus, p.minus, p.half, 0}),
                              std::vector<uint32_t>(mem.begin(), mem.begin() + 4));
                    EXPECT_EQ((4u << 16) - 1, reg(kWrap[0]));
                } else {
                    EXPECT_NE(std::string::npos, err.find("The signal is greater than acceptable.")) << err;
                    EXPECT_EQ(5u, ch_arb_size[0]);
                    EXPECT_EQ(before, std::vector<float>(ch_arbitraryData[0], ch_arbitraryData[0] + 5));
                    EXPECT_EQ(played, mem);
                    EXPECT_EQ((5u << 16) - 1, reg(kWrap[0]));
                }
            });
        }
    }
}

}  // namespace
