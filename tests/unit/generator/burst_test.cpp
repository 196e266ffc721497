// Bursts and triggers: the burst arithmetic (waveform periods and DMA passes), the
// registers written in burst mode only, the mode switch, trigger sources and the
// trigger and state-machine actions.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board.h"
#include "gen_axi.h"
#include "gen_board.h"
#include "gen_burst.h"
#include "gen_channels.h"
#include "tn_api.h"

namespace {

using namespace gentest;

constexpr uint32_t kSentinel = 0xA5A5A5A5;

void preset_burst_registers() {
    set_reg(kBurstCycles[0], kSentinel);
    set_reg(kBurstReps[0], kSentinel);
    set_reg(kBurstDelay[0], kSentinel);
}

uint32_t stored_period() {
    uint32_t period = 0;
    EXPECT_EQ(TN_SUCCESS, tn_GenGetBurstPeriod(TN_CH_1, &period));
    return period;
}

// In continuous mode the setters only store (the period raised to the burst length).
TEST(GenBurst, ContinuousModeStoresWithoutWriting) {
    EXPECT_IN_CHILD({
        map_generator(0);
        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 1000.0f));
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstPeriod(TN_CH_1, 2000));
        preset_burst_registers();
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstCount(TN_CH_1, 5));
        EXPECT_EQ(5000u, stored_period());
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstRepetitions(TN_CH_1, 3));
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstPeriod(TN_CH_1, 8000));
        EXPECT_EQ(kSentinel, reg(kBurstCycles[0]));
        EXPECT_EQ(kSentinel, reg(kBurstReps[0]));
        EXPECT_EQ(kSentinel, reg(kBurstDelay[0]));
        // A shorter burst later does not shorten the stored period again.
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstCount(TN_CH_1, 1));
        EXPECT_EQ(8000u, stored_period());
        // A higher burst length from the frequency raises it at once.
        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 100.0f));
        EXPECT_EQ(10000u, stored_period());
    });
}

TEST(GenBurst, CountRepetitionsAndPeriodRanges) {
    EXPECT_IN_CHILD({
        map_generator(0);
        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 1000.0f));
        ASSERT_EQ(TN_SUCCESS, tn_GenMode(TN_CH_1, TN_GEN_MODE_BURST));
        int n = 0;
        EXPECT_EQ(TN_SUCCESS, tn_GenBurstCount(TN_CH_1, 65535));
        EXPECT_EQ(65535u, reg(kBurstCycles[0]));
        for (int bad : {0, 65536, -1}) {
            SCOPED_TRACE(bad);
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenBurstCount(TN_CH_1, bad));
        }
        ASSERT_EQ(TN_SUCCESS, tn_GenGetBurstCount(TN_CH_1, &n));
        EXPECT_EQ(65535, n);

        EXPECT_EQ(TN_SUCCESS, tn_GenBurstRepetitions(TN_CH_1, 65536));
        EXPECT_EQ(65535u, reg(kBurstReps[0]));
        for (int bad : {0, 65537}) {
            SCOPED_TRACE(bad);
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenBurstRepetitions(TN_CH_1, bad));
        }
        ASSERT_EQ(TN_SUCCESS, tn_GenGetBurstRepetitions(TN_CH_1, &n));
        EXPECT_EQ(65536, n);
        EXPECT_EQ(65535u, reg(kBurstReps[0]));

        ASSERT_EQ(TN_SUCCESS, tn_GenBurstCount(TN_CH_1, 1));
        const uint32_t before = stored_period();
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenBurstPeriod(TN_CH_1, 0));
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenBurstPeriod(TN_CH_1, GEN_BURST_PERIOD_MAX + 1));
        EXPECT_EQ(before, stored_period());
        set_reg(kBurstDelay[0], kSentinel);
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstPeriod(TN_CH_1, 1));
        EXPECT_EQ(1000u, stored_period());  // one period at 1000 Hz
        EXPECT_EQ(0u, reg(kBurstDelay[0]));
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstPeriod(TN_CH_1, GEN_BURST_PERIOD_MAX));
        EXPECT_EQ(GEN_BURST_PERIOD_MAX - 1000, reg(kBurstDelay[0]));
    });
}

