// External trigger level: checked against the profile's range, then set through the
// trigger-level DAC driver; the last level set is kept for the getter.
#include <cmath>

#include "housekeeping.h"
#include "log.h"

namespace {

float g_ext_trig_trash = 0.0f;

// Results of the DAC driver.
constexpr int kDacOk = 0;
constexpr int kDacReadFailed = 2;
constexpr int kDacWriteFailed = 3;

}  // namespace

extern "C" {

int tn_SetExternalTriggerLevel(float level) {
    if (!tn_HPGetIsExternalTriggerLevelPresentOrDefault()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    const float fs = tn_HPGetIsExternalTriggerFullScalePresentOrDefault();
    const float min = tn_HPGetIsExternalTriggerIsSignedOrDefault() ? -fs : 0.0f;
    // NaN fails every comparison, so it is refused explicitly.
    if (std::isnan(level) || level < min || level > fs) {
        TN_LOG_E("Value out of range %f. Min %f Max %f", static_cast<double>(level), static_cast<double>(min),
                 static_cast<double>(fs));
        return TN_ERR_OUT_OF_RANGE;
    }
    switch (tn_setExtTriggerLevel(level)) {
        case kDacOk:
            g_ext_trig_trash = level;
            return TN_SUCCESS;
        case kDacReadFailed:
            return TN_ERR_BUS_READ;
        case kDacWriteFailed:
            return TN_ERR_BUS_WRITE;
        default:
            return TN_ERR_OUT_OF_RANGE;
    }
}

int tn_GetExternalTriggerLevel(float* level) {
    if (!tn_HPGetIsExternalTriggerLevelPresentOrDefault()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    *level = g_ext_trig_trash;
    return TN_SUCCESS;
}

}  // extern "C"
