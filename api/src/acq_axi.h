// DMA acquisition: a fast input writes its samples through the FPGA's memory bus into
// a ring of 16-bit words in the reserved DMA memory instead of its on-chip memory.
// Register operations of the DMA registers (by channel letter, as in osc.h), the
// reservation of the ring when DMA is switched on, and the acquisition's DMA
// operations: placement, decimation, trigger delay, fill state, write pointers, a user
// volt offset and the readers. No locks of its own: callers serialise.
//
// Ring format (shared with the FPGA): [low, low + 2N) of physical memory, N a multiple
// of 8; the sample at ring position k is the little-endian word at low + 2k, the ADC
// code in its low bits. The high register names the last 8-byte word, low + 2N - 8.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "tn_api.h"

// Ring length of each channel in samples, as last placed (0: none).
extern uint32_t axi_ch_buffer_size_in_samples[4];
// User offset in volts that the DMA volt reader adds; the channel defaults keep it.
extern float ch_offset_input_axi[4];

// ---- Register operations ------------------------------------------------------
// ChA, ChB: first and second channel of block 1; ChC, ChD: of block 2, which return
// TN_ERR_COMMAND_NOT_SUPPORTED without a message on boards without it. ChA and ChB
// return TN_ERR_API_NOT_INIT while block 1 is not mapped.

int osc_axi_SetAddressStartChA(uint32_t address);
int osc_axi_SetAddressStartChB(uint32_t address);
int osc_axi_SetAddressStartChC(uint32_t address);
int osc_axi_SetAddressStartChD(uint32_t address);
// end: the address just past the ring; the register gets end - 8.
int osc_axi_SetAddressEndChA(uint32_t end);
int osc_axi_SetAddressEndChB(uint32_t end);
int osc_axi_SetAddressEndChC(uint32_t end);
int osc_axi_SetAddressEndChD(uint32_t end);
int osc_axi_GetAddressStartChA(uint32_t* address);
int osc_axi_GetAddressStartChB(uint32_t* address);
int osc_axi_GetAddressStartChC(uint32_t* address);
int osc_axi_GetAddressStartChD(uint32_t* address);
// The register + 8: the address just past the ring.
int osc_axi_GetAddressEndChA(uint32_t* end);
int osc_axi_GetAddressEndChB(uint32_t* end);
int osc_axi_GetAddressEndChC(uint32_t* end);
int osc_axi_GetAddressEndChD(uint32_t* end);
int osc_axi_SetTriggerDelayChA(uint32_t delay);
int osc_axi_SetTriggerDelayChB(uint32_t delay);
int osc_axi_SetTriggerDelayChC(uint32_t delay);
int osc_axi_SetTriggerDelayChD(uint32_t delay);
int osc_axi_GetTriggerDelayChA(uint32_t* delay);
int osc_axi_GetTriggerDelayChB(uint32_t* delay);
int osc_axi_GetTriggerDelayChC(uint32_t* delay);
int osc_axi_GetTriggerDelayChD(uint32_t* delay);
// Ring positions in samples: (byte address written now / at the trigger - low) / 2.
int osc_axi_GetWritePointerChA(uint32_t* pos);
int osc_axi_GetWritePointerChB(uint32_t* pos);
int osc_axi_GetWritePointerChC(uint32_t* pos);
int osc_axi_GetWritePointerChD(uint32_t* pos);
int osc_axi_GetWritePointerAtTrigChA(uint32_t* pos);
int osc_axi_GetWritePointerAtTrigChB(uint32_t* pos);
int osc_axi_GetWritePointerAtTrigChC(uint32_t* pos);
int osc_axi_GetWritePointerAtTrigChD(uint32_t* pos);
// The channel's "delay passed" bit of its block's axi_state.
int osc_axi_GetBufferFillStateChA(bool* state);
int osc_axi_GetBufferFillStateChB(bool* state);
int osc_axi_GetBufferFillStateChC(bool* state);
int osc_axi_GetBufferFillStateChD(bool* state);
// On: reserves and maps the placed ring (giving back the previous reservation first)
// and sets the enable bit. Off: gives the reservation back and clears the bit.
int osc_axi_EnableChA(bool enable);
int osc_axi_EnableChB(bool enable);
int osc_axi_EnableChC(bool enable);
int osc_axi_EnableChD(bool enable);

// The channel's mapped ring, or null (logged) while it holds no reservation;
// mapped_bytes (optional) gets the length the reservation maps.
const uint16_t* osc_axi_GetDataBufferCh(tn_channel_t channel, uint32_t* mapped_bytes = nullptr);

// ---- Acquisition operations ---------------------------------------------------
// Channel check: TN_ERR_COMMAND_NOT_SUPPORTED with an error line when the channel
// count cannot be read or the channel is not below it; TN_ERR_INVALID_PARAM for a
// negative channel, except in the readers, whose ring lookup refuses it with
// "Channel is larger than allowed" and TN_ERR_OUT_OF_RANGE.

int acq_axi_GetMemoryRegion(uint32_t* start, uint32_t* size);
// Places the ring at address, samples long (a multiple of 8, 0 allowed), inside the
// reserved region. Reserves nothing: the next switch-on does. A ring moved, emptied or
// grown past its reservation while DMA is on switches DMA off first (the switch-off's
// status is returned if it fails, and nothing is placed).
int acq_axi_SetBufferSamples(tn_channel_t channel, uint32_t address, uint32_t samples);
// bytes: a multiple of 16.
int acq_axi_SetBufferBytes(tn_channel_t channel, uint32_t address, uint32_t bytes);
int acq_axi_Enable(tn_channel_t channel, bool enable);
// 1, 2, 4, 8 or 16..65536; keeps a delay set in nanoseconds at its duration.
int acq_axi_SetDecimationFactor(tn_channel_t channel, uint32_t factor);
int acq_axi_GetDecimationFactor(tn_channel_t channel, uint32_t* factor);
int acq_axi_SetTriggerDelay(tn_channel_t channel, int32_t samples);
int acq_axi_GetTriggerDelay(tn_channel_t channel, int32_t* samples);
int acq_axi_SetTriggerDelayNs(tn_channel_t channel, int64_t ns);
int acq_axi_GetTriggerDelayNs(tn_channel_t channel, int64_t* ns);
int acq_axi_GetBufferFillState(tn_channel_t channel, bool* state);
int acq_axi_GetWritePointer(tn_channel_t channel, uint32_t* pos);
int acq_axi_GetWritePointerAtTrig(tn_channel_t channel, uint32_t* pos);
int acq_axi_SetOffset(tn_channel_t channel, float value);
int acq_axi_GetOffset(tn_channel_t channel, float* value);

// Readers. *size samples from ring position pos on, wrapping at the ring end (a size
// above the ring length reads it more than once); *size is not changed. Raw: masked,
// sign-extended codes, no calibration. Volts: calibrated, plus the user offset.
int acq_axi_GetDataRaw(tn_channel_t channel, uint32_t pos, uint32_t* size, int16_t* buffer);
int acq_axi_GetDataVEx(tn_channel_t channel, uint32_t pos, uint32_t* size, void* buffer, bool is_float);
int acq_axi_GetDataV(tn_channel_t channel, uint32_t pos, uint32_t* size, float* buffer);
// Without copying: one span per pass over the ring end, straight into the mapped ring
// (codes as the FPGA wrote them), valid while the reservation lasts.
int acq_axi_GetDataRawDirect(tn_channel_t channel, uint32_t pos, uint32_t size,
                             std::vector<std::span<int16_t>>* data);
