// Readers into buffer sets: the index rule with offsets, the calibration flags, all
// channels of the board, clamping; and the per-sample arithmetic of unsigned
// converters, which no board profile has.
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
    EXPECT_EQ(-25536, acq_low16(40000));
    EXPECT_EQ(-1, acq_low16(0xFFFF));
}

}  // namespace
