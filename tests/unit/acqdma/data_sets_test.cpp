// Readers into buffer sets: the index rule with offsets, the calibration flags, all
// channels of the board, clamping; calibrated raw codes beyond the int16 range, through
// every raw reader; and the per-sample arithmetic of unsigned converters, which no
// board profile has.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "acq_control.h"
#include "acq_data.h"
#include "acq_data_convert.h"
#include "acqdma/acqdma_fixture.h"

namespace {

using acqdma::has;
using acqdma::set_reg;
using acqdma::with_stderr;
using acqdma::write_samples;

constexpr uint32_t kMem = 16384;

// Channel c's word k holds code (k + 1000 c) & 0x1FFF: positive, and different per channel.
std::vector<uint32_t> words_of(int c) {
    std::vector<uint32_t> w(kMem);
    for (uint32_t k = 0; k < kMem; ++k) w[k] = (k + 1000u * c) & 0x1FFF;
    return w;
}
int16_t code_of(int c, uint32_t pos) { return static_cast<int16_t>((pos % kMem + 1000u * c) & 0x1FFF); }

struct SetDeleter {
    void operator()(buffers_t* set) const {
        tn_deleteBuffer(set);
        std::free(set);
    }
};
using Set = std::unique_ptr<buffers_t, SetDeleter>;
Set make_set(uint8_t channels, uint32_t size) { return Set(tn_createBuffer(channels, size, true, true, true)); }

ACQ_BOARD_TEST(DataSet, SampleAtPosPlusKLandsAtKModuloTheSize) {
    write_samples(0, words_of(0));
    const struct {
        uint32_t pos;
        int32_t offset;
    } cases[] = {{100, 0}, {100, -10}, {5, 37}, {16380, 0}, {2000, -2500}, {0, -7}};
    for (const auto& c : cases) {
        Set set = make_set(1, 1000);
        ASSERT_NE(nullptr, set);
        uint32_t n = 1000;
        ASSERT_EQ(TN_SUCCESS, acq_GetDataInBuffer(TN_CH_1, c.pos, &n, c.offset, set.get())) << c.offset;
        for (uint32_t i = 0; i < 1000; ++i) {
            const int64_t k = int64_t{c.offset} + i;  // sample pos + k
            const uint32_t index = static_cast<uint32_t>(((k % 1000) + 1000) % 1000);
            const uint32_t position = static_cast<uint32_t>((int64_t{c.pos} + k + 4 * int64_t{kMem}) % kMem);
            ASSERT_EQ(code_of(0, position), set->raw[0][index]) << c.pos << " " << c.offset << " " << i;
            ASSERT_EQ(static_cast<float>(code_of(0, position)) / 8192, set->volts_float[0][index]);
            ASSERT_EQ(static_cast<double>(set->volts_float[0][index]), set->volts_double[0][index]);
        }
    }
    // The first sample of an offset of -10 (position 90) is at index 990.
    Set set = make_set(1, 1000);
    uint32_t n = 1000;
    ASSERT_EQ(TN_SUCCESS, acq_GetDataInBuffer(TN_CH_1, 100, &n, -10, set.get()));
    EXPECT_EQ(code_of(0, 90), set->raw[0][990]);
    EXPECT_EQ(code_of(0, 100), set->raw[0][0]);
}

ACQ_BOARD_TEST(DataSet, FlagsChooseCalibratedOrRawCodes) {
    write_samples(0, {110, 0x2000});
    acqdma::set_adc_calib(0, TN_LOW, TN_DC, 1.5, 10);
    const struct {
        bool raw, volts;
        int16_t code0;
        float volt0;
    } cases[] = {
        {true, true, 150, 150.0f / 8192},
        {false, true, 110, 150.0f / 8192},
        {true, false, 150, 110.0f / 8192},
        {false, false, 110, 110.0f / 8192},
    };
    for (const auto& c : cases) {
        Set set = make_set(1, 2);
        set->calibrate_raw = c.raw;
        set->calibrate_volts = c.volts;
        uint32_t n = 2;
        ASSERT_EQ(TN_SUCCESS, acq_GetDataInBuffer(TN_CH_1, 0, &n, 0, set.get()));
        EXPECT_EQ(c.code0, set->raw[0][0]) << c.raw << c.volts;
        EXPECT_EQ(c.volt0, set->volts_float[0][0]) << c.raw << c.volts;
        EXPECT_EQ(c.raw ? -12303 : -8192, set->raw[0][1]);
    }
}

ACQ_BOARD_TEST(DataSet, FpgaCorrectedChannelRefusesOnlyRequestedRawCodes) {
    write_samples(0, {0x0100});
    is_calib_fpga_ch[0] = true;
    set_reg(0, acqdma::kCalibGain[0], 0x8666);  // 1.05
    Set set = make_set(1, 1);
    set->calibrate_raw = false;
    set->raw[0][0] = 77;
    uint32_t n = 1;
    std::string err;
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED,
              with_stderr(&err, [&] { return acq_GetDataInBuffer(TN_CH_1, 0, &n, 0, set.get()); }));
    EXPECT_TRUE(has(err, "This mode is not supported. For this mode need reset calib to Zero in api.")) << err;
    EXPECT_EQ(77, set->raw[0][0]);
    // Without a raw array, only calibrated volts are asked for.
    std::free(set->raw[0]);
    set->raw[0] = nullptr;
    ASSERT_EQ(TN_SUCCESS, acq_GetDataInBuffer(TN_CH_1, 0, &n, 0, set.get()));
    EXPECT_EQ(256.0f / 8192, set->volts_float[0][0]);
}

