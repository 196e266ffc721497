// The waveform driver in this process: playback of a buffer on output 1 from the
// reserved memory, the size check against the region, its failure paths, and the
// eight N-side pins.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board.h"
#include "generator/gen_board.h"
#include "hk_regs.h"
#include "sim_calib_image.h"
#include "tn_api.h"
#include "wave_driver.h"

namespace {

using gentest::code14;

constexpr uint32_t kDmaStart = 0x1000000;

void lay(boardsim::BoardConfig cfg, bool calibrated = true) {
    // Uncalibrated: a universal header claiming more items than a record may hold,
    // which the store cannot load.
    cfg.user_zone = calibrated ? boardsim::calib::default_image(cfg.model)
                               : boardsim::calib::universal_image(6, 0, {}, 600);
    boardsim::make_board(cfg);
}

// A malloc'd buffer, as the driver takes ownership of it.
float* buffer_of(const std::vector<float>& v) {
    float* p = static_cast<float*>(std::malloc(v.size() * sizeof(float) + 1));
    for (size_t k = 0; k < v.size(); k++) p[k] = v[k];
    return p;
}

std::vector<float> ramp(uint32_t n) {
    std::vector<float> s(n);
    for (uint32_t k = 0; k < n; k++) s[k] = static_cast<float>(int(k * 91 % 1999) - 999) / 1000.0f;
    return s;
}

struct Played {
    bool failed;
    std::string out;
    std::string err;
};

Played play(const std::vector<float>& samples, unsigned decimation) {
    Played r{};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.failed = genSignal(buffer_of(samples), static_cast<unsigned>(samples.size()), decimation, decimation);
    r.err = testing::internal::GetCapturedStderr();
    r.out = testing::internal::GetCapturedStdout();
    return r;
}

void expect_window(const std::vector<float>& samples, uint32_t count) {
    const std::vector<uint8_t> bytes = boardsim::mem_read(kDmaStart, 2 * count + 0x80);
    for (uint32_t k = 0; k < count; k++) ASSERT_EQ(code14(samples[k]), bytes[2 * k] | (bytes[2 * k + 1] << 8)) << k;
    for (uint32_t k = 2 * count; k < bytes.size(); k++) ASSERT_EQ(0, bytes[k]) << k;  // nothing past the window
}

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

struct FailureCase {
    const char* name;
    boardsim::BoardConfig board;
    bool calibrated;
    uint32_t samples;
    const char* message;
};

class WaveDriverFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(WaveDriverFailure, ReportsAndPlaysNothing) {
    const FailureCase fc = GetParam();
    EXPECT_IN_CHILD({
        lay(fc.board, fc.calibrated);
        const Played r = play(ramp(fc.samples), 1);
        EXPECT_TRUE(r.failed);
        EXPECT_NE(std::string::npos, r.err.find(fc.message)) << r.err;
        EXPECT_EQ(0u, gentest::reg(gentest::kAxiEnable[0]));
        EXPECT_EQ(0, tn_IsApiInit());
    });
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WaveDriverFailure,
    testing::Values(FailureCase{"WindowNotMultipleOf0x80", {.model = 0}, true, 100,
                                "Error setting address for DMG mode for OUT1\n"},
                    FailureCase{"NoReservedRegion", {.model = 0, .devicetree = false}, true, 1024, "Error get memory!\n"},
                    FailureCase{"InitFails", {.model = 0}, false, 1024, "Tn api init failed!\n"},
                    FailureCase{"NoFastDac", {.model = 8}, true, 1024, "Error setting address for DMG mode for OUT1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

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
    EXPECT_IN_CHILD({
        lay({.model = 0}, false);
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, setGPIO(0xFF));
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Tarnvale API init failed!\n"));
        EXPECT_EQ(0u, boardsim::reg_read(0, hk_reg::OUTPUT_N));
    });
}

}  // namespace
