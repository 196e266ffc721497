// Readers of the fast inputs' on-chip sample memories (ACQ_BUFFER_SIZE words each, every
// position taken modulo that length): raw codes with or without the channel's
// calibration, volts, by position, between two positions, the oldest samples or the
// latest up to the write pointer, and into caller-owned buffer sets. They keep no
// state and never allocate; the FPGA may be writing while they read.
//
// size is in and out: the caller's array length on entry, the samples delivered on
// return (clamped to ACQ_BUFFER_SIZE, written back before any later failure).
#pragma once

#include <cstdint>

#include "tn_api.h"

int acq_GetDataRaw(tn_channel_t channel, uint32_t pos, uint32_t* size, int16_t* buffer, bool use_calib);
// start to end inclusive, wrapping: TN_ERR_BUFFER_TOO_SMALL, nothing read, when *size
// is below that count.
int acq_GetDataPosRaw(tn_channel_t channel, uint32_t start_pos, uint32_t end_pos, int16_t* buffer,
                      uint32_t* size);
int acq_GetOldestDataRaw(tn_channel_t channel, uint32_t* size, int16_t* buffer);
int acq_GetLatestDataRaw(tn_channel_t channel, uint32_t* size, int16_t* buffer);

// Volts (always calibrated, plus the user offset): float when is_float, else double.
int acq_GetDataVEx(tn_channel_t channel, uint32_t pos, uint32_t* size, void* buffer, bool is_float);
int acq_GetDataV(tn_channel_t channel, uint32_t pos, uint32_t* size, float* buffer);
int acq_GetDataPosV(tn_channel_t channel, uint32_t start_pos, uint32_t end_pos, float* buffer, uint32_t* size);
int acq_GetOldestDataV(tn_channel_t channel, uint32_t* size, float* buffer);
int acq_GetLatestDataV(tn_channel_t channel, uint32_t* size, float* buffer);

// One channel into a buffer set: the sample at position pos + k lands at index k
// modulo the set's size; offset moves the start (and the index) by that many samples.
int acq_GetDataInBuffer(tn_channel_t channel, uint32_t pos, uint32_t* size, int32_t offset, buffers_t* data);
// Every channel of the board; the set's size is clamped to ACQ_BUFFER_SIZE in the set.
int acq_GetData(uint32_t pos, buffers_t* data);
int acq_GetDataWithCorrection(uint32_t pos, uint32_t* size, int32_t offset, buffers_t* data);
