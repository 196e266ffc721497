// Acquisition control: decimation, trigger delay in samples and nanoseconds, the shared
// nanosecond flag, debouncer, trigger state, pointers and the guarded stored settings,
// checked through the register space file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>

#include "acq_control.h"
#include "acqreg_fixture.h"

namespace {

using acqreg::kBlock1;
using acqreg::kBlock2;
using acqreg::kFourChannelModel;
using acqreg::kTwoChannelModel;
using acqreg::messages;
using acqreg::reg;
using acqreg::set_reg;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

constexpr int kModel122MHz = 3;  // LUMO_M03: 122.88 MHz
constexpr int kModel250MHz = 11;

// Both blocks use the same offsets, so the digit numbers the input within a block and not the
// channel. With kBlock1 they reach channels 1 and 2, with kBlock2 channels 3 and 4.
constexpr uint32_t kDecimation1 = 0x014, kDecimation2 = 0x114;
constexpr uint32_t kDelay1 = 0x010, kDelay2 = 0x110;

// ---- Decimation -------------------------------------------------------------------------

ACQ_BOARD_TEST(AcqDecimation, FactorAcceptsSmallPowersAndEveryNumberFrom16, kTwoChannelModel) {
    // Below 16 only 1, 2, 4 and 8 pass. From 16 on a factor need not be a power of two, which 17,
    // 100 and 1000 show, and 65536 is the last one taken.
    for (uint32_t f : {1u, 2u, 4u, 8u, 16u, 17u, 100u, 1000u, 65536u}) {
        // The marker is planted again for each factor, so a match in the register can only come
        // from this call and not from the one before.
        set_reg(kBlock1, kDecimation2, 0x999);
        EXPECT_EQ(TN_SUCCESS, acq_SetDecimationFactor(TN_CH_2, f)) << f;
        EXPECT_EQ(f, reg(kBlock1, kDecimation2)) << f;
        uint32_t back = 0;
        EXPECT_EQ(TN_SUCCESS, acq_GetDecimationFactor(TN_CH_2, &back));
        EXPECT_EQ(f, back);
    }
    // The values sit at the edges: 0, the gaps between the small powers, 15 just under the free
    // range, and 65537 just over the limit. The marker must survive, so a refused factor leaves
    // the old decimation running.
    for (uint32_t f : {0u, 3u, 5u, 7u, 9u, 15u, 65537u, 0x20000u}) {
        set_reg(kBlock1, kDecimation2, 0x999);
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, acq_SetDecimationFactor(TN_CH_2, f)) << f;
        EXPECT_EQ(0x999u, reg(kBlock1, kDecimation2)) << f;
    }
}

ACQ_BOARD_TEST(AcqDecimation, EnumerationWrittenUnchangedUpToTheField, kFourChannelModel) {
    // This setter does not apply the factor rule. 3 goes into the register here, while
    // acq_SetDecimationFactor refuses it.
    EXPECT_EQ(TN_SUCCESS, acq_SetDecimation(TN_CH_4, static_cast<tn_acq_decimation_t>(3)));
    EXPECT_EQ(3u, reg(kBlock2, kDecimation2));
    EXPECT_EQ(TN_SUCCESS, acq_SetDecimation(TN_CH_3, TN_DEC_65536));
    EXPECT_EQ(65536u, reg(kBlock2, kDecimation1));
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, acq_SetDecimation(TN_CH_3, static_cast<tn_acq_decimation_t>(0x20000)));
    // The refused 0x20000 must not reach the register even in part: cut to its low 17 bits it
    // would read 0, but the 65536 written before is still there.
    EXPECT_EQ(65536u, reg(kBlock2, kDecimation1));
    tn_acq_decimation_t d = TN_DEC_1;
    EXPECT_EQ(TN_SUCCESS, acq_GetDecimation(TN_CH_3, &d));
    EXPECT_EQ(TN_DEC_65536, d);
}

