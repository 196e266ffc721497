#include "gen_synthesis.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "common.h"
#include "convert.h"
#include "gen_channels.h"
#include "generate.h"
#include "log.h"
#include "saturate.h"

// The float and double steps below decide the result: the codes in the sample
// memory depend on where each value is rounded to float.

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// i converted to float and then to double, as the table formulas take it.
inline double index_value(uint32_t i) { return static_cast<double>(static_cast<float>(i)); }

inline float ramp_down_value(uint32_t i, uint16_t period) {
    return static_cast<float>(1.0 - std::acos(std::cos(index_value(i) * kPi / period)) / kPi);
}

// An arbitrary table: all DAC_BUFFER_SIZE samples as stored, times the amplitude.
void scale_samples(const float* samples, float amplitude, float* table) {
    for (uint32_t i = 0; i < DAC_BUFFER_SIZE; i++) table[i] = samples[i] * amplitude;
}

}  // namespace

int synthesis_sin(float amplitude, float* table, uint16_t period) {
    for (uint32_t i = 0; i < DAC_BUFFER_SIZE; i++) {
        table[i] = amplitude * static_cast<float>(std::sin(index_value(i) * kTwoPi / period));
    }
    return TN_SUCCESS;
}

int synthesis_triangle(float amplitude, float* table, uint16_t period) {
    for (uint32_t i = 0; i < DAC_BUFFER_SIZE; i++) {
        table[i] = amplitude * static_cast<float>(2.0 * std::asin(std::sin(index_value(i) * kTwoPi / period)) / kPi);
    }
    return TN_SUCCESS;
}

int synthesis_rampDown(float amplitude, float* table, uint16_t period) {
    for (uint32_t i = 0; i < DAC_BUFFER_SIZE; i++) {
        table[i] = amplitude * ramp_down_value(i, period);
    }
    return TN_SUCCESS;
}

// The ramp down read backwards from the second-last sample; the last sample is 0, so
// the ramp runs from 2/N up to 1 and then drops.
int synthesis_rampUp(float amplitude, float* table, uint16_t period) {
    table[DAC_BUFFER_SIZE - 1] = 0;
    for (uint32_t m = 0; m < DAC_BUFFER_SIZE - 1; m++) {
        table[DAC_BUFFER_SIZE - 2 - m] = amplitude * ramp_down_value(m, period);
    }
    return TN_SUCCESS;
}

int synthesis_DC(float amplitude, float* table, uint16_t count) {
    for (uint32_t i = 0; i < count && i < DAC_BUFFER_SIZE; i++) table[i] = amplitude;
    return TN_SUCCESS;
}

int synthesis_DC_NEG(float amplitude, float* table, uint16_t count) {
    for (uint32_t i = 0; i < count && i < DAC_BUFFER_SIZE; i++) table[i] = -amplitude;
    return TN_SUCCESS;
}

int synthesis_PWM(float amplitude, float duty, float* table, uint16_t period) {
    const int threshold = sat_cast<int>(static_cast<float>(period) * duty);
    for (uint32_t i = 0; i < DAC_BUFFER_SIZE; i++) {
        table[i] = static_cast<int>(i) < threshold ? amplitude : -amplitude;
    }
    return TN_SUCCESS;
}

int synthesis_arbitrary(float amplitude, tn_channel_t channel, float* table, uint32_t* length) {
    GEN_CHECK_CHANNEL(channel);
    scale_samples(ch_arbitraryData[channel], amplitude, table);
    *length = ch_arb_size[channel];
    return TN_SUCCESS;
}

