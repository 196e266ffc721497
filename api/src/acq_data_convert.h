// Per-sample arithmetic of the acquisition readers: the code mask, the calibrated code
// and the volts of a sample word, for signed and unsigned converters. Inline: the
// readers call these once per sample with the triple fetched once per call.
#pragma once

#include <algorithm>
#include <cstdint>

#include "convert.h"

// Integer calibration (code - offset) * gain / base; (1, 1, 0) corrects nothing.
struct acq_calib_triple_t {
    uint32_t gain;
    uint32_t base;
    int32_t offset;
};

inline constexpr acq_calib_triple_t ACQ_CALIB_IDENTITY = {1, 1, 0};

// The bits of a sample word that hold the code; the bits above are ignored.
inline uint32_t acq_codeMask(uint8_t bits) {
    return bits >= 32 ? ~uint32_t{0} : (uint32_t{1} << bits) - 1;
}

// A result stored into an int16 element saturates: a calibration gain above 1 can take
// a 16-bit converter's code past the int16 range, where its low 16 bits change sign.
inline int16_t acq_toInt16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// Calibrated code of a masked word: sign-extended first on a signed converter, in
// unsigned 32-bit arithmetic on an unsigned one.
inline int32_t acq_calibratedCode(uint32_t code, uint8_t bits, bool is_signed, const acq_calib_triple_t& t) {
    if (is_signed) return cmn_CalibCntsSigned(code, bits, t.gain, t.base, t.offset);
    return static_cast<int32_t>((code - static_cast<uint32_t>(t.offset)) * t.gain / t.base);
}

// Volts of a masked word: the calibrated code over 2^(bits-1) (signed) or 2^bits
// (unsigned) of the full scale, in single precision.
inline float acq_codeToVolts(uint32_t code, uint8_t bits, float full_scale, bool is_signed,
                             const acq_calib_triple_t& t) {
    if (is_signed) return cmn_convertToVoltSigned(code, bits, full_scale, t.gain, t.base, t.offset);
    const uint32_t calibrated = (code - static_cast<uint32_t>(t.offset)) * t.gain / t.base;
    return static_cast<float>(calibrated) * full_scale / static_cast<float>(uint64_t{1} << bits);
}
