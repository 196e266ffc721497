// The per-model stored forms of a calibration zone (record ids 1 to 4) and their
// converters to and from the common record. Little-endian, packed; only the target's
// byte order is relied on, checked below.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "tn_api.h"

static_assert(std::endian::native == std::endian::little, "stored forms are little-endian");

inline constexpr uint32_t kFilterMarkerValid = 0xDDCCBBAA;

inline constexpr channel_filter_t kDefaultFilter_1_1 = {0x7D93, 0x437C7, 0x2666, 0xD9999A};
inline constexpr channel_filter_t kDefaultFilter_1_20 = {0x4205, 0x2F38B, 0x2666, 0xD9999A};
inline constexpr channel_filter_t kBypassFilter = {0, 0, 0, 0xFFFFFF};

struct __attribute__((packed)) tn_calib_header_t {
    uint8_t dataStructureId;
    uint8_t wpCheck;
    uint16_t count;  // universal forms: item count
    uint32_t reserved;
};

struct __attribute__((packed)) tn_calib_filter_stored_t {
    uint32_t aa, bb, pp, kk;
};

// Record ids 1 (V1) and 4 (V4, which leaves the 1:20 fields zero).
struct __attribute__((packed)) tn_calib_params_v1_t {
    tn_calib_header_t header;
    uint32_t fast_adc_1_20_calib[2];
    uint32_t fast_adc_1_1_calib[2];
    int32_t fast_adc_1_1_offset[2];
    uint32_t fast_dac_x1_calib[2];
    int32_t fast_dac_x1_offset[2];
    uint32_t filter_marker;
    int32_t fast_adc_1_20_offset[2];
    tn_calib_filter_stored_t fast_adc_filter_1_1[2];
    tn_calib_filter_stored_t fast_adc_filter_1_20[2];
};

// Record id 3: four inputs, filter blocks alternating 1:20 and 1:1 per channel.
struct __attribute__((packed)) tn_calib_params_v2_t {
    tn_calib_header_t header;
    uint32_t fast_adc_1_20_calib[4];
    uint32_t fast_adc_1_1_calib[4];
    int32_t fast_adc_1_20_offset[4];
    int32_t fast_adc_1_1_offset[4];
    struct __attribute__((packed)) {
        tn_calib_filter_stored_t f_1_20;
        tn_calib_filter_stored_t f_1_1;
    } filters[4];
};

// Record id 2: two inputs with AC and DC coupling, two output gains, no filters.
struct __attribute__((packed)) tn_calib_params_v3_t {
    tn_calib_header_t header;
    uint32_t fast_dac_x1_calib[2];
    int32_t fast_dac_x1_offset[2];
    uint32_t fast_dac_x5_calib[2];
    int32_t fast_dac_x5_offset[2];
    uint32_t fast_adc_1_1_ac_calib[2];
    int32_t fast_adc_1_1_ac_offset[2];
    uint32_t fast_adc_1_1_calib[2];
    int32_t fast_adc_1_1_offset[2];
    uint32_t fast_adc_1_20_ac_calib[2];
    int32_t fast_adc_1_20_ac_offset[2];
    uint32_t fast_adc_1_20_calib[2];
    int32_t fast_adc_1_20_offset[2];
};

static_assert(sizeof(tn_calib_header_t) == 8);
static_assert(sizeof(tn_calib_params_v1_t) == 124);
static_assert(offsetof(tn_calib_params_v1_t, filter_marker) == 0x30);
static_assert(offsetof(tn_calib_params_v1_t, fast_adc_filter_1_1) == 0x3C);
static_assert(offsetof(tn_calib_params_v1_t, fast_adc_filter_1_20) == 0x5C);
static_assert(sizeof(tn_calib_params_v2_t) == 200);
static_assert(offsetof(tn_calib_params_v2_t, filters) == 0x48);
static_assert(sizeof(tn_calib_params_v3_t) == 104);
static_assert(offsetof(tn_calib_params_v3_t, fast_adc_1_20_calib) == 0x58);

// Writers: false, with nothing written, unless the record has the form's counts.
bool convertV1(const tn_calib_params_t* params, tn_calib_params_v1_t* out);
bool convertV4(const tn_calib_params_t* params, tn_calib_params_v1_t* out);
bool convertV2(const tn_calib_params_t* params, tn_calib_params_v2_t* out);
bool convertV3(const tn_calib_params_t* params, tn_calib_params_v3_t* out);

// Readers: the form's counts and base scales; gainCalc is left 0 for the caller to
// recalculate. adjust re-expresses values stored for another full scale.
tn_calib_params_t convertV1toCommon(const tn_calib_params_v1_t* in, bool adjust);
tn_calib_params_t convertV4toCommon(const tn_calib_params_v1_t* in, bool adjust);
tn_calib_params_t convertV2toCommon(const tn_calib_params_v2_t* in, bool adjust);
tn_calib_params_t convertV3toCommon(const tn_calib_params_v3_t* in, bool adjust);
