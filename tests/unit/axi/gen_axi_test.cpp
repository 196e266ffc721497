// Generator DMA playback: windows, their registers, decimation, enable and the DAC
// codes in the window, on the simulated board.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "axi_manager.h"
#include "convert.h"
#include "gen_axi.h"
#include "genreg/genreg_fixture.h"

namespace {

using genreg::reg;
using genreg::set_reg;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

constexpr uint32_t R = 0x1000000;  // the default reserved region's start
// One past the region's last byte, 0x1800000.
constexpr uint32_t kRegionEnd = R + 0x800000;

// Register offsets of one output's playback, used as kAxi[out] with out 0 or 1. The start and end
// registers hold physical addresses, not sample counts.
struct AxiRegs {
    uint32_t enable, start, end, decimation;
};
constexpr AxiRegs kAxi[2] = {{0x104, 0x108, 0x10C, 0x130}, {0x114, 0x118, 0x11C, 0x134}};
constexpr tn_channel_t kOutputs[2] = {TN_CH_1, TN_CH_2};

// Reads the window back through the simulated physical memory instead of the driver's mapping, so
// a test sees what really landed there. Each 16-bit word is stored low byte first: bytes 0x00,
// 0x10 give 0x1000.
std::vector<uint16_t> window_words(uint32_t phys, size_t count) {
    const std::vector<uint8_t> b = boardsim::mem_read(phys, count * 2);
    std::vector<uint16_t> w(count);
    for (size_t i = 0; i < count; ++i) w[i] = static_cast<uint16_t>(b[2 * i] | (b[2 * i + 1] << 8));
    return w;
}

// Writes a marker value into the window, again past the driver. Words that still hold the marker
// after a call were not touched by it.
void fill_window(uint32_t phys, size_t count, uint16_t value) {
    std::vector<uint8_t> b(count * 2);
    for (size_t i = 0; i < count; ++i) {
        b[2 * i] = static_cast<uint8_t>(value);
        b[2 * i + 1] = static_cast<uint8_t>(value >> 8);
    }
    boardsim::mem_write(phys, b);
}

// Runs a call with standard error captured; returns its status and the text.
template <class F>
int with_stderr(std::string* err, F&& call) {
    // The call must sit between the capture and its read-back. The text replaces what err held, so
    // a test can reuse one string for several calls and see just the last one's output.
    CaptureStderr();
    const int status = call();
    *err = GetCapturedStderr();
    return status;
}

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// ---- Windows ------------------------------------------------------------------------

GEN_BOARD_TEST(GenAxi, ReserveSetsCountAndAddressRegisters) {
    for (int out = 0; out < 2; ++out) {
        // The windows start at R + 0x10000 and R + 0x20000, far enough apart not to touch.
        const uint32_t start = R + 0x10000 * (out + 1);
        ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(kOutputs[out], start, start + 0x80));
        EXPECT_NE(0u, asg_axi_mem_reserved_index[out]);
        // A sample takes two bytes, so 0x80 bytes hold 64 samples.
        EXPECT_EQ(64u, asg_axi_reserved_samples_count[out]);
        EXPECT_EQ(start, reg(kAxi[out].start));
        // The end register holds the address of the window's last 8-byte step, not the address
        // after it: start + 0x80 - 8 = start + 0x78.
        EXPECT_EQ(start + 0x78, reg(kAxi[out].end));
    }
    EXPECT_NE(asg_axi_mem_reserved_index[0], asg_axi_mem_reserved_index[1]);
}

