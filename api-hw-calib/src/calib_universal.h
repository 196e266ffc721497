// The universal id-value stored form (record ids 5 and 6).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "calib_forms.h"
#include "tn_api.h"

inline constexpr uint16_t kUniversalMaxItems = 512;
inline constexpr uint32_t kUniversalGainOne = 2684354;  // 1.0 on the universal scale of 1 V

inline constexpr channel_filter_t kUniversalDefaultFilter = {0x82D5, 0x45EAA, 0x1040, 0xDFFFFF};

// Item ids: 1-8 fast DAC, 9-32 fast ADC gains and offsets, 33-64 filter coefficients.
typedef uint16_t tn_calib_universal_id_t;
inline constexpr tn_calib_universal_id_t kUniversalLastId = 64;

struct __attribute__((packed)) tn_calib_universal_item_t {
    uint16_t id;
    uint32_t value;
};

struct __attribute__((packed)) tn_eepromUniData_t {
    tn_calib_header_t header;
    tn_calib_universal_item_t item[kUniversalMaxItems];
};
typedef tn_eepromUniData_t tn_calib_params_universal_t;

static_assert(sizeof(tn_calib_universal_item_t) == 6);
static_assert(sizeof(tn_eepromUniData_t) == 8 + 6 * kUniversalMaxItems);

// Stored size of a universal record of n items.
constexpr uint32_t universalSize(uint32_t n) { return sizeof(tn_calib_header_t) + 6 * n; }

// Item name, "" for an id outside 1 to 64; the text is static.
const char* universalIdName(uint16_t id);
std::string getNameOfUniversalId(uint16_t id);

// Value of the first item with that id; *notFound when there is none (result 0).
int32_t getParameter(const tn_eepromUniData_t* data, tn_calib_universal_id_t id, bool* notFound);

bool convertUniversal(tn_HPeModels_t model, const tn_calib_params_t* params, tn_eepromUniData_t* out);
tn_calib_params_t convertUniversaltoCommon(tn_HPeModels_t model, const tn_eepromUniData_t* data);
tn_calib_params_t getDefaultUniversal(tn_HPeModels_t model, bool bypassFilter, uint8_t version);
int recalculateToUniversal(tn_calib_params_t* params);
