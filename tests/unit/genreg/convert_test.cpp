// Volts to converter codes and back, and the saturating float-to-integer cast they use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "convert.h"
#include "saturate.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(SatCast, NaNIsZeroAndOutOfRangeSaturates) {
    EXPECT_EQ(0, sat_cast<int32_t>(kNaN));
    EXPECT_EQ(0u, sat_cast<uint32_t>(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(INT32_MAX, sat_cast<int32_t>(kInf));
    EXPECT_EQ(INT32_MIN, sat_cast<int32_t>(-kInf));
    EXPECT_EQ(INT32_MAX, sat_cast<int32_t>(3.0e9f));
    EXPECT_EQ(INT32_MIN, sat_cast<int32_t>(-3.0e9f));
    // 2^31 as float is the first value that no longer fits.
    EXPECT_EQ(INT32_MAX, sat_cast<int32_t>(2147483648.0f));
    EXPECT_EQ(2147483520, sat_cast<int32_t>(2147483520.0f));
    EXPECT_EQ(INT32_MAX, sat_cast<int32_t>(2147483647.0));
    EXPECT_EQ(0u, sat_cast<uint32_t>(-1.0));
    EXPECT_EQ(0u, sat_cast<uint32_t>(-0.5f));
    EXPECT_EQ(UINT32_MAX, sat_cast<uint32_t>(4294967295.0));
    EXPECT_EQ(UINT32_MAX, sat_cast<uint32_t>(1.0e12));
    EXPECT_EQ(4294967294u, sat_cast<uint32_t>(4294967294.9));
    EXPECT_EQ(-7, sat_cast<int32_t>(-7.9f));  // truncation toward zero
    EXPECT_EQ(7, sat_cast<int32_t>(7.9));
}

struct ToCntCase {
    float volts;
    uint8_t bits;
    float fs;
    bool is_signed;
    double gain;
    int32_t offset;
    uint32_t code;
};

class ConvertToCnt : public ::testing::TestWithParam<ToCntCase> {};

TEST_P(ConvertToCnt, GivesTheCode) {
    const ToCntCase& c = GetParam();
    EXPECT_EQ(c.code, cmn_convertToCnt(c.volts, c.bits, c.fs, c.is_signed, c.gain, c.offset))
        << c.volts << " V, " << int(c.bits) << " bits, fs " << c.fs << ", gain " << c.gain << ", offset "
        << c.offset;
}

constexpr float kHalfCode14 = 1.0f / 16384;  // half of one 14-bit code at full scale 1

INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertToCnt,
    ::testing::Values(
        // Signed 14-bit, full scale 1.
        ToCntCase{1.0f, 14, 1.0f, true, 1.0, 0, 0x1FFF},  // 8192 clamped to 8191
        ToCntCase{-1.0f, 14, 1.0f, true, 1.0, 0, 0x2000}, ToCntCase{0.5f, 14, 1.0f, true, 1.0, 0, 4096},
        ToCntCase{0.0f, 14, 1.0f, true, 1.0, 0, 0}, ToCntCase{kHalfCode14, 14, 1.0f, true, 1.0, 0, 1},
        ToCntCase{-kHalfCode14, 14, 1.0f, true, 1.0, 0, 0x3FFF},
        ToCntCase{1.5f, 14, 1.0f, true, 1.0, 0, 0x1FFF}, ToCntCase{-1.5f, 14, 1.0f, true, 1.0, 0, 0x2000},
        // Full scale other than 1: relative to it.
        ToCntCase{1.0f, 14, 2.0f, true, 1.0, 0, 4096}, ToCntCase{-3.0f, 14, 2.0f, true, 1.0, 0, 0x2000},
        // Unsigned 14-bit.
        ToCntCase{-0.1f, 14, 1.0f, false, 1.0, 0, 0}, ToCntCase{-1.0f, 14, 1.0f, false, 1.0, 0, 0},
        ToCntCase{1.0f, 14, 1.0f, false, 1.0, 0, 16383}, ToCntCase{0.5f, 14, 1.0f, false, 1.0, 0, 8192},
        // Gain divides the voltage first; the offset is added after scaling, before the clamp.
        ToCntCase{1.0f, 14, 1.0f, true, 2.0, 0, 4096}, ToCntCase{0.5f, 14, 1.0f, true, 1.0, 5, 4101},
        ToCntCase{1.0f, 14, 1.0f, true, 1.0, 5, 0x1FFF}, ToCntCase{-1.0f, 14, 1.0f, true, 1.0, -5, 0x2000},
        ToCntCase{0.0f, 14, 1.0f, true, 1.0, -3, 0x3FFD},
        // Unsigned: a negative code can only come from the offset; wrapped into the width.
        ToCntCase{0.0f, 14, 1.0f, false, 1.0, -1, 0x3FFF},
        // Not a number: passes the clamps, its code is 0, so the result is the offset.
        ToCntCase{kNaN, 14, 1.0f, true, 1.0, 0, 0}, ToCntCase{kNaN, 14, 1.0f, true, 1.0, 7, 7},
        ToCntCase{kNaN, 14, 1.0f, true, 1.0, -2, 0x3FFE},
        // Beyond every range: still the clamped code.
        ToCntCase{kInf, 14, 1.0f, true, 1.0, 0, 0x1FFF}, ToCntCase{-kInf, 14, 1.0f, true, 1.0, 0, 0x2000},
        ToCntCase{1.0e30f, 14, 1.0f, true, 1.0e-30, 0, 0x1FFF},
        // Other widths.
        ToCntCase{-1.0f, 16, 1.0f, true, 1.0, 0, 0x8000}, ToCntCase{1.0f, 12, 1.0f, true, 1.0, 0, 0x7FF},
        ToCntCase{1.8f, 8, 1.8f, false, 1.0, 0, 255}));