// Each row is refused with the same status, so the message tells which check fired. None may leave
// a handle or touch the address registers. The first row shows that a window of exactly 8 bytes is
// already too short, and 0x88 fails because 136 is not a multiple of 128. The last row passes the
// shape checks and is turned down by the manager, whose failing call is quoted in the log.
GEN_BOARD_TEST(GenAxi, WindowShapeIsChecked) {
    const struct {
        const char* what;
        uint32_t start, end;
        const char* message;
    } cases[] = {
        {"8 bytes", R, R + 8, "The start address may be greater than the end address."},
        {"end before start", R + 0x1000, R, "The start address may be greater than the end address."},
        // start + 8 wraps at 32 bits to below the end.
        {"start near 2^32", 0xFFFFFFF8, 0x78, "The start address may be greater than the end address."},
        {"0x88 bytes", R, R + 0x88, "Memory size must be a multiple of 0x80."},
        {"beyond the region", kRegionEnd, kRegionEnd + 0x1000,
         "axi_reserveMemory(start, end - start, &index) returned \""},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [&] { return gen_axi_ReserveMemory(TN_CH_1, c.start, c.end); }))
            << c.what;
        EXPECT_TRUE(has(err, c.message)) << c.what << "\n" << err;
        EXPECT_EQ(0u, asg_axi_mem_reserved_index[0]) << c.what;
        EXPECT_EQ(0u, reg(kAxi[0].start)) << c.what;
        EXPECT_EQ(0u, reg(kAxi[0].end)) << c.what;
    }
}

// A refused re-reservation keeps the window the output had, with its registers.
GEN_BOARD_TEST(GenAxi, RefusedReservationKeepsThePreviousWindow) {
    ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_1, R, R + 0x1000));
    // The handle is compared after each refusal, because a release followed by a fresh reservation
    // would yield a different one.
    const uint64_t handle = asg_axi_mem_reserved_index[0];
    const struct {
        uint32_t start, end;
    } refused[] = {{R, R + 0x88}, {R, R + 8}, {kRegionEnd - 0x1000, kRegionEnd + 0x1000}, {R + 0x100, R + 0x1100}};
    // The refusals come from different depths: the first two from the shape checks, the third
    // because the window runs past the region's end, and the last because R + 0x100 is not page
    // aligned and cannot be mapped. Even that late failure must leave the old window alone.
    for (const auto& r : refused) {
        std::string err;
        EXPECT_NE(TN_SUCCESS, with_stderr(&err, [&] { return gen_axi_ReserveMemory(TN_CH_1, r.start, r.end); }));
        EXPECT_EQ(handle, asg_axi_mem_reserved_index[0]);
        // 0x1000 bytes at two bytes per sample.
        EXPECT_EQ(0x800u, asg_axi_reserved_samples_count[0]);
        EXPECT_EQ(R, reg(kAxi[0].start));
        EXPECT_EQ(R + 0xFF8, reg(kAxi[0].end));
    }
    // Filling the whole window shows that its mapping still works, not just that the handle and
    // registers were kept. A sample of 0.5 becomes 0.5 * 8192 = 0x1000.
    std::vector<float> samples(0x800, 0.5f);
    std::string err;
    EXPECT_EQ(TN_SUCCESS, with_stderr(&err, [&] { return gen_axi_WriteWaveform(TN_CH_1, samples.data(), 0x800); }));
    EXPECT_EQ("", err);
    EXPECT_EQ(std::vector<uint16_t>(0x800, 0x1000), window_words(R, 0x800));
}

// The output's own window does not block its replacement; the old one is given back.
GEN_BOARD_TEST(GenAxi, ReservationReplacesTheOutputsWindow) {
    ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_1, R, R + 0x1000));
    const uint64_t old = asg_axi_mem_reserved_index[0];
    // The same start with twice the length overlaps the window held by this output, so it succeeds
    // only if that window is left out of the overlap check.
    ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_1, R, R + 0x2000));
    EXPECT_NE(old, asg_axi_mem_reserved_index[0]);
    EXPECT_EQ(0x1000u, asg_axi_reserved_samples_count[0]);
    EXPECT_EQ(R + 0x1FF8, reg(kAxi[0].end));
    uint16_t* mapped = nullptr;
    uint32_t size = 0;
    // The old handle must no longer resolve, otherwise the replaced block would stay mapped with
    // no owner.
    EXPECT_EQ(-1, axi_getMapped(old, &mapped, &size));
}

