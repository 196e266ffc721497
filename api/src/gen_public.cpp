// The public generator functions: each asks the board profile for its feature (fast
// DAC, DMA option or 50-ohm mode), refuses calls that would reach the generator
// registers while the block is not mapped, and forwards unchanged to the channel logic.

#include "gen_axi.h"
#include "gen_burst.h"
#include "gen_defaults.h"
#include "gen_settings.h"
#include "generate.h"
#include "tn_api.h"

namespace {

int gate_dac() { return tn_HPIsFastDAC_PresentOrDefault() ? TN_SUCCESS : TN_ERR_COMMAND_NOT_SUPPORTED; }

// The generator block is mapped by tn_Init exactly on boards with a fast DAC.
int gate_dac_registers() {
    if (!tn_HPIsFastDAC_PresentOrDefault()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    return generate_isMapped() ? TN_SUCCESS : TN_ERR_API_NOT_INIT;
}

int gate_dma() { return tn_HPGetIsDMAinv0_94OrDefault() ? TN_SUCCESS : TN_ERR_COMMAND_NOT_SUPPORTED; }

// Without a fast DAC the channel check refuses every output before any register
// access, so only boards with one can be caught unmapped.
int gate_dma_registers() {
    if (!tn_HPGetIsDMAinv0_94OrDefault()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    if (tn_HPIsFastDAC_PresentOrDefault() && !generate_isMapped()) return TN_ERR_API_NOT_INIT;
    return TN_SUCCESS;
}

int gate_50ohm() { return tn_HPGetIsDAC50OhmModeOrDefault() ? TN_SUCCESS : TN_ERR_COMMAND_NOT_SUPPORTED; }

}  // namespace

extern "C" {

int tn_GenReset(void) {
    if (const int s = gate_dac_registers()) return s;
    return gen_SetDefaultValues();
}

// Output on and off.
int tn_GenOutDisable(tn_channel_t channel) {
    if (const int s = gate_dac_registers()) return s;
    return gen_Disable(channel);
}

int tn_GenOutEnable(tn_channel_t channel) {
    if (const int s = gate_dac_registers()) return s;
    return gen_Enable(channel);
}

int tn_GenOutIsEnabled(tn_channel_t channel, bool* value) {
    if (const int s = gate_dac_registers()) return s;
    return gen_IsEnable(channel, value);
}

int tn_GenOutEnableSync(bool enable) {
    if (const int s = gate_dac_registers()) return s;
    return gen_EnableSync(enable);
}

// Levels.
int tn_GenSetAmplitudeAndOffsetOrigin(tn_channel_t channel) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setAmplitudeAndOffsetOrigin(channel);
}

int tn_GenAmp(tn_channel_t channel, float amplitude) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setAmplitude(channel, amplitude);
}

int tn_GenGetAmp(tn_channel_t channel, float* amplitude) {
    if (const int s = gate_dac()) return s;
    return gen_getAmplitude(channel, amplitude);
}

int tn_GenOffset(tn_channel_t channel, float offset) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setOffset(channel, offset);
}

int tn_GenGetOffset(tn_channel_t channel, float* offset) {
    if (const int s = gate_dac()) return s;
    return gen_getOffset(channel, offset);
}

// Frequencies.
int tn_GenFreq(tn_channel_t channel, float frequency) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setFrequency(channel, frequency);
}

int tn_GenFreqDirect(tn_channel_t channel, float frequency) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setFrequencyDirect(channel, frequency);
}

int tn_GenGetFreq(tn_channel_t channel, float* frequency) {
    if (const int s = gate_dac()) return s;
    return gen_getFrequency(channel, frequency);
}

int tn_GenSweepStartFreq(tn_channel_t channel, float frequency) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setSweepStartFrequency(channel, frequency);
}

int tn_GenGetSweepStartFreq(tn_channel_t channel, float* frequency) {
    if (const int s = gate_dac()) return s;
    return gen_getSweepStartFrequency(channel, frequency);
}

int tn_GenSweepEndFreq(tn_channel_t channel, float frequency) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setSweepEndFrequency(channel, frequency);
}

int tn_GenGetSweepEndFreq(tn_channel_t channel, float* frequency) {
    if (const int s = gate_dac()) return s;
    return gen_getSweepEndFrequency(channel, frequency);
}

// Shape.
int tn_GenPhase(tn_channel_t channel, float phase) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setPhase(channel, phase);
}

int tn_GenGetPhase(tn_channel_t channel, float* phase) {
    if (const int s = gate_dac()) return s;
    return gen_getPhase(channel, phase);
}

int tn_GenWaveform(tn_channel_t channel, tn_waveform_t type) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setWaveform(channel, type);
}

