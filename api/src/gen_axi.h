// DMA playback of the generator outputs: each output may hold one window of the
// reserved DMA memory and play 16-bit DAC codes from it.
#pragma once

#include <cstdint>

#include "tn_api.h"

// Per output (index 0 to 3, 0 and 1 used): the window's manager index (0: none) and
// its length in 16-bit samples.
extern uint64_t asg_axi_mem_reserved_index[4];
extern uint32_t asg_axi_reserved_samples_count[4];

int gen_axi_ReserveMemory(tn_channel_t channel, uint32_t start, uint32_t end);
int gen_axi_ReleaseMemory(tn_channel_t channel);
int gen_axi_SetDecimation(tn_channel_t channel, uint32_t decimation);
int gen_axi_GetDecimation(tn_channel_t channel, uint32_t* decimation);
int gen_axi_SetEnable(tn_channel_t channel, bool enable);
int gen_axi_GetEnable(tn_channel_t channel, bool* enable);
int gen_axi_WriteWaveform(tn_channel_t channel, float* samples, uint32_t count);