// Burst length of waveform periods: count / frequency.
TEST(GenBurst, PeriodIsRaisedToTheBurstLength) {
    struct Case {
        uint32_t period;
        uint32_t stored;
        uint32_t delay;
    };
    EXPECT_IN_CHILD({
        map_generator(0);
        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 1000.0f));
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstCount(TN_CH_1, 3));
        ASSERT_EQ(TN_SUCCESS, tn_GenMode(TN_CH_1, TN_GEN_MODE_BURST));
        for (const Case c : {Case{10000, 10000, 7000}, Case{2000, 3000, 0}, Case{3001, 3001, 1}}) {
            SCOPED_TRACE(c.period);
            ASSERT_EQ(TN_SUCCESS, tn_GenBurstPeriod(TN_CH_1, c.period));
            EXPECT_EQ(c.stored, stored_period());
            EXPECT_EQ(c.delay, reg(kBurstDelay[0]));
        }
    });
}

// Burst length of DMA passes: window samples at the DMA rate (base rate / decimation,
// in integers), times the count.
TEST(GenBurst, DmaBurstLengthIsOnePassThroughTheWindow) {
    struct Case {
        uint32_t bytes;
        uint32_t decimation;
        int count;
        uint32_t stored;  // after a period of 100 us
        uint32_t delay;
    };
    const Case cases[] = {
        {32768, 8, 1, 1048, 0},  // 16384 samples: 1048.576 us
        {32768, 8, 2, 2097, 0},
        {2048, 1, 1, 100, 92},  // 1024 samples at 125 MHz: 8.192 us
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes * 100 + c.count);
        EXPECT_IN_CHILD({
            map_generator(0);
            ASSERT_EQ(TN_SUCCESS, tn_GenAxiReserveMemory(TN_CH_1, 0x1000000, 0x1000000 + c.bytes));
            ASSERT_EQ(TN_SUCCESS, tn_GenAxiSetDecimationFactor(TN_CH_1, c.decimation));
            ASSERT_EQ(TN_SUCCESS, tn_GenAxiSetEnable(TN_CH_1, true));
            ASSERT_EQ(TN_SUCCESS, tn_GenBurstCount(TN_CH_1, c.count));
            ASSERT_EQ(TN_SUCCESS, tn_GenMode(TN_CH_1, TN_GEN_MODE_BURST));
            ASSERT_EQ(TN_SUCCESS, tn_GenBurstPeriod(TN_CH_1, 100));
            EXPECT_EQ(c.stored, stored_period());
            EXPECT_EQ(c.delay, reg(kBurstDelay[0]));
        });
    }
}

TEST(GenBurst, DmaWithoutDecimationOrWindowIsRefused) {
    EXPECT_IN_CHILD({
        map_generator(0);
        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 1000.0f));
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstPeriod(TN_CH_1, 4000));
        // With DMA off neither condition is tested.
        EXPECT_EQ(TN_SUCCESS, tn_GenBurstPeriod(TN_CH_1, 5000));
        set_reg(kAxiEnable[0], 1);  // DMA playback on with no window and no decimation
        std::string err = stderr_of([] { EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenBurstPeriod(TN_CH_1, 6000)); });
        EXPECT_NE(std::string::npos, err.find("Decimation is not set for AXI mode")) << err;
        ASSERT_EQ(TN_SUCCESS, tn_GenAxiSetDecimationFactor(TN_CH_1, 8));
        err = stderr_of([] { EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenBurstPeriod(TN_CH_1, 6000)); });
        EXPECT_NE(std::string::npos, err.find("Memory size not set for AXI mode")) << err;
        EXPECT_EQ(5000u, stored_period());
    });
}

