// Board models grouped by the calibration layout they carry. The four groups share
// their counts between the per-model stored form and the universal item list.
#pragma once

#include <array>
#include <cstdint>

#include "tn_api.h"

enum class CalibFamily : uint8_t {
    TwoInput,        // models 0-2, 5-7, 17-29: form V1 (record id 1)
    TwoInputNoHv,    // models 3, 4: form V4 (record id 4), no 1:20 range
    FourInput,       // models 8-10: form V2 (record id 3), no fast DAC
    TwoInputAcDc,    // models 11-16: form V3 (record id 2), AC/DC coupling, x5 output gain
    Unknown
};

inline constexpr int kCalibModelCount = 30;

inline constexpr std::array<CalibFamily, kCalibModelCount> kCalibFamilyOfModel = [] {
    std::array<CalibFamily, kCalibModelCount> t{};
    for (int m = 0; m < kCalibModelCount; ++m) t[m] = CalibFamily::TwoInput;
    t[3] = t[4] = CalibFamily::TwoInputNoHv;
    for (int m = 8; m <= 10; ++m) t[m] = CalibFamily::FourInput;
    for (int m = 11; m <= 16; ++m) t[m] = CalibFamily::TwoInputAcDc;
    return t;
}();

constexpr CalibFamily calibFamily(int model) {
    return model >= 0 && model < kCalibModelCount ? kCalibFamilyOfModel[model] : CalibFamily::Unknown;
}

// Used entries of the six arrays, in record order: 1_1, 1_20, 1_1_ac, 1_20_ac, dac_x1, dac_x5.
struct CalibCounts {
    uint8_t adc_1_1, adc_1_20, adc_1_1_ac, adc_1_20_ac, dac_x1, dac_x5;
};

constexpr CalibCounts calibCounts(CalibFamily f) {
    switch (f) {
        case CalibFamily::TwoInput: return {2, 2, 0, 0, 2, 0};
        case CalibFamily::TwoInputNoHv: return {2, 0, 0, 0, 2, 0};
        case CalibFamily::FourInput: return {4, 4, 0, 0, 0, 0};
        case CalibFamily::TwoInputAcDc: return {2, 2, 2, 2, 2, 2};
        case CalibFamily::Unknown: break;
    }
    return {0, 0, 0, 0, 0, 0};
}

inline void setCounts(tn_calib_params_t* p, const CalibCounts& c) {
    p->fast_adc_count_1_1 = c.adc_1_1;
    p->fast_adc_count_1_20 = c.adc_1_20;
    p->fast_adc_count_1_1_ac = c.adc_1_1_ac;
    p->fast_adc_count_1_20_ac = c.adc_1_20_ac;
    p->fast_dac_count_x1 = c.dac_x1;
    p->fast_dac_count_x5 = c.dac_x5;
}

inline bool hasCounts(const tn_calib_params_t* p, const CalibCounts& c) {
    return p->fast_adc_count_1_1 == c.adc_1_1 && p->fast_adc_count_1_20 == c.adc_1_20 &&
           p->fast_adc_count_1_1_ac == c.adc_1_1_ac && p->fast_adc_count_1_20_ac == c.adc_1_20_ac &&
           p->fast_dac_count_x1 == c.dac_x1 && p->fast_dac_count_x5 == c.dac_x5;
}

// The six entry arrays of a record with their counts, capacities and names, in record
// order; the recalculations, the rebasing and the printer walk them this way.
struct CalibArrayRef {
    const char* name;
    uint8_t* count;
    channel_calib_t* entries;
    uint8_t capacity;
};

inline std::array<CalibArrayRef, 6> calibArrays(tn_calib_params_t* p) {
    return {{{"fast_adc_1_1", &p->fast_adc_count_1_1, p->fast_adc_1_1, 4},
             {"fast_adc_1_20", &p->fast_adc_count_1_20, p->fast_adc_1_20, 4},
             {"fast_adc_1_1_ac", &p->fast_adc_count_1_1_ac, p->fast_adc_1_1_ac, 4},
             {"fast_adc_1_20_ac", &p->fast_adc_count_1_20_ac, p->fast_adc_1_20_ac, 4},
             {"fast_dac_x1", &p->fast_dac_count_x1, p->fast_dac_x1, 2},
             {"fast_dac_x5", &p->fast_dac_count_x5, p->fast_dac_x5, 2}}};
}