// Rise and fall times are spread over time / period * N samples; the rising edge is
// split between the end and the start of the period, the falling edge sits in the
// middle. An edge of one sample or less is a step.
int synthesis_square(float amplitude, float frequency, float riseTime, float fallTime, float* table,
                     uint16_t period) {
    const float periodUs = 1000000.0f / frequency;
    const float n = static_cast<float>(period);
    // At frequency 0 the period is infinite; the edges then round to single samples.
    uint16_t rise = static_cast<uint16_t>(sat_cast<uint32_t>(riseTime / periodUs * n));
    if (rise == 0) rise = 1;
    const uint16_t fallRaw = static_cast<uint16_t>(sat_cast<uint32_t>(fallTime / periodUs * n));
    const uint16_t fall = fallRaw == 0 ? 1 : fallRaw;

    const int N = period;
    const int riseHalf = rise >> 1;
    const int fallStart = (N - fall) / 2;
    const int fallEnd = (N + fall) >> 1;
    const int riseStart = N - riseHalf;
    const float halfRise = static_cast<float>(rise) * 0.5f;

    for (uint32_t i = 0; i < DAC_BUFFER_SIZE; i++) {
        const int j = static_cast<int>(i % period);
        float v;
        if (j < riseHalf) {
            v = static_cast<float>(j) / halfRise;
        } else if (j < fallStart) {
            v = 1.0f;
        } else if (j < fallEnd) {
            if (fallRaw <= 1) {
                v = 0.0f;
            } else {
                v = 1.0f - 2.0f * (static_cast<float>(j) - static_cast<float>(N - fall) * 0.5f) / fall;
                if (v > 1.0f) v = 1.0f;
            }
        } else if (j < riseStart) {
            v = -1.0f;
        } else {
            v = (static_cast<float>(j) - (n - halfRise)) / halfRise - 1.0f;
        }
        table[i] = amplitude * v;
    }
    return TN_SUCCESS;
}

// The frequency runs from startFrequency to endFrequency over the sweep's time, one
// period one way and each half period up and down; the sine's argument is 2 pi times
// the turns so far, the integral of that frequency. A falling sweep is the same law.
int synthesis_sweep(float amplitude, float frequency, float startFrequency, float endFrequency,
                    float phaseRadians, tn_gen_sweep_mode_t mode, tn_gen_sweep_dir_t direction, float* table,
                    uint16_t period) {
    // At frequency 0 every sample is NaN (the turns divide by 0), as in an exponential
    // sweep from 0 Hz; the sample memory writer stores NaN as code 0.
    const double start = startFrequency;
    const double end = endFrequency;
    const double sweepsPerSecond = direction == TN_GEN_SWEEP_UP_DOWN ? 2.0 * frequency : frequency;
    const double logRatio = std::log(end / start);
    double sign = 1.0;
    for (uint32_t i = 0; i < period; i++) {
        double x = static_cast<double>(i) / static_cast<double>(period);
        if (direction == TN_GEN_SWEEP_UP_DOWN) {
            x = 2.0 * x;
            if (x > 1.0) {
                x = 2.0 - x;
                sign = -1.0;
            }
        }
        // The frequency's integral over x, in Hz; the turns are this times the sweep's time.
        double integral;
        switch (mode) {
            case TN_GEN_SWEEP_LINEAR: integral = start * x + (end - start) * x * x / 2.0; break;
            case TN_GEN_SWEEP_EXPONENTIAL:
                // expm1 stays accurate for ratios near 1; a ratio of 1 holds the start frequency.
                integral = logRatio == 0.0 ? start * x : start * std::expm1(x * logRatio) / logRatio;
                break;
            default: integral = 0.0; break;
        }
        const double turns = integral / sweepsPerSecond;
        table[i] = amplitude * static_cast<float>(sign * std::sin(kTwoPi * turns + static_cast<double>(phaseRadians)));
    }
    return TN_SUCCESS;
}

int synthesis_square_FPGA_E(float amplitude, float /*frequency*/, float* table, uint16_t period) {
    for (uint32_t i = 0; i < DAC_BUFFER_SIZE; i++) {
        table[i] = (i % period) < static_cast<uint32_t>(period / 2) ? amplitude : -amplitude;
    }
    return TN_SUCCESS;
}

