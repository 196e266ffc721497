#include "gen_burst.h"

#include <cmath>

#include "gen_axi.h"
#include "gen_channels.h"
#include "generate.h"
#include "log.h"
#include "saturate.h"

namespace {

constexpr int kBurstCountMax = 65535;
constexpr int kBurstRepetitionsMax = 65536;
constexpr uint32_t kTriggerChannelMax = 1;

bool in_burst_mode(tn_channel_t channel) { return ch_mode[channel] == TN_GEN_MODE_BURST; }

}  // namespace

int gen_setGenMode(tn_channel_t channel, tn_gen_mode_t mode) {
    GEN_CHECK_CHANNEL(channel);
    if (mode == 2) return TN_ERR_UNSUPPORTED_FEATURE;
    if (mode != TN_GEN_MODE_CONTINUOUS && mode != TN_GEN_MODE_BURST) return TN_ERR_INVALID_PARAM;
    // Stored first: the burst setters below write their registers only in burst mode.
    ch_mode[channel] = mode;
    if (mode == TN_GEN_MODE_CONTINUOUS) {
        generate_setGatedBurst(channel, 0);
        generate_setBurstDelay(channel, 0);
        generate_setBurstRepetitions(channel, 0);
        generate_setBurstCount(channel, 0);
        return TN_SUCCESS;
    }
    gen_setBurstCount(channel, ch_burstCount[channel]);
    gen_setBurstRepetitions(channel, ch_burstRepetition[channel]);
    gen_setBurstPeriod(channel, ch_burstPeriod[channel]);
    return TN_SUCCESS;
}

int gen_getGenMode(tn_channel_t channel, tn_gen_mode_t* mode) {
    GEN_CHECK_CHANNEL(channel);
    *mode = ch_mode[channel];
    return TN_SUCCESS;
}

int gen_setBurstCount(tn_channel_t channel, int num) {
    GEN_CHECK_CHANNEL(channel);
    if (num < 1 || num > kBurstCountMax) return TN_ERR_OUT_OF_RANGE;
    ch_burstCount[channel] = num;
    // A longer burst raises the stored period at once.
    gen_setBurstPeriod(channel, ch_burstPeriod[channel]);
    if (in_burst_mode(channel)) return generate_setBurstCount(channel, static_cast<uint32_t>(num));
    return TN_SUCCESS;
}

int gen_getBurstCount(tn_channel_t channel, int* num) {
    GEN_CHECK_CHANNEL(channel);
    *num = ch_burstCount[channel];
    return TN_SUCCESS;
}

int gen_setBurstRepetitions(tn_channel_t channel, int repetitions) {
    GEN_CHECK_CHANNEL(channel);
    if (repetitions < 1 || repetitions > kBurstRepetitionsMax) return TN_ERR_OUT_OF_RANGE;
    ch_burstRepetition[channel] = repetitions;
    // The register counts the repetitions after the first burst.
    if (in_burst_mode(channel)) return generate_setBurstRepetitions(channel, static_cast<uint32_t>(repetitions - 1));
    return TN_SUCCESS;
}

int gen_getBurstRepetitions(tn_channel_t channel, int* repetitions) {
    GEN_CHECK_CHANNEL(channel);
    *repetitions = ch_burstRepetition[channel];
    return TN_SUCCESS;
}

int gen_setBurstPeriod(tn_channel_t channel, uint32_t period) {
    GEN_CHECK_CHANNEL(channel);
    bool dma = false;
    uint32_t decimation = 0;
    generate_axi_GetEnable(channel, &dma);
    generate_axi_GetDecimation(channel, &decimation);
    if (period < 1 || period > GEN_BURST_PERIOD_MAX) return TN_ERR_OUT_OF_RANGE;
    if (dma && decimation == 0) {
        TN_LOG_E("Decimation is not set for AXI mode");
        return TN_ERR_OUT_OF_RANGE;
    }
    const uint32_t samples = asg_axi_reserved_samples_count[channel];
    if (dma && samples == 0) {
        TN_LOG_E("Memory size not set for AXI mode");
        return TN_ERR_OUT_OF_RANGE;
    }

    // Burst length in microseconds: count passes through the DMA window at the DMA
    // sample rate, or count periods of the waveform.
    double n = 1.0;
    float rate = ch_frequency[channel];
    if (dma) {
        n = samples;
        rate = static_cast<float>(tn_HPGetBaseFastDACSpeedHzOrDefault() / decimation);
    }
    // Only a stored -0.0 Hz could make the length negative (-inf). Beyond the int range
    // on either side, as 0 Hz's infinite burst, it counts as the longest, so the gap
    // below never wraps.
    const double length = n / static_cast<double>(rate) * static_cast<double>(ch_burstCount[channel]) * 1000000.0;
    const int burst = sat_cast<int>(std::fabs(length));

    // The period is raised to the burst length but kept within the accepted range, so
    // that re-running this rule with the stored period (frequency and count setters,
    // mode switch) is never refused. A burst longer than that leaves no gap.
    if (static_cast<int>(period) < burst) {
        period = burst > static_cast<int>(GEN_BURST_PERIOD_MAX) ? GEN_BURST_PERIOD_MAX : static_cast<uint32_t>(burst);
    }
    ch_burstPeriod[channel] = period;
    if (!in_burst_mode(channel)) return TN_SUCCESS;
    const uint32_t gap = static_cast<int>(period) > burst ? period - static_cast<uint32_t>(burst) : 0;
    return generate_setBurstDelay(channel, gap);
}

