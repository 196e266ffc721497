// Per-model default records in the old (per-model) form.
#include "calib.h"
#include "calib_forms.h"
#include "calib_lifecycle.h"
#include "calib_models.h"
#include "log.h"

namespace {

// Record id of each family's stored form and the full scale of each array.
struct DefaultShape {
    uint8_t id;
    float adc_1_1, adc_1_20, adc_1_1_ac, adc_1_20_ac, dac_x1, dac_x5;
    int filterChannels;
    bool filters_1_20;
};

constexpr DefaultShape shapeOf(CalibFamily f) {
    switch (f) {
        case CalibFamily::TwoInput: return {1, 20.0f, 1.0f, 0, 0, 1.0f, 0, 2, true};
        case CalibFamily::TwoInputNoHv: return {4, 20.0f, 0, 0, 0, 1.0f, 0, 2, false};
        case CalibFamily::FourInput: return {3, 20.0f, 1.0f, 0, 0, 0, 0, 4, true};
        case CalibFamily::TwoInputAcDc: return {2, 20.0f, 1.0f, 20.0f, 1.0f, 2.0f, 2.0f, 2, true};
        case CalibFamily::Unknown: break;
    }
    return {};
}

void fill(channel_calib_t* entries, uint8_t count, float baseScale) {
    for (int i = 0; i < count; ++i) {
        entries[i].baseScale = baseScale;
        entries[i].calibValue = calibBaseScaleFromVoltage(baseScale, false);
        entries[i].offset = 0;
        entries[i].gainCalc = 1.0;
    }
}

}  // namespace

tn_calib_params_t getDefault(tn_HPeModels_t model, bool bypassFilter) {
    tn_calib_params_t p{};
    const CalibFamily family = calibFamily(model);
    if (family == CalibFamily::Unknown) {
        TN_LOG_E("Unknown model: %d.", static_cast<int>(model));
        return p;
    }
    const DefaultShape s = shapeOf(family);
    p.dataStructureId = s.id;
    setCounts(&p, calibCounts(family));
    fill(p.fast_adc_1_1, p.fast_adc_count_1_1, s.adc_1_1);
    fill(p.fast_adc_1_20, p.fast_adc_count_1_20, s.adc_1_20);
    fill(p.fast_adc_1_1_ac, p.fast_adc_count_1_1_ac, s.adc_1_1_ac);
    fill(p.fast_adc_1_20_ac, p.fast_adc_count_1_20_ac, s.adc_1_20_ac);
    fill(p.fast_dac_x1, p.fast_dac_count_x1, s.dac_x1);
    fill(p.fast_dac_x5, p.fast_dac_count_x5, s.dac_x5);
    for (int c = 0; c < s.filterChannels; ++c) {
        p.fast_adc_filter_1_1[c] = bypassFilter ? kBypassFilter : kDefaultFilter_1_1;
        if (s.filters_1_20) p.fast_adc_filter_1_20[c] = bypassFilter ? kBypassFilter : kDefaultFilter_1_20;
    }
    return p;
}