TEST(AcqDecimation, ConvertFactorToDecimation) {
    // The conversion is stricter than the factor setter: 100 is a valid factor for the register
    // but has no enumeration value, so it fails here. No register is involved, so the test opens
    // no board.
    const struct {
        uint32_t factor;
        int status;
    } cases[] = {{1, 0}, {64, 0}, {65536, 0}, {100, 6}, {0, 6}, {3, 6}, {131072, 6}, {0x80000000u, 6}};
    for (const auto& c : cases) {
        // The marker -7 shows that a failed conversion leaves the caller's variable as it was.
        tn_acq_decimation_t d = static_cast<tn_acq_decimation_t>(-7);
        EXPECT_EQ(c.status, acq_ConvertFactorToDecimation(c.factor, &d)) << c.factor;
        EXPECT_EQ(c.status == 0 ? static_cast<int>(c.factor) : -7, static_cast<int>(d)) << c.factor;
    }
}

ACQ_BOARD_TEST(AcqDecimation, SamplePeriodAndSamplingRate, kTwoChannelModel) {
    double period = -1;
    EXPECT_EQ(TN_SUCCESS, acq_GetADCSamplePeriod(&period));
    EXPECT_EQ(8.0, period);
    // The factor is put straight into the register, so the rate has to be worked out from what the
    // hardware holds: 125 MHz / 8 is 15.625 MHz.
    set_reg(kBlock1, kDecimation1, 8);
    float hz = 0;
    EXPECT_EQ(TN_SUCCESS, acq_GetSamplingRateHz(TN_CH_1, &hz));
    EXPECT_EQ(125000000.0f / 8.0f, hz);
    hz = -1;
    CaptureStderr();
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, acq_GetSamplingRateHz(static_cast<tn_channel_t>(9), &hz));
    // The text is dropped, but the call is still needed: gtest allows one stderr capture at a
    // time, and a capture left open would make the next CaptureStderr abort.
    GetCapturedStderr();
    EXPECT_EQ(-1.0f, hz);
}

ACQ_BOARD_TEST(AcqDecimation, SamplePeriodAt250MHz, kModel250MHz) {
    double period = -1;
    EXPECT_EQ(TN_SUCCESS, acq_GetADCSamplePeriod(&period));
    // The period follows the detected model: this board gives 4 ns where the two-channel one gives
    // 8 ns.
    EXPECT_EQ(4.0, period);
}

// ---- Trigger delay --------------------------------------------------------------------------

ACQ_BOARD_TEST(AcqDelay, SamplesRelativeToTheBufferMiddle, kFourChannelModel) {
    // The register holds the delay plus 8192, half of the 16384-sample buffer, and stops at 0. So
    // -8193 is stored as 0 and reads back as -8192. At the top nothing is clamped: INT32_MAX +
    // 8192 is 0x80001FFF, which no longer fits a signed 32-bit value but does fit the register,
    // and the read-back subtracts 8192 again to give INT32_MAX.
    const struct {
        int32_t delay;
        uint32_t reg;
        int32_t back;
    } cases[] = {{0, 8192, 0},        {-8192, 0, -8192},        {-8193, 0, -8192},
                 {-100000, 0, -8192}, {10000, 18192, 10000},    {INT32_MIN, 0, -8192},
                 {INT32_MAX, 0x80001FFFu, INT32_MAX}};
    for (const auto& c : cases) {
        EXPECT_EQ(TN_SUCCESS, acq_SetTriggerDelay(TN_CH_4, c.delay)) << c.delay;
        EXPECT_EQ(c.reg, reg(kBlock2, kDelay2)) << c.delay;
        int32_t back = 0;
        EXPECT_EQ(TN_SUCCESS, acq_GetTriggerDelay(TN_CH_4, &back));
        EXPECT_EQ(c.back, back) << c.delay;
    }
    // The direct pair skips both the 8192 offset and the clamp, so any 32-bit pattern makes the
    // round trip unchanged.
    EXPECT_EQ(TN_SUCCESS, acq_SetTriggerDelayDirect(TN_CH_1, 0xDEADBEEF));
    EXPECT_EQ(0xDEADBEEFu, reg(kBlock1, kDelay1));
    uint32_t raw = 0;
    EXPECT_EQ(TN_SUCCESS, acq_GetTriggerDelayDirect(TN_CH_1, &raw));
    EXPECT_EQ(0xDEADBEEFu, raw);
}