GEN_BOARD_TEST(GenAxi, OutputsCannotShareMemory) {
    ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_1, R, R + 0x1000));
    std::string err;
    // The second window begins exactly where the first ends. Touching counts as overlapping, so
    // this is refused although no byte is shared.
    EXPECT_EQ(-1, with_stderr(&err, [&] { return gen_axi_ReserveMemory(TN_CH_2, R + 0x1000, R + 0x2000); }));
    EXPECT_TRUE(has(err, "Memory overlapped")) << err;
    EXPECT_EQ(0u, asg_axi_mem_reserved_index[1]);
    // Leaving the page at R + 0x1000 free between the two windows is enough.
    EXPECT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_2, R + 0x2000, R + 0x3000));
}

GEN_BOARD_TEST(GenAxi, ReleaseKeepsTheCount) {
    ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_2, R, R + 0x100));
    const uint64_t handle = asg_axi_mem_reserved_index[1];
    EXPECT_EQ(TN_SUCCESS, gen_axi_ReleaseMemory(TN_CH_2));
    EXPECT_EQ(0u, asg_axi_mem_reserved_index[1]);
    // The count, 0x100 / 2 = 128, outlives the window. Code that needs to know whether a window is
    // held must therefore test the index for 0, not the count.
    EXPECT_EQ(128u, asg_axi_reserved_samples_count[1]);
    uint16_t* mapped = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(-1, axi_getMapped(handle, &mapped, &size));
    EXPECT_EQ(TN_SUCCESS, gen_axi_ReleaseMemory(TN_CH_2));  // nothing held: still fine
    float s = 0.0f;
    std::string err;
    // One sample would fit the stale count of 128, so the refusal has to come from the missing
    // handle.
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [&] { return gen_axi_WriteWaveform(TN_CH_2, &s, 1); }));
    EXPECT_TRUE(has(err, "Memory not reserved.")) << err;
}

// Without the device tree the region cannot be found, so the manager's own open error is passed on
// to the caller and no handle is stored.
TEST(GenAxi, ManagerThatCannotOpenFailsTheReservation) {
    EXPECT_IN_CHILD({
        boardsim::BoardConfig cfg;
        cfg.devicetree = false;
        genreg::open_board(cfg);
        std::string err;
        EXPECT_EQ(TN_ERR_MEM_OPEN, with_stderr(&err, [] { return gen_axi_ReserveMemory(TN_CH_1, R, R + 0x80); }));
        EXPECT_TRUE(has(err, "axi_initManager() returned \"")) << err;
        EXPECT_EQ(0u, asg_axi_mem_reserved_index[0]);
        genreg::close_board();
    });
}

// ---- Channel and mapping checks ----------------------------------------------------------

GEN_BOARD_TEST(GenAxi, ChannelBeyondTheDacCount) {
    float s = 0;
    uint32_t v = 0;
    bool b = false;
    std::string err;
    // Each entry point checks the channel itself, so each is called here with a channel above the
    // two outputs. The capturing lambdas refer to the locals above, which must outlive the loop.
    const std::vector<std::function<int()>> ops = {
        [] { return gen_axi_ReserveMemory(TN_CH_3, R, R + 0x80); },
        [] { return gen_axi_ReleaseMemory(TN_CH_3); },
        [] { return gen_axi_SetDecimation(TN_CH_3, 2); },
        [&] { return gen_axi_GetDecimation(TN_CH_4, &v); },
        [] { return gen_axi_SetEnable(TN_CH_3, false); },
        [&] { return gen_axi_GetEnable(TN_CH_3, &b); },
        [&] { return gen_axi_WriteWaveform(TN_CH_3, &s, 1); },
    };
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, with_stderr(&err, ops[i])) << i;
        EXPECT_TRUE(has(err, "Channel is larger than allowed")) << i << "\n" << err;
    }
}

