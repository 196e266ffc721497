#include "gen_axi.h"

#include <cmath>

#include "axi_manager.h"
#include "common.h"
#include "convert.h"
#include "generate.h"
#include "log.h"

uint64_t asg_axi_mem_reserved_index[4] = {0, 0, 0, 0};
uint32_t asg_axi_reserved_samples_count[4] = {0, 0, 0, 0};

namespace {

constexpr uint32_t kWindowGranule = 0x80;  // the DMA engine reads 128-byte bursts
constexpr uint32_t kTailWord = 8;          // the end register names the last 8-byte word
constexpr uint32_t kMaxDecimation = 65535;

#define CHECK_CHANNEL(channel)                                                         \
    do {                                                                               \
        uint8_t count_ = 0;                                                            \
        if (tn_HPGetFastDACChannelsCount(&count_) != 0) {                              \
            TN_LOG_E("Can't get fast DAC channels count");                             \
            return TN_ERR_COMMAND_NOT_SUPPORTED;                                       \
        }                                                                              \
        /* The tables hold four outputs whatever the profile says. */                  \
        if (static_cast<int>(channel) < 0 || static_cast<int>(channel) >= count_ ||    \
            static_cast<int>(channel) >= 4) {                                          \
            TN_LOG_E("Channel is larger than allowed");                                \
            return TN_ERR_COMMAND_NOT_SUPPORTED;                                       \
        }                                                                              \
    } while (0)

// Index of the first sample outside [lower, upper] (NaN included), or count. Whole
// blocks are tested without an early exit, so the test vectorises; only the block
// holding the first bad sample is scanned one by one.
uint32_t first_out_of_range(const float* samples, uint32_t count, float lower, float upper) {
    constexpr uint32_t kBlock = 256;
    uint32_t k = 0;
    for (; count - k >= kBlock; k += kBlock) {
        int in_range = 1;
        for (uint32_t i = 0; i < kBlock; ++i) {
            in_range &= static_cast<int>(samples[k + i] >= lower) & static_cast<int>(samples[k + i] <= upper);
        }
        if (!in_range) break;
    }
    while (k < count && samples[k] >= lower && samples[k] <= upper) ++k;
    return k;
}

}  // namespace

int gen_axi_ReserveMemory(tn_channel_t channel, uint32_t start, uint32_t end) {
    CHECK_CHANNEL(channel);
    if (!generate_isMapped()) return TN_ERR_API_NOT_INIT;
    int status = axi_initManager();
    if (status != TN_SUCCESS) {
        TN_LOG_E("%s returned \"%s\"\n", "axi_initManager()", tn_GetError(status));
        return status;
    }
    // Every check runs before the window is swapped, so a refused request leaves the
    // output's window and registers as they were. start + 8 in 64 bits: no wrap.
    if (uint64_t{start} + kTailWord >= end) {
        TN_LOG_E("The start address may be greater than the end address.");
        return TN_ERR_OUT_OF_RANGE;
    }
    const uint32_t bytes = end - start;
    if (bytes % kWindowGranule != 0) {
        TN_LOG_E("Memory size must be a multiple of 0x80.");
        return TN_ERR_OUT_OF_RANGE;
    }
    uint64_t& handle = asg_axi_mem_reserved_index[channel];
    uint64_t index = 0;
    status = axi_replaceMemory(handle, start, bytes, &index);
    if (status != TN_SUCCESS) {
        TN_LOG_E("%s returned \"%s\"\n", "axi_reserveMemory(start, end - start, &index)", tn_GetError(status));
        return status;
    }
    handle = index;
    asg_axi_reserved_samples_count[channel] = bytes / 2;
    generate_axi_SetStartAddress(channel, start);
    generate_axi_SetEndAddress(channel, end - kTailWord);
    return TN_SUCCESS;
}

int gen_axi_ReleaseMemory(tn_channel_t channel) {
    CHECK_CHANNEL(channel);
    // The engine must not go on reading a window that is given back: its DMA enable is
    // cleared first (while the block is mapped; the defaults clear it at the next init).
    if (asg_axi_mem_reserved_index[channel] != 0) generate_axi_SetEnable(channel, false);
    axi_releaseMemory(asg_axi_mem_reserved_index[channel]);
    asg_axi_mem_reserved_index[channel] = 0;
    return TN_SUCCESS;
}

int gen_axi_SetDecimation(tn_channel_t channel, uint32_t decimation) {
    CHECK_CHANNEL(channel);
    if (decimation == 0 || decimation > kMaxDecimation) return TN_ERR_OUT_OF_RANGE;
    return generate_axi_SetDecimation(channel, decimation);
}

int gen_axi_GetDecimation(tn_channel_t channel, uint32_t* decimation) {
    CHECK_CHANNEL(channel);
    return generate_axi_GetDecimation(channel, decimation);
}

int gen_axi_SetEnable(tn_channel_t channel, bool enable) {
    CHECK_CHANNEL(channel);
    // Playing from a window that is not there would make the DMA engine read memory
    // nobody owns: refused, the enable bit is not written.
    if (enable && asg_axi_mem_reserved_index[channel] == 0) {
        TN_LOG_E("Memory not reserved.");
        return TN_ERR_OUT_OF_RANGE;
    }
    return generate_axi_SetEnable(channel, enable);
}

int gen_axi_GetEnable(tn_channel_t channel, bool* enable) {
    CHECK_CHANNEL(channel);
    return generate_axi_GetEnable(channel, enable);
}

int gen_axi_WriteWaveform(tn_channel_t channel, float* samples, uint32_t count) {
    CHECK_CHANNEL(channel);
    const uint64_t handle = asg_axi_mem_reserved_index[channel];
    if (handle == 0) {
        TN_LOG_E("Memory not reserved.");
        return TN_ERR_OUT_OF_RANGE;
    }
    float outFs = 0;
    if (tn_HPGetFastDACOutFullScale(static_cast<uint32_t>(channel), &outFs) != 0) {
        TN_LOG_E("Can't get fast DAC out full scale");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    bool is_signed = false;
    if (tn_HPGetFastDACIsSigned(&is_signed) != 0) {
        TN_LOG_E("Can't get fast DAC sign value");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    uint8_t bits = 0;
    if (tn_HPGetFastDACBits(&bits) != 0) {
        TN_LOG_E("Can't get fast DAC bits\n");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    uint16_t* window = nullptr;
    uint32_t bytes = 0;
    if (axi_getMapped(handle, &window, &bytes) != 0) {
        TN_LOG_E("Error getting memory region.");
        return TN_ERR_OUT_OF_RANGE;
    }
    const uint32_t capacity = bytes / 2;
    if (count != capacity) {
        TN_LOG_W("Input buffer size does not match memory size");
        if (count > capacity) {
            TN_LOG_E("The input buffer is larger than the reserved memory.");
            return TN_ERR_OUT_OF_RANGE;
        }
    }
    // The range check runs first; the samples before the first one outside it are
    // still written, as a sample-by-sample write would leave them.
    const float lower = is_signed ? -outFs : 0.0f;
    const float upper = outFs;
    const uint32_t valid = first_out_of_range(samples, count, lower, upper);
    cmn_convertNormalisedToCnt(samples, window, valid, bits, is_signed);
    if (valid < count) {
        TN_LOG_E("The signal is greater than acceptable. Min %f Max %f", static_cast<double>(lower),
                 static_cast<double>(upper));
        __sync_synchronize();
        return TN_ERR_NOT_NORMALIZED;
    }
    // The FPGA reads the window once the output is triggered: finish the stores first.
    __sync_synchronize();
    return TN_SUCCESS;
}