ACQ_BOARD_TEST(AcqDelay, NanosecondsKeepTheirDurationAcrossDecimation, kTwoChannelModel) {
    ASSERT_EQ(TN_SUCCESS, acq_SetDecimationFactor(TN_CH_1, 1));
    EXPECT_EQ(TN_SUCCESS, acq_SetTriggerDelayNs(TN_CH_1, 1000));
    // 1000 ns at 8 ns per sample is 125 samples, counted from the buffer middle.
    EXPECT_EQ(8192u + 125, reg(kBlock1, kDelay1));
    // The flag is what makes the next decimation change convert the delay again instead of leaving
    // the sample count alone.
    EXPECT_TRUE(triggerDelayInNs);
    // 1000 ns at 64 ns per sample is 15.6 samples, rounded to 16.
    EXPECT_EQ(TN_SUCCESS, acq_SetDecimationFactor(TN_CH_1, 8));
    EXPECT_EQ(8192u + 16, reg(kBlock1, kDelay1));
    int64_t ns = 0;
    EXPECT_EQ(TN_SUCCESS, acq_GetTriggerDelayNs(TN_CH_1, &ns));
    // The read-back is the duration the register stands for, 16 samples x 64 ns, and not the 1000
    // ns that was asked for.
    EXPECT_EQ(1024, ns);
    // Negative delays round half away from zero: -100 ns at 8 ns is -12.5 -> -13.
    ASSERT_EQ(TN_SUCCESS, acq_SetDecimationFactor(TN_CH_1, 1));
    EXPECT_EQ(TN_SUCCESS, acq_SetTriggerDelayNs(TN_CH_1, -100));
    EXPECT_EQ(8192u - 13, reg(kBlock1, kDelay1));
}

// A delay in nanoseconds is the nearest whole number of decimated samples, each
// factor x period long; the read-back is within half a sample of what was asked.
struct NsDelayRow {
    uint32_t factor;
    int64_t ns;
    // Signed distance from the buffer middle; the register value is this plus 8192.
    int32_t samples;
};

void expect_ns_delays(const NsDelayRow* rows, size_t count, double period_ns) {
    for (size_t i = 0; i < count; ++i) {
        const NsDelayRow& r = rows[i];
        SCOPED_TRACE(testing::Message() << "factor " << r.factor << ", " << r.ns << " ns");
        // The factor has to be set first, because the conversion below uses the channel's current
        // decimation. ASSERT_EQ leaves only this helper on failure, so the calling test carries on
        // after it.
        ASSERT_EQ(TN_SUCCESS, acq_SetDecimationFactor(TN_CH_2, r.factor));
        EXPECT_EQ(r.samples, cnvTimeToSmpls(TN_CH_2, r.ns));
        EXPECT_EQ(TN_SUCCESS, acq_SetTriggerDelayNs(TN_CH_2, r.ns));
        EXPECT_EQ(static_cast<uint32_t>(8192 + r.samples), reg(kBlock1, kDelay2));
        int64_t back = 0;
        EXPECT_EQ(TN_SUCCESS, acq_GetTriggerDelayNs(TN_CH_2, &back));
        // The bound is inclusive because a tie lands exactly on it: -100 ns at 8 ns becomes -13
        // samples, which reads back as -104 ns, 4 ns off with half a sample being 4 ns.
        EXPECT_LE(std::abs(static_cast<double>(back - r.ns)), r.factor * period_ns / 2);
    }
}

// 122.88 MHz: 8.138 ns a sample, not a whole number of nanoseconds.
ACQ_BOARD_TEST(AcqDelay, NanosecondsBecomeTheNearestSampleAtAnyPeriod, kModel122MHz) {
    const NsDelayRow rows[] = {
        {1, 1000, 123},    {1, 100000, 12288},  {1, -20000, -2458},  // 122.88, 12288, -2457.6
        {8, 1000, 15},     {8, 100000, 1536},   {8, -20000, -307},   // 15.36, 1536, -307.2
        {17, 1000, 7},     {17, 100000, 723},   {17, -20000, -145},  // 7.23, 722.8, -144.6
    };
    // The period is passed unrounded. With 8 ns in place of 8.138 ns, 100000 ns would come out as
    // 12500 samples and not 12288.
    expect_ns_delays(rows, std::size(rows), 1e9 / 122880000.0);
    // A decimation change keeps the duration: 100000 ns is 1536 samples at factor 8.
    ASSERT_EQ(TN_SUCCESS, acq_SetDecimationFactor(TN_CH_2, 1));
    ASSERT_EQ(TN_SUCCESS, acq_SetTriggerDelayNs(TN_CH_2, 100000));
    EXPECT_EQ(8192u + 12288, reg(kBlock1, kDelay2));
    ASSERT_EQ(TN_SUCCESS, acq_SetDecimationFactor(TN_CH_2, 8));
    EXPECT_EQ(8192u + 1536, reg(kBlock1, kDelay2));
}

