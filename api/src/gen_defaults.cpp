#include "gen_defaults.h"

#include <cmath>

#include "common.h"
#include "gen_axi.h"
#include "gen_burst.h"
#include "gen_channels.h"
#include "gen_settings.h"
#include "gen_synthesis.h"
#include "generate.h"
#include "log.h"
#include "saturate.h"

int gen_SetDefaultValues() {
    uint8_t channels = 0;
    if (tn_HPGetFastDACChannelsCount(&channels) != TN_HP_SUCCESS) {
        TN_LOG_E("Can't get fast DAC channels count");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    bool x5 = false;
    if (tn_HPGetIsGainDACx5(&x5) != TN_HP_SUCCESS) {
        TN_LOG_E("Can't get fast DAC gain mode");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    // Every step's own failure is logged by the setter and does not stop the rest.
    for (uint8_t index = 0; index < channels; index++) {
        const tn_channel_t ch = convertChFromIndex(index);
        // Ten of the steps below change the table; it is built once, at the end of
        // this output's steps. Nothing after the last of them (the phase) changes
        // what the table is made from, so it is the table that step would build.
        const SynthesisBatch batch;
        gen_axi_SetEnable(ch, false);
        gen_Disable(ch);
        gen_setFrequency(ch, 1000.0f);  // bounds 0.1 and 100 us, widened just below
        gen_setRiseFallMin(ch, 0.1f);
        gen_setRiseFallMax(ch, 1000.0f);
        gen_setRiseTime(ch, 1.0f);
        gen_setFallTime(ch, 1.0f);
        gen_setSweepStartFrequency(ch, 1000.0f);
        gen_setSweepEndFrequency(ch, 1000.0f);
        gen_setBurstRepetitions(ch, 1);
        gen_setBurstPeriod(ch, 1000);
        gen_setWaveform(ch, TN_WAVEFORM_SINE);
        gen_setSweepMode(ch, TN_GEN_SWEEP_LINEAR);
        gen_setSweepDir(ch, TN_GEN_SWEEP_ONE_WAY);
        gen_setLoadMode(ch, TN_GEN_LOAD_HIGH_Z);
        const int offsetStatus = gen_setOffset(ch, 0.0f);
        float fullScale = 0;
        if (tn_HPGetFastDACOutFullScale(ch, &fullScale) != TN_HP_SUCCESS) {
            TN_LOG_E("Can't get fast DAC out full scale");
            return TN_ERR_COMMAND_NOT_SUPPORTED;
        }
        gen_setAmplitude(ch, static_cast<float>(fullScale * 0.8));
        // An amplitude left above what fits beside 0 V (1.0 at start on a 0.5 V board)
        // refuses the offset step; with the amplitude at 80 % it fits.
        if (offsetStatus == TN_ERR_OUT_OF_RANGE) gen_setOffset(ch, 0.0f);
        gen_setDutyCycle(ch, 0.5f);
        gen_setBurstCount(ch, 1);
        gen_setBurstPeriod(ch, 1);  // raised to one period
        gen_setBurstLastValue(ch, 0.0f);
        gen_setTriggerSource(ch, TN_GEN_TRIG_SRC_INTERNAL);
        gen_setPhase(ch, 0.0f);
        gen_setGenMode(ch, TN_GEN_MODE_CONTINUOUS);
        gen_setInitGenValue(ch, 0.0f);
        if (x5) gen_setGainOut(ch, TN_GAIN_1X);
    }
    generate_ResetSM();
    return TN_SUCCESS;
}

namespace {

// The temperature family needs the option and then touches the config word.
int temp_protection_available() {
    if (!tn_HPGetFastDACIsTempProtectionOrDefault()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    if (!generate_isMapped()) return TN_ERR_API_NOT_INIT;
    return TN_SUCCESS;
}

}  // namespace

int gen_setEnableTempProtection(tn_channel_t channel, bool enable) {
    GEN_CHECK_CHANNEL(channel);
    if (const int status = temp_protection_available(); status != TN_SUCCESS) return status;
    return generate_setEnableTempProtection(channel, enable);
}

int gen_getEnableTempProtection(tn_channel_t channel, bool* enable) {
    GEN_CHECK_CHANNEL(channel);
    if (const int status = temp_protection_available(); status != TN_SUCCESS) return status;
    return generate_getEnableTempProtection(channel, enable);
}

int gen_setLatchTempAlarm(tn_channel_t channel, bool status) {
    GEN_CHECK_CHANNEL(channel);
    if (const int available = temp_protection_available(); available != TN_SUCCESS) return available;
    return generate_setLatchTempAlarm(channel, status);
}

int gen_getLatchTempAlarm(tn_channel_t channel, bool* status) {
    GEN_CHECK_CHANNEL(channel);
    if (const int available = temp_protection_available(); available != TN_SUCCESS) return available;
    return generate_getLatchTempAlarm(channel, status);
}

int gen_getRuntimeTempAlarm(tn_channel_t channel, bool* status) {
    GEN_CHECK_CHANNEL(channel);
    if (const int available = temp_protection_available(); available != TN_SUCCESS) return available;
    return generate_getRuntimeTempAlarm(channel, status);
}

int gen_GetDACSamplePeriod(double* value) {
    *value = 0.0;
    uint32_t rate = 0;
    const int status = tn_HPGetBaseFastDACSpeedHz(&rate);
    if (status != TN_HP_SUCCESS) return status;
    *value = 1000000000.0 / rate;
    return TN_SUCCESS;
}

int gen_SetExtTriggerDebouncerUs(double value) {
    if (!std::isfinite(value) || value < 0.0) return TN_ERR_INVALID_PARAM;
    double period = 0;
    const int status = gen_GetDACSamplePeriod(&period);
    if (status != TN_SUCCESS) return status;
    // Beyond the register's range the register layer refuses the count.
    return generate_SetTriggerDebouncer(sat_cast<uint32_t>(value * 1000.0 / period));
}

int gen_GetExtTriggerDebouncerUs(double* value) {
    double period = 0;
    const int status = gen_GetDACSamplePeriod(&period);
    if (status != TN_SUCCESS) return status;
    uint32_t count = 0;
    generate_GetTriggerDebouncer(&count);
    *value = count * period / 1000.0;
    return TN_SUCCESS;
}
