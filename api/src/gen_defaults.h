// Generator defaults (tn_GenReset), DAC temperature protection and the external
// trigger debouncer.
#pragma once

#include "tn_api.h"

// Puts every output into its default state through the channel setters.
int gen_SetDefaultValues();

// Temperature protection: TN_ERR_COMMAND_NOT_SUPPORTED on boards without it.
int gen_setEnableTempProtection(tn_channel_t channel, bool enable);
int gen_getEnableTempProtection(tn_channel_t channel, bool* enable);
int gen_setLatchTempAlarm(tn_channel_t channel, bool status);
int gen_getLatchTempAlarm(tn_channel_t channel, bool* status);
int gen_getRuntimeTempAlarm(tn_channel_t channel, bool* status);

// One DAC clock period in nanoseconds (0.0 and the query's status on failure).
int gen_GetDACSamplePeriod(double* value);
int gen_SetExtTriggerDebouncerUs(double value);
int gen_GetExtTriggerDebouncerUs(double* value);
