// DMA ring readers: raw codes, volts and spans, wrapping at the ring end, never
// outside the ring or its mapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "acq_axi.h"
#include "acq_control.h"
#include "acqdma/acqdma_fixture.h"

namespace {

using acqdma::has;
using acqdma::R;
using acqdma::with_stderr;
using acqdma::write_ring;

// Places a ring of n samples at `at`, fills it with `words` and switches DMA on.
void ring_on(tn_channel_t ch, uint32_t at, uint32_t n, const std::vector<uint16_t>& words) {
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(ch, at, n));
    write_ring(at, words);
    ASSERT_EQ(TN_SUCCESS, acq_axi_Enable(ch, true));
}

// Ring word k holds k + 1 (never 0); the words past the ring hold a marker.
constexpr uint16_t kOutside = 0x1555;
std::vector<uint16_t> counting_ring(uint32_t n) {
    std::vector<uint16_t> w(n + 64, kOutside);
    for (uint32_t k = 0; k < n; ++k) w[k] = static_cast<uint16_t>(k + 1);
    return w;
}

ACQ_BOARD_TEST(AxiRaw, CodesAreMaskedAndSignExtended) {
    ring_on(TN_CH_1, R, 8, {0x3FFF, 0x2000, 0x1FFF, 0x0000, 0xC001, 0xFFFF, 0x4005, 0x0001});
    std::vector<int16_t> out(8, 99);
    uint32_t n = 8;
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetDataRaw(TN_CH_1, 0, &n, out.data()));
    EXPECT_EQ((std::vector<int16_t>{-1, -8192, 8191, 0, 1, -1, 5, 1}), out);
    EXPECT_EQ(8u, n);
}

ACQ_BOARD_TEST(AxiRaw, ReadsWrapAtTheRingEndWhateverThePosition) {
    constexpr uint32_t kN = 24;
    ring_on(TN_CH_2, R + 0x2000, kN, counting_ring(kN));
    const struct {
        uint32_t pos, size;
    } cases[] = {{0, 24}, {20, 10}, {23, 1}, {24 * 5 + 3, 4}, {0xFFFFFFF0u, 40}, {0xFFFFFFFFu, 3}, {7, 60}};
    for (const auto& c : cases) {
        std::vector<int16_t> out(c.size + 2, -7);
        uint32_t n = c.size;
        ASSERT_EQ(TN_SUCCESS, acq_axi_GetDataRaw(TN_CH_2, c.pos, &n, out.data())) << c.pos;
        EXPECT_EQ(c.size, n);
        // Ring positions follow on from pos mod n; nothing comes from outside the ring.
        for (uint32_t k = 0; k < c.size; ++k) {
            const uint32_t expected = (c.pos % kN + k) % kN + 1;
            EXPECT_EQ(static_cast<int16_t>(expected), out[k]) << c.pos << " +" << k;
        }
        EXPECT_EQ(-7, out[c.size]) << "wrote past size";
    }
}

ACQ_BOARD_TEST(AxiRaw, MissingEmptyOrOutgrownRingsAreRefused) {
    std::vector<int16_t> out(16, 42);
    uint32_t n = 16;
    std::string err;
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [&] { return acq_axi_GetDataRaw(TN_CH_1, 0, &n, out.data()); }));
    EXPECT_TRUE(has(err, "Buffer for channel 1 not mapped")) << err;

    // Placed longer after switching on: the mapping held only the first ring, so DMA
    // went off with it.
    ring_on(TN_CH_1, R, 16, counting_ring(16));
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_1, R, 4096));
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [&] { return acq_axi_GetDataRaw(TN_CH_1, 4000, &n, out.data()); }));
    EXPECT_TRUE(has(err, "Buffer for channel 1 not mapped")) << err;
    std::vector<float> volts(16, 42.0f);
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [&] { return acq_axi_GetDataV(TN_CH_1, 0, &n, volts.data()); }));
    std::vector<std::span<int16_t>> spans;
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [&] { return acq_axi_GetDataRawDirect(TN_CH_1, 0, 16, &spans); }));
    EXPECT_EQ(std::vector<int16_t>(16, 42), out);
    EXPECT_EQ(std::vector<float>(16, 42.0f), volts);

    // Switched on again, the longer ring is mapped and read.
    ASSERT_EQ(TN_SUCCESS, acq_axi_Enable(TN_CH_1, true));
    EXPECT_EQ(TN_SUCCESS, acq_axi_GetDataRaw(TN_CH_1, 4090, &n, out.data()));

    // An empty ring on a mapped channel.
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_1, R, 0));
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, acq_axi_GetDataRaw(TN_CH_1, 0, &n, out.data()));
}