// Where the period is whole (125 MHz, 8 ns) the samples are what they always were.
ACQ_BOARD_TEST(AcqDelay, NanosecondsAtAWholePeriodAreUnchanged, kTwoChannelModel) {
    // Ties round away from zero on both sides: -100 / 8 = -12.5 gives -13, and 100000 / 64 =
    // 1562.5 gives 1563. The last row is no tie: -20000 / 136 = -147.06 gives -147.
    const NsDelayRow rows[] = {{1, 1000, 125}, {1, -100, -13}, {8, 100000, 1563}, {17, -20000, -147}};
    expect_ns_delays(rows, std::size(rows), 8.0);
}

ACQ_BOARD_TEST(AcqDelay, DirectNanosecondsAreTheRawRegister, kTwoChannelModel) {
    ASSERT_EQ(TN_SUCCESS, acq_SetDecimationFactor(TN_CH_1, 1));
    EXPECT_EQ(TN_SUCCESS, acq_SetTriggerDelayNsDirect(TN_CH_1, 1000));
    // Only the 125 samples are stored, without the 8192 that acq_SetTriggerDelayNs adds, so the
    // same 1000 ns means a different trigger position in the two functions.
    EXPECT_EQ(125u, reg(kBlock1, kDelay1));
    // The direct setter raises the shared flag as well, although it leaves out the offset.
    EXPECT_TRUE(triggerDelayInNs);
    uint64_t ns = 0;
    EXPECT_EQ(TN_SUCCESS, acq_GetTriggerDelayNsDirect(TN_CH_1, &ns));
    EXPECT_EQ(1000u, ns);
}

// The flag is one for all channels: a delay in samples anywhere clears it.
ACQ_BOARD_TEST(AcqDelay, SampleDelayOnAnyChannelClearsTheSharedFlag, kTwoChannelModel) {
    ASSERT_EQ(TN_SUCCESS, acq_SetDecimationFactor(TN_CH_1, 1));
    ASSERT_EQ(TN_SUCCESS, acq_SetTriggerDelayNs(TN_CH_1, 1000));
    EXPECT_EQ(TN_SUCCESS, acq_SetTriggerDelay(TN_CH_2, 5));
    EXPECT_FALSE(triggerDelayInNs);
    EXPECT_EQ(TN_SUCCESS, acq_SetDecimationFactor(TN_CH_1, 8));
    // Channel 1 keeps its 125 samples. With the flag still set they would have become 16; now the
    // delay lasts 125 x 64 = 8000 ns instead of 1000 ns.
    EXPECT_EQ(8192u + 125, reg(kBlock1, kDelay1));
}

// The flag follows the attempt, whatever the register layer answered.
ACQ_BOARD_TEST(AcqDelay, FlagChangesEvenWhenTheWriteFails, kTwoChannelModel) {
    // Cleared by hand so that the true checked below can only come from the failing call.
    triggerDelayInNs = false;
    CaptureStderr();
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_SetTriggerDelayNs(TN_CH_3, 1000));
    EXPECT_TRUE(triggerDelayInNs);
    // Channel numbers start at 0, so 4 is the first one past TN_CH_4. It gets a different status
    // from channel 3 above, which is a valid number that this two-channel board does not have.
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, acq_SetTriggerDelay(static_cast<tn_channel_t>(4), 0));
    EXPECT_FALSE(triggerDelayInNs);
    GetCapturedStderr();
    int64_t ns = 77;
    CaptureStderr();
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_GetTriggerDelayNs(TN_CH_3, &ns));
    GetCapturedStderr();
    // A failed read leaves the caller's value alone.
    EXPECT_EQ(77, ns);
}

// ---- Debouncer ---------------------------------------------------------------------------------

