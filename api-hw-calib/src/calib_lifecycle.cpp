// Loading, writing and resetting the process-wide calibration record.
#include "calib_lifecycle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "calib.h"
#include "calib_eeprom.h"
#include "calib_forms.h"
#include "calib_models.h"
#include "calib_universal.h"
#include "log.h"
#include "osc.h"

bool g_model_loaded = false;
tn_HPeModels_t g_model = LUMO_M00;
tn_calib_params_t g_calib = {};

namespace {

constexpr uint16_t kSizeV1 = sizeof(tn_calib_params_v1_t);
constexpr uint16_t kSizeV2 = sizeof(tn_calib_params_v2_t);
constexpr uint16_t kSizeV3 = sizeof(tn_calib_params_v3_t);

// Owns a buffer handed out by the zone reader.
struct ZoneBuffer {
    uint8_t* data = nullptr;
    ~ZoneBuffer() { std::free(data); }
};

bool readExact(uint16_t size, bool factory, ZoneBuffer* buf) {
    uint16_t got = size;
    buf->data = readParams(&got, factory);
    return buf->data && got == size;
}

// An erased zone (every byte 0xFF) or a cleared one (every byte 0x00). Any other
// content is a record, whatever its id: writers store the id a record carries.
bool isBlank(const uint8_t* bytes, size_t size) {
    if (bytes[0] != 0x00 && bytes[0] != 0xFF) return false;
    return std::all_of(bytes, bytes + size, [&](uint8_t b) { return b == bytes[0]; });
}

// Reads a stored form whole; false when the zone is short or unreadable. Where asked,
// *blank tells whether the form's bytes are blank rather than a record.
template <class Form>
bool readForm(bool factory, Form* form, bool* blank) {
    ZoneBuffer buf;
    if (!readExact(sizeof(Form), factory, &buf)) return false;
    std::memcpy(form, buf.data, sizeof(Form));
    if (blank) *blank = isBlank(buf.data, sizeof(Form));
    return true;
}

// Loads a per-model stored form; 1 with the model's defaults when it cannot be read.
// A blank form is not converted when the caller asks about blanks (*blank set).
int loadPerModel(tn_HPeModels_t model, bool factory, tn_calib_params_t* out, bool adjust, bool* blank) {
    switch (calibFamily(model)) {
        case CalibFamily::TwoInput:
        case CalibFamily::TwoInputNoHv: {
            tn_calib_params_v1_t v1;
            if (!readForm(factory, &v1, blank)) {
                *out = getDefault(model, false);
                TN_LOG_E("Can't load calibration v1. Set by default.");
                return TN_CALIB_ERR_NOT_LOADED;
            }
            if (blank && *blank) return TN_CALIB_SUCCESS;
            *out = calibFamily(model) == CalibFamily::TwoInput ? convertV1toCommon(&v1, adjust)
                                                               : convertV4toCommon(&v1, adjust);
            return TN_CALIB_SUCCESS;
        }
        case CalibFamily::FourInput: {
            tn_calib_params_v2_t v2;
            if (!readForm(factory, &v2, blank)) {
                *out = getDefault(model, false);
                TN_LOG_E("Can't load calibration v2. Set by default.");
                return TN_CALIB_ERR_NOT_LOADED;
            }
            if (blank && *blank) return TN_CALIB_SUCCESS;
            *out = convertV2toCommon(&v2, adjust);
            return TN_CALIB_SUCCESS;
        }
        case CalibFamily::TwoInputAcDc: {
            tn_calib_params_v3_t v3;
            if (!readForm(factory, &v3, blank)) {
                *out = getDefault(model, false);
                TN_LOG_E("Can't load calibration v3. Set by default.");
                return TN_CALIB_ERR_NOT_LOADED;
            }
            if (blank && *blank) return TN_CALIB_SUCCESS;
            *out = convertV3toCommon(&v3, adjust);
            return TN_CALIB_SUCCESS;
        }
        case CalibFamily::Unknown: break;
    }
    TN_LOG_E("Unknown model: %d.", static_cast<int>(model));
    return TN_CALIB_ERR_MODEL;
}

int writeZone(const uint8_t* data, uint16_t size, bool factory) {
    const uint16_t written = factory ? writeToFactoryEpprom(data, size) : writeToEpprom(data, size);
    if (written != size) {
        TN_LOG_E("Eeprom write error.");
        return TN_CALIB_ERR_WRITE;
    }
    return TN_CALIB_SUCCESS;
}

// Stores a per-model form with its write counter advanced.
template <class Form>
int writeForm(Form* form, bool factory) {
    form->header.wpCheck = static_cast<uint8_t>(form->header.wpCheck + 1);
    uint8_t bytes[sizeof(Form)];
    std::memcpy(bytes, form, sizeof(Form));
    return writeZone(bytes, sizeof(Form), factory);
}

}  // namespace