int tn_GenGetWaveform(tn_channel_t channel, tn_waveform_t* type) {
    if (const int s = gate_dac()) return s;
    return gen_getWaveform(channel, type);
}

int tn_GenSweepMode(tn_channel_t channel, tn_gen_sweep_mode_t mode) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setSweepMode(channel, mode);
}

int tn_GenGetSweepMode(tn_channel_t channel, tn_gen_sweep_mode_t* mode) {
    if (const int s = gate_dac()) return s;
    return gen_getSweepMode(channel, mode);
}

int tn_GenSweepDir(tn_channel_t channel, tn_gen_sweep_dir_t mode) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setSweepDir(channel, mode);
}

int tn_GenGetSweepDir(tn_channel_t channel, tn_gen_sweep_dir_t* mode) {
    if (const int s = gate_dac()) return s;
    return gen_getSweepDir(channel, mode);
}

int tn_GenDutyCycle(tn_channel_t channel, float ratio) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setDutyCycle(channel, ratio);
}

int tn_GenGetDutyCycle(tn_channel_t channel, float* ratio) {
    if (const int s = gate_dac()) return s;
    return gen_getDutyCycle(channel, ratio);
}

int tn_GenRiseTime(tn_channel_t channel, float time) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setRiseTime(channel, time);
}

int tn_GenGetRiseTime(tn_channel_t channel, float* time) {
    if (const int s = gate_dac()) return s;
    return gen_getRiseTime(channel, time);
}

int tn_GenFallTime(tn_channel_t channel, float time) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setFallTime(channel, time);
}

int tn_GenGetFallTime(tn_channel_t channel, float* time) {
    if (const int s = gate_dac()) return s;
    return gen_getFallTime(channel, time);
}

// Arbitrary table. The length goes on as unsigned: a negative one is out of range.
int tn_GenArbWaveform(tn_channel_t channel, float* waveform, int length) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setArbWaveform(channel, waveform, static_cast<uint32_t>(length));
}

int tn_GenArbWaveformNP(tn_channel_t channel, float* waveform, int length) {
    return tn_GenArbWaveform(channel, waveform, length);
}

int tn_GenGetArbWaveform(tn_channel_t channel, float* waveform, int capacity, uint32_t* length) {
    if (const int s = gate_dac()) return s;
    *length = static_cast<uint32_t>(capacity);
    return gen_getArbWaveform(channel, waveform, length);
}

int tn_GenGetArbWaveformNP(tn_channel_t channel, float* waveform, int capacity, uint32_t* length) {
    return tn_GenGetArbWaveform(channel, waveform, capacity, length);
}

// Bursts.
int tn_GenMode(tn_channel_t channel, tn_gen_mode_t mode) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setGenMode(channel, mode);
}

int tn_GenGetMode(tn_channel_t channel, tn_gen_mode_t* mode) {
    if (const int s = gate_dac()) return s;
    return gen_getGenMode(channel, mode);
}

int tn_GenBurstCount(tn_channel_t channel, int num) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setBurstCount(channel, num);
}

int tn_GenGetBurstCount(tn_channel_t channel, int* num) {
    if (const int s = gate_dac()) return s;
    return gen_getBurstCount(channel, num);
}

int tn_GenBurstRepetitions(tn_channel_t channel, int repetitions) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setBurstRepetitions(channel, repetitions);
}

int tn_GenGetBurstRepetitions(tn_channel_t channel, int* repetitions) {
    if (const int s = gate_dac()) return s;
    return gen_getBurstRepetitions(channel, repetitions);
}

int tn_GenBurstPeriod(tn_channel_t channel, uint32_t period) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setBurstPeriod(channel, period);
}

int tn_GenGetBurstPeriod(tn_channel_t channel, uint32_t* period) {
    if (const int s = gate_dac()) return s;
    return gen_getBurstPeriod(channel, period);
}

int tn_GenBurstLastValue(tn_channel_t channel, float amplitude) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setBurstLastValue(channel, amplitude);
}

int tn_GenGetBurstLastValue(tn_channel_t channel, float* amplitude) {
    if (const int s = gate_dac()) return s;
    return gen_getBurstLastValue(channel, amplitude);
}

int tn_GenSetInitGenValue(tn_channel_t channel, float amplitude) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setInitGenValue(channel, amplitude);
}

int tn_GenGetInitGenValue(tn_channel_t channel, float* amplitude) {
    if (const int s = gate_dac()) return s;
    return gen_getInitGenValue(channel, amplitude);
}

