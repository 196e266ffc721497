// Arithmetic that ties a stored integer calibration value to a gain factor.
#include "calib.h"

#include <array>
#include <cmath>

#include "calib_models.h"
#include "log.h"
#include "saturate.h"

namespace {

constexpr double kScaleOld = 4294967296.0;   // 2^32 per 100 V
constexpr double kScaleUniversal = 268435456.0;  // 2^28 per 100 V
constexpr double kMaxGain = 50.0;

// The window check is written so that NaN fails it as well.
bool gainInWindow(double g) { return g >= 0.5 && g <= 1.5; }

}  // namespace

uint32_t calibBaseScaleFromVoltage(float voltage, bool universal) {
    const double scaled = static_cast<double>(voltage) / 100.0 * (universal ? kScaleUniversal : kScaleOld);
    return sat_cast<uint32_t>(scaled);
}

bool isUniversalCalib(uint16_t id) { return id == 5 || id == 6; }

namespace {

// stopAtInvalid ends the pass at the first unusable gain; otherwise every entry is
// recalculated and each unusable one takes the fallback's entry, or keeps the gain it
// gave when there is no fallback.
bool recalculateGains(tn_calib_params_t* params, const tn_calib_params_t* fallback, bool stopAtInvalid) {
    const bool universal = isUniversalCalib(params->dataStructureId);
    tn_calib_params_t spare = fallback ? *fallback : tn_calib_params_t{};
    const std::array<CalibArrayRef, 6> arrays = calibArrays(params);
    const std::array<CalibArrayRef, 6> spares = calibArrays(&spare);
    bool ok = true;
    for (size_t k = 0; k < arrays.size(); ++k) {
        const CalibArrayRef& a = arrays[k];
        if (*a.count > a.capacity) return false;
        for (int i = 0; i < *a.count; ++i) {
            channel_calib_t& e = a.entries[i];
            double g = static_cast<double>(e.calibValue) /
                       static_cast<double>(calibBaseScaleFromVoltage(e.baseScale, universal));
            if (g > kMaxGain) g = kMaxGain;
            e.gainCalc = g;
            if (gainInWindow(g)) continue;
            TN_LOG_E("Invalid gain %s[%d] = %f", a.name, i, g);
            if (stopAtInvalid) return false;
            if (fallback) e = spares[k].entries[i];
            ok = false;
        }
    }
    return ok;
}

}  // namespace

bool recalculateGain(tn_calib_params_t* params, const tn_calib_params_t* fallback) {
    return recalculateGains(params, fallback, !fallback);
}

bool recalculateEveryGain(tn_calib_params_t* params) { return recalculateGains(params, nullptr, false); }

bool recalculateCalibValue(tn_calib_params_t* params) {
    const bool universal = isUniversalCalib(params->dataStructureId);
    for (const CalibArrayRef& a : calibArrays(params)) {
        if (*a.count > a.capacity) return false;
        for (int i = 0; i < *a.count; ++i) {
            channel_calib_t& e = a.entries[i];
            double c = e.gainCalc;
            if (!(c >= 0.0)) c = 0.0;  // negative or NaN
            if (c > kMaxGain) c = kMaxGain;
            e.calibValue = sat_cast<uint32_t>(c * calibBaseScaleFromVoltage(e.baseScale, universal));
            if (!gainInWindow(e.gainCalc)) {
                TN_LOG_E("Invalid gain %s[%d] = %f", a.name, i, e.gainCalc);
                return false;
            }
        }
    }
    return true;
}

int adjustingBaseScaleEx(float* baseScale, int32_t* offset, bool enable, uint32_t* calibValue) {
    if (!enable) return TN_CALIB_SUCCESS;
    const double value = *calibValue;
    if (gainInWindow(value / calibBaseScaleFromVoltage(*baseScale, false))) return TN_CALIB_SUCCESS;

    // The full scales a value may have been stored for; the last that fits wins.
    constexpr float kCandidates[] = {0.5f, 1.0f, 2.0f, 20.0f};
    float match = 0.0f;
    for (float v : kCandidates)
        if (gainInWindow(value / calibBaseScaleFromVoltage(v, false))) match = v;
    if (match == 0.0f) {
        TN_LOG_E("Base scale recognition error for value %d", static_cast<int>(*calibValue));
        return TN_CALIB_ERR_BASE_SCALE;
    }
    const float ratio = *baseScale / match;
    *calibValue = sat_cast<uint32_t>(ratio * static_cast<float>(*calibValue));
    TN_LOG_W("Calibration corrected from %f to %f. New calib gain value %d and offset %d",
             static_cast<double>(*baseScale), static_cast<double>(match), static_cast<int>(*calibValue), *offset);
    return TN_CALIB_SUCCESS;
}

int adjustingBaseScale(channel_calib_t* entry, bool enable) {
    return adjustingBaseScaleEx(&entry->baseScale, &entry->offset, enable, &entry->calibValue);
}

uint_gain_calib_t convertFloatToInt(const channel_calib_t* entry, uint8_t precision) {
    uint_gain_calib_t r{};
    r.precision = precision;
    r.base = sat_cast<uint32_t>(std::pow(2.0, precision));
    r.gain = sat_cast<uint32_t>(static_cast<double>(r.base) * entry->gainCalc);
    r.offset = entry->offset;
    return r;
}
