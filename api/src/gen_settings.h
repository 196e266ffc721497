// Channel logic of the fast DAC generator: the per-output settings tables, the
// channel check, and the setters and getters of levels, gain, frequency and shape.
// Setters check the value against the board profile, store it and apply it; shape
// setters rebuild the output's sample table. No locks: callers serialise.
#pragma once

#include <cstdint>

#include "generate.h"
#include "log.h"
#include "tn_api.h"

// Process-wide per-output tables, indexed by channel (0 output 1, 1 output 2). They
// outlive tn_Release; tn_GenReset restores most of them.
inline constexpr int GEN_TABLE_CHANNELS = 4;

extern float ch_amplitude[GEN_TABLE_CHANNELS];   // volts as passed (before the load factor)
extern float ch_offset[GEN_TABLE_CHANNELS];      // volts as passed
extern float ch_frequency[GEN_TABLE_CHANNELS];   // Hz
extern float ch_sweepStartFrequency[GEN_TABLE_CHANNELS];
extern float ch_sweepEndFrequency[GEN_TABLE_CHANNELS];
extern float ch_phase[GEN_TABLE_CHANNELS];       // degrees, -360..360
extern tn_waveform_t ch_waveform[GEN_TABLE_CHANNELS];
extern tn_gen_sweep_mode_t ch_sweepMode[GEN_TABLE_CHANNELS];
extern tn_gen_sweep_dir_t ch_sweepDir[GEN_TABLE_CHANNELS];
extern float ch_dutyCycle[GEN_TABLE_CHANNELS];   // fraction of the period
extern float ch_riseTime[GEN_TABLE_CHANNELS];    // microseconds
extern float ch_fallTime[GEN_TABLE_CHANNELS];
extern float ch_riseFallMin[GEN_TABLE_CHANNELS];
extern float ch_riseFallMax[GEN_TABLE_CHANNELS];
extern float ch_arbitraryData[GEN_TABLE_CHANNELS][DAC_BUFFER_SIZE];
extern uint32_t ch_arb_size[GEN_TABLE_CHANNELS];
extern tn_gen_gain_t ch_gain[GEN_TABLE_CHANNELS];
extern tn_gen_load_mode_t ch_load_mode[GEN_TABLE_CHANNELS];
extern tn_gen_mode_t ch_mode[GEN_TABLE_CHANNELS];
extern int ch_burstCount[GEN_TABLE_CHANNELS];
extern int ch_burstRepetition[GEN_TABLE_CHANNELS];
extern uint32_t ch_burstPeriod[GEN_TABLE_CHANNELS];  // microseconds
extern float ch_burstLastValue[GEN_TABLE_CHANNELS];  // volts
extern float ch_initValue[GEN_TABLE_CHANNELS];       // volts

// The channel check every per-output operation starts with. A macro so that the log
// line names the operation that refused the channel.
#define GEN_CHECK_CHANNEL(channel)                                            \
    do {                                                                      \
        uint8_t gen_channels_ = 0;                                            \
        if (tn_HPGetFastDACChannelsCount(&gen_channels_) != TN_HP_SUCCESS) {  \
            TN_LOG_E("Can't get fast DAC channels count");                    \
            return TN_ERR_COMMAND_NOT_SUPPORTED;                              \
        }                                                                     \
        if (static_cast<int>(channel) < 0 || static_cast<int>(channel) >= gen_channels_) { \
            TN_LOG_E("Channel is larger than allowed");                       \
            return TN_ERR_COMMAND_NOT_SUPPORTED;                              \
        }                                                                     \
    } while (0)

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