namespace {

constexpr uint16_t kPeriod = DAC_BUFFER_SIZE;

// A float setting compared by its bit pattern: 0.0 and -0.0, or two NaNs, may shape a
// table differently, so only the same bits count as the same input.
struct ExactFloat {
    float value = 0.0f;
    bool operator==(const ExactFloat& other) const {
        return std::bit_cast<uint32_t>(value) == std::bit_cast<uint32_t>(other.value);
    }
};

// The arbitrary samples a table is made from (none for the other kinds), compared by
// content: the output's table may be rewritten in place.
struct ArbitrarySamples {
    const float* data = nullptr;  // DAC_BUFFER_SIZE samples
    bool operator==(const ArbitrarySamples& other) const {
        if (data == nullptr || other.data == nullptr) return data == other.data;
        return std::memcmp(data, other.data, DAC_BUFFER_SIZE * sizeof(float)) == 0;
    }
};

// What the codes of a table are made from, read from the output's settings once: the
// kind, the settings that kind reads, and the DAC code format. The kept codes are
// compared with it, and the builder and the conversion read nothing else, so nothing
// can shape the codes without being part of the comparison. Settings the kind does
// not read stay 0, so changing them keeps the codes; the phase rotates the codes as
// they are written and is part of the table only for the sweep.
struct TableInputs {
    tn_waveform_t kind = TN_WAVEFORM_SINE;
    ExactFloat frequency, riseTime, fallTime, duty;
    ExactFloat sweepStart, sweepEnd, phase;
    tn_gen_sweep_mode_t sweepMode = TN_GEN_SWEEP_LINEAR;
    tn_gen_sweep_dir_t sweepDir = TN_GEN_SWEEP_ONE_WAY;
    uint8_t bits = 0;
    bool is_signed = false;
    ArbitrarySamples arbitrary;  // last, so that it is compared only when the rest match
    bool operator==(const TableInputs&) const = default;
};

TableInputs table_inputs(tn_channel_t channel, uint8_t bits, bool is_signed) {
    TableInputs in;
    in.kind = ch_waveform[channel];
    in.bits = bits;
    in.is_signed = is_signed;
    switch (in.kind) {
        case TN_WAVEFORM_SQUARE:
            in.frequency.value = ch_frequency[channel];
            in.riseTime.value = ch_riseTime[channel];
            in.fallTime.value = ch_fallTime[channel];
            break;
        case TN_WAVEFORM_PWM: in.duty.value = ch_dutyCycle[channel]; break;
        case TN_WAVEFORM_ARBITRARY: in.arbitrary.data = ch_arbitraryData[channel]; break;
        case TN_WAVEFORM_SWEEP:
            in.frequency.value = ch_frequency[channel];
            in.sweepStart.value = ch_sweepStartFrequency[channel];
            in.sweepEnd.value = ch_sweepEndFrequency[channel];
            in.sweepMode = ch_sweepMode[channel];
            in.sweepDir = ch_sweepDir[channel];
            in.phase.value = ch_phase[channel];
            break;
        default: break;
    }
    return in;
}

// Builds the table from its inputs alone; the kind is one of 0..9.
void build_table(const TableInputs& in, float* table) {
    constexpr float A = 1.0f;
    switch (in.kind) {
        case TN_WAVEFORM_SINE: synthesis_sin(A, table, kPeriod); break;
        case TN_WAVEFORM_SQUARE:
            synthesis_square(A, in.frequency.value, in.riseTime.value, in.fallTime.value, table, kPeriod);
            break;
        case TN_WAVEFORM_TRIANGLE: synthesis_triangle(A, table, kPeriod); break;
        case TN_WAVEFORM_RAMP_UP: synthesis_rampUp(A, table, kPeriod); break;
        case TN_WAVEFORM_RAMP_DOWN: synthesis_rampDown(A, table, kPeriod); break;
        case TN_WAVEFORM_DC: synthesis_DC(A, table, kPeriod); break;
        case TN_WAVEFORM_DC_NEG: synthesis_DC_NEG(A, table, kPeriod); break;
        case TN_WAVEFORM_PWM: synthesis_PWM(A, in.duty.value, table, kPeriod); break;
        case TN_WAVEFORM_ARBITRARY: scale_samples(in.arbitrary.data, A, table); break;
        case TN_WAVEFORM_SWEEP: {
            // The sweep carries its phase inside the sine instead of rotating the table.
            const float phaseRadians = static_cast<float>(in.phase.value / 180.0 * kPi);
            synthesis_sweep(A, in.frequency.value, in.sweepStart.value, in.sweepEnd.value, phaseRadians, in.sweepMode,
                            in.sweepDir, table, kPeriod);
            break;
        }
        default: break;
    }
}

// The codes last made for each output and what they were made from. Rebuilding them
// costs a transcendental call or two per sample; writing them is a copy.
struct TableCodes {
    bool valid = false;
    TableInputs inputs;
    float arbitrary[DAC_BUFFER_SIZE];  // the samples inputs.arbitrary points at, if any
    uint32_t codes[DAC_BUFFER_SIZE];
};

TableCodes g_tables[2];

// Builds and converts the codes and keeps them with a copy of their inputs; the
// arbitrary samples are copied too, since the output's table may change after.
void make_codes(TableCodes& t, const TableInputs& inputs) {
    float table[DAC_BUFFER_SIZE];
    build_table(inputs, table);
    cmn_convertNormalisedToCnt(table, t.codes, DAC_BUFFER_SIZE, inputs.bits, inputs.is_signed);
    t.inputs = inputs;
    if (inputs.arbitrary.data != nullptr) {
        std::memcpy(t.arbitrary, inputs.arbitrary.data, sizeof t.arbitrary);
        t.inputs.arbitrary.data = t.arbitrary;
    }
    t.valid = true;
}

// Phase as a sample offset within a period of n samples: -360..360 degrees give -n..n.
int32_t phase_start(float phase, uint32_t n) {
    return sat_cast<int32_t>(static_cast<double>(phase * static_cast<float>(n)) / 360.0);
}

// The counter wraps after `length` words, so a shorter table is turned within its own
// length: word (start + k) modulo length takes code k, and the words behind it keep
// what they hold unturned.
void turn_within(const uint32_t* codes, uint32_t length, int32_t start, uint32_t* out) {
    const int32_t n = static_cast<int32_t>(length);
    const uint32_t first = static_cast<uint32_t>((start % n + n) % n);
    std::rotate_copy(codes, codes + (length - first), codes + length, out);
    std::copy(codes + length, codes + DAC_BUFFER_SIZE, out + length);
}

}  // namespace

