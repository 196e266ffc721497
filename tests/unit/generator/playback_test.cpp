// The road of one waveform upload on output 1, through the public functions: the
// defaults, a DMA window, decimation, DMA on, calibrated origin, one burst of one pass,
// the samples as codes, output on, one trigger. Every register of the block, every
// code of the window and both sample memories are checked afterwards.

#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "board.h"
#include "gen_board.h"
#include "tn_api.h"

namespace {

using namespace gentest;

constexpr uint32_t kWindowStart = 0x1000000;  // first page of the reserved region
constexpr uint32_t kWindowSamples = 1024;
constexpr uint32_t kWindowEnd = kWindowStart + 2 * kWindowSamples;
constexpr uint32_t kDecimation = 64;  // 1953125 samples/s: one pass is 524.288 us

std::vector<float> upload_samples() {
    std::vector<float> s(kWindowSamples);
    for (uint32_t k = 0; k < kWindowSamples; k++) s[k] = static_cast<float>(int(k * 37 % 2001) - 1000) / 1000.0f;
    s[0] = 1.0f;    // 0x1FFF
    s[1] = -1.0f;   // 0x2000
    s[2] = 0.5f;    // 0x1000
    s[3] = -0.25f;  // 0x3800
    return s;
}

uint32_t scale_offset(uint32_t scale, int32_t offset) {
    return (scale & 0x3FFF) | ((static_cast<uint32_t>(offset) & 0x3FFF) << 16);
}

TEST(GenPlayback, UploadRoadOnOutputOne) {
    EXPECT_IN_CHILD({
        map_generator(0);
        double gain1 = 0, gain2 = 0;
        int offset1 = 0, offset2 = 0;
        ASSERT_EQ(0, tn_CalibGetFastDACCalibValue(TN_CH_1_CALIB, TN_GAIN_1X_CALIB, &gain1, &offset1));
        ASSERT_EQ(0, tn_CalibGetFastDACCalibValue(TN_CH_2_CALIB, TN_GAIN_1X_CALIB, &gain2, &offset2));
        std::vector<float> samples = upload_samples();

        ASSERT_EQ(TN_SUCCESS, tn_GenReset());
        ASSERT_EQ(TN_SUCCESS, tn_GenAxiReserveMemory(TN_CH_1, kWindowStart, kWindowEnd));
        ASSERT_EQ(TN_SUCCESS, tn_GenAxiSetDecimationFactor(TN_CH_1, kDecimation));
        ASSERT_EQ(TN_SUCCESS, tn_GenAxiSetEnable(TN_CH_1, true));
        ASSERT_EQ(TN_SUCCESS, tn_GenSetAmplitudeAndOffsetOrigin(TN_CH_1));
        ASSERT_EQ(TN_SUCCESS, tn_GenMode(TN_CH_1, TN_GEN_MODE_BURST));
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstCount(TN_CH_1, 1));
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstRepetitions(TN_CH_1, 1));
        ASSERT_EQ(TN_SUCCESS, tn_GenBurstPeriod(TN_CH_1, 100));
        ASSERT_EQ(TN_SUCCESS, tn_GenAxiWriteWaveform(TN_CH_1, samples.data(), int(kWindowSamples)));
        ASSERT_EQ(TN_SUCCESS, tn_GenOutEnable(TN_CH_1));
        ASSERT_EQ(TN_SUCCESS, tn_GenTriggerOnly(TN_CH_1));

        uint32_t period = 0;
        ASSERT_EQ(TN_SUCCESS, tn_GenGetBurstPeriod(TN_CH_1, &period));
        EXPECT_EQ(524u, period);  // raised to one pass through the window

        // Every register word of the block; words not listed hold 0.
        const std::map<uint32_t, uint32_t> expected = {
            // Output 1: selector internal, wrap bit, output on. Output 2: the same, forced to 0.
            {kConfig, 0x00910011},
            {kAmpScale[0], scale_offset(static_cast<uint32_t>(gain1 * 8192.0), offset1)},
            {kWrap[0], 0x3FFFFFFF},
            {kStep[0], 0x218D},
            {kStepLower[0], 0xEF416BDA},
            {kBurstCycles[0], 1},
            {kBurstReps[0], 0},
            {kBurstDelay[0], 0},
            // Output 2 keeps its defaults: 80 % of full scale, calibrated zero offset.
            {kAmpScale[1], scale_offset(code14(static_cast<float>(0.8f * gain2)), offset2)},
            {kWrap[1], 0x3FFFFFFF},
            {kStep[1], 0x218D},
            {kStepLower[1], 0xEF416BDA},
            {kAxiEnable[0], 1},
            {kAxiStart[0], kWindowStart},
            {kAxiEnd[0], kWindowEnd - 8},
            {kAxiDecimation[0], kDecimation},
        };
        const std::vector<uint32_t> words = block_words();
        for (uint32_t offset = 0; offset < DATA_OFFSET_CHA; offset += 4) {
            const auto it = expected.find(offset);
            const uint32_t want = it == expected.end() ? 0 : it->second;
            EXPECT_EQ(want, words[offset / 4]) << std::hex << "register 0x" << offset;
        }

        // The window: one 14-bit code per sample, little endian; nothing after it.
        const std::vector<uint8_t> window = boardsim::mem_read(kWindowStart, 2 * kWindowSamples + 0x80);
        for (uint32_t k = 0; k < kWindowSamples; k++) {
            const uint32_t word = window[2 * k] | (window[2 * k + 1] << 8);
            ASSERT_EQ(code14(samples[k]), word) << k;
        }
        EXPECT_EQ(0x1FFFu, window[0] | (window[1] << 8));
        EXPECT_EQ(0x3800u, window[6] | (window[7] << 8));
        for (uint32_t k = 2 * kWindowSamples; k < window.size(); k++) ASSERT_EQ(0, window[k]) << k;

        // Both sample memories hold the default sine.
        const std::vector<uint32_t> mem1(words.begin() + DATA_OFFSET_CHA / 4,
                                         words.begin() + DATA_OFFSET_CHA / 4 + kSamples);
        const std::vector<uint32_t> mem2(words.begin() + DATA_OFFSET_CHB / 4,
                                         words.begin() + DATA_OFFSET_CHB / 4 + kSamples);
        EXPECT_EQ(mem1, mem2);
        for (uint32_t k = 0; k < kSamples; k++) {
            const float v = static_cast<float>(std::sin(static_cast<double>(k) * 6.283185307179586 / 16384));
            ASSERT_EQ(code14(std::roundf(8192.0f * v) / 8192.0), mem1[k]) << k;
        }
    });
}

}  // namespace
