// Raw stored records: reading a zone as it is and converting bytes of any record id.
#include <cstdlib>
#include <cstring>

#include "calib.h"
#include "calib_eeprom.h"
#include "calib_forms.h"
#include "calib_lifecycle.h"
#include "calib_raw.h"
#include "calib_universal.h"
#include "log.h"

namespace {

// Stored size of the per-model form of a record id; 0 for other ids.
uint16_t perModelSize(uint8_t id) {
    switch (id) {
        case 1:
        case 4: return sizeof(tn_calib_params_v1_t);
        case 2: return sizeof(tn_calib_params_v3_t);
        case 3: return sizeof(tn_calib_params_v2_t);
        default: return 0;
    }
}

int refuseSize(uint32_t size, uint32_t required) {
    TN_LOG_E("Invalid data size: %d required %d.", static_cast<int>(size), static_cast<int>(required));
    return TN_CALIB_ERR_DATA;
}

int refuseCount(uint16_t n) {
    TN_LOG_E("More elements for universal calibration than allowed %d max %d.", n, kUniversalMaxItems);
    return TN_CALIB_ERR_DATA;
}

// Reads a stored form out of caller bytes (which need not be aligned).
template <class Form>
tn_calib_params_t readForm(const uint8_t* data, tn_calib_params_t (*reader)(const Form*, bool)) {
    Form f;
    std::memcpy(&f, data, sizeof f);
    return reader(&f, false);
}

}  // namespace

int calib_GetEEPROM(uint8_t** data, uint16_t* size, bool factory) {
    uint16_t got = kCalibHeaderSize;
    uint8_t* hdr = readHeader(&got, factory);
    if (!hdr || got != kCalibHeaderSize) {
        std::free(hdr);
        *data = nullptr;
        *size = 0;
        TN_LOG_E("Can't read calibration header.");
        return TN_CALIB_ERR_NOT_LOADED;
    }
    tn_calib_header_t header;
    std::memcpy(&header, hdr, sizeof header);
    std::free(hdr);

    uint16_t want = perModelSize(header.dataStructureId);
    if (isUniversalCalib(header.dataStructureId)) {
        if (header.count > kUniversalMaxItems) return refuseCount(header.count);
        want = static_cast<uint16_t>(universalSize(header.count));
    } else if (want == 0) {
        TN_LOG_E("Unknown pack ID: %d.", header.dataStructureId);
        return TN_CALIB_ERR_DATA;
    }
    *size = want;
    *data = readParams(size, factory);
    return TN_CALIB_SUCCESS;
}

int calib_ConvertEEPROM(const uint8_t* data, uint16_t size, tn_calib_params_t* out) {
    if (!data || size < 1) return refuseSize(data ? size : 0, kCalibHeaderSize);
    const uint8_t id = data[0];
    tn_calib_params_t p;
    if (const uint16_t need = perModelSize(id)) {
        if (size < need) return refuseSize(size, need);
        switch (id) {
            case 1: p = readForm(data, convertV1toCommon); break;
            case 2: p = readForm(data, convertV3toCommon); break;
            case 3: p = readForm(data, convertV2toCommon); break;
            default: p = readForm(data, convertV4toCommon); break;
        }
    } else if (isUniversalCalib(id)) {
        if (size < 4) return refuseSize(size, kCalibHeaderSize);
        tn_HPeModels_t model = LUMO_M02;
        if (int status = tn_HPGetModel(&model)) {
            TN_LOG_E("Can't load TN model version. Err: %d", status);
            return TN_CALIB_ERR_DATA;
        }
        const uint16_t n = static_cast<uint16_t>(data[2] | (data[3] << 8));
        if (n > kUniversalMaxItems) return refuseCount(n);
        const uint32_t need = universalSize(n);
        if (size < need) return refuseSize(size, need);
        tn_eepromUniData_t uni{};
        std::memcpy(&uni, data, need);
        p = convertUniversaltoCommon(model, &uni);
    } else {
        TN_LOG_E("Unknown calibration: %d.", id);
        return TN_CALIB_ERR_UNKNOWN_ID;
    }
    // The record as stored: a gain outside the window is logged and kept, and the entries
    // after it still get theirs (a zero gain is fatal where levels are converted).
    recalculateEveryGain(&p);
    *out = p;
    return TN_CALIB_SUCCESS;
}

int tn_CalibGetEEPROM(uint8_t** data, uint16_t* size, bool factory) { return calib_GetEEPROM(data, size, factory); }

int tn_CalibConvertEEPROM(uint8_t* data, uint16_t size, tn_calib_params_t* out) {
    return calib_ConvertEEPROM(data, size, out);
}
