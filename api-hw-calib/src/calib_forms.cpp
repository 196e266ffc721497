// Converters between the per-model stored forms and the common record.
#include "calib_forms.h"

#include "calib.h"
#include "calib_models.h"

namespace {

tn_calib_filter_stored_t toStored(const channel_filter_t& f) { return {f.aa, f.bb, f.pp, f.kk}; }

channel_filter_t fromStored(const tn_calib_filter_stored_t& f) { return {f.aa, f.bb, f.pp, f.kk}; }

// One entry as a reader builds it: the form's base scale, the stored value and
// offset, then the optional re-expression (its status is not needed here: an
// unrecognised value stays as stored and the gain check flags it).
channel_calib_t readEntry(float baseScale, uint32_t calibValue, int32_t offset, bool adjust) {
    channel_calib_t e{};
    e.baseScale = baseScale;
    e.calibValue = calibValue;
    e.offset = offset;
    adjustingBaseScale(&e, adjust);
    return e;
}

void setDefaultFilters(tn_calib_params_t* p, int channels, bool range_1_20) {
    for (int c = 0; c < channels; ++c) {
        p->fast_adc_filter_1_1[c] = kDefaultFilter_1_1;
        if (range_1_20) p->fast_adc_filter_1_20[c] = kDefaultFilter_1_20;
    }
}

void header(const tn_calib_params_t* p, tn_calib_header_t* h) {
    h->dataStructureId = p->dataStructureId;
    h->wpCheck = p->wpCheck;
}

void header(const tn_calib_header_t& h, tn_calib_params_t* p) {
    p->dataStructureId = h.dataStructureId;
    p->wpCheck = h.wpCheck;
}

// The shared part of V1 and V4: 1:1 inputs, x1 outputs and the 1:1 filters.
void writeV1Common(const tn_calib_params_t* p, tn_calib_params_v1_t* out) {
    *out = {};
    header(p, &out->header);
    for (int c = 0; c < 2; ++c) {
        out->fast_adc_1_1_calib[c] = p->fast_adc_1_1[c].calibValue;
        out->fast_adc_1_1_offset[c] = p->fast_adc_1_1[c].offset;
        out->fast_dac_x1_calib[c] = p->fast_dac_x1[c].calibValue;
        out->fast_dac_x1_offset[c] = p->fast_dac_x1[c].offset;
        out->fast_adc_filter_1_1[c] = toStored(p->fast_adc_filter_1_1[c]);
    }
    out->filter_marker = kFilterMarkerValid;
}

tn_calib_params_t readV1Common(const tn_calib_params_v1_t* in, CalibFamily family, bool adjust) {
    tn_calib_params_t p{};
    setCounts(&p, calibCounts(family));
    header(in->header, &p);
    for (int c = 0; c < 2; ++c) {
        p.fast_adc_1_1[c] = readEntry(20.0f, in->fast_adc_1_1_calib[c], in->fast_adc_1_1_offset[c], adjust);
        p.fast_dac_x1[c] = readEntry(1.0f, in->fast_dac_x1_calib[c], in->fast_dac_x1_offset[c], adjust);
    }
    return p;
}

}  // namespace

bool convertV1(const tn_calib_params_t* params, tn_calib_params_v1_t* out) {
    if (!hasCounts(params, calibCounts(CalibFamily::TwoInput))) return false;
    // The valid-filter marker, so that the coefficients written here are the ones
    // read back.
    writeV1Common(params, out);
    for (int c = 0; c < 2; ++c) {
        out->fast_adc_1_20_calib[c] = params->fast_adc_1_20[c].calibValue;
        out->fast_adc_1_20_offset[c] = params->fast_adc_1_20[c].offset;
        out->fast_adc_filter_1_20[c] = toStored(params->fast_adc_filter_1_20[c]);
    }
    return true;
}

bool convertV4(const tn_calib_params_t* params, tn_calib_params_v1_t* out) {
    if (!hasCounts(params, calibCounts(CalibFamily::TwoInputNoHv))) return false;
    writeV1Common(params, out);
    return true;
}

bool convertV2(const tn_calib_params_t* params, tn_calib_params_v2_t* out) {
    if (!hasCounts(params, calibCounts(CalibFamily::FourInput))) return false;
    *out = {};
    header(params, &out->header);
    for (int c = 0; c < 4; ++c) {
        out->fast_adc_1_20_calib[c] = params->fast_adc_1_20[c].calibValue;
        out->fast_adc_1_1_calib[c] = params->fast_adc_1_1[c].calibValue;
        out->fast_adc_1_20_offset[c] = params->fast_adc_1_20[c].offset;
        out->fast_adc_1_1_offset[c] = params->fast_adc_1_1[c].offset;
        out->filters[c].f_1_20 = toStored(params->fast_adc_filter_1_20[c]);
        out->filters[c].f_1_1 = toStored(params->fast_adc_filter_1_1[c]);
    }
    return true;
}