ACQ_BOARD_TEST_4CH(DataSet, EveryChannelOfTheBoardAndTheClampedSize) {
    for (int c = 0; c < 4; ++c) write_samples(c, words_of(c));
    Set set = make_set(4, 20000);
    ASSERT_NE(nullptr, set);
    ASSERT_EQ(TN_SUCCESS, acq_GetData(16000, set.get()));
    EXPECT_EQ(kMem, set->size);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(code_of(c, 16000), set->raw[c][0]) << c;
        EXPECT_EQ(code_of(c, 16000 + 16383), set->raw[c][16383]) << c;
    }
    // Channels without arrays are skipped.
    Set two = make_set(2, 8);
    ASSERT_EQ(TN_SUCCESS, acq_GetData(0, two.get()));
    EXPECT_EQ(code_of(1, 7), two->raw[1][7]);

    // With a correction: the caller's size is clamped to the set, the offset applies to
    // every channel.
    Set small = make_set(4, 100);
    uint32_t n = 5000;
    ASSERT_EQ(TN_SUCCESS, acq_GetDataWithCorrection(50, &n, -20, small.get()));
    EXPECT_EQ(100u, n);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(code_of(c, 30), small->raw[c][80]) << c;
        EXPECT_EQ(code_of(c, 50), small->raw[c][0]) << c;
        EXPECT_EQ(code_of(c, 129), small->raw[c][79]) << c;
    }
}

// Block 2 unmapped: channels 0 and 1 are filled, channel 2 fails and stops the read.
ACQ_BOARD_TEST_FULL(DataSet, FirstFailingChannelEndsTheRead, 10, 0x800000, 2) {
    for (int c = 0; c < 2; ++c) write_samples(c, words_of(c));
    Set set = make_set(4, 4);
    for (int c = 0; c < 4; ++c) set->raw[c][0] = -9;
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, acq_GetData(0, set.get()));
    EXPECT_EQ(code_of(0, 0), set->raw[0][0]);
    EXPECT_EQ(code_of(1, 0), set->raw[1][0]);
    EXPECT_EQ(-9, set->raw[2][0]);
    EXPECT_EQ(-9, set->raw[3][0]);
}

ACQ_BOARD_TEST(DataSet, ASetWithoutRoomTakesNothing) {
    Set set = make_set(1, 4);
    set->size = 0;
    uint32_t n = 5;
    EXPECT_EQ(TN_ERR_BUFFER_TOO_SMALL, acq_GetDataInBuffer(TN_CH_1, 0, &n, 3, set.get()));
    n = 0;
    EXPECT_EQ(TN_SUCCESS, acq_GetDataInBuffer(TN_CH_1, 0, &n, 3, set.get()));
    EXPECT_EQ(TN_SUCCESS, acq_GetData(0, set.get()));
}

// ---- Calibrated codes beyond the int16 range -----------------------------------------

// A sample word of input 1 and the calibrated raw code every reader hands out for it.
struct CalibratedRow {
    int32_t code;
    int16_t calibrated;
};

// Through the calibrated raw reader, its by-value form and a buffer set with calibrated
// raw codes; the uncalibrated reader keeps the plain codes.
void expect_calibrated_raw(uint8_t bits, double gain, int32_t offset, const std::vector<CalibratedRow>& rows) {
    SCOPED_TRACE(testing::Message() << "gain " << gain << ", offset " << offset);
    const uint32_t mask = (1u << bits) - 1;
    std::vector<uint32_t> words;
    std::vector<int16_t> plain, want;
    for (const CalibratedRow& r : rows) {
        words.push_back(static_cast<uint32_t>(r.code) & mask);
        plain.push_back(static_cast<int16_t>(r.code));
        want.push_back(r.calibrated);
    }
    write_samples(0, words);
    acqdma::set_adc_calib(0, TN_LOW, TN_DC, gain, offset);
    const auto count = static_cast<uint32_t>(rows.size());
    std::vector<int16_t> out(count, 7);
    uint32_t n = count;
    ASSERT_EQ(TN_SUCCESS, tn_AcqGetDataRawWithCalib(TN_CH_1, 0, &n, out.data()));
    EXPECT_EQ(want, out);
    out.assign(count, 7);
    ASSERT_EQ(TN_SUCCESS, tn_AcqGetDataRawWithCalibNP(TN_CH_1, 0, out.data(), static_cast<int>(count)));
    EXPECT_EQ(want, out);
    Set set = make_set(2, count);
    set->calibrate_raw = true;
    n = count;
    ASSERT_EQ(TN_SUCCESS, tn_AcqGetDataWithCorrection(0, &n, 0, set.get()));
    EXPECT_EQ(want, std::vector<int16_t>(set->raw[0], set->raw[0] + count));
    set->calibrate_raw = false;
    ASSERT_EQ(TN_SUCCESS, tn_AcqGetDataWithCorrection(0, &n, 0, set.get()));
    EXPECT_EQ(plain, std::vector<int16_t>(set->raw[0], set->raw[0] + count));
    out.assign(count, 7);
    ASSERT_EQ(TN_SUCCESS, tn_AcqGetDataRaw(TN_CH_1, 0, &n, out.data()));
    EXPECT_EQ(plain, out);
}

