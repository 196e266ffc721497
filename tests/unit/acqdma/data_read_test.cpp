// On-chip sample readers: raw codes with and without calibration, volts, by position,
// between positions, oldest and latest; wrap-around of the 16384-sample memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "acq_control.h"
#include "acq_data.h"
#include "acqdma/acqdma_fixture.h"

namespace {

using acqdma::has;
using acqdma::set_reg;
using acqdma::with_stderr;
using acqdma::write_samples;

// Known words go into a channel's sample memory, and the readers' status, returned count and
// output are compared with values worked out by hand or by code_at. The size argument is both
// input and output: the caller passes the room it has, and a successful read leaves the number of
// samples delivered. Results also depend on shared state set before a call: the calibration entry
// for the channel's range and coupling, gain_ch, power_mode_ch, is_calib_fpga_ch and the FPGA
// registers. kMem is both the clamp on the size and the modulus for positions.
constexpr uint32_t kMem = 16384;

// Word k holds k in its low 14 bits and junk above them (ignored by the readers).
std::vector<uint32_t> position_words() {
    std::vector<uint32_t> w(kMem);
    // Bits 14 and up are set as junk, while bit 13, the sign, stays clear. The mask keeps 13 bits,
    // so codes repeat every 8192 words: word 8195 holds code 3, as word 3 does.
    for (uint32_t k = 0; k < kMem; ++k) w[k] = 0xABCD0000u | (k & 0x1FFF) | 0xC000;
    return w;
}
// What a raw uncalibrated read of word k gives: the 14-bit code k & 0x1FFF (below the
// sign bit, so positive).
int16_t code_at(uint32_t k) { return static_cast<int16_t>(k & 0x1FFF); }

ACQ_BOARD_TEST(DataRaw, SizeIsClampedAndPositionsWrap) {
    write_samples(0, position_words());
    // The buffer is longer than the memory and filled with -1, a value code_at cannot give, so a
    // write past the clamped size would show at out[kMem].
    std::vector<int16_t> out(20000, -1);
    uint32_t size = 20000;
    ASSERT_EQ(TN_SUCCESS, acq_GetDataRaw(TN_CH_1, 100, &size, out.data(), false));
    EXPECT_EQ(kMem, size);
    for (uint32_t i = 0; i < kMem; ++i) ASSERT_EQ(code_at((100 + i) % kMem), out[i]) << i;
    EXPECT_EQ(-1, out[kMem]);

    // Start 16380 wraps after four samples. 0xFFFFFFFE reduces to 16382, and its 32-bit overflow
    // to 0 at the third sample agrees with the wrap because 16384 divides 2^32. The last case
    // starts at 5.
    const struct {
        uint32_t pos, size;
    } cases[] = {{16380, 10}, {0xFFFFFFFEu, 4}, {kMem * 3 + 5, 2}};
    for (const auto& c : cases) {
        std::vector<int16_t> got(c.size);
        uint32_t n = c.size;
        ASSERT_EQ(TN_SUCCESS, acq_GetDataRaw(TN_CH_1, c.pos, &n, got.data(), false));
        for (uint32_t i = 0; i < c.size; ++i) EXPECT_EQ(code_at((c.pos + i) % kMem), got[i]) << c.pos << "+" << i;
    }
}

ACQ_BOARD_TEST(DataRaw, SignedCodesAndTheCalibration) {
    // Bit 13 is the sign: 0x2000 gives -8192 and 0x3FFF gives -1. The last word has its upper half
    // set and must read like the first.
    write_samples(1, {0x2000, 0x3FFF, 0x1FFF, 110, 0xFFFF2000});
    acqdma::set_adc_calib(1, TN_LOW, TN_DC, 1.5, 10);
    std::vector<int16_t> out(5);
    uint32_t n = 5;
    ASSERT_EQ(TN_SUCCESS, acq_GetDataRaw(TN_CH_2, 0, &n, out.data(), false));
    EXPECT_EQ((std::vector<int16_t>{-8192, -1, 8191, 110, -8192}), out);
    // (code - 10) * 49152 / 32768, truncated toward zero.
    ASSERT_EQ(TN_SUCCESS, acq_GetDataRaw(TN_CH_2, 0, &n, out.data(), true));
    // Halves show the truncation: (-1 - 10) * 1.5 = -16.5 becomes -16, and (8191 - 10) * 1.5 =
    // 12271.5 becomes 12271.
    EXPECT_EQ((std::vector<int16_t>{-12303, -16, 12271, 150, -12303}), out);
    // This board has no AC entries: the calibration query fails, nothing is written.
    power_mode_ch[1] = TN_AC;
    out.assign(5, 3);
    std::string err;
    // The flag asks for uncalibrated codes, yet the read still fails: the calibration entry is
    // looked up either way.
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [&] { return acq_GetDataRaw(TN_CH_2, 0, &n, out.data(), false); }));
    EXPECT_TRUE(has(err, "Get calibaration: 5")) << err;
    EXPECT_EQ(std::vector<int16_t>(5, 3), out);
}