// Triggers.
int tn_GenTriggerSource(tn_channel_t channel, tn_trig_src_t src) {
    if (const int s = gate_dac_registers()) return s;
    return gen_setTriggerSource(channel, src);
}

int tn_GenGetTriggerSource(tn_channel_t channel, tn_trig_src_t* src) {
    if (const int s = gate_dac_registers()) return s;
    return gen_getTriggerSource(channel, src);
}

int tn_GenTriggerOnly(tn_channel_t channel) {
    if (const int s = gate_dac_registers()) return s;
    return gen_TriggerOnly(static_cast<uint32_t>(channel));
}

int tn_GenTriggerOnlyBoth(void) {
    if (const int s = gate_dac_registers()) return s;
    return gen_TriggerOnlyBoth();
}

int tn_GenSynchronise(void) {
    if (const int s = gate_dac_registers()) return s;
    return gen_TriggerSync();
}

int tn_GenResetTrigger(tn_channel_t channel) {
    if (const int s = gate_dac_registers()) return s;
    return gen_Trigger(static_cast<uint32_t>(channel));
}

int tn_GenResetChannelSM(tn_channel_t channel) {
    if (const int s = gate_dac_registers()) return s;
    return gen_ResetChannelSM(channel);
}

// Debouncer.
int tn_GenSetExtTriggerDebouncerUs(double value) {
    if (const int s = gate_dac_registers()) return s;
    return gen_SetExtTriggerDebouncerUs(value);
}

int tn_GenGetExtTriggerDebouncerUs(double* value) {
    if (const int s = gate_dac_registers()) return s;
    return gen_GetExtTriggerDebouncerUs(value);
}

// Gain (any board: the channel logic asks for the amplifier) and load mode.
int tn_GenSetGainOut(tn_channel_t channel, tn_gen_gain_t mode) { return gen_setGainOut(channel, mode); }

int tn_GenGetGainOut(tn_channel_t channel, tn_gen_gain_t* mode) { return gen_getGainOut(channel, mode); }

int tn_GenSetLoadMode(tn_channel_t channel, tn_gen_load_mode_t mode) {
    if (const int s = gate_50ohm()) return s;
    return gen_setLoadMode(channel, mode);
}

int tn_GenGetLoadMode(tn_channel_t channel, tn_gen_load_mode_t* mode) {
    if (const int s = gate_50ohm()) return s;
    return gen_getLoadMode(channel, mode);
}

// Temperature protection: the channel logic asks for the option.
int tn_SetEnableTempProtection(tn_channel_t channel, bool enable) {
    return gen_setEnableTempProtection(channel, enable);
}

int tn_GetEnableTempProtection(tn_channel_t channel, bool* enable) {
    return gen_getEnableTempProtection(channel, enable);
}

int tn_SetLatchTempAlarm(tn_channel_t channel, bool status) { return gen_setLatchTempAlarm(channel, status); }

int tn_GetLatchTempAlarm(tn_channel_t channel, bool* status) { return gen_getLatchTempAlarm(channel, status); }

int tn_GetRuntimeTempAlarm(tn_channel_t channel, bool* status) { return gen_getRuntimeTempAlarm(channel, status); }

// DMA playback. Releasing a window and writing samples into it touch only the
// reserved memory, not the generator registers.
int tn_GenAxiReserveMemory(tn_channel_t channel, uint32_t start, uint32_t end) {
    if (const int s = gate_dma_registers()) return s;
    return gen_axi_ReserveMemory(channel, start, end);
}

int tn_GenAxiReleaseMemory(tn_channel_t channel) {
    if (const int s = gate_dma()) return s;
    return gen_axi_ReleaseMemory(channel);
}

int tn_GenAxiSetDecimationFactor(tn_channel_t channel, uint32_t decimation) {
    if (const int s = gate_dma_registers()) return s;
    return gen_axi_SetDecimation(channel, decimation);
}

int tn_GenAxiGetDecimationFactor(tn_channel_t channel, uint32_t* decimation) {
    if (const int s = gate_dma_registers()) return s;
    return gen_axi_GetDecimation(channel, decimation);
}

int tn_GenAxiSetEnable(tn_channel_t channel, bool state) {
    if (const int s = gate_dma_registers()) return s;
    return gen_axi_SetEnable(channel, state);
}

int tn_GenAxiGetEnable(tn_channel_t channel, bool* state) {
    if (const int s = gate_dma_registers()) return s;
    return gen_axi_GetEnable(channel, state);
}

int tn_GenAxiWriteWaveform(tn_channel_t channel, float* samples, int count) {
    if (const int s = gate_dma()) return s;
    return gen_axi_WriteWaveform(channel, samples, static_cast<uint32_t>(count));
}

}  // extern "C"