// 14 bits, full scale 1.0: a code is 1/8192 V; the 1:20 range multiplies by 20.
ACQ_BOARD_TEST(AxiVolts, CalibratedScaledAndOffset) {
    ring_on(TN_CH_1, R, 8, {0x2000, 0x1000, 0x0000, 0x3FFF, 0x1FFF, 0x0800, 0x3000, 0x0001});
    std::vector<float> v(8);
    uint32_t n = 8;
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetDataV(TN_CH_1, 0, &n, v.data()));
    EXPECT_EQ((std::vector<float>{-1.0f, 0.5f, 0.0f, -1.0f / 8192, 8191.0f / 8192, 0.25f, -0.5f, 1.0f / 8192}), v);

    gain_ch[0] = TN_HIGH;
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetOffset(TN_CH_1, 0.5f));
    n = 3;
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetDataV(TN_CH_1, 0, &n, v.data()));
    EXPECT_EQ(-19.5f, v[0]);
    EXPECT_EQ(10.5f, v[1]);
    EXPECT_EQ(0.5f, v[2]);

    // The 1:20 entry of the record: (code - 16) * 1.5.
    acqdma::set_adc_calib(0, TN_HIGH, TN_DC, 1.5, 16);
    std::vector<double> d(2);
    n = 2;
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetDataVEx(TN_CH_1, 1, &n, d.data(), false));
    EXPECT_EQ(0.5 + (4096 - 16) * 1.5 / 8192 * 20, d[0]);
    EXPECT_EQ(0.5 + (0 - 16) * 1.5 / 8192 * 20, d[1]);

    // The FPGA corrects the channel: the record is not applied again.
    is_calib_fpga_ch[0] = true;
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetDataVEx(TN_CH_1, 1, &n, d.data(), false));
    EXPECT_EQ(10.5, d[0]);
    EXPECT_EQ(0.5, d[1]);
}

ACQ_BOARD_TEST(AxiVolts, UnknownRangeIsRefused) {
    ring_on(TN_CH_1, R, 8, counting_ring(8));
    gain_ch[0] = static_cast<tn_pinState_t>(2);
    std::vector<float> v(8, 3.0f);
    uint32_t n = 8;
    std::string err;
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [&] { return acq_axi_GetDataV(TN_CH_1, 0, &n, v.data()); }));
    // The range gain is asked before the calibration and refuses this range silently.
    EXPECT_EQ("", err);
    EXPECT_EQ(std::vector<float>(8, 3.0f), v);
}

ACQ_BOARD_TEST(AxiSpans, OnePiecePerPassOverTheRingEnd) {
    constexpr uint32_t kN = 1024;
    ring_on(TN_CH_1, R, kN, counting_ring(kN));
    const int16_t* ring = reinterpret_cast<const int16_t*>(osc_axi_GetDataBufferCh(TN_CH_1));
    ASSERT_NE(nullptr, ring);
    const struct {
        uint32_t pos, size;
        std::vector<std::pair<uint32_t, size_t>> pieces;  // (ring position, length)
    } cases[] = {
        {1000, 100, {{1000, 24}, {0, 76}}},
        {0, 1024, {{0, 1024}}},
        {5, 10, {{5, 10}}},
        {1024 * 3 + 1000, 3000, {{1000, 24}, {0, 1024}, {0, 1024}, {0, 928}}},
        {7, 0, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::span<int16_t>> spans(3);  // cleared by the reader
        ASSERT_EQ(TN_SUCCESS, acq_axi_GetDataRawDirect(TN_CH_1, c.pos, c.size, &spans)) << c.pos;
        ASSERT_EQ(c.pieces.size(), spans.size()) << c.pos;
        for (size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(ring + c.pieces[i].first, spans[i].data()) << c.pos << " piece " << i;
            EXPECT_EQ(c.pieces[i].second, spans[i].size()) << c.pos << " piece " << i;
        }
    }
    // Straight into the ring: the codes as they are now.
    std::vector<std::span<int16_t>> spans;
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetDataRawDirect(TN_CH_1, 1023, 2, &spans));
    write_ring(R, {0xFFFF});
    ASSERT_EQ(2u, spans.size());
    EXPECT_EQ(1024, spans[0][0]);
    EXPECT_EQ(-1, spans[1][0]);
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, acq_axi_GetDataRawDirect(TN_CH_1, 0, 1, nullptr));
}

}  // namespace