ACQ_BOARD_TEST(AcqDebouncer, MicrosecondsToAdcTicks, kTwoChannelModel) {
    set_reg(kBlock1, 0x090, 0x55);
    EXPECT_EQ(TN_ERR_INVALID_PARAM, acq_SetExtTriggerDebouncerUs(-1.0));
    EXPECT_EQ(0x55u, reg(kBlock1, 0x090));
    EXPECT_EQ(TN_SUCCESS, acq_SetExtTriggerDebouncerUs(0.5));
    // 0.5 us is 62.5 ticks of 8 ns and is stored as 62. A trigger delay would round such a half up
    // to 63. The read-back is therefore 62 x 8 ns = 0.496 us.
    EXPECT_EQ(62u, reg(kBlock1, 0x090));
    double us = 0;
    EXPECT_EQ(TN_SUCCESS, acq_GetExtTriggerDebouncerUs(&us));
    EXPECT_DOUBLE_EQ(0.496, us);
    // 0x100000 ticks and more are refused by the register layer.
    CaptureStderr();
    EXPECT_EQ(TN_ERR_INVALID_PARAM, acq_SetExtTriggerDebouncerUs(0x100000 * 8.0 / 1000.0));
    EXPECT_EQ("Error value 0x100000 very big\n", messages(GetCapturedStderr()));
    EXPECT_EQ(TN_SUCCESS, acq_SetExtTriggerDebouncerUs(0xFFFFF * 8.0 / 1000.0));
    // 0xFFFFF is the longest time the register takes: 1048575 ticks of 8 ns, about 8.39 ms.
    EXPECT_EQ(0xFFFFFu, reg(kBlock1, 0x090));
}

// NaN is refused silently like a negative time and writes nothing (it would have
// become 0 ticks); through the public function too.
ACQ_BOARD_TEST(AcqDebouncer, NaNIsRefused, kFourChannelModel) {
    // Both blocks get a marker because the public function writes the debouncer of both, as the
    // zeros at the end of the test show.
    set_reg(kBlock1, 0x090, 0x55);
    set_reg(kBlock2, 0x090, 0x66);
    // Any ordered comparison with NaN is false, so a test for a time below zero does not catch it,
    // whichever sign it carries.
    for (const double nan : {std::nan(""), -std::nan("")}) {
        CaptureStderr();
        EXPECT_EQ(TN_ERR_INVALID_PARAM, acq_SetExtTriggerDebouncerUs(nan));
        EXPECT_EQ(TN_ERR_INVALID_PARAM, tn_AcqSetExtTriggerDebouncerUs(nan));
        EXPECT_EQ("", GetCapturedStderr());
        EXPECT_EQ(0x55u, reg(kBlock1, 0x090));
        EXPECT_EQ(0x66u, reg(kBlock2, 0x090));
    }
    // Zero is a valid time and clears both markers. This also proves that the checks above would
    // have seen a NaN turned into 0 ticks.
    EXPECT_EQ(TN_SUCCESS, tn_AcqSetExtTriggerDebouncerUs(0.0));
    EXPECT_EQ(0u, reg(kBlock1, 0x090));
    EXPECT_EQ(0u, reg(kBlock2, 0x090));
}

// ---- Trigger state, start, pointers ------------------------------------------------------------

ACQ_BOARD_TEST(AcqState, TriggerStateIsTheInvertedStatusBit, kTwoChannelModel) {
    // 9 is neither of the two states, so a getter that does not write its result is noticed.
    tn_acq_trig_state_t state = static_cast<tn_acq_trig_state_t>(9);
    set_reg(kBlock1, 0x000, 0x00000400);  // channel 2's trigger_status
    EXPECT_EQ(TN_SUCCESS, acq_GetTriggerState(TN_CH_2, &state));
    EXPECT_EQ(TN_TRIG_STATE_STATUS_SET, state);
    EXPECT_EQ(0, static_cast<int>(state));
    EXPECT_EQ(TN_SUCCESS, acq_GetTriggerState(TN_CH_1, &state));
    // Channel 1 has its own bit in the same register, which is clear here, and a clear bit reads
    // as 1.
    EXPECT_EQ(1, static_cast<int>(state));
    state = static_cast<tn_acq_trig_state_t>(9);
    CaptureStderr();
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, acq_GetTriggerState(static_cast<tn_channel_t>(5), &state));
    EXPECT_EQ("Wrong channel 5\n", messages(GetCapturedStderr()));
    EXPECT_EQ(9, static_cast<int>(state));
}