// With gain 1.05 in the FPGA, uncorrected codes cannot be had; corrected ones can.
ACQ_BOARD_TEST(DataRaw, ChannelCorrectedInTheFpga) {
    // As 14-bit codes these are 256 and -256.
    write_samples(0, {0x0100, 0x3F00});
    acqdma::set_adc_calib(0, TN_LOW, TN_DC, 1.5, 10);  // not applied: the FPGA corrects
    is_calib_fpga_ch[0] = true;
    // 0x8666 is 34406, and 34406 / 32768 is about 1.05.
    set_reg(0, acqdma::kCalibGain[0], 0x8666);
    std::vector<int16_t> out(2, 7);
    uint32_t n = 2;
    std::string err;
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED,
              with_stderr(&err, [&] { return acq_GetDataRaw(TN_CH_1, 0, &n, out.data(), false); }));
    EXPECT_TRUE(has(err, "This mode is not supported. For this mode need reset calib to Zero in api.")) << err;
    EXPECT_EQ((std::vector<int16_t>{7, 7}), out);
    ASSERT_EQ(TN_SUCCESS, acq_GetDataRaw(TN_CH_1, 0, &n, out.data(), true));
    // Had the software entry been applied as well, the first code would be (256 - 10) * 1.5 = 369.
    // An unchanged 256 shows that the correction is not made twice.
    EXPECT_EQ((std::vector<int16_t>{256, -256}), out);
    std::vector<float> v(2);
    ASSERT_EQ(TN_SUCCESS, acq_GetDataV(TN_CH_1, 0, &n, v.data()));
    EXPECT_EQ(256.0f / 8192, v[0]);

    // An FPGA offset blocks uncorrected codes too; gain 1.0 and offset 0 let them through.
    set_reg(0, acqdma::kCalibGain[0], 0x8000);
    set_reg(0, acqdma::kCalibOffset[0], 0xFFFFFFF6);  // offset 10
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED,
              with_stderr(&err, [&] { return acq_GetDataRaw(TN_CH_1, 0, &n, out.data(), false); }));
    set_reg(0, acqdma::kCalibOffset[0], 0);
    ASSERT_EQ(TN_SUCCESS, acq_GetDataRaw(TN_CH_1, 0, &n, out.data(), false));
    EXPECT_EQ((std::vector<int16_t>{256, -256}), out);
}

