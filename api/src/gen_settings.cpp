#include "gen_settings.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <ctime>
#include <cstring>

#include "gen_burst.h"
#include "gen_channels.h"
#include "gen_synthesis.h"
#include "generate.h"
#include "log.h"
#include "saturate.h"

namespace {

// Relay of the x5 output amplifier: expander output 1 for output 1, 2 for the other.
constexpr uint8_t kRelayOut1 = 1;
constexpr uint8_t kRelayOut2 = 2;

// The shape setters rebuild the table; while noise plays there is no table to build,
// so the new setting simply waits for the next synthesised kind.
int resynthesise(tn_channel_t channel) {
    if (ch_waveform[channel] == TN_WAVEFORM_NOISE) return TN_SUCCESS;
    return synthesis_request(channel);
}

// Load mode 1 (50 ohm) drives the generator at twice the voltage asked for.
float load_factor(tn_channel_t channel) { return ch_load_mode[channel] == TN_GEN_LOAD_50_OHM ? 2.0f : 1.0f; }

// Frequency limits: 0 to half the DAC base rate (NaN refused). Writes the base rate.
// -0.0 passes as 0 and is stored as +0.0, so that the period, the edge bounds and the
// burst length derived from it are +inf, as for 0, and not -inf.
int check_frequency(float& frequency, uint32_t* baseRate) {
    if (tn_HPGetBaseFastDACSpeedHz(baseRate) != TN_HP_SUCCESS) return -1;
    if (!std::isfinite(frequency) || frequency < 0.0f || frequency > static_cast<float>(*baseRate >> 1)) {
        return TN_ERR_OUT_OF_RANGE;
    }
    if (frequency == 0.0f) frequency = 0.0f;
    return TN_SUCCESS;
}

}  // namespace

// Refuses a frequency outside the limits (and takes -0.0 as 0); the log line names
// the calling setter.
#define GEN_CHECK_FREQUENCY(frequency, baseRate)                     \
    do {                                                             \
        const int gen_check_ = check_frequency(frequency, &baseRate); \
        if (gen_check_ < 0) {                                        \
            TN_LOG_E("Can't get fast ADC base rate");                \
            return TN_ERR_COMMAND_NOT_SUPPORTED;                     \
        }                                                            \
        if (gen_check_ != TN_SUCCESS) return gen_check_;             \
    } while (0)

int gen_Enable(tn_channel_t channel) {
    GEN_CHECK_CHANNEL(channel);
    return generate_setOutputDisable(channel, false);
}

int gen_Disable(tn_channel_t channel) {
    GEN_CHECK_CHANNEL(channel);
    return generate_setOutputDisable(channel, true);
}

int gen_IsEnable(tn_channel_t channel, bool* enabled) {
    GEN_CHECK_CHANNEL(channel);
    return generate_getOutputEnabled(channel, enabled);
}

int gen_EnableSync(bool enable) { return generate_setOutputEnableSync(enable); }

