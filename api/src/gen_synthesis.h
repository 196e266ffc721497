// Waveform synthesis: one period of the selected waveform as DAC_BUFFER_SIZE floats,
// normalised to -1..1 (the arbitrary table as stored), handed to the register layer
// which writes it as codes into the output's sample memory, rotated by the phase.
// Amplitude and offset are applied by the generator, so tables use amplitude 1.0.
#pragma once

#include <cstdint>

#include "tn_api.h"

// Builds and writes the output's table from its settings. 0, or 24 (channel check,
// profile queries of the writer), or TN_ERR_INVALID_PARAM for noise and unknown kinds
// (memory unchanged). Codes made for the same inputs before are written again without
// rebuilding them.
int synthesize_signal(tn_channel_t channel);

// The one place that decides when a table is synthesised. Every setting that changes
// an output's table calls it: outside a batch the table is synthesised at once and
// its status returned; inside one the output is marked and 0 returned, and the batch
// synthesises each marked output once when it closes.
int synthesis_request(tn_channel_t channel);

// A sequence of settings inside one public call (the defaults): the tables they
// change are synthesised once, at the end, from the settings as they stand then.
// Only for sequences whose last table-changing step is followed by no other change of
// a table input, so that the end state is what that last step built.
class SynthesisBatch {
public:
    SynthesisBatch();
    ~SynthesisBatch();
    SynthesisBatch(const SynthesisBatch&) = delete;
    SynthesisBatch& operator=(const SynthesisBatch&) = delete;
};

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