// 16 bits: gain 1.05 (34406 / 32768) takes the ends of the range past int16, and so
// does an offset at gain 1; such results stay at the nearest end, never change sign.
void expect_saturated_on_16_bits(double full_scale) {
    expect_calibrated_raw(16, 1.05, 0,
                          {{31300, 32767}, {32767, 32767}, {31208, 32767}, {31207, 32766}, {1000, 1049},
                           {0, 0}, {-1000, -1049}, {-31208, -32768}, {-31209, -32768}, {-32768, -32768}});
    expect_calibrated_raw(16, 1.0, -50,
                          {{32767, 32767}, {32718, 32767}, {32716, 32766}, {-32768, -32718}});
    // The volts were right before and stay so: 32864 / 32768 of the full scale.
    write_samples(0, {31300});
    acqdma::set_adc_calib(0, TN_LOW, TN_DC, 1.05, 0);
    Set set = make_set(2, 1);
    uint32_t n = 1;
    ASSERT_EQ(TN_SUCCESS, tn_AcqGetDataWithCorrection(0, &n, 0, set.get()));
    EXPECT_NEAR(32864.0 / 32768 * full_scale, set->volts_float[0][0], 1e-6);
}

// LUMO_M03: full scale 0.5 V; LUMO_M26: 1.0 V.
ACQ_BOARD_TEST_FULL(CalibratedRaw, SaturatesOnTheQuorraBoard, 3, 0x800000, -1) { expect_saturated_on_16_bits(0.5); }
ACQ_BOARD_TEST_FULL(CalibratedRaw, SaturatesOnLumoM26, 26, 0x800000, -1) { expect_saturated_on_16_bits(1.0); }

// 14 bits: every calibrated code fits and is what it always was.
ACQ_BOARD_TEST(CalibratedRaw, FourteenBitCodesAreUnchanged) {
    expect_calibrated_raw(14, 1.05, 0, {{8191, 8600}, {-8192, -8601}, {1000, 1049}, {-1, -1}});
    expect_calibrated_raw(14, 1.0, -50, {{8191, 8241}, {-8192, -8142}});
}

// ---- Unsigned converters ---------------------------------------------------------------

TEST(SampleArithmetic, SignedAndUnsignedCodesAndVolts) {
    const acq_calib_triple_t id = ACQ_CALIB_IDENTITY;
    const acq_calib_triple_t cal = {3, 2, 5};
    EXPECT_EQ(0x3FFFu, acq_codeMask(14));
    EXPECT_EQ(0xFFFFu, acq_codeMask(16));
    EXPECT_EQ(16383, acq_calibratedCode(0x3FFF, 14, false, id));
    EXPECT_EQ(-1, acq_calibratedCode(0x3FFF, 14, true, id));
    EXPECT_EQ(-8192, acq_calibratedCode(0x2000, 14, true, id));
    EXPECT_EQ(142, acq_calibratedCode(100, 14, false, cal));  // (100 - 5) * 3 / 2
    EXPECT_EQ(-9, acq_calibratedCode(0x3FFF, 14, true, cal));  // (-1 - 5) * 3 / 2
    EXPECT_EQ(0.5f, acq_codeToVolts(0x2000, 14, 1.0f, false, id));
    EXPECT_EQ(-1.0f, acq_codeToVolts(0x2000, 14, 1.0f, true, id));
    EXPECT_EQ(16383.0f / 16384 * 2, acq_codeToVolts(0x3FFF, 14, 2.0f, false, id));
    EXPECT_EQ(142.0f / 4096, acq_codeToVolts(100, 12, 1.0f, false, cal));
    // Stored into int16 elements, results beyond the range saturate; the rest are kept.
    EXPECT_EQ(32767, acq_toInt16(32767));
    EXPECT_EQ(32767, acq_toInt16(32768));
    EXPECT_EQ(32767, acq_toInt16(40000));
    EXPECT_EQ(-32768, acq_toInt16(-32768));
    EXPECT_EQ(-32768, acq_toInt16(-32769));
    EXPECT_EQ(-32768, acq_toInt16(INT32_MIN));
    EXPECT_EQ(-1, acq_toInt16(-1));
}

}  // namespace