// On this board model even the first channel is beyond the DAC count, so the same check refuses
// it.
TEST(GenAxi, BoardWithoutDac) {
    EXPECT_IN_CHILD({
        genreg::open_board(genreg::model(8));
        std::string err;
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED,
                  with_stderr(&err, [] { return gen_axi_ReserveMemory(TN_CH_1, R, R + 0x80); }));
        EXPECT_TRUE(has(err, "Channel is larger than allowed")) << err;
        genreg::close_board();
    });
}

// Closing the board again leaves the generator block unmapped. The reservation must report that
// before it takes any memory, since it could not write the window's addresses to the registers;
// the index therefore stays 0.
TEST(GenAxi, ReservationNeedsTheGeneratorBlock) {
    EXPECT_IN_CHILD({
        genreg::open_board();
        genreg::close_board();
        EXPECT_EQ(TN_ERR_API_NOT_INIT, gen_axi_ReserveMemory(TN_CH_1, R, R + 0x80));
        EXPECT_EQ(0u, asg_axi_mem_reserved_index[0]);
    });
}

// ---- Decimation and enable -----------------------------------------------------------------

GEN_BOARD_TEST(GenAxi, DecimationRange) {
    for (int out = 0; out < 2; ++out) {
        // The value 7 is put straight into the register, so a refused call that wrote anything
        // would be seen.
        set_reg(kAxi[out].decimation, 7);
        // The values are 0, the first one too large for 16 bits, and what -1 becomes as an
        // unsigned argument. All are refused without any log text.
        for (uint32_t bad : {0u, 65536u, 0xFFFFFFFFu}) {
            std::string err;
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [&] { return gen_axi_SetDecimation(kOutputs[out], bad); }));
            EXPECT_EQ("", err);
            EXPECT_EQ(7u, reg(kAxi[out].decimation));
        }
        // 1 and 65535 are the two ends of the accepted range.
        for (uint32_t good : {1u, 65535u, 8u}) {
            ASSERT_EQ(TN_SUCCESS, gen_axi_SetDecimation(kOutputs[out], good));
            EXPECT_EQ(good, reg(kAxi[out].decimation));
            uint32_t v = 0;
            ASSERT_EQ(TN_SUCCESS, gen_axi_GetDecimation(kOutputs[out], &v));
            EXPECT_EQ(good, v);
        }
    }
}

// Enabling playback with no window is refused and the enable bit stays clear;
// disabling always works.
GEN_BOARD_TEST(GenAxi, EnableNeedsAWindow) {
    std::string err;
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [] { return gen_axi_SetEnable(TN_CH_1, true); }));
    EXPECT_TRUE(has(err, "Memory not reserved.")) << err;
    EXPECT_EQ(0u, reg(kAxi[0].enable));
    // Starts as true, so the getter has to write false for the check below to pass.
    bool on = true;
    ASSERT_EQ(TN_SUCCESS, gen_axi_GetEnable(TN_CH_1, &on));
    EXPECT_FALSE(on);
    // Set directly in the register, because the API would refuse to enable an output without a
    // window. The disable call then has a real bit to clear.
    set_reg(kAxi[1].enable, 1);
    EXPECT_EQ(TN_SUCCESS, gen_axi_SetEnable(TN_CH_2, false));
    EXPECT_EQ(0u, reg(kAxi[1].enable));

    ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_1, R, R + 0x80));
    EXPECT_EQ(TN_SUCCESS, with_stderr(&err, [] { return gen_axi_SetEnable(TN_CH_1, true); }));
    EXPECT_EQ("", err);
    EXPECT_EQ(1u, reg(kAxi[0].enable));
    ASSERT_EQ(TN_SUCCESS, gen_axi_GetEnable(TN_CH_1, &on));
    EXPECT_TRUE(on);
    // Enabling the first output must not touch the enable register of the second.
    EXPECT_EQ(0u, reg(kAxi[1].enable));
}