int gen_getBurstPeriod(tn_channel_t channel, uint32_t* period) {
    GEN_CHECK_CHANNEL(channel);
    *period = ch_burstPeriod[channel];
    return TN_SUCCESS;
}

// The level setters store the value only once the register took it.
int gen_setBurstLastValue(tn_channel_t channel, float amplitude) {
    GEN_CHECK_CHANNEL(channel);
    const int status = generate_setBurstLastValue(channel, ch_gain[channel], amplitude);
    if (status == TN_SUCCESS) ch_burstLastValue[channel] = amplitude;
    return status;
}

int gen_getBurstLastValue(tn_channel_t channel, float* amplitude) {
    GEN_CHECK_CHANNEL(channel);
    *amplitude = ch_burstLastValue[channel];
    return TN_SUCCESS;
}

int gen_setInitGenValue(tn_channel_t channel, float amplitude) {
    GEN_CHECK_CHANNEL(channel);
    const int status = generate_setInitGenValue(channel, ch_gain[channel], amplitude);
    if (status == TN_SUCCESS) ch_initValue[channel] = amplitude;
    return status;
}

int gen_getInitGenValue(tn_channel_t channel, float* amplitude) {
    GEN_CHECK_CHANNEL(channel);
    *amplitude = ch_initValue[channel];
    return TN_SUCCESS;
}

int gen_setTriggerSource(tn_channel_t channel, tn_trig_src_t src) {
    GEN_CHECK_CHANNEL(channel);
    if (src < TN_GEN_TRIG_SRC_INTERNAL || src > TN_GEN_TRIG_SRC_INPUT_3) return TN_ERR_INVALID_PARAM;
    return generate_setTriggerSource(channel, static_cast<uint16_t>(src));
}

int gen_getTriggerSource(tn_channel_t channel, tn_trig_src_t* src) {
    GEN_CHECK_CHANNEL(channel);
    uint32_t value = 0;
    const int status = generate_getTriggerSource(channel, &value);
    *src = static_cast<tn_trig_src_t>(value);
    return status;
}

int gen_TriggerOnly(uint32_t channel) {
    if (channel > kTriggerChannelMax) return TN_ERR_OUT_OF_RANGE;
    return generate_Trigger(static_cast<tn_channel_t>(channel));
}

int gen_TriggerOnlyBoth() { return generate_TriggerBoth(); }

int gen_TriggerSync() {
    generate_ResetSM();
    return generate_simultaneousTrigger();
}

int gen_Trigger(uint32_t channel) {
    if (channel > kTriggerChannelMax) return TN_ERR_OUT_OF_RANGE;
    gen_ResetChannelSM(static_cast<tn_channel_t>(channel));
    return generate_Trigger(static_cast<tn_channel_t>(channel));
}

int gen_ResetChannelSM(tn_channel_t channel) {
    if (channel != TN_CH_1 && channel != TN_CH_2) return TN_ERR_OUT_OF_RANGE;
    return generate_ResetChannelSM(channel);
}

int gen_SynchroniseSM() { return generate_ResetSM(); }

// Re-selecting the internal source restarts the output.
int triggerIfInternal(tn_channel_t channel) {
    if (channel != TN_CH_1 && channel != TN_CH_2) return TN_SUCCESS;
    uint32_t value = 0;
    generate_getTriggerSource(channel, &value);
    if (value == TN_GEN_TRIG_SRC_INTERNAL) generate_setTriggerSource(channel, TN_GEN_TRIG_SRC_INTERNAL);
    return TN_SUCCESS;
}