bool convertV3(const tn_calib_params_t* params, tn_calib_params_v3_t* out) {
    if (!hasCounts(params, calibCounts(CalibFamily::TwoInputAcDc))) return false;
    *out = {};
    header(params, &out->header);
    for (int c = 0; c < 2; ++c) {
        out->fast_dac_x1_calib[c] = params->fast_dac_x1[c].calibValue;
        out->fast_dac_x1_offset[c] = params->fast_dac_x1[c].offset;
        out->fast_dac_x5_calib[c] = params->fast_dac_x5[c].calibValue;
        out->fast_dac_x5_offset[c] = params->fast_dac_x5[c].offset;
        out->fast_adc_1_1_ac_calib[c] = params->fast_adc_1_1_ac[c].calibValue;
        out->fast_adc_1_1_ac_offset[c] = params->fast_adc_1_1_ac[c].offset;
        out->fast_adc_1_1_calib[c] = params->fast_adc_1_1[c].calibValue;
        out->fast_adc_1_1_offset[c] = params->fast_adc_1_1[c].offset;
        out->fast_adc_1_20_ac_calib[c] = params->fast_adc_1_20_ac[c].calibValue;
        out->fast_adc_1_20_ac_offset[c] = params->fast_adc_1_20_ac[c].offset;
        out->fast_adc_1_20_calib[c] = params->fast_adc_1_20[c].calibValue;
        out->fast_adc_1_20_offset[c] = params->fast_adc_1_20[c].offset;
    }
    return true;
}

tn_calib_params_t convertV1toCommon(const tn_calib_params_v1_t* in, bool adjust) {
    tn_calib_params_t p = readV1Common(in, CalibFamily::TwoInput, adjust);
    for (int c = 0; c < 2; ++c)
        p.fast_adc_1_20[c] = readEntry(1.0f, in->fast_adc_1_20_calib[c], in->fast_adc_1_20_offset[c], adjust);
    if (in->filter_marker == kFilterMarkerValid) {
        for (int c = 0; c < 2; ++c) {
            p.fast_adc_filter_1_1[c] = fromStored(in->fast_adc_filter_1_1[c]);
            p.fast_adc_filter_1_20[c] = fromStored(in->fast_adc_filter_1_20[c]);
        }
    } else {
        setDefaultFilters(&p, 2, true);
    }
    return p;
}

tn_calib_params_t convertV4toCommon(const tn_calib_params_v1_t* in, bool adjust) {
    tn_calib_params_t p = readV1Common(in, CalibFamily::TwoInputNoHv, adjust);
    if (in->filter_marker == kFilterMarkerValid) {
        for (int c = 0; c < 2; ++c) p.fast_adc_filter_1_1[c] = fromStored(in->fast_adc_filter_1_1[c]);
    } else {
        setDefaultFilters(&p, 2, false);
    }
    return p;
}

tn_calib_params_t convertV2toCommon(const tn_calib_params_v2_t* in, bool adjust) {
    tn_calib_params_t p{};
    setCounts(&p, calibCounts(CalibFamily::FourInput));
    header(in->header, &p);
    for (int c = 0; c < 4; ++c) {
        p.fast_adc_1_1[c] = readEntry(20.0f, in->fast_adc_1_1_calib[c], in->fast_adc_1_1_offset[c], adjust);
        p.fast_adc_1_20[c] = readEntry(1.0f, in->fast_adc_1_20_calib[c], in->fast_adc_1_20_offset[c], adjust);
        p.fast_adc_filter_1_1[c] = fromStored(in->filters[c].f_1_1);
        p.fast_adc_filter_1_20[c] = fromStored(in->filters[c].f_1_20);
    }
    return p;
}

tn_calib_params_t convertV3toCommon(const tn_calib_params_v3_t* in, bool adjust) {
    tn_calib_params_t p{};
    setCounts(&p, calibCounts(CalibFamily::TwoInputAcDc));
    header(in->header, &p);
    for (int c = 0; c < 2; ++c) {
        p.fast_adc_1_1[c] = readEntry(20.0f, in->fast_adc_1_1_calib[c], in->fast_adc_1_1_offset[c], adjust);
        p.fast_adc_1_20[c] = readEntry(1.0f, in->fast_adc_1_20_calib[c], in->fast_adc_1_20_offset[c], adjust);
        p.fast_adc_1_1_ac[c] =
            readEntry(20.0f, in->fast_adc_1_1_ac_calib[c], in->fast_adc_1_1_ac_offset[c], adjust);
        p.fast_adc_1_20_ac[c] =
            readEntry(1.0f, in->fast_adc_1_20_ac_calib[c], in->fast_adc_1_20_ac_offset[c], adjust);
        p.fast_dac_x1[c] = readEntry(2.0f, in->fast_dac_x1_calib[c], in->fast_dac_x1_offset[c], adjust);
        p.fast_dac_x5[c] = readEntry(2.0f, in->fast_dac_x5_calib[c], in->fast_dac_x5_offset[c], adjust);
    }
    setDefaultFilters(&p, 2, true);
    return p;
}