ACQ_BOARD_TEST(AcqState, StartWritesAndUnlocksStopOnlyStops, kTwoChannelModel) {
    // The register has one byte per channel. Bit 3 is preset for channels 1 and 2 to show that
    // start, stop and reset change their own bit and keep the others.
    set_reg(kBlock1, 0x000, 0x00000808);
    set_reg(kBlock1, 0x094, 0);
    EXPECT_EQ(TN_SUCCESS, acq_Start(TN_CH_2));
    EXPECT_EQ(0x00000908u, reg(kBlock1, 0x000));
    // Starting also writes channel 2's bit, 0x100, to the register at 0x094; the control bit alone
    // is not the whole start sequence.
    EXPECT_EQ(0x00000100u, reg(kBlock1, 0x094));
    EXPECT_EQ(TN_SUCCESS, acq_Stop(TN_CH_2));
    EXPECT_EQ(0x00000808u, reg(kBlock1, 0x000));
    EXPECT_EQ(TN_SUCCESS, acq_ResetFpga());
    // The reset sets bit 1 of the control register on top of what is already there.
    EXPECT_EQ(0x0000080Au, reg(kBlock1, 0x000));
}

ACQ_BOARD_TEST(AcqState, PointersFollowChannelZeroUnlessSplit, kFourChannelModel) {
    // Six different values, so a result tells both which register and which block it was read
    // from.
    set_reg(kBlock1, 0x018, 0x111);
    set_reg(kBlock1, 0x01C, 0x222);
    set_reg(kBlock1, 0x02C, 0x333);
    set_reg(kBlock2, 0x018, 0x1444);
    set_reg(kBlock2, 0x01C, 0x1555);
    set_reg(kBlock2, 0x02C, 0x1666);
    // The split bits live in this register, so clearing it makes sure the first three reads run
    // with split mode off.
    set_reg(kBlock1, 0x000, 0);
    uint32_t wp = 0, trig = 0, pre = 0;
    EXPECT_EQ(TN_SUCCESS, acq_GetWritePointer(TN_CH_3, &wp));
    EXPECT_EQ(TN_SUCCESS, acq_GetWritePointerAtTrig(TN_CH_3, &trig));
    EXPECT_EQ(TN_SUCCESS, acq_GetPreTriggerCounter(TN_CH_3, &pre));
    EXPECT_EQ(0x111u, wp);
    EXPECT_EQ(0x222u, trig);
    EXPECT_EQ(0x333u, pre);
    // From here channel 3 reads its own block. The getters look at the mode on each call, so the
    // same three calls now give the second set of values.
    ASSERT_EQ(TN_SUCCESS, acq_SetSplitTriggerMode(true));
    EXPECT_EQ(TN_SUCCESS, acq_GetWritePointer(TN_CH_3, &wp));
    EXPECT_EQ(TN_SUCCESS, acq_GetWritePointerAtTrig(TN_CH_3, &trig));
    EXPECT_EQ(TN_SUCCESS, acq_GetPreTriggerCounter(TN_CH_3, &pre));
    EXPECT_EQ(0x1444u, wp);
    EXPECT_EQ(0x1555u, trig);
    EXPECT_EQ(0x1666u, pre);
}

TEST(AcqState, BufferGeometry) {
    uint32_t size = 0;
    EXPECT_EQ(TN_SUCCESS, acq_GetBufferSize(&size));
    EXPECT_EQ(16384u, size);
    EXPECT_EQ(6u, acq_GetNormalizedDataPos(16390));
    // The position wraps modulo 16384. As that is a power of two, an unsigned position that has
    // run below zero still lands correctly: 0 - 1 is 0xFFFFFFFF, which becomes 16383, the last
    // sample.
    EXPECT_EQ(16383u, acq_GetNormalizedDataPos(0xFFFFFFFF));
}

// ---- Stored settings and the guarded channel check ----------------------------------------------

