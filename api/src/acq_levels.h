// Acquisition settings that combine the board profile, the calibration record, the
// front-end relays and the registers: trigger level and hysteresis (volts in, codes
// out), input range and coupling, equalisation filters, the calibration the FPGA
// applies itself, and the channel defaults. State lives in acq_control.h. No locks: a
// range or coupling change is a relay pulse plus register writes, callers serialise.
#pragma once

#include "acq_control.h"
#include "tn_api.h"

// Relay input numbers of the IO expander: input 1 for channel 0, 2 for the others.
inline constexpr uint8_t ACQ_RELAY_INPUT_1 = 1;
inline constexpr uint8_t ACQ_RELAY_INPUT_2 = 2;

// Default trigger hysteresis of every channel, volts.
inline constexpr float ACQ_DEFAULT_HYSTERESIS = 0.005f;

// Trigger level and hysteresis in volts, converted for the stored range and calibration.
int acq_SetChannelThreshold(tn_channel_t channel, float voltage);
int acq_SetTriggerLevel(tn_channel_trigger_t channel, float voltage);
int acq_SetChannelThresholdHyst(tn_channel_t channel, float voltage);
int acq_SetTriggerHyst(float voltage);

// Input range (TN_LOW 1:1, TN_HIGH 1:20) and coupling.
int acq_SetGain(tn_channel_t channel, tn_pinState_t state);
int acq_SetAC_DC(tn_channel_t channel, tn_acq_ac_dc_mode_t mode);

// Equalisation filter coefficients of the stored range: TN_ERR_UNSUPPORTED_FEATURE on
// boards without the filter.
int setEqFilters(tn_channel_t channel);
int acq_UpdateAcqFilter(tn_channel_t channel);

// Gain and offset correction in the FPGA (boards that have it, records of version 6 on).
int acq_SetCalibInFPGA(tn_channel_t channel);

// Defaults of one channel or all of them, and a channel reset.
int acq_SetDefault(tn_channel_t channel);
int acq_SetDefaultAll();
int acq_Reset(tn_channel_t channel);
