// Volts to converter codes and back. Inline: the sample-memory writer and the data
// readers call these once per sample.
#pragma once

#include <cmath>
#include <cstdint>

#include "log.h"
#include "saturate.h"

// A voltage as a code of `bits` width: clamped to +-fullScale (0..fullScale when
// unsigned), divided by the gain factor first, the code offset added after scaling,
// two's complement at the code width for negative codes.
inline uint32_t cmn_convertToCnt(float voltage, uint8_t bits, float fullScale, bool is_signed, double gain,
                                 int32_t offset) {
    if (gain == 0.0) TN_FATAL("convertToCnt devide by zero");
    if (fullScale == 0.0f) TN_FATAL("convertToCnt devide by zero");
    // Clamped in double before narrowing to float: a tiny gain must not overflow the
    // float; the clamp bounds are floats, so the result is the same as clamping after.
    double scaled = static_cast<double>(voltage) / gain;
    const double fs = fullScale;
    if (scaled > fs) {
        scaled = fs;
    } else if (scaled < -fs) {
        scaled = -fs;
    }
    float a = static_cast<float>(scaled);
    if (!is_signed && a < 0.0f) a = 0.0f;
    const int64_t limit = int64_t{1} << (is_signed ? bits - 1 : bits);
    int64_t code = int64_t{sat_cast<int32_t>(std::roundf(static_cast<float>(limit) * a / fullScale))} + offset;
    if (code >= limit) {
        code = limit - 1;
    } else if (code < -limit) {
        code = -limit;
    }
    if (code < 0) code &= (int64_t{1} << bits) - 1;
    return static_cast<uint32_t>(code);
}

// cmn_convertToCnt(value, bits, 1.0f, is_signed, 1.0, 0) for a whole table of
// normalised values, as the sample memories and the DMA windows take them. Written
// without branches or library calls so that it vectorises: values are clamped to
// [-1, 1] ([0, 1] unsigned) and NaN becomes 0, so the scaled value v lies within
// +-2^bits; there roundf(v) is trunc(v) moved one step away from zero when the
// fraction v - trunc(v) (exact in float) reaches one half.
template <class Code>
inline void cmn_convertNormalisedToCnt(const float* values, Code* codes, uint32_t count, uint8_t bits,
                                       bool is_signed) {
    const int32_t limit = static_cast<int32_t>(uint32_t{1} << (is_signed ? bits - 1 : bits));
    const float scale = static_cast<float>(limit);
    const float low = is_signed ? -1.0f : 0.0f;
    const uint32_t mask = static_cast<uint32_t>((uint64_t{1} << bits) - 1);
    for (uint32_t k = 0; k < count; ++k) {
        float x = values[k];
        x = x > 1.0f ? 1.0f : x;
        x = x < low ? low : x;
        x = x == x ? x : 0.0f;
        const float v = scale * x;
        const int32_t t = static_cast<int32_t>(v);
        const float fraction = v - static_cast<float>(t);
        int32_t c = t + static_cast<int32_t>(fraction >= 0.5f) - static_cast<int32_t>(fraction <= -0.5f);
        c = c > limit - 1 ? limit - 1 : c;  // only +limit can exceed; -limit is a valid code
        codes[k] = static_cast<Code>(static_cast<uint32_t>(c) & mask);
    }
}

// Sign-extends a raw code of `bits` width and applies the integer calibration
// (code - offset) * gain / base, the product taken modulo 2^32.
inline int32_t cmn_CalibCntsSigned(uint32_t cnts, uint8_t bits, uint32_t gain, uint32_t base, int32_t offset) {
    const uint32_t sign = uint32_t{1} << (bits - 1);
    if (cnts & sign) cnts ^= ~uint32_t{0} << bits;
    const uint32_t product = (cnts - static_cast<uint32_t>(offset)) * gain;
    return static_cast<int32_t>(product) / static_cast<int32_t>(base);
}

inline float cmn_convertToVoltSigned(uint32_t cnts, uint8_t bits, float fullScale, uint32_t gain, uint32_t base,
                                     int32_t offset) {
    const uint32_t sign = uint32_t{1} << (bits - 1);
    const int32_t calibrated = cmn_CalibCntsSigned(cnts, bits, gain, base, offset);
    return static_cast<float>(calibrated) * fullScale / static_cast<float>(sign);
}
