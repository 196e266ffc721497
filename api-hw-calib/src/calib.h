// Calibration record arithmetic and the gain, offset and filter queries.
#pragma once

#include <cstdint>

#include "tn_api.h"

// Integer scale of a full-scale voltage: v / 100 * 2^32 (2^28 for universal records),
// truncated and saturated to 32 bits.
uint32_t calibBaseScaleFromVoltage(float voltage, bool universal);

// Record ids 5 and 6 are the universal id-value form.
bool isUniversalCalib(uint16_t id);

// gainCalc from calibValue for every used entry; false on a count beyond its array or
// a gain outside 0.5 .. 1.5 or not finite (logged). Without a fallback the first such
// gain stops the pass and later entries stay as they were; with one, every entry is
// recalculated and each unusable one takes the same entry of *fallback whole.
bool recalculateGain(tn_calib_params_t* params, const tn_calib_params_t* fallback = nullptr);

// The same pass over every used entry, without a fallback: each unusable gain is logged
// and kept as computed; false as above.
bool recalculateEveryGain(tn_calib_params_t* params);

// calibValue from gainCalc for every used entry; false as above.
bool recalculateCalibValue(tn_calib_params_t* params);

// Re-expresses a calibValue stored for another full scale relative to the entry's own
// baseScale; 0, or TN_CALIB_ERR_BASE_SCALE when no known full scale fits.
int adjustingBaseScale(channel_calib_t* entry, bool enable);
int adjustingBaseScaleEx(float* baseScale, int32_t* offset, bool enable, uint32_t* calibValue);

uint_gain_calib_t convertFloatToInt(const channel_calib_t* entry, uint8_t precision);

// Queries on the process-wide record; the first one loads it. Null outputs are skipped.
int calib_GetFastADCFilter(tn_channel_calib_t channel, channel_filter_t* out);
int calib_GetFastADCFilter_1_20(tn_channel_calib_t channel, channel_filter_t* out);
int calib_GetFastADCCalibValue(tn_channel_calib_t channel, tn_acq_ac_dc_mode_calib_t mode, double* gain,
                               int32_t* offset, uint_gain_calib_t* calib);
int calib_GetFastADCCalibValue_1_20(tn_channel_calib_t channel, tn_acq_ac_dc_mode_calib_t mode, double* gain,
                                    int32_t* offset, uint_gain_calib_t* calib);
int calib_GetFastDACCalibValue(tn_channel_calib_t channel, tn_gen_gain_calib_t mode, double* gain, int32_t* offset,
                               uint_gain_calib_t* calib);
