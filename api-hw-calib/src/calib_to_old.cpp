// Re-expresses a universal record in memory in the per-model form of the board.
#include "calib.h"
#include "calib_lifecycle.h"
#include "calib_models.h"
#include "calib_raw.h"
#include "log.h"
#include "saturate.h"

namespace {

uint32_t scaled(float voltage, double factor) {
    return sat_cast<uint32_t>(calibBaseScaleFromVoltage(voltage, false) * factor);
}

void rebase(channel_calib_t* e, float baseScale) {
    e->baseScale = baseScale;
    e->calibValue = scaled(baseScale, e->gainCalc);
}

}  // namespace

int calib_ConvertToOld(tn_calib_params_t* params) {
    if (!isUniversalCalib(params->dataStructureId)) {
        TN_LOG_E("Calibration should only be in the new format: %d.", params->dataStructureId);
        return TN_CALIB_ERR_PARAM;
    }
    tn_HPeModels_t model;
    if (int status = calib_OperationModel(&model)) {
        TN_LOG_E("Can't load TN model version. Err: %d", status);
        return TN_CALIB_ERR_DATA;
    }
    switch (calibFamily(model)) {
        case CalibFamily::TwoInput:
            // The encoding that the id-1 tools of these boards expect: the 1:1 entry
            // carries the 1:20 gain, the 1:20 entry four times the 1:1 deviation, the
            // offsets change places and the output stores the inverse gain.
            params->dataStructureId = 1;
            for (int c = 0; c < 2; ++c) {
                channel_calib_t& a11 = params->fast_adc_1_1[c];
                channel_calib_t& a120 = params->fast_adc_1_20[c];
                channel_calib_t& dac = params->fast_dac_x1[c];
                const double g11 = a11.gainCalc;
                const double g120 = a120.gainCalc;
                a11.baseScale = 20.0f;
                a11.calibValue = scaled(20.0f, g120);
                a120.baseScale = 1.0f;
                a120.calibValue = scaled(1.0f, 1.0 + 4.0 * (g11 - 1.0));
                const int32_t off = a11.offset;
                a11.offset = a120.offset;
                a120.offset = off;
                dac.baseScale = 1.0f;
                dac.calibValue = scaled(1.0f, 1.0 / dac.gainCalc);
            }
            return TN_CALIB_SUCCESS;
        case CalibFamily::TwoInputNoHv:
            params->dataStructureId = 4;
            for (int c = 0; c < 2; ++c) {
                rebase(&params->fast_adc_1_1[c], 20.0f);
                rebase(&params->fast_dac_x1[c], 1.0f);
            }
            return TN_CALIB_SUCCESS;
        case CalibFamily::FourInput:
            params->dataStructureId = 3;
            for (int c = 0; c < 4; ++c) {
                rebase(&params->fast_adc_1_1[c], 20.0f);
                rebase(&params->fast_adc_1_20[c], 1.0f);
            }
            return TN_CALIB_SUCCESS;
        case CalibFamily::TwoInputAcDc:
            // Every array on the full scale that the id-2 reader assigns, so that the
            // record written in that form reads back with the same gains.
            params->dataStructureId = 2;
            for (int c = 0; c < 2; ++c) {
                rebase(&params->fast_adc_1_1[c], 20.0f);
                rebase(&params->fast_adc_1_20[c], 1.0f);
                rebase(&params->fast_adc_1_1_ac[c], 20.0f);
                rebase(&params->fast_adc_1_20_ac[c], 1.0f);
                rebase(&params->fast_dac_x1[c], 2.0f);
                rebase(&params->fast_dac_x5[c], 2.0f);
            }
            return TN_CALIB_SUCCESS;
        case CalibFamily::Unknown: break;
    }
    TN_LOG_E("Unknown model: %d.", static_cast<int>(model));
    return TN_CALIB_ERR_MODEL;
}

int tn_CalibConvertToOld(tn_calib_params_t* params) { return calib_ConvertToOld(params); }
