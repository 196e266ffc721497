// Calibration zone images for the simulated board's EEPROM, written byte by byte in
// the stored forms (little-endian, packed), independently of the product's layouts.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace boardsim::calib {

struct Entry {
    uint32_t calib = 0;
    int32_t offset = 0;
};

struct Filter {
    uint32_t aa = 0, bb = 0, pp = 0, kk = 0;
};

// Integer scales of the full-scale voltages (per-model forms) and gain 1.0 of the
// universal form.
inline constexpr uint32_t kScale20V = 858993459;
inline constexpr uint32_t kScale2V = 85899345;
inline constexpr uint32_t kScale1V = 42949672;
inline constexpr uint32_t kUniOne = 2684354;

inline constexpr Filter kFilter11 = {0x7D93, 0x437C7, 0x2666, 0xD9999A};
inline constexpr Filter kFilter120 = {0x4205, 0x2F38B, 0x2666, 0xD9999A};
inline constexpr Filter kFilterUni = {0x82D5, 0x45EAA, 0x1040, 0xDFFFFF};
inline constexpr Filter kFilterBypass = {0, 0, 0, 0xFFFFFF};
inline constexpr uint32_t kMarkerValid = 0xDDCCBBAA;

// The values a stored record carries, by array and channel (0-based).
struct Record {
    uint8_t id = 1;
    uint8_t wp = 0;
    Entry adc_1_1[4]{}, adc_1_20[4]{}, adc_1_1_ac[2]{}, adc_1_20_ac[2]{}, dac_x1[2]{}, dac_x5[2]{};
    Filter filter_1_1[4]{}, filter_1_20[4]{};
    uint32_t marker = kMarkerValid;  // V1 layout (record ids 1 and 4) only
};

// Record id 1, 124 bytes: 1:1 and 1:20 inputs, x1 outputs, filters behind a marker.
std::vector<uint8_t> v1_image(const Record& r);
// Record id 4: the V1 layout with every 1:20 field left zero.
std::vector<uint8_t> v4_image(const Record& r);
// Record id 3, 200 bytes: four inputs, 1:1 and 1:20, filters always present.
std::vector<uint8_t> v2_image(const Record& r);
// Record id 2, 104 bytes: two inputs DC and AC, x1 and x5 outputs, no filters.
std::vector<uint8_t> v3_image(const Record& r);

// Record id of the per-model form a board model stores (1, 4, 3 or 2).
uint8_t form_id(int model);
// The per-model image of a model's form (the record's id byte is used as given).
std::vector<uint8_t> per_model_image(int model, const Record& r);

struct Item {
    uint16_t id;
    uint32_t value;
};

// Universal form: header (id, counter, item count) and 6-byte items. The stored count
// is the number of items unless given.
std::vector<uint8_t> universal_image(uint8_t id, uint8_t wp, const std::vector<Item>& items,
                                     std::optional<uint16_t> count = std::nullopt);
// The items a model stores in the universal form, in stored order, valued from r.
std::vector<Item> universal_items(int model, const Record& r);

// Used entries per array of a model: 1_1, 1_20, 1_1_ac, 1_20_ac, dac_x1, dac_x5.
struct Counts {
    uint8_t adc_1_1, adc_1_20, adc_1_1_ac, adc_1_20_ac, dac_x1, dac_x5;
};
Counts counts(int model);

// The default record of a model in its per-model form: gain 1.0 on every used entry,
// offsets 0, default filters (bypass filters on request).
Record default_record(int model, bool bypass = false);
// The universal default record of a model (record id as given).
Record default_universal_record(int model, uint8_t id = 6, bool bypass = false);

// A valid calibration zone for a model: its default record in its per-model form.
std::vector<uint8_t> default_image(int model);

}  // namespace boardsim::calib
