// Channel logic of the fast DAC generator: the setters and getters of levels, gain,
// frequency and shape. Setters check the value against the board profile, store it
// in the output's tables and apply it; shape setters rebuild the output's sample
// table. No locks: callers serialise.
#pragma once

#include <cstdint>

#include "tn_api.h"

// Output on and off.
int gen_Enable(tn_channel_t channel);
int gen_Disable(tn_channel_t channel);
int gen_IsEnable(tn_channel_t channel, bool* enabled);
int gen_EnableSync(bool enable);

// Levels, gain and load. The full-scale test gives 0, TN_ERR_OUT_OF_RANGE, or
// TN_ERR_COMMAND_NOT_SUPPORTED when the output full scale cannot be read.
int gen_checkAmplitudeAndOffset(tn_channel_t channel, float amplitude, float offset);
int gen_setAmplitude(tn_channel_t channel, float amplitude);
int gen_getAmplitude(tn_channel_t channel, float* amplitude);
int gen_setOffset(tn_channel_t channel, float offset);
int gen_getOffset(tn_channel_t channel, float* offset);
int gen_setAmplitudeAndOffsetOrigin(tn_channel_t channel);
int gen_setLoadMode(tn_channel_t channel, tn_gen_load_mode_t mode);
int gen_getLoadMode(tn_channel_t channel, tn_gen_load_mode_t* mode);
int gen_setGainOut(tn_channel_t channel, tn_gen_gain_t gain);
int gen_getGainOut(tn_channel_t channel, tn_gen_gain_t* gain);

// Frequency and shape.
int gen_setFrequency(tn_channel_t channel, float frequency);
int gen_setFrequencyDirect(tn_channel_t channel, float frequency);
int gen_getFrequency(tn_channel_t channel, float* frequency);
int gen_setRiseFallMin(tn_channel_t channel, float time);
int gen_getRiseFallMin(tn_channel_t channel, float* time);
int gen_setRiseFallMax(tn_channel_t channel, float time);
int gen_getRiseFallMax(tn_channel_t channel, float* time);
int gen_setRiseTime(tn_channel_t channel, float time);
int gen_getRiseTime(tn_channel_t channel, float* time);
int gen_setFallTime(tn_channel_t channel, float time);
int gen_getFallTime(tn_channel_t channel, float* time);
int gen_setSweepStartFrequency(tn_channel_t channel, float frequency);
int gen_getSweepStartFrequency(tn_channel_t channel, float* frequency);
int gen_setSweepEndFrequency(tn_channel_t channel, float frequency);
int gen_getSweepEndFrequency(tn_channel_t channel, float* frequency);
int gen_setSweepMode(tn_channel_t channel, tn_gen_sweep_mode_t mode);
int gen_getSweepMode(tn_channel_t channel, tn_gen_sweep_mode_t* mode);
int gen_setSweepDir(tn_channel_t channel, tn_gen_sweep_dir_t mode);
int gen_getSweepDir(tn_channel_t channel, tn_gen_sweep_dir_t* mode);
int gen_setPhase(tn_channel_t channel, float phase);
int gen_getPhase(tn_channel_t channel, float* phase);
int gen_setDutyCycle(tn_channel_t channel, float ratio);
int gen_getDutyCycle(tn_channel_t channel, float* ratio);
int gen_setWaveform(tn_channel_t channel, tn_waveform_t type);
int gen_getWaveform(tn_channel_t channel, tn_waveform_t* type);

// Arbitrary table of 1 to DAC_BUFFER_SIZE samples. On entry of the getter *length is
// the caller's capacity in floats (read as signed; negative counts as none).
int gen_setArbWaveform(tn_channel_t channel, float* data, uint32_t length);
int gen_getArbWaveform(tn_channel_t channel, float* data, uint32_t* length);