TEST(ConvertToCntDeath, ZeroGainOrFullScaleEndsTheProcess) {
    const char* line =
        "Fatal error at line [0-9]+, file convert.h:uint32_t cmn_convertToCnt\\(float, uint8_t, float, bool, "
        "double, int32_t\\) convertToCnt devide by zero";
    EXPECT_EXIT(cmn_convertToCnt(0.5f, 14, 1.0f, true, 0.0, 0), ::testing::ExitedWithCode(1), line);
    EXPECT_EXIT(cmn_convertToCnt(0.5f, 14, 0.0f, true, 1.0, 0), ::testing::ExitedWithCode(1), line);
}

struct CalibCase {
    uint32_t raw;
    uint8_t bits;
    uint32_t gain;
    uint32_t base;
    int32_t offset;
    int32_t calibrated;
};

TEST(CalibCntsSigned, SignExtendsAndCalibrates) {
    const CalibCase cases[] = {
        {0x1FFF, 14, 1, 1, 0, 8191},
        {0x2000, 14, 1, 1, 0, -8192},
        {0x3FFF, 14, 1, 1, 0, -1},
        {0x0000, 14, 1, 1, 0, 0},
        {0x3FFF, 14, 3, 2, 0, -1},  // -1.5 truncated toward zero
        {0x0001, 14, 3, 2, 0, 1},
        {0x0010, 14, 1, 1, 4, 12},  // offset subtracted before the gain
        {0x3FFF, 14, 1, 1, 4, -5},
        {0x8000, 16, 1, 1, 0, -32768},
        {0x2000, 14, 1 << 15, 1 << 15, 0, -8192},
        {0x1000, 14, 36045, 1 << 15, 0, 4505},  // 4096 * 1.1, truncated
    };
    for (const CalibCase& c : cases) {
        EXPECT_EQ(c.calibrated, cmn_CalibCntsSigned(c.raw, c.bits, c.gain, c.base, c.offset))
            << std::hex << "raw 0x" << c.raw << std::dec << " gain " << c.gain << "/" << c.base << " offset "
            << c.offset;
    }
}

TEST(ConvertToVoltSigned, ScalesTheCalibratedCode) {
    EXPECT_EQ(-1.0f, cmn_convertToVoltSigned(0x2000, 14, 1.0f, 1, 1, 0));
    EXPECT_EQ(8191.0f / 8192.0f, cmn_convertToVoltSigned(0x1FFF, 14, 1.0f, 1, 1, 0));
    EXPECT_EQ(0.0f, cmn_convertToVoltSigned(0, 14, 1.0f, 1, 1, 0));
    EXPECT_EQ(10.0f, cmn_convertToVoltSigned(0x1000, 14, 20.0f, 1, 1, 0));
    EXPECT_EQ(-0.5f, cmn_convertToVoltSigned(0x3000, 14, 1.0f, 1, 1, 0));
    EXPECT_EQ(0.25f, cmn_convertToVoltSigned(0x1000, 14, 1.0f, 1, 2, 0));
}

// The code rule and its inverse agree on every in-range code of a signed 14-bit DAC.
TEST(ConvertRoundTrip, EverySigned14BitCodeComesBack) {
    for (int32_t code = -8192; code <= 8191; ++code) {
        const uint32_t raw = static_cast<uint32_t>(code) & 0x3FFF;
        const float volts = cmn_convertToVoltSigned(raw, 14, 1.0f, 1, 1, 0);
        ASSERT_EQ(raw, cmn_convertToCnt(volts, 14, 1.0f, true, 1.0, 0)) << code;
    }
}

// The table form gives, value by value, what the single-value rule gives for full
// scale 1, gain 1 and offset 0: special values, the clamps, halves of a code on both
// sides of every rounding edge, and a dense sweep across the range and beyond it.
TEST(ConvertNormalisedTable, MatchesTheSingleValueRule) {
    std::vector<float> values = {kNaN, -kNaN, kInf, -kInf, 0.0f, -0.0f, 1.0f, -1.0f, 1.5f, -1.5f,
                                 std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    // Quarter codes at 14 bits, past both ends.
    for (int k = -70000; k <= 70000; ++k) values.push_back(static_cast<float>(k) / 65536.0f);
    for (float edge : {0.5f, 1.5f, 8190.5f, -0.5f, -8191.5f}) {
        for (float v : {edge / 8192.0f, edge / 32768.0f, edge / 2048.0f}) {
            values.push_back(std::nextafter(v, -2.0f));
            values.push_back(v);
            values.push_back(std::nextafter(v, 2.0f));
        }
    }
    for (const uint8_t bits : {12, 14, 16}) {
        for (const bool is_signed : {true, false}) {
            SCOPED_TRACE(testing::Message() << int(bits) << (is_signed ? " bits signed" : " bits unsigned"));
            std::vector<uint32_t> codes(values.size());
            std::vector<uint16_t> halfwords(values.size());
            const auto count = static_cast<uint32_t>(values.size());
            cmn_convertNormalisedToCnt(values.data(), codes.data(), count, bits, is_signed);
            cmn_convertNormalisedToCnt(values.data(), halfwords.data(), count, bits, is_signed);
            for (size_t i = 0; i < values.size(); ++i) {
                const uint32_t expected = cmn_convertToCnt(values[i], bits, 1.0f, is_signed, 1.0, 0);
                ASSERT_EQ(expected, codes[i]) << values[i];
                ASSERT_EQ(expected, halfwords[i]) << values[i];
            }
        }
    }
}

}  // namespace
