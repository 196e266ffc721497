// The waveform driver in this process: playback of a buffer on output 1 from the
// reserved memory, the size check against the region, its failure paths, and the
// eight N-side pins.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board.h"
#include "generator/gen_board.h"
#include "hk_regs.h"
#include "sim_calib_image.h"
#include "tn_api.h"
#include "wave_driver.h"

// The enable step cannot fail once the reservation before it succeeded (same gate,
// same channel check, a window held); the test program's link routes the driver's call
// through here (-Wl,--wrap) so that its failure path can be run.
namespace {
// Each failure case sets this before it plays, and the wrapper below reads it on every call. The
// other tests leave it alone, so their calls reach the real function.
bool g_refuse_axi_enable = false;
}  // namespace

// With --wrap, the linker sends undefined references to tn_GenAxiSetEnable to the __wrap_ symbol
// and resolves __real_ to the function itself. Both need C linkage, since a mangled name would not
// match.
extern "C" int __real_tn_GenAxiSetEnable(tn_channel_t channel, bool state);
extern "C" int __wrap_tn_GenAxiSetEnable(tn_channel_t channel, bool state) {
    // Returns before the real function runs, so a refused call leaves the enable register as it
    // was. The refusal ignores `channel` and `state`: a call to disable is refused too.
    if (g_refuse_axi_enable) return TN_ERR_OUT_OF_RANGE;
    return __real_tn_GenAxiSetEnable(channel, state);
}

