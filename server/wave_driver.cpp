#include "wave_driver.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "tn_api.h"

namespace {

constexpr tn_channel_t kOutput = TN_CH_1;
constexpr double kPageSize = 4096.0;
constexpr int kBurstCount = 1;
constexpr int kBurstRepetitions = 1;
constexpr uint32_t kBurstPeriod = 100;  // raised by the burst logic to one pass

// The samples that will be written, made playable as a whole: the DMA writer stops at
// the first sample outside its range, and the output would then play the rest of the
// window from the previous upload. Every sample beyond the range is clipped to it, as
// the DAC holds its limit; a NaN has no level to hold, so then nothing is played. Only
// samples that change are stored, so pages of the buffer nobody wrote stay untouched.
// False when a sample is a NaN.
bool make_playable(float* samples, uint32_t count) {
    float upper = 0;
    bool is_signed = false;
    // Without the profile there is no range to clip to; the writer refuses the window.
    if (tn_HPGetFastDACOutFullScale(static_cast<uint32_t>(kOutput), &upper) != 0 ||
        tn_HPGetFastDACIsSigned(&is_signed) != 0) {
        upper = std::numeric_limits<float>::infinity();
        is_signed = true;
    }
    const float lower = is_signed ? -upper : 0.0f;
    for (uint32_t k = 0; k < count; k++) {
        const float x = samples[k];
        if (std::isnan(x)) {
            std::fprintf(stderr, "Error sample %u is not a number, nothing played on OUT1\n", k);
            return false;
        }
        if (x > upper) samples[k] = upper;
        if (x < lower) samples[k] = lower;
    }
    return true;
}

// The playback after tn_Init: true on failure.
bool play(float* samples, unsigned count, unsigned decimation, unsigned size_decimation) {
    tn_GenReset();

    uint32_t start = 0;
    uint32_t region = 0;
    if (tn_AcqAxiGetMemoryRegion(&start, &region) != TN_SUCCESS) {
        std::fprintf(stderr, "Error get memory!\n");
        return true;
    }

    // 64-bit byte count: count * 2 must not wrap for the largest counts.
    uint64_t size = uint64_t{count} * 2;
    // Whole pages times the size decimation, in single precision: beyond 2^24 the byte
    // count and the product keep 24 significant bits (a last partial page can drop
    // out), and that minimum is the one printed and compared with the region; beyond
    // 32 bits it is larger than any region.
    const float pages = std::ceil(static_cast<float>(size) / static_cast<float>(kPageSize));
    const float minimum = pages * static_cast<float>(kPageSize) * static_cast<float>(size_decimation);
    const bool too_large = !(minimum < 4294967296.0f) || static_cast<double>(minimum) > static_cast<double>(region);
    std::printf("Buffer size: %d\n", static_cast<int>(static_cast<uint32_t>(size)));
    const uint32_t shown_minimum = minimum < 4294967296.0f ? static_cast<uint32_t>(minimum) : UINT32_MAX;
    std::printf("Minimum size: %d\n", static_cast<int>(shown_minimum));
    if (too_large) {
        std::printf("Buffer size is too large, reducing to available memory size\n");
        // size_decimation is at least 1 here: a minimum above the region is not 0.
        const uint64_t reduced = region / size_decimation;
        if (reduced < size) size = reduced;
        std::printf("Buffer size reduced to %d\n", static_cast<int>(static_cast<uint32_t>(size)));
    }
    // A window that does not fit the 32-bit address space cannot be reserved; the
    // generator refuses an empty window.
    const uint64_t end64 = uint64_t{start} + size;
    const uint32_t end = end64 > UINT32_MAX ? start : static_cast<uint32_t>(end64);
    std::printf("Reserved memory for OUT1 Start: %x Size: %x End: %x\n", start, static_cast<uint32_t>(size),
                static_cast<uint32_t>(end64));
    // size never exceeds count * 2 nor the region, so this fits an int and the buffer.
    const uint32_t written = static_cast<uint32_t>(size / 2);
    if (!make_playable(samples, written)) return true;

    if (tn_GenAxiReserveMemory(kOutput, start, end) != TN_SUCCESS) {
        std::fprintf(stderr, "Error setting address for DMG mode for OUT1\n");
        return true;
    }
    if (tn_GenAxiSetDecimationFactor(kOutput, decimation) != TN_SUCCESS) {
        std::fprintf(stderr, "Error setting decimation for generator OUT1\n");
        return true;
    }
    if (tn_GenAxiSetEnable(kOutput, true) != TN_SUCCESS) {
        std::fprintf(stderr, "Error enable axi mode for OUT1\n");
        return true;
    }

    // Results ignored: a failing step leaves the output as the API left it.
    tn_GenSetAmplitudeAndOffsetOrigin(kOutput);
    tn_GenMode(kOutput, TN_GEN_MODE_BURST);
    tn_GenBurstCount(kOutput, kBurstCount);
    tn_GenBurstRepetitions(kOutput, kBurstRepetitions);
    tn_GenBurstPeriod(kOutput, kBurstPeriod);
    tn_GenAxiWriteWaveform(kOutput, samples, static_cast<int>(written));
    tn_GenOutEnable(kOutput);
    tn_GenTriggerOnly(kOutput);
    return false;
}

}  // namespace

bool genSignal(float* samples, unsigned count, unsigned decimation, unsigned size_decimation) {
    if (tn_Init() != TN_SUCCESS) {
        std::fprintf(stderr, "Tn api init failed!\n");
        std::free(samples);
        return true;
    }
    const bool failed = play(samples, count, decimation, size_decimation);
    std::free(samples);
    tn_Release();
    return failed;
}

int setGPIO(unsigned char bits) {
    if (tn_Init() != TN_SUCCESS) {
        std::fprintf(stderr, "Tarnvale API init failed!\n");
        return -1;
    }
    std::printf("setting GPIO...\n");
    for (int i = 0; i < 8; i++) {
        const tn_dpin_t pin = static_cast<tn_dpin_t>(TN_DIO0_N + i);
        // Results ignored: a pin the board lacks is simply left alone.
        tn_DpinSetDirection(pin, TN_OUT);
        if (bits & (1u << i)) {
            tn_DpinSetState(pin, TN_HIGH);
            std::printf("PIN%d := 1\n", i);
        } else {
            tn_DpinSetState(pin, TN_LOW);
            std::printf("PIN%d := 0\n", i);
        }
    }
    tn_Release();
    return 0;
}