int synthesize_signal(tn_channel_t channel) {
    GEN_CHECK_CHANNEL(channel);
    const tn_waveform_t kind = ch_waveform[channel];
    if (kind < TN_WAVEFORM_SINE || kind > TN_WAVEFORM_SWEEP) return TN_ERR_INVALID_PARAM;
    int32_t start = phase_start(ch_phase[channel], DAC_BUFFER_SIZE);
    if (kind == TN_WAVEFORM_SWEEP) start = 0;
    const uint32_t length = kind == TN_WAVEFORM_ARBITRARY ? ch_arb_size[channel] : DAC_BUFFER_SIZE;

    uint8_t bits = 0;
    bool is_signed = false;
    const bool format =
        tn_HPGetFastDACBits(&bits) == TN_HP_SUCCESS && tn_HPGetFastDACIsSigned(&is_signed) == TN_HP_SUCCESS;
    const TableInputs inputs = table_inputs(channel, bits, is_signed);
    if (!format || (channel != TN_CH_1 && channel != TN_CH_2)) {
        // No codes to keep: the register layer refuses the call and says why.
        float table[DAC_BUFFER_SIZE];
        build_table(inputs, table);
        return generate_writeData(channel, table, start, length);
    }
    TableCodes& t = g_tables[channel];
    if (!t.valid || !(t.inputs == inputs)) make_codes(t, inputs);
    // Written every time: another program may have changed the memory since.
    if (length >= DAC_BUFFER_SIZE) return generate_writeCodes(channel, t.codes, start, length);
    uint32_t turned[DAC_BUFFER_SIZE];
    turn_within(t.codes, length, phase_start(ch_phase[channel], length), turned);
    return generate_writeCodes(channel, turned, 0, length);
}

namespace {

// Outputs whose table is due at the end of the open batch; depth of nested batches.
int g_batchDepth = 0;
bool g_due[GEN_TABLE_CHANNELS] = {};

}  // namespace

int synthesis_request(tn_channel_t channel) {
    // While registers are echoed every synthesis shows in the log, so none is put off.
    if (g_batchDepth == 0 || cmn_isEnableDebugReg()) return synthesize_signal(channel);
    g_due[channel] = true;
    return TN_SUCCESS;
}

SynthesisBatch::SynthesisBatch() { ++g_batchDepth; }

SynthesisBatch::~SynthesisBatch() {
    if (--g_batchDepth != 0) return;
    for (int channel = 0; channel < GEN_TABLE_CHANNELS; ++channel) {
        if (!g_due[channel]) continue;
        g_due[channel] = false;
        synthesize_signal(static_cast<tn_channel_t>(channel));
    }
}