// Giving a window back switches that output's playback off, so no output is left
// enabled without a window; the other output plays on from its own.
GEN_BOARD_TEST(GenAxi, ReleaseSwitchesTheOutputsPlaybackOff) {
    // Both outputs hold windows and play, so each release can be checked for its effect on the
    // other one. The second output is released first, while the first must keep its enable bit and
    // its handle.
    ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_1, R, R + 0x100));
    ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_2, R + 0x1000, R + 0x1100));
    const uint64_t first = asg_axi_mem_reserved_index[0];
    ASSERT_EQ(TN_SUCCESS, gen_axi_SetEnable(TN_CH_1, true));
    ASSERT_EQ(TN_SUCCESS, gen_axi_SetEnable(TN_CH_2, true));

    EXPECT_EQ(TN_SUCCESS, gen_axi_ReleaseMemory(TN_CH_2));
    EXPECT_EQ(0u, reg(kAxi[1].enable));
    bool on = true;
    ASSERT_EQ(TN_SUCCESS, gen_axi_GetEnable(TN_CH_2, &on));
    EXPECT_FALSE(on);
    EXPECT_EQ(1u, reg(kAxi[0].enable));
    EXPECT_EQ(first, asg_axi_mem_reserved_index[0]);
    // The window registers keep the last window, as a release always left them.
    EXPECT_EQ(R + 0x1000, reg(kAxi[1].start));
    // Last 8-byte step of the released window: 0x1100 - 8 = 0x10F8.
    EXPECT_EQ(R + 0x10F8, reg(kAxi[1].end));

    EXPECT_EQ(TN_SUCCESS, gen_axi_ReleaseMemory(TN_CH_1));
    EXPECT_EQ(0u, reg(kAxi[0].enable));
    std::string err;
    // The start and end registers still hold addresses after a release, so the refusal must rest
    // on the handle and not on the registers.
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [] { return gen_axi_SetEnable(TN_CH_1, true); }));
    EXPECT_EQ(0u, reg(kAxi[0].enable));
}

// With the block unmapped (after release of the API) the window is still given back.
GEN_BOARD_TEST(GenAxi, ReleaseWhileTheBlockIsUnmappedGivesTheWindowBack) {
    ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_1, R, R + 0x100));
    ASSERT_EQ(TN_SUCCESS, gen_axi_SetEnable(TN_CH_1, true));
    const uint64_t handle = asg_axi_mem_reserved_index[0];
    // The registers can no longer be reached from here on, while the handle and the manager's
    // block still exist. Releasing must skip switching playback off and yet return the block.
    generate_Release();
    EXPECT_EQ(TN_SUCCESS, gen_axi_ReleaseMemory(TN_CH_1));
    EXPECT_EQ(0u, asg_axi_mem_reserved_index[0]);
    uint16_t* mapped = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(-1, axi_getMapped(handle, &mapped, &size));
    // The next reservation may take the same memory.
    ASSERT_EQ(TN_SUCCESS, generate_Init());
    // The other output takes the very same range, which would fail as overlapping had the block
    // been left behind.
    EXPECT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_2, R, R + 0x100));
}

// ---- Waveform into the window ----------------------------------------------------------------