int calib_OperationModel(tn_HPeModels_t* model) {
    if (g_model_loaded) {
        *model = g_model;
        return 0;
    }
    tn_HPeModels_t m = LUMO_M02;
    const int status = tn_HPGetModel(&m);
    *model = m;
    return status;
}

namespace {

// Reads the header of a zone; 1 with the model's defaults when it cannot be read.
int readZoneHeader(tn_HPeModels_t model, bool factory, tn_calib_params_t* out, tn_calib_header_t* header) {
    uint16_t size = kCalibHeaderSize;
    uint8_t* hdr = readHeader(&size, factory);
    if (!hdr || size != kCalibHeaderSize) {
        std::free(hdr);
        *out = getDefault(model, false);
        TN_LOG_E("Can't read calibration header. Set by default.");
        return TN_CALIB_ERR_NOT_LOADED;
    }
    std::memcpy(header, hdr, sizeof *header);
    std::free(hdr);
    return TN_CALIB_SUCCESS;
}

// Reads the record that a header announces and converts it to the common record,
// gains not yet recalculated; 1 with the model's defaults when it cannot be read, 3
// for a per-model header on a model outside the table. With `blank` given, a blank
// per-model zone sets it and converts nothing.
int readRecord(tn_HPeModels_t model, bool factory, const tn_calib_header_t& header, tn_calib_params_t* out,
               bool adjust, bool* blank) {
    if (isUniversalCalib(header.dataStructureId)) {
        const uint16_t n = header.count;
        if (n > kUniversalMaxItems) {
            *out = getDefault(model, false);
            TN_LOG_E("More elements for universal calibration than allowed %d max %d. Set by default.", n,
                     kUniversalMaxItems);
            return TN_CALIB_ERR_NOT_LOADED;
        }
        ZoneBuffer buf;
        const auto size_n = static_cast<uint16_t>(universalSize(n));
        if (!readExact(size_n, factory, &buf)) {
            *out = getDefault(model, false);
            TN_LOG_E("Can't load universal calibration. Set by default.");
            return TN_CALIB_ERR_NOT_LOADED;
        }
        tn_eepromUniData_t uni{};
        std::memcpy(&uni, buf.data, size_n);
        *out = convertUniversaltoCommon(model, &uni);
    } else if (int r = loadPerModel(model, factory, out, adjust, blank)) {
        return r;
    }
    return TN_CALIB_SUCCESS;
}

int readZone(tn_HPeModels_t model, bool factory, tn_calib_params_t* out, bool adjust) {
    tn_calib_header_t header;
    if (int r = readZoneHeader(model, factory, out, &header)) return r;
    return readRecord(model, factory, header, out, adjust, nullptr);
}

// A coefficient wider than its equaliser register is refused there, and the filter
// would keep whatever it held before; the whole filter takes its default instead.
void defaultUnfitFilters(tn_calib_params_t* p, const tn_calib_params_t& defaults) {
    struct Range {
        const char* name;
        uint8_t count;
        channel_filter_t* filters;
        const channel_filter_t* spares;
    };
    const Range ranges[] = {
        {"1:1", p->fast_adc_count_1_1, p->fast_adc_filter_1_1, defaults.fast_adc_filter_1_1},
        {"1:20", p->fast_adc_count_1_20, p->fast_adc_filter_1_20, defaults.fast_adc_filter_1_20},
    };
    for (const Range& r : ranges) {
        for (int c = 0; c < r.count && c < 4; ++c) {
            const channel_filter_t& f = r.filters[c];
            if ((f.aa & ~OSC_FILT_AA_MASK) == 0 && (f.bb & ~OSC_FILT_BB_MASK) == 0 &&
                (f.kk & ~OSC_FILT_KK_MASK) == 0 && (f.pp & ~OSC_FILT_PP_MASK) == 0)
                continue;
            TN_LOG_E("Invalid filter of channel %d, range %s. Set by default.", c + 1, r.name);
            r.filters[c] = r.spares[c];
        }
    }
}

// The model's default record on the scale of a record id: universal records hold their
// entries on the universal scale. A model outside the table has no entries to stand in
// for (and its defaults would name the model a second time).
tn_calib_params_t defaultsFor(tn_HPeModels_t model, uint8_t id) {
    if (calibFamily(model) == CalibFamily::Unknown) return {};
    return isUniversalCalib(id) ? getDefaultUniversal(model, false, id) : getDefault(model, false);
}

}  // namespace