ACQ_BOARD_TEST(AcqSettings, GuardedByTheProfileChannelCount, kTwoChannelModel) {
    float v = 0;
    EXPECT_EQ(TN_SUCCESS, acq_GetChannelThreshold(TN_CH_2, &v));
    // Nothing has set a level yet, so this is the value a freshly opened board starts with.
    EXPECT_EQ(0.005f, v);
    EXPECT_EQ(TN_SUCCESS, acq_GetChannelThresholdHyst(TN_CH_1, &v));
    EXPECT_EQ(0.005f, v);
    EXPECT_EQ(TN_SUCCESS, acq_SetOffset(TN_CH_2, 0.25f));
    EXPECT_EQ(TN_SUCCESS, acq_GetOffset(TN_CH_2, &v));
    EXPECT_EQ(0.25f, v);
    // Setting channel 2 must leave the slot of channel 1 alone.
    EXPECT_EQ(0.0f, ch_offset_input[0]);

    v = -3;
    CaptureStderr();
    // A negative channel is refused by the same check as one that is too large, with the same
    // status and text.
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_GetOffset(static_cast<tn_channel_t>(-1), &v));
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_SetOffset(TN_CH_3, 1.0f));
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_SetEqFilterBypass(TN_CH_3, true));
    const std::string err = GetCapturedStderr();
    EXPECT_EQ("Channel is larger than allowed\nChannel is larger than allowed\nChannel is larger than allowed\n",
              messages(err));
    // messages() drops the prefix, so the raw text is used here to check that the line names the
    // function that refused the call.
    EXPECT_EQ(0u, err.find("[E] {acq_handler.cpp:int acq_GetOffset(tn_channel_t, float*)}(")) << err;
    EXPECT_EQ(-3.0f, v);
    // The array has a slot for channel 3 even on a two-channel board, so a write that slipped past
    // the check would show up here.
    EXPECT_EQ(0.0f, ch_offset_input[2]);
}

TEST(AcqSettings, NoDetectedModel) {
    EXPECT_IN_CHILD({
        boardsim::BoardConfig cfg;
        cfg.eeprom = false;
        boardsim::make_board(cfg);
        float v = -3;
        double period = -1;
        CaptureStderr();
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_GetChannelThreshold(TN_CH_1, &v));
        const int period_status = acq_GetADCSamplePeriod(&period);
        const std::string err = messages(GetCapturedStderr());
        EXPECT_NE(std::string::npos, err.find("Can't get fast ADC channels count\n")) << err;
        EXPECT_EQ(-3.0f, v);
        EXPECT_NE(TN_SUCCESS, period_status);
        EXPECT_EQ(0.0, period);
        CaptureStderr();
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, acq_GetSamplingRateHz(TN_CH_1, &v));
        GetCapturedStderr();
    });
}

ACQ_BOARD_TEST(AcqSettings, TriggerLevelSelectorAndHysteresisOfChannelZero, kFourChannelModel) {
    // The stored values are set directly, which leaves only the lookup under test: the trigger
    // selector picks the slot of its channel, while the hysteresis getter takes no channel and
    // reads slot 0.
    ch_trash[3] = 1.5f;
    ch_hyst[0] = 0.125f;
    float v = 0;
    EXPECT_EQ(TN_SUCCESS, acq_GetTriggerLevel(TN_TRIG_CH_4, &v));
    EXPECT_EQ(1.5f, v);
    EXPECT_EQ(TN_SUCCESS, acq_GetTriggerHyst(&v));
    EXPECT_EQ(0.125f, v);
    v = -3;
    CaptureStderr();
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_GetTriggerLevel(static_cast<tn_channel_trigger_t>(4), &v));
    EXPECT_EQ("Channel is larger than allowed: 4\n", messages(GetCapturedStderr()));
    EXPECT_EQ(-3.0f, v);
}

struct GainVCase {
    int model;
    tn_pinState_t range;
    int status;
    // For a refused range this is the marker the test puts in v beforehand.
    float volts;
};