namespace {

using gentest::code14;

// The driver prints this address in hex without a prefix, so the output expected in
// PlaysOneBurstFromTheWindow has to change along with it.
constexpr uint32_t kDmaStart = 0x1000000;

// Takes the configuration by value because it fills in the calibration image itself; a `user_zone`
// set by the caller is overwritten.
void lay(boardsim::BoardConfig cfg, bool calibrated = true) {
    // Uncalibrated: a universal header claiming more items than a record may hold,
    // which the store cannot load.
    cfg.user_zone = calibrated ? boardsim::calib::default_image(cfg.model)
                               : boardsim::calib::universal_image(6, 0, {}, 600);
    boardsim::make_board(cfg);
}

// A malloc'd buffer, as the driver takes ownership of it.
float* buffer_of(const std::vector<float>& v) {
    // The extra byte keeps the request above zero for an empty vector, as malloc(0) may return
    // null.
    float* p = static_cast<float*>(std::malloc(v.size() * sizeof(float) + 1));
    for (size_t k = 0; k < v.size(); k++) p[k] = v[k];
    return p;
}

std::vector<float> ramp(uint32_t n) {
    std::vector<float> s(n);
    // The cast to int comes before the subtraction, which would wrap in unsigned arithmetic.
    // Values stay within -0.999 to 0.999: k = 0 gives -0.999, k = 1 gives -0.908, and k = 22 gives
    // 2002 % 1999 = 3, so -0.996. As 1999 is prime, no value repeats within 1999 samples, and a
    // shifted or swapped sample shows up.
    for (uint32_t k = 0; k < n; k++) s[k] = static_cast<float>(int(k * 91 % 1999) - 999) / 1000.0f;
    return s;
}

struct Played {
    bool failed;
    std::string out;
    std::string err;
};

// Both captures start before the driver runs and both are collected afterwards, as googletest
// allows one capture per stream at a time. The buffer is not freed here, since the driver owns it.
// The two decimations are separate so that a failure case can pass a bad one while the size
// calculation still gets a valid one.
Played play(const std::vector<float>& samples, unsigned decimation, unsigned size_decimation) {
    Played r{};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.failed = genSignal(buffer_of(samples), static_cast<unsigned>(samples.size()), decimation, size_decimation);
    r.err = testing::internal::GetCapturedStderr();
    r.out = testing::internal::GetCapturedStdout();
    return r;
}

Played play(const std::vector<float>& samples, unsigned decimation) { return play(samples, decimation, decimation); }

// `samples` must hold at least `count` values. Each code takes two bytes, low byte first. The read
// goes 0x80 bytes past the window, so the region must be that much larger, and those bytes must
// still be zero from a freshly laid board.
void expect_window(const std::vector<float>& samples, uint32_t count) {
    const std::vector<uint8_t> bytes = boardsim::mem_read(kDmaStart, 2 * count + 0x80);
    for (uint32_t k = 0; k < count; k++) ASSERT_EQ(code14(samples[k]), bytes[2 * k] | (bytes[2 * k + 1] << 8)) << k;
    for (uint32_t k = 2 * count; k < bytes.size(); k++) ASSERT_EQ(0, bytes[k]) << k;  // nothing past the window
}

// 1024 samples of two bytes make 2048 bytes, printed as Size 800 in hex. The end register is
// expected 8 bytes before the end of the window, at 0x10007F8.
TEST(WaveDriver, PlaysOneBurstFromTheWindow) {
    EXPECT_IN_CHILD({
        lay({.model = 0});
        const std::vector<float> samples = ramp(1024);
        const Played r = play(samples, 1);
        EXPECT_FALSE(r.failed) << r.err;
        EXPECT_EQ("", r.err);
        EXPECT_EQ("Buffer size: 2048\nMinimum size: 4096\nReserved memory for OUT1 Start: 1000000 Size: 800 End: 1000800\n",
                  r.out);
        expect_window(samples, 1024);
        EXPECT_EQ(1u, gentest::reg(gentest::kAxiEnable[0]));
        EXPECT_EQ(kDmaStart + 2048 - 8, gentest::reg(gentest::kAxiEnd[0]));
        EXPECT_EQ(1u, gentest::reg(gentest::kBurstCycles[0]));
        EXPECT_EQ(0, tn_IsApiInit());  // released again
    });
}

// The 4096-byte region holds the first 2048 of the 4096 samples, and the end register follows the
// reduced size. The codes are compared here directly because expect_window would read 0x80 bytes
// beyond this region.
TEST(WaveDriver, SizeAboveTheRegionIsReduced) {
    EXPECT_IN_CHILD({
        lay({.model = 0, .dma_size = 0x1000});
        const std::vector<float> samples = ramp(4096);  // 8192 bytes
        const Played r = play(samples, 1);
        EXPECT_FALSE(r.failed) << r.err;
        EXPECT_NE(std::string::npos,
                  r.out.find("Buffer size: 8192\nMinimum size: 8192\nBuffer size is too large, reducing to available "
                             "memory size\nBuffer size reduced to 4096\n"))
            << r.out;
        EXPECT_EQ(kDmaStart + 4096 - 8, gentest::reg(gentest::kAxiEnd[0]));
        const std::vector<uint8_t> bytes = boardsim::mem_read(kDmaStart, 4096);
        for (uint32_t k = 0; k < 2048; k++) ASSERT_EQ(code14(samples[k]), bytes[2 * k] | (bytes[2 * k + 1] << 8)) << k;
    });
}

// Samples beyond the output's range are clipped to it before the write, so the whole
// waveform plays: expected codes from the clipped value, which the writer then maps
// onto the codes as any sample in range.
struct ClipCase {
    const char* name;
    int model;
    // The test compares this with the API's answer before it plays, so a wrong row fails there and
    // not as a puzzling code mismatch.
    float full_scale;  // of output 1 on that model
};

class WaveDriverClip : public testing::TestWithParam<ClipCase> {};

// The values in `beyond` land at samples 3, 103 and so on up to 703. At full scale 0.5 all eight
// are clipped, and so are the ramp's own samples past 0.5; at 1.0, 0.75 and -0.6 pass unchanged;
// at 2.0, only 2.5, 1e30 and the infinities are clipped.
TEST_P(WaveDriverClip, WholeWaveformPlaysWithSamplesClippedToTheRange) {
    const ClipCase cc = GetParam();
    EXPECT_IN_CHILD({
        lay({.model = cc.model});
        ASSERT_EQ(cc.full_scale, tn_HPGetFastDACOutFullScaleOrDefault(0));
        std::vector<float> samples = ramp(1024);
        const float beyond[] = {1.5f, -2.0f, 0.75f, -0.6f, 2.5f, INFINITY, -INFINITY, 1e30f};
        for (size_t i = 0; i < std::size(beyond); i++) samples[3 + 100 * i] = beyond[i];
        const Played r = play(samples, 1);
        EXPECT_FALSE(r.failed) << r.err;
        EXPECT_EQ("", r.err);
        for (float& x : samples) x = std::clamp(x, -cc.full_scale, cc.full_scale);
        expect_window(samples, 1024);
        EXPECT_EQ(1u, gentest::reg(gentest::kAxiEnable[0]));
    });
}

INSTANTIATE_TEST_SUITE_P(FullScales, WaveDriverClip,
                         testing::Values(ClipCase{"Half", 3, 0.5f}, ClipCase{"One", 0, 1.0f},
                                         ClipCase{"Two", 14, 2.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The 0xAA fill shows that not even the 700 good samples before the NaN are written. Sample 800 is
// merely out of range, and the exact match on the error text proves it adds no message.
TEST(WaveDriver, NaNSamplePlaysNothing) {
    EXPECT_IN_CHILD({
        lay({.model = 0});
        boardsim::mem_write(kDmaStart, std::vector<uint8_t>(2048, 0xAA));  // an earlier upload's codes
        std::vector<float> samples = ramp(1024);
        samples[700] = NAN;
        samples[800] = 1.5f;
        const Played r = play(samples, 1);
        EXPECT_TRUE(r.failed);
        EXPECT_EQ("Error sample 700 is not a number, nothing played on OUT1\n", r.err);
        const std::vector<uint8_t> window = boardsim::mem_read(kDmaStart, 2048);
        EXPECT_EQ(std::vector<uint8_t>(2048, 0xAA), window);
        EXPECT_EQ(0u, gentest::reg(gentest::kAxiEnable[0]));
        EXPECT_NE(0u, gentest::reg(gentest::kConfig) & GEN_CFG_SET_OUTPUT_TO_0);  // output 1 held at 0
        EXPECT_EQ(0, tn_IsApiInit());
    });
}

struct FailureCase {
    const char* name;
    boardsim::BoardConfig board;
    bool calibrated;
    uint32_t samples;
    const char* message;
    // Goes to the driver as the playback decimation only; the size calculation always gets 1 in
    // these cases.
    unsigned decimation = 1;
    bool refuse_enable = false;
};

class WaveDriverFailure : public testing::TestWithParam<FailureCase> {};

// The window must still be zero over the full length of the samples, even in EnableRefused, where
// the reservation has already succeeded.
TEST_P(WaveDriverFailure, ReportsAndPlaysNothing) {
    const FailureCase fc = GetParam();
    EXPECT_IN_CHILD({
        lay(fc.board, fc.calibrated);
        g_refuse_axi_enable = fc.refuse_enable;
        const Played r = play(ramp(fc.samples), fc.decimation, 1);
        EXPECT_TRUE(r.failed);
        EXPECT_NE(std::string::npos, r.err.find(fc.message)) << r.err;
        EXPECT_EQ(0u, gentest::reg(gentest::kAxiEnable[0]));
        EXPECT_EQ(std::vector<uint8_t>(2 * fc.samples, 0), boardsim::mem_read(kDmaStart, 2 * fc.samples));
        EXPECT_EQ(0, tn_IsApiInit());
    });
}

// 100 samples make 200 bytes (0xC8), which lies between 0x80 and 0x100. That row and NoFastDac
// expect the same message, so only the case name tells them apart in a report.
INSTANTIATE_TEST_SUITE_P(
    Paths, WaveDriverFailure,
    testing::Values(FailureCase{"WindowNotMultipleOf0x80", {.model = 0}, true, 100,
                                "Error setting address for DMG mode for OUT1\n"},
                    FailureCase{"NoReservedRegion", {.model = 0, .devicetree = false}, true, 1024, "Error get memory!\n"},
                    FailureCase{"InitFails", {.model = 0}, false, 1024, "Tn api init failed!\n"},
                    FailureCase{"NoFastDac", {.model = 8}, true, 1024, "Error setting address for DMG mode for OUT1\n"},
                    FailureCase{"DecimationRefused", {.model = 0}, true, 1024,
                                "Error setting decimation for generator OUT1\n", 0},
                    FailureCase{"EnableRefused", {.model = 0}, true, 1024, "Error enable axi mode for OUT1\n", 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The register starts at 0xFE, the complement of the value set, so all eight pins have to change:
// merely setting bits would leave 0xFF, and merely clearing them 0x00.
TEST(WaveDriver, SetGpioDrivesTheEightNPins) {
    EXPECT_IN_CHILD({
        lay({.model = 0});
        boardsim::reg_write(0, hk_reg::OUTPUT_N, 0xFE);
        testing::internal::CaptureStdout();
        EXPECT_EQ(0, setGPIO(0x01));
        EXPECT_EQ("setting GPIO...\nPIN0 := 1\nPIN1 := 0\nPIN2 := 0\nPIN3 := 0\nPIN4 := 0\nPIN5 := 0\nPIN6 := 0\nPIN7 := 0\n",
                  testing::internal::GetCapturedStdout());
        EXPECT_EQ(0xFFu, boardsim::reg_read(0, hk_reg::DIRECTION_N) & 0xFF);
        EXPECT_EQ(0x01u, boardsim::reg_read(0, hk_reg::OUTPUT_N) & 0xFF);
        EXPECT_EQ(0, tn_IsApiInit());
    });
    // On an uncalibrated board the API does not start, so the call returns -1 and the output
    // register keeps its 0 although all eight pins were asked for.
    EXPECT_IN_CHILD({
        lay({.model = 0}, false);
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, setGPIO(0xFF));
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Tarnvale API init failed!\n"));
        EXPECT_EQ(0u, boardsim::reg_read(0, hk_reg::OUTPUT_N));
    });
}

}  // namespace