// 14 bits, full scale 1.0: 0x2000 is -1 V, -20 V in the 1:20 range; the user offset
// comes after the range gain.
ACQ_BOARD_TEST(DataVolts, ScaledByRangeAndOffset) {
    write_samples(0, {0x2000, 0x1000, 0x0000, 0xFFFC1FFF});
    // The 1:20 range has its own calibration entry. Gain 1 and offset 0 there leave the range
    // factor as the only scaling in the TN_HIGH cases.
    acqdma::set_adc_calib(0, TN_HIGH, TN_DC, 1.0, 0);
    const struct {
        tn_pinState_t range;
        float offset;
        // These values are exact in binary floating point, so they can be compared for equality
        // without a tolerance.
        std::vector<float> expected;
    } cases[] = {
        {TN_LOW, 0.0f, {-1.0f, 0.5f, 0.0f, 8191.0f / 8192}},
        {TN_HIGH, 0.0f, {-20.0f, 10.0f, 0.0f, 8191.0f / 8192 * 20}},
        {TN_HIGH, 0.5f, {-19.5f, 10.5f, 0.5f, 8191.0f / 8192 * 20 + 0.5f}},
    };
    for (const auto& c : cases) {
        gain_ch[0] = c.range;
        ASSERT_EQ(TN_SUCCESS, acq_SetOffset(TN_CH_1, c.offset));
        std::vector<float> v(4);
        uint32_t n = 4;
        ASSERT_EQ(TN_SUCCESS, acq_GetDataV(TN_CH_1, 0, &n, v.data()));
        EXPECT_EQ(c.expected, v) << c.range << " " << c.offset;
        std::vector<double> d(4);
        ASSERT_EQ(TN_SUCCESS, acq_GetDataVEx(TN_CH_1, 0, &n, d.data(), false));
        // The double reader has to give the same numbers as the float reader, under the same range
        // and offset.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(static_cast<double>(c.expected[i]), d[i]);
    }
    // Volts are always calibrated: gain 1.5, offset 16 in the 1:1 range.
    gain_ch[0] = TN_LOW;
    // The last case left a user offset of 0.5 V, which would otherwise be added to the result
    // below.
    ASSERT_EQ(TN_SUCCESS, acq_SetOffset(TN_CH_1, 0.0f));
    acqdma::set_adc_calib(0, TN_LOW, TN_DC, 1.5, 16);
    std::vector<float> v(1);
    uint32_t n = 1;
    ASSERT_EQ(TN_SUCCESS, acq_GetDataV(TN_CH_1, 1, &n, v.data()));
    // Position 1 holds 0x1000, code 4096: (4096 - 16) * 1.5 = 6120.
    EXPECT_EQ(6120.0f / 8192, v[0]);
}

ACQ_BOARD_TEST(DataPos, RangesBetweenPositions) {
    write_samples(0, position_words());
    // Both ends are included, so 5..5 is one sample and 0..20 needs room for 21. An end before the
    // start goes round the memory: 16380..3 is 4 + 4 = 8 samples, and 100..99 is all 16384.
    // Positions are reduced first, making 16391..9 the same as 7..9. When the room is too small,
    // the count keeps the caller's value.
    const struct {
        uint32_t start, end, size;
        int status;
        uint32_t size_after;
    } cases[] = {
        {5, 5, 10, 0, 1},
        {0, 20, 10, TN_ERR_BUFFER_TOO_SMALL, 10},
        {0, 20, 21, 0, 21},
        {100, 99, 16383, TN_ERR_BUFFER_TOO_SMALL, 16383},
        {100, 99, 16384, 0, 16384},
        {16380, 3, 100, 0, 8},
        {16384 + 7, 9, 3, 0, 3},
    };
    for (const auto& c : cases) {
        std::vector<int16_t> raw(c.size, -3);
        std::vector<float> volts(c.size, -3.0f);
        uint32_t n = c.size;
        EXPECT_EQ(c.status, acq_GetDataPosRaw(TN_CH_1, c.start, c.end, raw.data(), &n)) << c.start << ".." << c.end;
        EXPECT_EQ(c.size_after, n);
        uint32_t m = c.size;
        EXPECT_EQ(c.status, acq_GetDataPosV(TN_CH_1, c.start, c.end, volts.data(), &m));
        EXPECT_EQ(c.size_after, m);
        for (uint32_t i = 0; i < c.size; ++i) {
            // On success only the first n elements may change. On failure the whole buffer must
            // keep its marks, so a partial copy is an error too.
            if (c.status == 0 && i < n) {
                EXPECT_EQ(code_at((c.start + i) % kMem), raw[i]) << c.start << "+" << i;
                EXPECT_EQ(static_cast<float>(code_at((c.start + i) % kMem)) / 8192, volts[i]);
            } else {
                EXPECT_EQ(-3, raw[i]) << "written " << c.start << "+" << i;
                EXPECT_EQ(-3.0f, volts[i]);
            }
        }
    }
}

