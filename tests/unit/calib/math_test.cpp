// Base scales, gain and calibration-value recalculation, base-scale adjustment and the
// integer form: pure arithmetic on records in memory.
#include <cmath>
#include <limits>

#include "calib.h"
#include "calib_test_util.h"

namespace {

using calibtest::Lines;
using calibtest::Stderr;

struct ScaleCase {
    float volts;
    bool universal;
    uint32_t want;
};

TEST(CalibBaseScale, KnownVoltagesAndLimits) {
    // Per-model scales are 2^32 / 100 for each volt, truncated: 2 V gives 85899345.92, stored as
    // 85899345. Universal scales are a sixteenth of that, so 1 V gives 2684354 and not 42949672.
    // 100 V reaches the top of the 32-bit range; zero and negative voltages give 0.
    const ScaleCase cases[] = {
        {20.0f, false, 0x33333333u}, {2.0f, false, 85899345u},  {1.0f, false, 0x028F5C28u},
        {0.5f, false, 21474836u},    {1.0f, true, 2684354u},    {20.0f, true, 53687091u},
        {100.0f, false, 0xFFFFFFFFu}, {-1.0f, false, 0u},       {0.0f, false, 0u},
    };
    for (const ScaleCase& c : cases)
        EXPECT_EQ(c.want, calibBaseScaleFromVoltage(c.volts, c.universal)) << c.volts << " V universal " << c.universal;
}

TEST(CalibBaseScale, UniversalIdsAreFiveAndSix) {
    // Counting past 255 matters: 261 and 262 have the low bytes 5 and 6, so an id cut to eight
    // bits would pass for universal here.
    for (int id = 0; id < 300; ++id) EXPECT_EQ(id == 5 || id == 6, isUniversalCalib(uint16_t(id))) << id;
}

tn_calib_params_t one_dac_entry(float scale, uint32_t value) {
    tn_calib_params_t p{};
    p.dataStructureId = 1;
    p.fast_dac_count_x1 = 1;
    p.fast_dac_x1[0] = {scale, value, 0, 0.0};
    return p;
}

TEST(CalibRecalculateGain, WindowBoundsAreIncluded) {
    // 0.5 and 1.5 times the 1 V scale are exact in double.
    for (uint32_t v : {21474836u, 64424508u}) {
        tn_calib_params_t p = one_dac_entry(1.0f, v);
        Stderr err;
        EXPECT_TRUE(recalculateGain(&p));
        EXPECT_EQ(Lines{}, err.take());
        EXPECT_EQ(double(v) / 42949672.0, p.fast_dac_x1[0].gainCalc);
    }
    // One count below the lower bound: 21474835 / 42949672 is 0.49999998, which six decimals print
    // as 0.500000. The message looks like a value inside the window, although the unrounded gain
    // is refused.
    tn_calib_params_t p = one_dac_entry(1.0f, 21474835u);
    Stderr err;
    EXPECT_FALSE(recalculateGain(&p));
    EXPECT_EQ((Lines{"E Invalid gain fast_dac_x1[0] = 0.500000"}), err.take());
}

// Without a fallback the pass ends at the first gain outside the window. That gain is still
// stored, capped at 50, so after a false return the record holds new gains up to that entry and
// old ones behind it.
TEST(CalibRecalculateGain, StopsAtTheFirstInvalidGainAndCapsAtFifty) {
    tn_calib_params_t p{};
    p.dataStructureId = 1;
    p.fast_adc_count_1_1 = 2;
    p.fast_adc_1_1[0] = {20.0f, 858993459u, 0, 0.0};
    p.fast_adc_1_1[1] = {20.0f, 858993459u, 0, 0.0};
    p.fast_adc_count_1_20 = 2;
    p.fast_adc_1_20[0] = {1.0f, 42949672u, 0, 0.0};
    p.fast_adc_1_20[1] = {1.0f, 0xFFFFFFFFu, 0, 0.0};  // about 100 times the scale
    p.fast_dac_count_x1 = 1;
    p.fast_dac_x1[0] = {1.0f, 42949672u, 0, 7.0};
    Stderr err;
    EXPECT_FALSE(recalculateGain(&p));
    EXPECT_EQ((Lines{"E Invalid gain fast_adc_1_20[1] = 50.000000"}), err.take());
    EXPECT_EQ(1.0, p.fast_adc_1_1[0].gainCalc);
    EXPECT_EQ(1.0, p.fast_adc_1_20[0].gainCalc);
    EXPECT_EQ(50.0, p.fast_adc_1_20[1].gainCalc);
    EXPECT_EQ(7.0, p.fast_dac_x1[0].gainCalc);  // not reached
}

// With a fallback the pass goes on past unusable gains (beyond the window, capped,
// NaN); each one takes its fallback entry whole, every other entry keeps its values.
TEST(CalibRecalculateGain, WithAFallbackEveryUnusableEntryTakesItsOwn) {
    tn_calib_params_t p{};
    p.dataStructureId = 1;
    p.fast_adc_count_1_1 = 2;
    p.fast_adc_1_1[0] = {20.0f, 858993459u + 977u, 5, 0.0};
    p.fast_adc_1_1[1] = {0.0f, 0u, -3, 0.0};  // 0/0
    p.fast_adc_count_1_20 = 2;
    p.fast_adc_1_20[0] = {1.0f, 0xFFFFFFFFu, 7, 0.0};
    p.fast_adc_1_20[1] = {1.0f, 42949672u, -9, 0.0};
    p.fast_dac_count_x1 = 2;
    p.fast_dac_x1[0] = {1.0f, 19327352u, 11, 0.0};  // 0.45
    p.fast_dac_x1[1] = {1.0f, 42949672u + 31u, -13, 7.0};
    // The fallback's counts stay 0: entries are taken from it by array and index, whatever its own
    // counts say.
    tn_calib_params_t fallback{};
    int k = 0;
    // k runs from 1 to 3, giving scales 3 to 5, values 1001 to 1003, offsets 101 to 103 and gains
    // 1.125 to 1.375, so a field left behind or taken from another entry does not match.
    for (channel_calib_t* e : {&fallback.fast_adc_1_1[1], &fallback.fast_adc_1_20[0], &fallback.fast_dac_x1[0]})
        *e = {2.0f + float(++k), 1000u + uint32_t(k), 100 + k, 1.0 + k / 8.0};
    tn_calib_params_t want = p;
    want.fast_adc_1_1[0].gainCalc = double(858993459u + 977u) / 858993459.0;
    want.fast_adc_1_1[1] = fallback.fast_adc_1_1[1];
    want.fast_adc_1_20[0] = fallback.fast_adc_1_20[0];
    want.fast_adc_1_20[1].gainCalc = 1.0;
    want.fast_dac_x1[0] = fallback.fast_dac_x1[0];
    want.fast_dac_x1[1].gainCalc = double(42949672u + 31u) / 42949672.0;

    Stderr err;
    EXPECT_FALSE(recalculateGain(&p, &fallback));
    const Lines lines = err.take();
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(0u, lines[0].find("E Invalid gain fast_adc_1_1[1] = ")) << lines[0];
    // A NaN may be printed as nan or -nan, so only the start and the last three characters are
    // compared.
    EXPECT_EQ("nan", lines[0].substr(lines[0].size() - 3)) << lines[0];
    EXPECT_EQ("E Invalid gain fast_adc_1_20[0] = 50.000000", lines[1]);
    EXPECT_EQ("E Invalid gain fast_dac_x1[0] = 0.450000", lines[2]);
    calibtest::expect_record_eq(want, p);

    // Nothing unusable: true, silent, nothing taken.
    tn_calib_params_t good = want;
    // The counts drop to the one entry that passes by itself. Entries copied from the fallback
    // would fail a new pass: 1001 on a 3 V scale is a gain near zero.
    good.fast_adc_count_1_1 = 1;
    good.fast_adc_count_1_20 = 0;
    good.fast_dac_count_x1 = 0;
    EXPECT_TRUE(recalculateGain(&good, &fallback));
    EXPECT_EQ(Lines{}, err.take());
    calibtest::expect_entry_eq(want.fast_adc_1_1[0], good.fast_adc_1_1[0], "fast_adc_1_1");
}

TEST(CalibRecalculateGain, UniversalRecordsUseTheUniversalScale) {
    // 2684354 is the universal scale for 1 V, so the gain is exactly 1. With id 1 the same value
    // is divided by 42949672, about sixteen times as much, which gives 0.0625.
    tn_calib_params_t p = one_dac_entry(1.0f, 2684354u);
    p.dataStructureId = 6;
    EXPECT_TRUE(recalculateGain(&p));
    EXPECT_EQ(1.0, p.fast_dac_x1[0].gainCalc);
    p.dataStructureId = 1;  // the same value on the per-model scale is far too small
    Stderr err;
    EXPECT_FALSE(recalculateGain(&p));
    EXPECT_EQ((Lines{"E Invalid gain fast_dac_x1[0] = 0.062500"}), err.take());
}

TEST(CalibRecalculateGain, NonFiniteGainIsInvalid) {
    // A zero base scale makes the gain 0/0.
    tn_calib_params_t p = one_dac_entry(0.0f, 0u);
    Stderr err;
    EXPECT_FALSE(recalculateGain(&p));
    const Lines lines = err.take();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(0u, lines[0].find("E Invalid gain fast_dac_x1[0] = ")) << lines[0];
    EXPECT_EQ("nan", lines[0].substr(lines[0].size() - 3)) << lines[0];
}

TEST(CalibRecalculate, CountsBeyondTheArraysFailWithoutMessage) {
    struct Case {
        uint8_t tn_calib_params_t::*count;
        uint8_t value;
    } cases[] = {{&tn_calib_params_t::fast_adc_count_1_1, 5},
                 {&tn_calib_params_t::fast_adc_count_1_20_ac, 5},
                 {&tn_calib_params_t::fast_dac_count_x1, 3},
                 {&tn_calib_params_t::fast_dac_count_x5, 3}};
    // Input arrays hold four entries and output arrays two, so 5 and 3 are the first counts that
    // do not fit. A fallback does not turn the refusal into a partial pass.
    for (const Case& c : cases) {
        tn_calib_params_t p{};
        p.*c.count = c.value;
        Stderr err;
        const tn_calib_params_t fallback{};
        EXPECT_FALSE(recalculateGain(&p));
        EXPECT_FALSE(recalculateGain(&p, &fallback));
        EXPECT_FALSE(recalculateCalibValue(&p));
        EXPECT_EQ(Lines{}, err.take());
    }
}

struct CalibValueCase {
    uint8_t id;
    float scale;
    double gain;
    uint32_t want;
    bool ok;
    const char* log;
};

TEST(CalibRecalculateCalibValue, ValuesFromGains) {
    // The value is gain times base scale, truncated: 1.01 x 2684354 = 2711197.54 is stored as
    // 2711197. It is written even when the gain is refused, with negative products stored as 0 and
    // too large ones as the 32-bit maximum. The message shows the gain as given, so 60 is not cut
    // to 50 as in recalculateGain.
    const CalibValueCase cases[] = {
        {1, 2.0f, 1.2, 103079214u, true, nullptr},
        {1, 20.0f, 1.0, 858993459u, true, nullptr},
        {1, 1.0f, 0.5, 21474836u, true, nullptr},
        {1, 1.0f, 1.5, 64424508u, true, nullptr},
        {6, 1.0f, 1.01, 2711197u, true, nullptr},
        {1, 1.0f, -0.2, 0u, false, "E Invalid gain fast_dac_x1[0] = -0.200000"},
        {1, 20.0f, 60.0, 0xFFFFFFFFu, false, "E Invalid gain fast_dac_x1[0] = 60.000000"},
        {1, 1.0f, 1.6, 68719475u, false, "E Invalid gain fast_dac_x1[0] = 1.600000"},
    };
    for (const CalibValueCase& c : cases) {
        tn_calib_params_t p = one_dac_entry(c.scale, 123);
        p.dataStructureId = c.id;
        p.fast_dac_x1[0].gainCalc = c.gain;
        Stderr err;
        EXPECT_EQ(c.ok, recalculateCalibValue(&p)) << c.gain;
        EXPECT_EQ(c.want, p.fast_dac_x1[0].calibValue) << c.gain;
        EXPECT_EQ(c.log ? Lines{c.log} : Lines{}, err.take());
    }
}

TEST(CalibRecalculateCalibValue, NaNGainStoresZeroAndFails) {
    tn_calib_params_t p = one_dac_entry(1.0f, 123);
    // Converting a NaN to an unsigned integer is undefined in C++, so it has to be caught before
    // the conversion for the stored 0 to be dependable.
    p.fast_dac_x1[0].gainCalc = std::numeric_limits<double>::quiet_NaN();
    Stderr err;
    EXPECT_FALSE(recalculateCalibValue(&p));
    EXPECT_EQ(0u, p.fast_dac_x1[0].calibValue);
    EXPECT_EQ(1u, err.take().size());
}

struct AdjustCase {
    float scale;
    uint32_t value;
    bool enable;
    int status;
    uint32_t want;
    const char* log;
};

TEST(CalibAdjustBaseScale, ReexpressesValuesStoredForAnotherScale) {
    // 51539606 is 1.2 times the 1 V scale and 0.6 times the 2 V scale. Single precision rounds it
    // to 51539608, and ten times that, 515396080, to 515396096, so the expected values are not
    // exact products. In the first row 42949672 is 0.49999999 of the 2 V scale, just short of a
    // half, and 1 V is taken.
    const AdjustCase cases[] = {
        // 1 V worth against a 20 V entry: 20 x 42949672 in single precision.
        {20.0f, 42949672u, true, 0, 858993408u,
         "W Calibration corrected from 20.000000 to 1.000000. New calib gain value 858993408 and offset -9"},
        // 1.2 x the 1 V scale fits 1 V and 2 V; the later candidate wins.
        {20.0f, 51539606u, true, 0, 515396096u,
         "W Calibration corrected from 20.000000 to 2.000000. New calib gain value 515396096 and offset -9"},
        {20.0f, 858993459u, true, 0, 858993459u, nullptr},  // already fits its own scale
        {20.0f, 0xFFFFFFFFu, true, 7, 0xFFFFFFFFu, "E Base scale recognition error for value -1"},
        {1.0f, 5u, true, 7, 5u, "E Base scale recognition error for value 5"},
        {20.0f, 5u, false, 0, 5u, nullptr},  // disabled: anything stays
    };
    for (const AdjustCase& c : cases) {
        channel_calib_t e{c.scale, c.value, -9, 0.25};
        Stderr err;
        EXPECT_EQ(c.status, adjustingBaseScale(&e, c.enable)) << c.value;
        EXPECT_EQ(c.want, e.calibValue) << c.value;
        // The entry keeps its declared 20 V scale even when the message names 1 V or 2 V: only the
        // value is rewritten to suit it. The gain field is not refreshed, so a new gain has to
        // come from recalculateGain afterwards.
        EXPECT_EQ(c.scale, e.baseScale);
        EXPECT_EQ(-9, e.offset);
        EXPECT_EQ(0.25, e.gainCalc);
        EXPECT_EQ(c.log ? Lines{c.log} : Lines{}, err.take());
    }
}

TEST(CalibIntegerForm, GainBaseAndOffset) {
    // base is 2 to the power of precision, and gain is the floating gain times base, truncated:
    // 0.99999 x 32768 = 32767.67 becomes 32767. A negative gain gives 0, and 2.5 x 2^31 does not
    // fit in 32 bits and gives the maximum.
    struct Case {
        double gain;
        uint8_t precision;
        uint32_t want_gain, want_base;
    } cases[] = {{1.0, 15, 32768, 32768}, {1.25, 15, 40960, 32768}, {0.99999, 15, 32767, 32768},
                 {-0.5, 15, 0, 32768},    {1.0, 0, 1, 1},           {2.5, 31, 0xFFFFFFFFu, 0x80000000u}};
    for (const Case& c : cases) {
        const channel_calib_t e{20.0f, 1, -37, c.gain};
        const uint_gain_calib_t r = convertFloatToInt(&e, c.precision);
        EXPECT_EQ(c.want_gain, r.gain) << c.gain;
        EXPECT_EQ(c.want_base, r.base);
        EXPECT_EQ(c.precision, r.precision);
        EXPECT_EQ(-37, r.offset);
    }
}

}  // namespace
