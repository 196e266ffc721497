// The size-by-value (NP) readers of the public interface beside their pointer twins: an
// on-chip reader answers exactly as its twin given the same bit pattern as its count
// (a negative size clamps to the whole memory); a DMA reader, which does not clamp,
// refuses a negative size and otherwise answers as its twin.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <vector>

#include "acq_axi.h"
#include "acqdma/acqdma_fixture.h"

namespace {

using acqdma::R;

constexpr uint32_t kMem = 16384;
constexpr uint32_t kRing = 64;
constexpr size_t kRoom = 20002;  // more than any read here delivers
constexpr int16_t kRawMark = 0x5555;
constexpr float kVoltMark = 9.0f;

// The caller's arrays, both kinds, filled with a mark.
struct Out {
    std::vector<int16_t> raw = std::vector<int16_t>(kRoom, kRawMark);
    std::vector<float> volts = std::vector<float>(kRoom, kVoltMark);
};

struct NpCase {
    const char* name;
    bool dma;
    uint32_t span;  // samples a positional reader needs room for (0: any count reads)
    std::function<int(Out&, int)> np;
    std::function<int(Out&, uint32_t*)> twin;
};

constexpr tn_channel_t kCh = TN_CH_2;
constexpr uint32_t kPos = 16300;              // reads wrap at the memory's end
constexpr uint32_t kStart = 16380, kEnd = 4;  // a span of 9 samples across the end
constexpr uint32_t kSpan = 9;

const NpCase kCases[] = {
    {"DataRaw", false, 0, [](Out& o, int s) { return tn_AcqGetDataRawNP(kCh, kPos, o.raw.data(), s); },
     [](Out& o, uint32_t* n) { return tn_AcqGetDataRaw(kCh, kPos, n, o.raw.data()); }},
    {"DataRawWithCalib", false, 0, [](Out& o, int s) { return tn_AcqGetDataRawWithCalibNP(kCh, kPos, o.raw.data(), s); },
     [](Out& o, uint32_t* n) { return tn_AcqGetDataRawWithCalib(kCh, kPos, n, o.raw.data()); }},
    {"DataPosRaw", false, kSpan,
     [](Out& o, int s) { return tn_AcqGetDataPosRawNP(kCh, kStart, kEnd, o.raw.data(), s); },
     [](Out& o, uint32_t* n) { return tn_AcqGetDataPosRaw(kCh, kStart, kEnd, o.raw.data(), n); }},
    {"DataPosV", false, kSpan, [](Out& o, int s) { return tn_AcqGetDataPosVNP(kCh, kStart, kEnd, o.volts.data(), s); },
     [](Out& o, uint32_t* n) { return tn_AcqGetDataPosV(kCh, kStart, kEnd, o.volts.data(), n); }},
    {"OldestDataRaw", false, 0, [](Out& o, int s) { return tn_AcqGetOldestDataRawNP(kCh, o.raw.data(), s); },
     [](Out& o, uint32_t* n) { return tn_AcqGetOldestDataRaw(kCh, n, o.raw.data()); }},
    {"LatestDataRaw", false, 0, [](Out& o, int s) { return tn_AcqGetLatestDataRawNP(kCh, o.raw.data(), s); },
     [](Out& o, uint32_t* n) { return tn_AcqGetLatestDataRaw(kCh, n, o.raw.data()); }},
    {"DataV", false, 0, [](Out& o, int s) { return tn_AcqGetDataVNP(kCh, kPos, o.volts.data(), s); },
     [](Out& o, uint32_t* n) { return tn_AcqGetDataV(kCh, kPos, n, o.volts.data()); }},
    {"OldestDataV", false, 0, [](Out& o, int s) { return tn_AcqGetOldestDataVNP(kCh, o.volts.data(), s); },
     [](Out& o, uint32_t* n) { return tn_AcqGetOldestDataV(kCh, n, o.volts.data()); }},
    {"LatestDataV", false, 0, [](Out& o, int s) { return tn_AcqGetLatestDataVNP(kCh, o.volts.data(), s); },
     [](Out& o, uint32_t* n) { return tn_AcqGetLatestDataV(kCh, n, o.volts.data()); }},
    {"AxiDataRaw", true, 0, [](Out& o, int s) { return tn_AcqAxiGetDataRawNP(kCh, 5, o.raw.data(), s); },
     [](Out& o, uint32_t* n) { return tn_AcqAxiGetDataRaw(kCh, 5, n, o.raw.data()); }},
    {"AxiDataV", true, 0, [](Out& o, int s) { return tn_AcqAxiGetDataVNP(kCh, 5, o.volts.data(), s); },
     [](Out& o, uint32_t* n) { return tn_AcqAxiGetDataV(kCh, 5, n, o.volts.data()); }},
};

// Distinct signed codes in every word of the on-chip memory, and in the DMA ring.
uint32_t word_at(uint32_t k) { return (k * 37u + 11u) & 0x3FFF; }
int16_t code_at(uint32_t k) {  // the 14-bit two's complement code of word k
    const uint32_t w = word_at(k);
    return static_cast<int16_t>(w & 0x2000 ? static_cast<int32_t>(w) - 0x4000 : static_cast<int32_t>(w));
}

void lay_samples() {
    std::vector<uint32_t> words(kMem);
    for (uint32_t k = 0; k < kMem; ++k) words[k] = word_at(k);
    acqdma::write_samples(kCh, words);
    acqdma::set_reg(kCh, 0x118, 1000);  // the second channel's write pointer
    std::vector<uint16_t> ring(kRing);
    for (uint32_t k = 0; k < kRing; ++k) ring[k] = static_cast<uint16_t>((k * 301u + 7u) & 0x3FFF);
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(kCh, R, kRing));
    acqdma::write_ring(R, ring);
    ASSERT_EQ(TN_SUCCESS, acq_axi_Enable(kCh, true));
}

}  // namespace

