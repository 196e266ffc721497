// Acquisition control: the per-channel settings of the fast inputs that the FPGA does
// not hold in a usable form, the profile channel check, timing conversions
// (decimation, sampling rate, trigger delay in samples and nanoseconds, debouncer) and
// the single-bit controls passed to the register layer. Channels are numbered from 0.
// No locks: callers serialise.
#pragma once

#include <cstdint>
#include <source_location>

#include "tn_api.h"

inline constexpr int ACQ_TABLE_CHANNELS = 4;
inline constexpr uint32_t ACQ_BUFFER_SIZE = 16384;
inline constexpr int32_t ACQ_TRIGGER_DELAY_MIDDLE = 8192;

// Process-wide per-channel settings, kept for the life of the process.
extern tn_pinState_t gain_ch[ACQ_TABLE_CHANNELS];            // input range, 0 = 1:1, 1 = 1:20
extern tn_acq_ac_dc_mode_t power_mode_ch[ACQ_TABLE_CHANNELS]; // 0 = DC, other = AC
extern bool is_calib_fpga_ch[ACQ_TABLE_CHANNELS];            // the FPGA applies the calibration
extern float ch_trash[ACQ_TABLE_CHANNELS];                   // trigger level, volts
extern float ch_hyst[ACQ_TABLE_CHANNELS];                    // trigger hysteresis, volts
extern float ch_offset_input[ACQ_TABLE_CHANNELS];            // user volt offset of the readers

// True while the last trigger delay (on-chip or DMA, any channel) was set in
// nanoseconds: a decimation change then keeps the delay's duration.
extern bool triggerDelayInNs;

// The guarded channel check: 0, or TN_ERR_COMMAND_NOT_SUPPORTED with an error line when
// the profile's channel count cannot be read or the channel is not below it. The line
// names the calling operation.
int acq_checkChannel(tn_channel_t channel, std::source_location where = std::source_location::current());

// Thin forwarders to the register layer.
int acq_SetArmKeep(tn_channel_t channel, bool enable);
int acq_GetArmKeep(tn_channel_t channel, bool* state);
int acq_GetBufferFillState(tn_channel_t channel, bool* state);
int acq_SetAveraging(tn_channel_t channel, bool enable);
int acq_GetAveraging(tn_channel_t channel, bool* enable);
int acq_SetTriggerSrc(tn_channel_t channel, tn_acq_trig_src_t source);
int acq_GetTriggerSrc(tn_channel_t channel, tn_acq_trig_src_t* source);
int acq_GetDecimationFactor(tn_channel_t channel, uint32_t* decimation);
int acq_SetUnlockTrigger(tn_channel_t channel);
int acq_GetUnlockTrigger(tn_channel_t channel, bool* state);
int acq_Stop(tn_channel_t channel);
int acq_ResetFpga();
int acq_SetSplitTriggerMode(bool enable);
int acq_GetSplitTriggerMode(bool* enable);

// Timing.
int acq_GetADCSamplePeriod(double* value);
int acq_GetSamplingRateHz(tn_channel_t channel, float* sampling_rate);
int acq_SetDecimation(tn_channel_t channel, tn_acq_decimation_t decimation);
int acq_GetDecimation(tn_channel_t channel, tn_acq_decimation_t* decimation);
int acq_SetDecimationFactor(tn_channel_t channel, uint32_t decimation);
int acq_ConvertFactorToDecimation(uint32_t factor, tn_acq_decimation_t* decimation);

// Trigger delay: in samples relative to the buffer middle, raw, and in nanoseconds.
int acq_SetTriggerDelay(tn_channel_t channel, int32_t decimated_data_num);
int acq_GetTriggerDelay(tn_channel_t channel, int32_t* decimated_data_num);
int acq_SetTriggerDelayDirect(tn_channel_t channel, uint32_t decimated_data_num);
int acq_GetTriggerDelayDirect(tn_channel_t channel, uint32_t* decimated_data_num);
int acq_SetTriggerDelayNs(tn_channel_t channel, int64_t time_ns);
int acq_GetTriggerDelayNs(tn_channel_t channel, int64_t* time_ns);
int acq_SetTriggerDelayNsDirect(tn_channel_t channel, uint64_t time_ns);
int acq_GetTriggerDelayNsDirect(tn_channel_t channel, uint64_t* time_ns);
// Conversions at the channel's current decimation; 0 when the sample period or the
// decimation cannot be read.
int32_t cnvTimeToSmpls(tn_channel_t channel, int64_t time_ns);
int64_t cnvSmplsToTime(tn_channel_t channel, int32_t samples);

// Trigger and run state, pointers and counters.
int acq_GetTriggerState(tn_channel_t channel, tn_acq_trig_state_t* state);
int acq_Start(tn_channel_t channel);
int acq_GetPreTriggerCounter(tn_channel_t channel, uint32_t* value);
int acq_GetWritePointer(tn_channel_t channel, uint32_t* pos);
int acq_GetWritePointerAtTrig(tn_channel_t channel, uint32_t* pos);

// Buffer geometry.
int acq_GetBufferSize(uint32_t* size);
uint32_t acq_GetNormalizedDataPos(uint32_t pos);

// External trigger debouncer of the board, in microseconds.
int acq_SetExtTriggerDebouncerUs(double value);
int acq_GetExtTriggerDebouncerUs(double* value);

// Stored settings (guarded except the two trigger readers).
int acq_GetGain(tn_channel_t channel, tn_pinState_t* state);
int acq_GetGainV(tn_channel_t channel, float* voltage);
int acq_GetAC_DC(tn_channel_t channel, tn_acq_ac_dc_mode_t* mode);
int acq_GetChannelThreshold(tn_channel_t channel, float* voltage);
int acq_GetChannelThresholdHyst(tn_channel_t channel, float* voltage);
int acq_SetOffset(tn_channel_t channel, float value);
int acq_GetOffset(tn_channel_t channel, float* value);
int acq_GetTriggerLevel(tn_channel_trigger_t channel, float* voltage);
int acq_GetTriggerHyst(float* voltage);

// Equalisation filter (guarded).
int acq_SetEqFilterBypass(tn_channel_t channel, bool enable);
int acq_GetEqFilterBypass(tn_channel_t channel, bool* enable);
int acq_GetFilterCalibValue(tn_channel_t channel, uint32_t* aa, uint32_t* bb, uint32_t* kk, uint32_t* pp);