// Amplitude and offset together may reach the output full scale, at a resolution of
// 10 microvolts.
int gen_checkAmplitudeAndOffset(tn_channel_t channel, float amplitude, float offset) {
    float fullScale = 0;
    if (tn_HPGetFastDACOutFullScale(channel, &fullScale) != TN_HP_SUCCESS) {
        TN_LOG_E("Can't get fast DAC out full scale");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    const int left = sat_cast<int>((std::fabs(offset) + std::fabs(amplitude)) * 100000.0f);
    const int right = sat_cast<int>(fullScale * 100000.0f);
    return left > right ? TN_ERR_OUT_OF_RANGE : TN_SUCCESS;
}

int gen_setAmplitude(tn_channel_t channel, float amplitude) {
    GEN_CHECK_CHANNEL(channel);
    // A negative amplitude would reach the scale register as a code the generator
    // reads as up to twice full scale.
    if (!std::isfinite(amplitude) || amplitude < 0.0f) return TN_ERR_OUT_OF_RANGE;
    const float k = load_factor(channel);
    if (gen_checkAmplitudeAndOffset(channel, k * amplitude, k * ch_offset[channel]) != TN_SUCCESS) {
        return TN_ERR_OUT_OF_RANGE;
    }
    ch_amplitude[channel] = amplitude;
    return generate_setAmplitude(channel, ch_gain[channel], k * amplitude);
}

int gen_getAmplitude(tn_channel_t channel, float* amplitude) {
    GEN_CHECK_CHANNEL(channel);
    *amplitude = ch_amplitude[channel];
    return TN_SUCCESS;
}

int gen_setOffset(tn_channel_t channel, float offset) {
    GEN_CHECK_CHANNEL(channel);
    if (!std::isfinite(offset)) return TN_ERR_OUT_OF_RANGE;
    const float k = load_factor(channel);
    if (gen_checkAmplitudeAndOffset(channel, k * ch_amplitude[channel], k * offset) != TN_SUCCESS) {
        return TN_ERR_OUT_OF_RANGE;
    }
    ch_offset[channel] = offset;
    return generate_setDCOffset(channel, ch_gain[channel], k * offset);
}

int gen_getOffset(tn_channel_t channel, float* offset) {
    GEN_CHECK_CHANNEL(channel);
    *offset = ch_offset[channel];
    return TN_SUCCESS;
}

int gen_setAmplitudeAndOffsetOrigin(tn_channel_t channel) {
    GEN_CHECK_CHANNEL(channel);
    return generate_setAmplitudeAndOffsetOrigin(channel, ch_gain[channel]);
}

// Takes effect at the next amplitude, offset or gain setting.
int gen_setLoadMode(tn_channel_t channel, tn_gen_load_mode_t mode) {
    GEN_CHECK_CHANNEL(channel);
    ch_load_mode[channel] = mode;
    return TN_SUCCESS;
}

int gen_getLoadMode(tn_channel_t channel, tn_gen_load_mode_t* mode) {
    GEN_CHECK_CHANNEL(channel);
    *mode = ch_load_mode[channel];
    return TN_SUCCESS;
}

int gen_setGainOut(tn_channel_t channel, tn_gen_gain_t gain) {
    GEN_CHECK_CHANNEL(channel);
    if (!tn_HPGetIsGainDACx5OrDefault()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    // Refused before the relay moves: the amplitude could not be re-applied with it.
    if (gain != TN_GAIN_1X && gain != TN_GAIN_5X) {
        TN_LOG_E("Unknown gain: %d", static_cast<int>(gain));
        return TN_ERR_OUT_OF_RANGE;
    }
    // The relay alone would leave the levels calibrated for the other gain.
    if (!generate_isMapped()) return TN_ERR_API_NOT_INIT;
    const int relay = tn_setGainOut_C(channel == TN_CH_1 ? kRelayOut1 : kRelayOut2, gain == TN_GAIN_5X ? 1 : 0);
    if (relay != 0) return relay;
    ch_gain[channel] = gain;
    const int status = gen_setAmplitude(channel, ch_amplitude[channel]);
    if (status != TN_SUCCESS) return status;
    return gen_setOffset(channel, ch_offset[channel]);
}

int gen_getGainOut(tn_channel_t channel, tn_gen_gain_t* gain) {
    GEN_CHECK_CHANNEL(channel);
    *gain = ch_gain[channel];
    return TN_SUCCESS;
}

int gen_setFrequency(tn_channel_t channel, float frequency) {
    GEN_CHECK_CHANNEL(channel);
    uint32_t baseRate = 0;
    GEN_CHECK_FREQUENCY(frequency, baseRate);
    ch_frequency[channel] = frequency;
    gen_setBurstPeriod(channel, ch_burstPeriod[channel]);
    // Rise and fall times stay between 1/10000 and 1/10 of the period.
    const double periodUs = 1000000.0 / frequency;
    gen_setRiseFallMin(channel, static_cast<float>(periodUs * 0.0001));
    gen_setRiseFallMax(channel, static_cast<float>(periodUs * 0.1));
    generate_setFrequency(channel, frequency, static_cast<float>(baseRate));
    return resynthesise(channel);
}

// The phase step alone: the sample memory keeps its table.
int gen_setFrequencyDirect(tn_channel_t channel, float frequency) {
    GEN_CHECK_CHANNEL(channel);
    uint32_t baseRate = 0;
    GEN_CHECK_FREQUENCY(frequency, baseRate);
    ch_frequency[channel] = frequency;
    const double periodUs = 1000000.0 / frequency;
    gen_setRiseFallMin(channel, static_cast<float>(periodUs * 0.0001));
    gen_setRiseFallMax(channel, static_cast<float>(periodUs * 0.1));
    return generate_setFrequency(channel, frequency, static_cast<float>(baseRate));
}

int gen_getFrequency(tn_channel_t channel, float* frequency) {
    GEN_CHECK_CHANNEL(channel);
    *frequency = ch_frequency[channel];
    return TN_SUCCESS;
}

int gen_setRiseFallMin(tn_channel_t channel, float time) {
    GEN_CHECK_CHANNEL(channel);
    ch_riseFallMin[channel] = time;
    if (ch_riseTime[channel] < time) ch_riseTime[channel] = time;
    if (ch_fallTime[channel] < time) ch_fallTime[channel] = time;
    return TN_SUCCESS;
}

int gen_getRiseFallMin(tn_channel_t channel, float* time) {
    GEN_CHECK_CHANNEL(channel);
    *time = ch_riseFallMin[channel];
    return TN_SUCCESS;
}

int gen_setRiseFallMax(tn_channel_t channel, float time) {
    GEN_CHECK_CHANNEL(channel);
    ch_riseFallMax[channel] = time;
    if (ch_riseTime[channel] > time) ch_riseTime[channel] = time;
    if (ch_fallTime[channel] > time) ch_fallTime[channel] = time;
    return TN_SUCCESS;
}

int gen_getRiseFallMax(tn_channel_t channel, float* time) {
    GEN_CHECK_CHANNEL(channel);
    *time = ch_riseFallMax[channel];
    return TN_SUCCESS;
}

namespace {

// Any finite time is held within the bounds; the upper bound wins when they cross.
float bounded_edge(tn_channel_t channel, float time) {
    if (ch_riseFallMin[channel] > time) time = ch_riseFallMin[channel];
    if (ch_riseFallMax[channel] < time) time = ch_riseFallMax[channel];
    return time;
}

}  // namespace

int gen_setRiseTime(tn_channel_t channel, float time) {
    GEN_CHECK_CHANNEL(channel);
    if (!std::isfinite(time)) return TN_ERR_OUT_OF_RANGE;
    ch_riseTime[channel] = bounded_edge(channel, time);
    return resynthesise(channel);
}

int gen_getRiseTime(tn_channel_t channel, float* time) {
    GEN_CHECK_CHANNEL(channel);
    *time = ch_riseTime[channel];
    return TN_SUCCESS;
}

int gen_setFallTime(tn_channel_t channel, float time) {
    GEN_CHECK_CHANNEL(channel);
    if (!std::isfinite(time)) return TN_ERR_OUT_OF_RANGE;
    ch_fallTime[channel] = bounded_edge(channel, time);
    return resynthesise(channel);
}

int gen_getFallTime(tn_channel_t channel, float* time) {
    GEN_CHECK_CHANNEL(channel);
    *time = ch_fallTime[channel];
    return TN_SUCCESS;
}

int gen_setSweepStartFrequency(tn_channel_t channel, float frequency) {
    GEN_CHECK_CHANNEL(channel);
    uint32_t baseRate = 0;
    GEN_CHECK_FREQUENCY(frequency, baseRate);
    ch_sweepStartFrequency[channel] = frequency;
    return resynthesise(channel);
}

int gen_getSweepStartFrequency(tn_channel_t channel, float* frequency) {
    GEN_CHECK_CHANNEL(channel);
    *frequency = ch_sweepStartFrequency[channel];
    return TN_SUCCESS;
}

int gen_setSweepEndFrequency(tn_channel_t channel, float frequency) {
    GEN_CHECK_CHANNEL(channel);
    uint32_t baseRate = 0;
    GEN_CHECK_FREQUENCY(frequency, baseRate);
    ch_sweepEndFrequency[channel] = frequency;
    return resynthesise(channel);
}

int gen_getSweepEndFrequency(tn_channel_t channel, float* frequency) {
    GEN_CHECK_CHANNEL(channel);
    *frequency = ch_sweepEndFrequency[channel];
    return TN_SUCCESS;
}

// Any mode and direction is stored. The synthesis plays an unknown direction one way,
// and holds an unknown mode at the sine of the phase (negated in the second half of an
// up-and-down sweep), which is silent only at phase 0.
int gen_setSweepMode(tn_channel_t channel, tn_gen_sweep_mode_t mode) {
    GEN_CHECK_CHANNEL(channel);
    ch_sweepMode[channel] = mode;
    return resynthesise(channel);
}

int gen_getSweepMode(tn_channel_t channel, tn_gen_sweep_mode_t* mode) {
    GEN_CHECK_CHANNEL(channel);
    *mode = ch_sweepMode[channel];
    return TN_SUCCESS;
}

int gen_setSweepDir(tn_channel_t channel, tn_gen_sweep_dir_t mode) {
    GEN_CHECK_CHANNEL(channel);
    ch_sweepDir[channel] = mode;
    return resynthesise(channel);
}

int gen_getSweepDir(tn_channel_t channel, tn_gen_sweep_dir_t* mode) {
    GEN_CHECK_CHANNEL(channel);
    *mode = ch_sweepDir[channel];
    return TN_SUCCESS;
}

int gen_setPhase(tn_channel_t channel, float phase) {
    GEN_CHECK_CHANNEL(channel);
    if (!std::isfinite(phase) || phase < -360.0f || phase > 360.0f) return TN_ERR_OUT_OF_RANGE;
    ch_phase[channel] = phase;
    return resynthesise(channel);
}

int gen_getPhase(tn_channel_t channel, float* phase) {
    GEN_CHECK_CHANNEL(channel);
    *phase = ch_phase[channel];
    return TN_SUCCESS;
}

int gen_setDutyCycle(tn_channel_t channel, float ratio) {
    GEN_CHECK_CHANNEL(channel);
    if (!std::isfinite(ratio) || ratio < 0.0f || ratio > 1.0f) return TN_ERR_OUT_OF_RANGE;
    ch_dutyCycle[channel] = ratio;
    return resynthesise(channel);
}

int gen_getDutyCycle(tn_channel_t channel, float* ratio) {
    GEN_CHECK_CHANNEL(channel);
    *ratio = ch_dutyCycle[channel];
    return TN_SUCCESS;
}

int gen_setWaveform(tn_channel_t channel, tn_waveform_t type) {
    GEN_CHECK_CHANNEL(channel);
    if (type < TN_WAVEFORM_SINE || type > TN_WAVEFORM_NOISE) return TN_ERR_INVALID_PARAM;
    ch_waveform[channel] = type;
    if (type == TN_WAVEFORM_NOISE) {
        // The FPGA's noise source replaces the sample memory while it is enabled.
        generate_setRandomSeed(channel, static_cast<uint32_t>(clock()));
        generate_setEnableRandom(channel, true);
        return TN_SUCCESS;
    }
    generate_setEnableRandom(channel, false);
    return synthesis_request(channel);
}

int gen_getWaveform(tn_channel_t channel, tn_waveform_t* type) {
    GEN_CHECK_CHANNEL(channel);
    *type = ch_waveform[channel];
    return TN_SUCCESS;
}

int gen_setArbWaveform(tn_channel_t channel, float* data, uint32_t length) {
    GEN_CHECK_CHANNEL(channel);
    // An empty table would set the counter wrap to (0 << 16) - 1, and the table holds
    // DAC_BUFFER_SIZE samples at most.
    if (length == 0 || length > DAC_BUFFER_SIZE) return TN_ERR_OUT_OF_RANGE;
    bool isSigned = false;
    if (tn_HPGetFastDACIsSigned(&isSigned) != TN_HP_SUCCESS) {
        TN_LOG_E("Can't get fast DAC sign value");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    float minimum = FLT_MAX;
    float maximum = -FLT_MAX;
    bool finite = true;
    for (uint32_t i = 0; i < length; i++) {
        if (!std::isfinite(data[i])) finite = false;
        if (data[i] < minimum) minimum = data[i];
        if (data[i] > maximum) maximum = data[i];
    }
    // The samples are normalised, coded as the DAC's code range, whatever the output's
    // full scale: the amplitude scales them.
    const float lowerLimit = isSigned ? -1.0f : 0.0f;
    if (!finite || minimum < lowerLimit || maximum > 1.0f) {
        TN_LOG_E("The signal is greater than acceptable.");
        return TN_ERR_NOT_NORMALIZED;
    }
    std::memcpy(ch_arbitraryData[channel], data, length * sizeof(float));
    std::fill(ch_arbitraryData[channel] + length, ch_arbitraryData[channel] + DAC_BUFFER_SIZE, 0.0f);
    ch_arb_size[channel] = length;
    if (ch_waveform[channel] == TN_WAVEFORM_ARBITRARY) return synthesis_request(channel);
    return TN_SUCCESS;
}

int gen_getArbWaveform(tn_channel_t channel, float* data, uint32_t* length) {
    GEN_CHECK_CHANNEL(channel);
    const int32_t requested = static_cast<int32_t>(*length);
    const uint32_t capacity = requested < 0 ? 0 : static_cast<uint32_t>(requested);
    if (ch_arb_size[channel] > capacity) return TN_ERR_BUFFER_TOO_SMALL;
    std::memcpy(data, ch_arbitraryData[channel], ch_arb_size[channel] * sizeof(float));
    *length = ch_arb_size[channel];
    return TN_SUCCESS;
}