ACQ_BOARD_TEST(AcqPublicReaders, SizeByValueAnswersAsThePointerTwin) {
    acqdma::set_adc_calib(kCh, TN_LOW, TN_DC, 1.25, -20);  // calibrated reads differ from raw
    lay_samples();
    if (::testing::Test::HasFatalFailure()) return;
    const int sizes[] = {-1, -2, INT_MIN, 0, 3, 9, 100, 16384, 20000};
    for (const NpCase& c : kCases) {
        for (const int size : sizes) {
            SCOPED_TRACE(::testing::Message() << c.name << " size " << size);
            Out by_value;
            const int status = c.np(by_value, size);
            if (c.dma && size < 0) {
                EXPECT_EQ(TN_ERR_INVALID_PARAM, status);
                EXPECT_EQ(std::vector<int16_t>(kRoom, kRawMark), by_value.raw);
                EXPECT_EQ(std::vector<float>(kRoom, kVoltMark), by_value.volts);
                continue;
            }
            uint32_t n = static_cast<uint32_t>(size);
            EXPECT_EQ(n < c.span ? TN_ERR_BUFFER_TOO_SMALL : TN_SUCCESS, status);
            Out by_pointer;
            EXPECT_EQ(c.twin(by_pointer, &n), status);
            EXPECT_EQ(by_pointer.raw, by_value.raw);
            EXPECT_EQ(by_pointer.volts, by_value.volts);
        }
    }
}

// The clamp seen from outside: a length above the memory, or a negative one, delivers
// the whole memory and writes nothing past it.
ACQ_BOARD_TEST(AcqPublicReaders, OnChipSizeByValueClampsToTheMemory) {
    lay_samples();
    if (::testing::Test::HasFatalFailure()) return;
    for (const int size : {20000, -1}) {
        Out o;
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetDataRawNP(kCh, 0, o.raw.data(), size)) << size;
        EXPECT_EQ(code_at(0), o.raw[0]) << size;
        EXPECT_EQ(code_at(kMem - 1), o.raw[kMem - 1]) << size;
        EXPECT_EQ(kRawMark, o.raw[kMem]) << size;
    }
}