int calib_InitModelEx(tn_HPeModels_t model, bool factory, tn_calib_params_t* out, bool adjust) {
    tn_calib_header_t header;
    if (int r = readZoneHeader(model, factory, out, &header)) return r;
    // A blank zone holds no record: none of its bytes is a calibration, the filters
    // neither, so the board runs on its whole default record.
    bool blank = false;
    if (int r = readRecord(model, factory, header, out, adjust, &blank)) return r;
    if (blank) {
        *out = getDefault(model, false);
        TN_LOG_E("No calibration record in the zone (record id %d). Set by default.", header.dataStructureId);
        return TN_CALIB_SUCCESS;
    }
    // One unusable gain (a value stored for another full scale, a damaged word) must
    // not cost the calibration of the good channels nor reach the sample conversion,
    // where a zero gain is fatal: that entry alone takes the model's default.
    const tn_calib_params_t defaults = defaultsFor(model, out->dataStructureId);
    if (!recalculateGain(out, &defaults)) TN_LOG_E("Cannot correctly recalculate gain on calibration.");
    defaultUnfitFilters(out, defaults);
    return TN_CALIB_SUCCESS;
}

int calib_InitModel(tn_HPeModels_t model, bool factory, bool adjust) {
    return calib_InitModelEx(model, factory, &g_calib, adjust);
}

int calib_Init(bool factory) {
    tn_HPeModels_t m = LUMO_M02;
    const int status = tn_HPGetModel(&m);
    if (status != 0) {
        TN_LOG_E("Can't load TN model version. Err: %d", status);
        g_model_loaded = false;
        g_model = LUMO_M02;
        m = LUMO_M02;
    } else {
        g_model_loaded = true;
        g_model = m;
    }
    return calib_InitModelEx(m, factory, &g_calib, false);
}

int calib_WriteParams(tn_HPeModels_t model, tn_calib_params_t* params, bool factory, bool skipRecalc) {
    if (!skipRecalc && !recalculateCalibValue(params)) {
        TN_LOG_E("Cannot correctly recalculate calib values on calibration.");
        return TN_CALIB_ERR_WRITE;
    }
    if (isUniversalCalib(params->dataStructureId)) {
        tn_eepromUniData_t uni{};
        if (!convertUniversal(model, params, &uni)) {
            TN_LOG_E("Error converting universal calibration parameters.");
            return TN_CALIB_ERR_WRITE;
        }
        uni.header.wpCheck = static_cast<uint8_t>(uni.header.wpCheck + 1);
        const auto size = static_cast<uint16_t>(universalSize(uni.header.count));
        uint8_t bytes[sizeof(tn_eepromUniData_t)] = {};
        std::memcpy(bytes, &uni, size);
        return writeZone(bytes, size, factory);
    }
    switch (calibFamily(model)) {
        case CalibFamily::TwoInput: {
            tn_calib_params_v1_t v1{};
            if (!convertV1(params, &v1)) {
                TN_LOG_E("Error converting calibration V1 parameters.");
                return TN_CALIB_ERR_WRITE;
            }
            return writeForm(&v1, factory);
        }
        case CalibFamily::TwoInputNoHv: {
            tn_calib_params_v1_t v4{};
            if (!convertV4(params, &v4)) {
                TN_LOG_E("Error converting calibration V4 parameters.");
                return TN_CALIB_ERR_WRITE;
            }
            return writeForm(&v4, factory);
        }
        case CalibFamily::FourInput: {
            tn_calib_params_v2_t v2{};
            if (!convertV2(params, &v2)) {
                TN_LOG_E("Error converting calibration V2 parameters.");
                return TN_CALIB_ERR_WRITE;
            }
            return writeForm(&v2, factory);
        }
        case CalibFamily::TwoInputAcDc: {
            tn_calib_params_v3_t v3{};
            if (!convertV3(params, &v3)) {
                TN_LOG_E("Error converting calibration V3 parameters.");
                return TN_CALIB_ERR_WRITE;
            }
            return writeForm(&v3, factory);
        }
        case CalibFamily::Unknown: break;
    }
    TN_LOG_E("Unknown model: %d.", static_cast<int>(model));
    return TN_CALIB_ERR_MODEL;
}

int calib_WriteDirectlyParams(tn_calib_params_t* params, bool factory, bool skipRecalc) {
    tn_HPeModels_t model;
    if (int status = calib_OperationModel(&model)) {
        TN_LOG_E("Can't load TN model version. Err: %d", status);
        return TN_CALIB_ERR_DATA;
    }
    return calib_WriteParams(model, params, factory, skipRecalc);
}

