// Gain, offset and filter queries on the process-wide record.
#include <cstddef>

#include "calib.h"
#include "calib_lifecycle.h"
#include "log.h"

namespace {

// One precision for every integer-form answer, so results from different ranges and modes stay
// comparable.
constexpr uint8_t kQueryPrecision = 15;

// Loads the record on the first query of the process (or while no model is recorded).
int ensureLoaded() {
    // Only the flag is tested: once a model is recorded, queries answer from g_calib without
    // loading again, and while none is, each query retries the load.
    if (g_model_loaded) return TN_CALIB_SUCCESS;
    const int r = calib_Init(false);
    if (r != TN_CALIB_SUCCESS) TN_LOG_E("Err: %d", r);
    return r;
}

// A record set by the caller may carry a count beyond its array; the array bounds the
// channel as well.
template <class Entry, size_t N>
bool inRange(int channel, uint8_t count, const Entry (&)[N]) {
    // N is deduced from the array reference, so a plain pointer does not compile here. With a
    // count of 4 on the two-entry fast_dac_x1, channel 2 passes the count test and is refused by
    // N.
    return channel >= 0 && channel < count && channel < static_cast<int>(N);
}

// Shared tail of the gain queries, reached only after inRange accepted the channel. Each output is
// optional, and a null pointer skips that value.
int answer(const channel_calib_t& e, double* gain, int32_t* offset, uint_gain_calib_t* calib) {
    if (gain) *gain = e.gainCalc;
    if (offset) *offset = e.offset;
    // Stays last: in the integer forms, offset points into the same struct as calib, so this
    // whole-struct assignment decides the offset the caller finally sees.
    if (calib) *calib = convertFloatToInt(&e, kQueryPrecision);
    return TN_CALIB_SUCCESS;
}

}  // namespace

// A load failure is returned before g_calib is read, and on any error *out keeps its earlier
// content.
int calib_GetFastADCFilter(tn_channel_calib_t channel, channel_filter_t* out) {
    if (int r = ensureLoaded()) return r;
    // The filters have no count of their own; the 1:1 entry count decides which are in use, and
    // the filter array's size bounds the index.
    if (!inRange(channel, g_calib.fast_adc_count_1_1, g_calib.fast_adc_filter_1_1)) {
        TN_LOG_E("Wrong channel: %d", static_cast<int>(channel));
        return TN_CALIB_ERR_CHANNEL;
    }
    // With a null out the call still reports whether the channel exists.
    if (out) *out = g_calib.fast_adc_filter_1_1[channel];
    return TN_CALIB_SUCCESS;
}

int calib_GetFastADCFilter_1_20(tn_channel_calib_t channel, channel_filter_t* out) {
    if (int r = ensureLoaded()) return r;
    // Bounded by the 1:20 count, so a record with calibCounts of TwoInputNoHv, where that count is
    // 0, has every channel refused.
    if (!inRange(channel, g_calib.fast_adc_count_1_20, g_calib.fast_adc_filter_1_20)) {
        TN_LOG_E("Wrong channel: %d", static_cast<int>(channel));
        return TN_CALIB_ERR_CHANNEL;
    }
    if (out) *out = g_calib.fast_adc_filter_1_20[channel];
    return TN_CALIB_SUCCESS;
}

// The mode selects the DC or AC entries of the 1:1 range, each checked against its own count. The
// outputs are written only on success.
int calib_GetFastADCCalibValue(tn_channel_calib_t channel, tn_acq_ac_dc_mode_calib_t mode, double* gain,
                               int32_t* offset, uint_gain_calib_t* calib) {
    if (int r = ensureLoaded()) return r;
    switch (mode) {
        case TN_DC_CALIB:
            if (!inRange(channel, g_calib.fast_adc_count_1_1, g_calib.fast_adc_1_1)) {
                TN_LOG_E("Wrong channel: %d in DC mode", static_cast<int>(channel));
                return TN_CALIB_ERR_CHANNEL;
            }
            return answer(g_calib.fast_adc_1_1[channel], gain, offset, calib);
        case TN_AC_CALIB:
            if (!inRange(channel, g_calib.fast_adc_count_1_1_ac, g_calib.fast_adc_1_1_ac)) {
                TN_LOG_E("Wrong channel: %d in AC mode", static_cast<int>(channel));
                return TN_CALIB_ERR_CHANNEL;
            }
            return answer(g_calib.fast_adc_1_1_ac[channel], gain, offset, calib);
    }
    // Reached when mode is neither enumerator; the switch has no default, so such a value ends
    // here as a parameter error and not a channel error.
    return TN_CALIB_ERR_PARAM;
}

