// Waveform synthesis: one period of the selected waveform as DAC_BUFFER_SIZE floats,
// normalised to -1..1 (the arbitrary table as stored), handed to the register layer
// which writes it as codes into the output's sample memory, rotated by the phase.
// Amplitude and offset are applied by the generator, so tables use amplitude 1.0.
#pragma once

#include <cstdint>

#include "tn_api.h"

// Rebuilds and writes the output's table from its settings. 0, or 24 (channel check,
// profile queries of the writer), or TN_ERR_INVALID_PARAM for noise and unknown kinds
// (memory unchanged).
int synthesize_signal(tn_channel_t channel);

// Table builders; each fills DAC_BUFFER_SIZE entries (DC kinds: count) and returns 0.
int synthesis_sin(float amplitude, float* table, uint16_t period);
int synthesis_triangle(float amplitude, float* table, uint16_t period);
int synthesis_rampUp(float amplitude, float* table, uint16_t period);
int synthesis_rampDown(float amplitude, float* table, uint16_t period);
int synthesis_DC(float amplitude, float* table, uint16_t count);
int synthesis_DC_NEG(float amplitude, float* table, uint16_t count);
int synthesis_PWM(float amplitude, float duty, float* table, uint16_t period);
int synthesis_arbitrary(float amplitude, tn_channel_t channel, float* table, uint32_t* length);
int synthesis_square(float amplitude, float frequency, float riseTime, float fallTime, float* table,
                     uint16_t period);
int synthesis_sweep(float amplitude, float frequency, float startFrequency, float endFrequency,
                    float phaseRadians, tn_gen_sweep_mode_t mode, tn_gen_sweep_dir_t direction, float* table,
                    uint16_t period);
// Plain square of half periods; kept for the FPGA's own square mode, not used by the
// dispatch.
int synthesis_square_FPGA_E(float amplitude, float frequency, float* table, uint16_t period);