// A burst longer than the longest accepted period stores that longest period, with no
// gap, so that the rule re-run with the stored period (count, frequency, mode) still
// succeeds and writes its registers.
TEST(GenBurst, RaisedPeriodStaysWithinItsRange) {
    EXPECT_IN_CHILD({
        map_generator(0);
        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 1000.0f));
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstPeriod(TN_CH_1, 1000));
        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 0.001f));  // one period is 1000 s
        EXPECT_EQ(GEN_BURST_PERIOD_MAX, stored_period());
        preset_burst_registers();
        ASSERT_EQ(TN_SUCCESS, tn_GenMode(TN_CH_1, TN_GEN_MODE_BURST));
        EXPECT_EQ(1u, reg(kBurstCycles[0]));
        EXPECT_EQ(0u, reg(kBurstReps[0]));
        EXPECT_EQ(0u, reg(kBurstDelay[0]));
        set_reg(kBurstDelay[0], kSentinel);
        EXPECT_EQ(TN_SUCCESS, tn_GenBurstCount(TN_CH_1, 2));
        EXPECT_EQ(0u, reg(kBurstDelay[0]));
        // Frequency 0: an infinite burst.
        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 0.0f));
        EXPECT_EQ(GEN_BURST_PERIOD_MAX, stored_period());
        // Back to a short burst: the stored period stays, the gap reappears.
        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 1000.0f));
        EXPECT_EQ(GEN_BURST_PERIOD_MAX - 2000, reg(kBurstDelay[0]));
        // A burst infinite the other way (a stored -0.0 Hz, which no setter leaves) is
        // the longest too: no gap, rather than one wrapped past the period range.
        ch_frequency[0] = -0.0f;
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstPeriod(TN_CH_1, 1000));
        EXPECT_EQ(GEN_BURST_PERIOD_MAX, stored_period());
        EXPECT_EQ(0u, reg(kBurstDelay[0]));
    });
}

// Switching to burst mode applies the stored values (delay, cycles, repetitions,
// delay); switching back clears the registers and keeps the values.
TEST(GenBurst, ModeSwitchAppliesAndClears) {
    EXPECT_IN_CHILD({
        map_generator(0);
        tn_gen_mode_t mode = TN_GEN_MODE_BURST;
        EXPECT_EQ(TN_ERR_UNSUPPORTED_FEATURE, tn_GenMode(TN_CH_1, static_cast<tn_gen_mode_t>(2)));
        EXPECT_EQ(TN_ERR_INVALID_PARAM, tn_GenMode(TN_CH_1, static_cast<tn_gen_mode_t>(3)));
        EXPECT_EQ(TN_ERR_INVALID_PARAM, tn_GenMode(TN_CH_1, static_cast<tn_gen_mode_t>(-1)));
        ASSERT_EQ(TN_SUCCESS, tn_GenGetMode(TN_CH_1, &mode));
        EXPECT_EQ(TN_GEN_MODE_CONTINUOUS, mode);

        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 1000.0f));
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstCount(TN_CH_1, 4));
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstRepetitions(TN_CH_1, 2));
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstPeriod(TN_CH_1, 10000));
        set_reg(kConfig, 0x00000100 | 0x01000000);  // gatedBursts of both outputs
        ASSERT_EQ(TN_SUCCESS, tn_GenMode(TN_CH_1, TN_GEN_MODE_BURST));
        EXPECT_EQ(4u, reg(kBurstCycles[0]));
        EXPECT_EQ(1u, reg(kBurstReps[0]));
        EXPECT_EQ(6000u, reg(kBurstDelay[0]));
        EXPECT_EQ(0x01000100u, reg(kConfig));  // gatedBursts is not touched
        EXPECT_EQ(TN_ERR_UNSUPPORTED_FEATURE, tn_GenMode(TN_CH_1, static_cast<tn_gen_mode_t>(2)));
        ASSERT_EQ(TN_SUCCESS, tn_GenGetMode(TN_CH_1, &mode));
        EXPECT_EQ(TN_GEN_MODE_BURST, mode);

        ASSERT_EQ(TN_SUCCESS, tn_GenMode(TN_CH_1, TN_GEN_MODE_CONTINUOUS));
        EXPECT_EQ(0u, reg(kBurstCycles[0]));
        EXPECT_EQ(0u, reg(kBurstReps[0]));
        EXPECT_EQ(0u, reg(kBurstDelay[0]));
        EXPECT_EQ(0x01000000u, reg(kConfig));  // output 1's gatedBursts cleared only
        int n = 0;
        ASSERT_EQ(TN_SUCCESS, tn_GenGetBurstCount(TN_CH_1, &n));
        EXPECT_EQ(4, n);
        EXPECT_EQ(10000u, stored_period());
    });
}