GEN_BOARD_TEST(GenAxi, CountAgainstTheWindow) {
    // The number of samples may be below or equal to the window's 64, not above it. Too many is an
    // error and writes nothing; too few succeeds with a warning; an exact fit is silent.
    ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_1, R, R + 0x80));  // 64 samples
    fill_window(R, 64, 0xEEEE);
    std::vector<float> samples(100, 0.5f);
    std::string err;

    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [&] { return gen_axi_WriteWaveform(TN_CH_1, samples.data(), 100); }));
    EXPECT_TRUE(has(err, "[W] ")) << err;
    EXPECT_TRUE(has(err, "Input buffer size does not match memory size")) << err;
    EXPECT_TRUE(has(err, "The input buffer is larger than the reserved memory.")) << err;
    // The marker is intact in all 64 words: the count is checked before the first sample is
    // written, so there is no partly filled window.
    EXPECT_EQ(std::vector<uint16_t>(64, 0xEEEE), window_words(R, 64));

    // A negative count from the public layer arrives as a huge one.
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE,
              with_stderr(&err, [&] { return gen_axi_WriteWaveform(TN_CH_1, samples.data(), static_cast<uint32_t>(-1)); }));
    EXPECT_EQ(std::vector<uint16_t>(64, 0xEEEE), window_words(R, 64));

    EXPECT_EQ(TN_SUCCESS, with_stderr(&err, [&] { return gen_axi_WriteWaveform(TN_CH_1, samples.data(), 10); }));
    EXPECT_TRUE(has(err, "Input buffer size does not match memory size")) << err;
    EXPECT_FALSE(has(err, "[E]")) << err;
    // Ten samples replace the first ten words and the other 54 keep what they held. A short write
    // does not clear the rest, which would still be played.
    std::vector<uint16_t> expected(64, 0xEEEE);
    for (int i = 0; i < 10; ++i) expected[i] = 0x1000;
    EXPECT_EQ(expected, window_words(R, 64));

    EXPECT_EQ(TN_SUCCESS, with_stderr(&err, [&] { return gen_axi_WriteWaveform(TN_CH_1, samples.data(), 64); }));
    EXPECT_EQ("", err);
    EXPECT_EQ(std::vector<uint16_t>(64, 0x1000), window_words(R, 64));
}

GEN_BOARD_TEST(GenAxi, SamplesBecomeDacCodes) {
    // A code step is 1/8192, so 1/16384 lies exactly between codes 0 and 1.
    const float q = 1.0f / 16384;  // half a code
    std::vector<float> samples = {1.0f, -1.0f, 0.5f, -0.25f, 0.0f, q, -q, 1.0f / 8192, -1.0f / 8192,
                                  0.999f, -0.9999f};
    // Codes are 14-bit two's complement, sample * 8192 rounded with halves away from zero. -0.25
    // gives -2048, stored as 16384 - 2048 = 0x3800; half a code gives 1, and minus half gives -1,
    // stored as 0x3FFF. 1.0 would be 8192, one above the largest code, and is held at 0x1FFF,
    // while -1.0 fits exactly as 0x2000.
    const std::vector<uint16_t> codes = {0x1FFF, 0x2000, 0x1000, 0x3800, 0, 1, 0x3FFF, 1, 0x3FFF, 0x1FF8, 0x2001};
    for (int out = 0; out < 2; ++out) {
        const uint32_t start = R + 0x1000 * out;
        ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(kOutputs[out], start, start + 0x80));
        std::string err;
        ASSERT_EQ(TN_SUCCESS, with_stderr(&err, [&] {
                      return gen_axi_WriteWaveform(kOutputs[out], samples.data(), static_cast<uint32_t>(samples.size()));
                  }));
        EXPECT_EQ(codes, window_words(start, codes.size())) << "output " << out + 1;
    }
}

// The window writer computes its codes its own way for speed; they must equal the
// code rule of cmn_convertToCnt (full scale 1, gain 1, offset 0) for every sample,
// above all at and beside each half-code boundary where rounding decides.
GEN_BOARD_TEST(GenAxi, CodesEqualTheCodeRuleAtEveryRoundingBoundary) {
    std::vector<float> s;
    // Each of the 16384 codes contributes its exact value, the midpoint to the next code and the
    // nearest float on either side of that midpoint. A writer that rounds the wrong way, or loses
    // a bit of precision before rounding, differs at one of these.
    for (int i = -8192; i < 8192; ++i) {
        const float half = (static_cast<float>(i) + 0.5f) / 8192.0f;
        s.push_back(static_cast<float>(i) / 8192.0f);
        s.push_back(half);
        s.push_back(std::nextafter(half, 2.0f));
        s.push_back(std::nextafter(half, -2.0f));
    }
    // Adds both full-scale ends, both zeros, values far below one code and the largest float under
    // 1.
    s.insert(s.end(), {1.0f, -1.0f, 0.0f, -0.0f, 1e-30f, -1e-30f, std::nextafter(1.0f, 0.0f)});
    while (s.size() % 64 != 0) s.push_back(0.25f);
    const uint32_t n = static_cast<uint32_t>(s.size());
    // The padding above makes n a multiple of 64, so n * 2 bytes is a multiple of the required
    // 0x80. Here 65543 samples are padded to 65600, or 131200 bytes.
    ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_1, R, R + n * 2));
    ASSERT_EQ(TN_SUCCESS, gen_axi_WriteWaveform(TN_CH_1, s.data(), n));
    const std::vector<uint16_t> words = window_words(R, n);
    int wrong = 0;
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t expected = cmn_convertToCnt(s[k], 14, 1.0f, true, 1.0, 0);
        // Every mismatch is counted, but just the first five are printed, so a broken rule does
        // not flood the log with thousands of lines.
        if (words[k] != expected && wrong++ < 5) {
            ADD_FAILURE() << "sample " << s[k] << ": 0x" << std::hex << words[k] << ", rule gives 0x" << expected;
        }
    }
    EXPECT_EQ(0, wrong);
}