TEST(AcqSettings, GainInVoltsOfTheStoredRange) {
    // The voltage depends on the model as well as on the range: TN_LOW is 1 V on the two-channel
    // board and 0.5 V on the 122.88 MHz one. Range 2 has no voltage and fails, yet acq_GetGain
    // still returns it, because that getter hands back the stored value unchecked.
    const GainVCase cases[] = {
        {kTwoChannelModel, TN_LOW, 0, 1.0f},
        {kTwoChannelModel, TN_HIGH, 0, 20.0f},
        {kTwoChannelModel, static_cast<tn_pinState_t>(2), 6, -3.0f},
        {kModel122MHz, TN_LOW, 0, 0.5f},
        {kFourChannelModel, TN_HIGH, 0, 20.0f},
    };
    for (const GainVCase& c : cases) {
        EXPECT_IN_CHILD({
            acqreg::open_board(c.model);
            const tn_channel_t ch = c.model == kFourChannelModel ? TN_CH_4 : TN_CH_2;
            gain_ch[ch] = c.range;
            float v = -3.0f;
            EXPECT_EQ(c.status, acq_GetGainV(ch, &v)) << c.model << " " << c.range;
            EXPECT_EQ(c.volts, v) << c.model << " " << c.range;
            tn_pinState_t range = TN_LOW;
            EXPECT_EQ(TN_SUCCESS, acq_GetGain(ch, &range));
            EXPECT_EQ(c.range, range);
            acqreg::close_board();
        });
    }
}

ACQ_BOARD_TEST(AcqSettings, FilterCoefficientsAndBypassOfTheChannel, kFourChannelModel) {
    // Channel 4 is the second input of block 2 and has its coefficients at 0x040 to 0x04C, in the
    // order aa, bb, kk, pp. Four different values catch a swap.
    set_reg(kBlock2, 0x040, 0x11);
    set_reg(kBlock2, 0x044, 0x22);
    set_reg(kBlock2, 0x048, 0x33);
    set_reg(kBlock2, 0x04C, 0x44);
    uint32_t aa = 0, bb = 0, kk = 0, pp = 0;
    EXPECT_EQ(TN_SUCCESS, acq_GetFilterCalibValue(TN_CH_4, &aa, &bb, &kk, &pp));
    EXPECT_EQ(0x11u, aa);
    EXPECT_EQ(0x22u, bb);
    EXPECT_EQ(0x33u, kk);
    EXPECT_EQ(0x44u, pp);
    set_reg(kBlock2, 0x098, 0);
    EXPECT_EQ(TN_SUCCESS, acq_SetEqFilterBypass(TN_CH_4, true));
    // The bypass register has one bit per input of the block; the second input, channel 4 here, is
    // bit 1.
    EXPECT_EQ(2u, reg(kBlock2, 0x098));
    bool on = false;
    EXPECT_EQ(TN_SUCCESS, acq_GetEqFilterBypass(TN_CH_4, &on));
    EXPECT_TRUE(on);
}

ACQ_BOARD_TEST(AcqSettings, ForwardersReachTheirFields, kTwoChannelModel) {
    set_reg(kBlock1, 0x004, 0);
    EXPECT_EQ(TN_SUCCESS, acq_SetTriggerSrc(TN_CH_2, static_cast<tn_acq_trig_src_t>(9)));
    // The source of channel 2 sits one byte up: 9 << 8 is 0x900.
    EXPECT_EQ(0x900u, reg(kBlock1, 0x004));
    tn_acq_trig_src_t src = TN_TRIG_SRC_DISABLED;
    EXPECT_EQ(TN_SUCCESS, acq_GetTriggerSrc(TN_CH_2, &src));
    EXPECT_EQ(9, static_cast<int>(src));
    set_reg(kBlock1, 0x000, 0);
    EXPECT_EQ(TN_SUCCESS, acq_SetArmKeep(TN_CH_1, true));
    EXPECT_EQ(TN_SUCCESS, acq_SetSplitTriggerMode(true));
    // Two settings share the register: arm keep of channel 1 is 0x08, and split mode sets 0x20 in
    // all four channel bytes, so the lowest byte is 0x28. The second call must not wipe the first.
    EXPECT_EQ(0x20202028u, reg(kBlock1, 0x000));
    set_reg(kBlock1, 0x028, 0);
    EXPECT_EQ(TN_SUCCESS, acq_SetAveraging(TN_CH_2, true));
    EXPECT_EQ(0x100u, reg(kBlock1, 0x028));
}

}  // namespace
