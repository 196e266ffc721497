// Generation mode, bursts, burst levels and triggers of the generator outputs. The
// settings live in the tables of gen_channels.h; the burst registers are written only
// while an output is in burst mode.
#pragma once

#include <cstdint>

#include "tn_api.h"

// Longest burst period the setter accepts, microseconds.
inline constexpr uint32_t GEN_BURST_PERIOD_MAX = 500000000;

int gen_setGenMode(tn_channel_t channel, tn_gen_mode_t mode);
int gen_getGenMode(tn_channel_t channel, tn_gen_mode_t* mode);
int gen_setBurstCount(tn_channel_t channel, int num);
int gen_getBurstCount(tn_channel_t channel, int* num);
int gen_setBurstRepetitions(tn_channel_t channel, int repetitions);
int gen_getBurstRepetitions(tn_channel_t channel, int* repetitions);
// Stores the period raised to the current burst length (at most GEN_BURST_PERIOD_MAX)
// and, in burst mode, writes the gap after the burst.
int gen_setBurstPeriod(tn_channel_t channel, uint32_t period);
int gen_getBurstPeriod(tn_channel_t channel, uint32_t* period);
int gen_setBurstLastValue(tn_channel_t channel, float amplitude);
int gen_getBurstLastValue(tn_channel_t channel, float* amplitude);
int gen_setInitGenValue(tn_channel_t channel, float amplitude);
int gen_getInitGenValue(tn_channel_t channel, float* amplitude);

int gen_setTriggerSource(tn_channel_t channel, tn_trig_src_t src);
int gen_getTriggerSource(tn_channel_t channel, tn_trig_src_t* src);
int gen_TriggerOnly(uint32_t channel);
int gen_TriggerOnlyBoth();
int gen_TriggerSync();
int gen_Trigger(uint32_t channel);
int gen_ResetChannelSM(tn_channel_t channel);
int gen_SynchroniseSM();
int triggerIfInternal(tn_channel_t channel);