// Samples are checked while they are being converted, not in a pass beforehand. A bad one
// therefore leaves the codes before it in the window, and the caller must not take a failed call
// for an unchanged window.
GEN_BOARD_TEST(GenAxi, SampleOutsideTheFullScaleStopsTheWrite) {
    ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_1, R, R + 0x80));
    // NaN compares false with both limits, so a test of the form "below min or above max" would
    // let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float bad;
    } cases[] = {{1.01f}, {-1.5f}, {nan}, {std::numeric_limits<float>::infinity()}};
    for (const auto& c : cases) {
        // Refilled for each case, so codes written by the previous one cannot pass for this one's.
        fill_window(R, 64, 0xEEEE);
        std::vector<float> samples(64, -0.5f);
        samples[3] = c.bad;
        std::string err;
        EXPECT_EQ(TN_ERR_NOT_NORMALIZED, with_stderr(&err, [&] { return gen_axi_WriteWaveform(TN_CH_1, samples.data(), 64); }))
            << c.bad;
        EXPECT_TRUE(has(err, "The signal is greater than acceptable. Min -1.000000 Max 1.000000")) << err;
        std::vector<uint16_t> expected(64, 0xEEEE);
        // The three samples before the bad one are written: -0.5 * 8192 = -4096, stored as 16384 -
        // 4096 = 0x3000. The bad sample's own word and all after it keep the marker.
        for (int i = 0; i < 3; ++i) expected[i] = 0x3000;
        EXPECT_EQ(expected, window_words(R, 64)) << c.bad;
    }
}

// Output full scale 2 V: samples up to 2 pass the check but stay normalised codes.
TEST(GenAxi, OutputFullScaleOfTwoVolts) {
    // The limit follows the board, the code scale does not. 1.5 and 2.0 pass the check of 2 and
    // are both held at 0x1FFF, -2.0 at 0x2000. -2.5 then stops the write, so the fourth word keeps
    // the marker, and so does the fifth although 0.5 is a valid sample.
    EXPECT_IN_CHILD({
        genreg::open_board(genreg::model(20));
        ASSERT_EQ(TN_SUCCESS, gen_axi_ReserveMemory(TN_CH_2, R, R + 0x80));
        fill_window(R, 64, 0xEEEE);
        std::vector<float> samples = {1.5f, 2.0f, -2.0f, -2.5f, 0.5f};
        std::string err;
        EXPECT_EQ(TN_ERR_NOT_NORMALIZED, with_stderr(&err, [&] { return gen_axi_WriteWaveform(TN_CH_2, samples.data(), 5); }));
        EXPECT_TRUE(has(err, "The signal is greater than acceptable. Min -2.000000 Max 2.000000")) << err;
        EXPECT_EQ((std::vector<uint16_t>{0x1FFF, 0x1FFF, 0x2000, 0xEEEE, 0xEEEE}), window_words(R, 5));
        genreg::close_board();
    });
}

}  // namespace