ACQ_BOARD_TEST(DataPos, OldestAndLatestFollowTheWritePointer) {
    write_samples(0, position_words());
    // The register gives the position of the newest sample, so the oldest is the one after it, at
    // 11.
    set_reg(0, acqdma::kWritePointer, 10);
    std::vector<int16_t> raw(100);
    uint32_t n = 100;
    ASSERT_EQ(TN_SUCCESS, acq_GetLatestDataRaw(TN_CH_1, &n, raw.data()));
    // The latest 100 samples end at position 10 and begin at 10 - 99 = -89, which wraps to 16295.
    // Positions up to 16383 fill indexes 0 to 88, and position 0 follows at 89.
    EXPECT_EQ(code_at(16295), raw[0]);
    EXPECT_EQ(code_at(16383), raw[88]);
    EXPECT_EQ(code_at(0), raw[89]);
    EXPECT_EQ(code_at(10), raw[99]);
    std::vector<float> v(100);
    ASSERT_EQ(TN_SUCCESS, acq_GetLatestDataV(TN_CH_1, &n, v.data()));
    EXPECT_EQ(10.0f / 8192, v[99]);
    EXPECT_EQ(8103.0f / 8192, v[0]);  // word 16295 holds code 8103

    ASSERT_EQ(TN_SUCCESS, acq_GetOldestDataRaw(TN_CH_1, &n, raw.data()));
    EXPECT_EQ(code_at(11), raw[0]);
    EXPECT_EQ(code_at(110), raw[99]);
    ASSERT_EQ(TN_SUCCESS, acq_GetOldestDataV(TN_CH_1, &n, v.data()));
    EXPECT_EQ(11.0f / 8192, v[0]);

    // The whole memory ends at the write pointer; more is clamped.
    std::vector<int16_t> all(20000);
    // The count must be set again, since it still holds 100 from the earlier reads.
    n = 20000;
    ASSERT_EQ(TN_SUCCESS, acq_GetLatestDataRaw(TN_CH_1, &n, all.data()));
    EXPECT_EQ(kMem, n);
    EXPECT_EQ(code_at(11), all[0]);
    EXPECT_EQ(code_at(10), all[kMem - 1]);
}

ACQ_BOARD_TEST(DataErrors, ChannelMappingAndRange) {
    std::vector<int16_t> raw(4, 5);
    uint32_t n = 4;
    std::string err;
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED,
              with_stderr(&err, [&] { return acq_GetDataRaw(TN_CH_3, 0, &n, raw.data(), false); }));
    EXPECT_TRUE(has(err, "Channel is larger than allowed")) << err;
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED,
              with_stderr(&err, [&] { return acq_GetDataPosRaw(static_cast<tn_channel_t>(-1), 0, 1, raw.data(), &n); }));

    // A range value outside the two used elsewhere must be reported as an error and not read as
    // one of them.
    gain_ch[0] = static_cast<tn_pinState_t>(2);
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [&] { return acq_GetDataRaw(TN_CH_1, 0, &n, raw.data(), true); }));
    EXPECT_TRUE(has(err, "Unknown mode: 2")) << err;
    gain_ch[0] = TN_LOW;

    // Without the block there is no memory to read; the size is clamped all the same.
    acqdma::close_board();
    // cmn_Init alone succeeds but leaves the block unmapped, so the read below gets past the
    // initialisation and fails for want of memory.
    ASSERT_EQ(TN_SUCCESS, cmn_Init());
    n = 30000;
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, acq_GetDataRaw(TN_CH_1, 0, &n, raw.data(), false));
    // The count is clamped even though the read fails, so a caller must check the status before
    // trusting it. The four-element buffer stays untouched.
    EXPECT_EQ(kMem, n);
    EXPECT_EQ(std::vector<int16_t>(4, 5), raw);
}

ACQ_BOARD_TEST_4CH(DataRaw, BlockTwoChannels) {
    // Channels 3 and 2 get different codes, so a mix-up between the two would show. 0x2001 is 8193
    // - 16384 = -8191.
    write_samples(3, {0x0003, 0x2001});
    write_samples(2, {0x0002});
    std::vector<int16_t> raw(2);
    uint32_t n = 2;
    ASSERT_EQ(TN_SUCCESS, acq_GetDataRaw(TN_CH_4, 0, &n, raw.data(), false));
    EXPECT_EQ((std::vector<int16_t>{3, -8191}), raw);
    n = 1;
    ASSERT_EQ(TN_SUCCESS, acq_GetDataRaw(TN_CH_3, 0, &n, raw.data(), false));
    EXPECT_EQ(2, raw[0]);
}

}  // namespace