// Same steps as the 1:1 query on the 1:20 arrays. With the TwoInput counts of 2 DC and 0 AC
// entries, channel 1 is answered in DC mode and refused in AC mode.
int calib_GetFastADCCalibValue_1_20(tn_channel_calib_t channel, tn_acq_ac_dc_mode_calib_t mode, double* gain,
                                    int32_t* offset, uint_gain_calib_t* calib) {
    if (int r = ensureLoaded()) return r;
    switch (mode) {
        case TN_DC_CALIB:
            if (!inRange(channel, g_calib.fast_adc_count_1_20, g_calib.fast_adc_1_20)) {
                TN_LOG_E("Wrong channel: %d in DC mode", static_cast<int>(channel));
                return TN_CALIB_ERR_CHANNEL;
            }
            return answer(g_calib.fast_adc_1_20[channel], gain, offset, calib);
        case TN_AC_CALIB:
            if (!inRange(channel, g_calib.fast_adc_count_1_20_ac, g_calib.fast_adc_1_20_ac)) {
                TN_LOG_E("Wrong channel: %d in AC mode", static_cast<int>(channel));
                return TN_CALIB_ERR_CHANNEL;
            }
            return answer(g_calib.fast_adc_1_20_ac[channel], gain, offset, calib);
    }
    return TN_CALIB_ERR_PARAM;
}

// The output side works likewise, with the gain setting choosing the array. A record with the
// FourInput counts has no output entries, so both settings return TN_CALIB_ERR_CHANNEL.
int calib_GetFastDACCalibValue(tn_channel_calib_t channel, tn_gen_gain_calib_t mode, double* gain, int32_t* offset,
                               uint_gain_calib_t* calib) {
    if (int r = ensureLoaded()) return r;
    switch (mode) {
        case TN_GAIN_1X_CALIB:
            if (!inRange(channel, g_calib.fast_dac_count_x1, g_calib.fast_dac_x1)) {
                TN_LOG_E("Wrong channel: %d in x1 mode", static_cast<int>(channel));
                return TN_CALIB_ERR_CHANNEL;
            }
            return answer(g_calib.fast_dac_x1[channel], gain, offset, calib);
        case TN_GAIN_5X_CALIB:
            if (!inRange(channel, g_calib.fast_dac_count_x5, g_calib.fast_dac_x5)) {
                TN_LOG_E("Wrong channel: %d in x5 mode", static_cast<int>(channel));
                return TN_CALIB_ERR_CHANNEL;
            }
            return answer(g_calib.fast_dac_x5[channel], gain, offset, calib);
    }
    return TN_CALIB_ERR_PARAM;
}

// Public forms: the integer result or the double gain goes to a scratch value.

int tn_CalibGetFastADCFilter(tn_channel_calib_t channel, channel_filter_t* out) {
    return calib_GetFastADCFilter(channel, out);
}

int tn_CalibGetFastADCFilter_1_20(tn_channel_calib_t channel, channel_filter_t* out) {
    return calib_GetFastADCFilter_1_20(channel, out);
}

int tn_CalibGetFastADCCalibValue(tn_channel_calib_t channel, tn_acq_ac_dc_mode_calib_t mode, double* gain,
                                 int* offset) {
    // Only written, never read; the status and the caller's own pointers carry the whole result.
    uint_gain_calib_t scratch;
    return calib_GetFastADCCalibValue(channel, mode, gain, offset, &scratch);
}

int tn_CalibGetFastADCCalibValue_1_20(tn_channel_calib_t channel, tn_acq_ac_dc_mode_calib_t mode, double* gain,
                                      int* offset) {
    uint_gain_calib_t scratch;
    return calib_GetFastADCCalibValue_1_20(channel, mode, gain, offset, &scratch);
}

int tn_CalibGetFastADCCalibValueI(tn_channel_calib_t channel, tn_acq_ac_dc_mode_calib_t mode,
                                  uint_gain_calib_t* out) {
    double scratch;
    // The null test comes before the member address is formed, so a null out reaches answer as two
    // null pointers and just the status comes back.
    return calib_GetFastADCCalibValue(channel, mode, &scratch, out ? &out->offset : nullptr, out);
}

int tn_CalibGetFastADCCalibValue_1_20I(tn_channel_calib_t channel, tn_acq_ac_dc_mode_calib_t mode,
                                       uint_gain_calib_t* out) {
    double scratch;
    return calib_GetFastADCCalibValue_1_20(channel, mode, &scratch, out ? &out->offset : nullptr, out);
}

int tn_CalibGetFastDACCalibValue(tn_channel_calib_t channel, tn_gen_gain_calib_t mode, double* gain, int* offset) {
    uint_gain_calib_t scratch;
    return calib_GetFastDACCalibValue(channel, mode, gain, offset, &scratch);
}

int tn_CalibGetFastDACCalibValueI(tn_channel_calib_t channel, tn_gen_gain_calib_t mode, uint_gain_calib_t* out) {
    double scratch;
    // The double gain is dropped; out receives the integer form, including its offset, from the
    // final assignment in answer.
    return calib_GetFastDACCalibValue(channel, mode, &scratch, out ? &out->offset : nullptr, out);
}