int calib_GetVersion(uint8_t* version) {
    if (!g_model_loaded) {
        if (int r = calib_Init(false)) {
            *version = 0;
            return r;
        }
    }
    *version = g_calib.dataStructureId;
    return TN_CALIB_SUCCESS;
}

tn_calib_params_t calib_GetParams() { return g_calib; }

void calib_SetParams(const tn_calib_params_t* params) { g_calib = *params; }

tn_calib_params_t calib_GetDefaultCalib(bool bypassFilter) {
    tn_HPeModels_t model;
    if (int status = calib_OperationModel(&model)) {
        TN_LOG_E("Can't load TN model version. Err: %d", status);
        model = LUMO_M02;
    }
    return getDefault(model, bypassFilter);
}

tn_calib_params_t calib_GetUniversalDefaultCalib(bool bypassFilter, uint8_t version) {
    // Callers pass 6 or a version they checked; one of the per-model ids here is a
    // programming error.
    if (version <= 4) TN_FATAL("Incorrect version of calibration parameters.  %d", version);
    tn_HPeModels_t model;
    if (int status = calib_OperationModel(&model)) {
        TN_LOG_E("Can't load TN model version. Err: %d", status);
        model = LUMO_M02;
    }
    return getDefaultUniversal(model, bypassFilter, version);
}

int calib_SetToZero(bool universal, bool bypassFilter, uint8_t version) {
    g_calib = universal ? calib_GetUniversalDefaultCalib(bypassFilter, version) : calib_GetDefaultCalib(bypassFilter);
    return TN_CALIB_SUCCESS;
}

int calib_Reset(bool factory, bool universal, bool bypassFilter, uint8_t version) {
    if (!g_model_loaded) return TN_CALIB_ERR_MODEL;
    // Only 5 and 6 are universal record ids; any other would be stored in the
    // per-model form with values on the universal scale.
    if (universal && !isUniversalCalib(version)) {
        TN_LOG_E("Invalid version: %d", version);
        return TN_CALIB_ERR_PARAM;
    }
    const tn_calib_params_t saved = g_calib;
    calib_SetToZero(universal, bypassFilter, version);
    if (int r = calib_WriteParams(g_model, &g_calib, factory, false)) {
        g_calib = saved;
        return r;
    }
    return calib_Init(factory);
}

int calib_LoadFromFactoryZone(bool toUniversal, uint8_t version) {
    tn_HPeModels_t model;
    if (int status = calib_OperationModel(&model)) {
        TN_LOG_E("Can't load TN model version. Err: %d", status);
        return TN_CALIB_ERR_DATA;
    }
    tn_calib_params_t local{};
    if (int r = readZone(model, true, &local, true)) return r;
    // The copy carries what the factory zone holds: an unusable gain there is refused
    // by the write below, and nothing is written.
    if (!recalculateGain(&local)) TN_LOG_E("Cannot correctly recalculate gain on calibration.");
    if (toUniversal) {
        if (!isUniversalCalib(version)) {
            TN_LOG_E("Invalid version: %d", version);
            return TN_CALIB_ERR_PARAM;
        }
        if (!isUniversalCalib(local.dataStructureId)) recalculateToUniversal(&local);
        local.dataStructureId = version;
    }
    return calib_WriteParams(model, &local, false, false);
}

// Public entry points.

int tn_CalibInit(void) { return calib_Init(false); }

int tn_CalibInitSpecific(tn_HPeModels_t model) { return calib_InitModel(model, false, false); }

int tn_GetCalibrationVersion(uint8_t* version) { return calib_GetVersion(version); }

tn_calib_params_t tn_GetCalibrationSettings(void) { return calib_GetParams(); }

tn_calib_params_t tn_GetDefaultCalibrationSettings(void) { return calib_GetDefaultCalib(false); }

tn_calib_params_t tn_GetDefaultUniCalibrationSettings(void) { return calib_GetUniversalDefaultCalib(false, 6); }

int tn_CalibrationReset(bool factory, bool universal, bool bypassFilter, uint8_t version) {
    return calib_Reset(factory, universal, bypassFilter, version);
}

int tn_CalibrationFactoryReset(bool toUniversal, uint8_t version) {
    return calib_LoadFromFactoryZone(toUniversal, version);
}

int tn_CalibrationWriteParams(tn_calib_params_t params, bool factory) {
    return calib_WriteDirectlyParams(&params, factory, false);
}

int tn_CalibrationWriteParamsEx(tn_calib_params_t params, bool factory) {
    return calib_WriteDirectlyParams(&params, factory, true);
}

int tn_CalibrationSetParams(tn_calib_params_t params) {
    calib_SetParams(&params);
    return TN_CALIB_SUCCESS;
}