// The levels are written as codes of the output full scale without calibration and
// stored once the register took them.
TEST(GenBurst, LevelsAreWrittenAndStored) {
    EXPECT_IN_CHILD({
        map_generator(11);  // output full scale 2.0 V
        float v = 0;
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstLastValue(TN_CH_2, 2.0f));
        EXPECT_EQ(0x1FFFu, reg(kBurstFinal[1]));
        ASSERT_EQ(TN_SUCCESS, tn_GenSetInitGenValue(TN_CH_2, -1.0f));
        EXPECT_EQ(0x3000u, reg(kInitValue[1]));
        ASSERT_EQ(TN_SUCCESS, tn_GenGetBurstLastValue(TN_CH_2, &v));
        EXPECT_EQ(2.0f, v);
        ASSERT_EQ(TN_SUCCESS, tn_GenGetInitGenValue(TN_CH_2, &v));
        EXPECT_EQ(-1.0f, v);
        EXPECT_EQ(0u, reg(kBurstFinal[0]));
    });
}

TEST(GenTrigger, SourcesAreCheckedAndReadBack) {
    EXPECT_IN_CHILD({
        map_generator(0);
        const std::vector<uint32_t> before = block_words();
        for (int bad : {0, 4, -1}) {
            SCOPED_TRACE(bad);
            EXPECT_EQ(TN_ERR_INVALID_PARAM, tn_GenTriggerSource(TN_CH_1, static_cast<tn_trig_src_t>(bad)));
        }
        EXPECT_EQ(before, block_words());
        for (tn_trig_src_t src : {TN_GEN_TRIG_SRC_INTERNAL, TN_GEN_TRIG_SRC_INPUT_2, TN_GEN_TRIG_SRC_INPUT_3}) {
            SCOPED_TRACE(src);
            tn_trig_src_t back = TN_GEN_TRIG_SRC_INTERNAL;
            ASSERT_EQ(TN_SUCCESS, tn_GenTriggerSource(TN_CH_2, src));
            EXPECT_EQ(static_cast<uint32_t>(src) << 16, reg(kConfig) & 0x000F000F);
            ASSERT_EQ(TN_SUCCESS, tn_GenGetTriggerSource(TN_CH_2, &back));
            EXPECT_EQ(src, back);
        }
    });
}

// Triggers and resets of an output other than 1 or 2 are refused silently, unwritten.
TEST(GenTrigger, ActionsBeyondTheTwoOutputsAreRefused) {
    EXPECT_IN_CHILD({
        map_generator(0);
        const std::vector<uint32_t> before = block_words();
        const std::string err = stderr_of([] {
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenTriggerOnly(TN_CH_3));
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenResetTrigger(TN_CH_3));
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenResetChannelSM(TN_CH_3));
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenTriggerOnly(static_cast<tn_channel_t>(-1)));
        });
        EXPECT_EQ("", err);
        EXPECT_EQ(before, block_words());
    });
}

// A trigger restores the selector it cleared; the state-machine resets leave their
// bits cleared again.
TEST(GenTrigger, TriggersKeepSelectorsAndResetsLeaveNoBits) {
    EXPECT_IN_CHILD({
        map_generator(0);
        ASSERT_EQ(TN_SUCCESS, tn_GenTriggerSource(TN_CH_1, TN_GEN_TRIG_SRC_INTERNAL));
        ASSERT_EQ(TN_SUCCESS, tn_GenTriggerSource(TN_CH_2, TN_GEN_TRIG_SRC_INPUT_3));
        const uint32_t config = reg(kConfig);
        EXPECT_EQ(TN_SUCCESS, tn_GenTriggerOnly(TN_CH_1));
        EXPECT_EQ(TN_SUCCESS, tn_GenTriggerOnlyBoth());
        EXPECT_EQ(TN_SUCCESS, tn_GenResetTrigger(TN_CH_2));
        EXPECT_EQ(TN_SUCCESS, tn_GenResetChannelSM(TN_CH_1));
        EXPECT_EQ(TN_SUCCESS, tn_GenSynchronise());
        EXPECT_EQ(config, reg(kConfig));
    });
}

}  // namespace
