// Expected board profiles, kept apart from the library's records so that a wrong value in
// a record shows up; one table per group of fields.
#pragma once

#include <array>
#include <cstdint>

#include "tn_api.h"

namespace expected {

// Every table repeats the model in its first column. checkAllQueries compares these columns before
// using a set of rows, so a row out of place stops the check instead of blaming the library.
struct Identity {
    tn_HPeModels_t model;
    // The same model as a plain number. It is compared with the row index, which ties the position
    // in the table to the enumeration value.
    int value;
    // Also used as the name of the model's test case in models_test.cpp, so each must be unique
    // and made of letters, digits and underscores.
    const char* eeprom_id;
    const char* name;
    // Converted to the enumeration before it is compared; the print tests show the value 1 of
    // LUMO_M12 as Z7020.
    int zynq;
    // In Hz and separate from the fast ADC rate, which can differ: LUMO_M26 has 125000000 here and
    // samples at 62500000.
    uint32_t osc_rate;
    // Only LUMO_M00 has 256, which lets the detection tests recognise an answer that comes from
    // the fallback profile.
    uint32_t ram;
};

struct FastAdc {
    tn_HPeModels_t model;
    // Full scale of the converter itself, compared with tn_HPGetHWADCFullScale; the gains below
    // are checked through another query.
    float fs;
    uint32_t rate;
    uint8_t bits;
    // Sets which channels are valid, and so how many entries of the gain arrays count. With a
    // count of 2, entries 2 and 3 are padding that the checks do not read.
    uint8_t count;
    float gain_lv[4];  // 1:1, channels 1 to 4
    // Zero for LUMO_M03 and LUMO_M04, which have no LV/HV switch. Asking for this gain on one of
    // their two channels is still expected to succeed and write 0.
    float gain_hv[4];  // 1:20
    // Entered by hand because it is no fixed fraction of the rate: half of it for LUMO_M00
    // (62500000 of 125000000) but a quarter for LUMO_M12 (62500000 of 250000000).
    uint32_t spec_max_rate;
};

struct FastDac {
    tn_HPeModels_t model;
    // When false, the rate, bits, count and gains are 0 as well, and the queries for them must
    // still succeed and report those zeros.
    bool present;
    // Stays 1 even for the models without a fast DAC.
    float fs;
    uint32_t rate;
    uint8_t bits;
    // A count of 0 makes every channel invalid, so the per-channel full-scale query must refuse
    // even channel 0.
    uint8_t count;
    // Checked through tn_HPGetFastDACOutFullScale and stored apart from fs, since the two can
    // differ: LUMO_M03 has fs 1 and gain 0.5.
    float gain[4];
};

// The rows are filled by position, so the order of members here must match the columns of
// kFeatures. Two swapped flags compile without a word. A 10 that slips into a bool column does
// not, because braces forbid that narrowing.
struct Features {
    tn_HPeModels_t model;
    bool is_hv_lv, is_ac_dc, is_dac_x5, is_f_calib, is_pll_control, is_f_adc_filter, is_f_dac_t_prot,
        is_att_controller, is_ext_trig_lev;
    // A number despite its name: 10 for LUMO_M11 to LUMO_M16 and 0 for the others. The checks
    // convert it to float, the type the query uses.
    uint8_t is_ext_trig_fs;
    bool is_daisy_clock_sync, is_dac_50ohm, is_fpga_calib;
};

struct Gpio {
    tn_HPeModels_t model;
    // The two counts differ only for LUMO_M11 to LUMO_M16, with 9 and 10, so those rows alone
    // would reveal the N and P queries being mixed up.
    uint8_t n_count, p_count;
    bool e3, e3_hs_gpio;
    // 0 wherever e3_hs_gpio is false; the models that have the feature use 1000000000.
    uint32_t e3_hs_rate;
    bool e3_qspi;
};

// Values every model shares.
inline constexpr bool kFastAdcSigned = true;
// Expected of each model, even those without a fast DAC. If a new model needs another value for
// one of these constants, the constant has to become a column in a table, since the checks apply
// it to all models alike.
inline constexpr bool kFastDacSigned = true;
// Serves both as the expected number of slow ADC and slow DAC channels and as the limit of valid
// channel numbers: 0 to 3 are accepted and 4 is the first refused.
inline constexpr uint8_t kSlowCount = 4;
inline constexpr bool kSlowAdcSigned = false;
inline constexpr uint8_t kSlowAdcBits = 11;
inline constexpr float kSlowAdcFs = 3.5f;
inline constexpr bool kSlowDacSigned = false;
inline constexpr uint8_t kSlowDacBits = 8;
// Compared for exact equality, so the f suffix matters: 1.8 has no exact binary form, and the
// float and double nearest to it are different numbers.
inline constexpr float kSlowDacFs = 1.8f;
inline constexpr bool kExtTrigSigned = false;
inline constexpr bool kDma094 = true;
inline constexpr bool kSplitTrig = true;

// Row n must describe model n, since the tests index the tables by model value. The array length
// is fixed at 30: one row too many fails to compile, but a missing row leaves a zero-filled one at
// the end and shifts those after the gap, which the row checks in checkAllQueries catch.
inline constexpr std::array<Identity, 30> kIdentity = {{
    {LUMO_M00, 0, "lumo_m00", "Lumora M00", 0, 125000000, 256},
    {LUMO_M01, 1, "lumo_m01", "Lumora M01", 0, 125000000, 512},
    {LUMO_M02, 2, "lumo_m02", "Lumora M02", 0, 125000000, 512},
    {LUMO_M03, 3, "lumo_m03", "Quorra M03", 1, 122880000, 512},
    {LUMO_M04, 4, "lumo_m04", "Quorra M04", 1, 122880000, 512},
    {LUMO_M05, 5, "lumo_m05", "Lumora M05", 0, 125000000, 512},
    {LUMO_M06, 6, "lumo_m06", "Lumora M06", 1, 125000000, 512},
    {LUMO_M07, 7, "lumo_m07", "Lumora M07", 1, 125000000, 512},
    {LUMO_M08, 8, "lumo_m08", "Lumora M08", 1, 125000000, 512},
    {LUMO_M09, 9, "lumo_m09", "Lumora M09", 1, 125000000, 512},
    {LUMO_M10, 10, "lumo_m10", "Lumora M10", 1, 125000000, 512},
    {LUMO_M11, 11, "lumo_m11", "Vantora M11", 1, 250000000, 1024},
    {LUMO_M12, 12, "lumo_m12", "Vantora M12", 1, 250000000, 1024},
    {LUMO_M13, 13, "lumo_m13", "Vantora M13", 1, 250000000, 1024},
    {LUMO_M14, 14, "lumo_m14", "Vantora M14", 1, 250000000, 1024},
    {LUMO_M15, 15, "lumo_m15", "Vantora M15", 1, 250000000, 1024},
    {LUMO_M16, 16, "lumo_m16", "Vantora M16", 1, 250000000, 1024},
    {LUMO_M17, 17, "lumo_m17", "Lumora M17", 0, 125000000, 512},
    {LUMO_M18, 18, "lumo_m18", "Lumora M18", 0, 125000000, 512},
    {LUMO_M19, 19, "lumo_m19", "Lumora M19", 0, 125000000, 512},
    {LUMO_M20, 20, "lumo_m20", "Lumora M20", 0, 125000000, 512},
    {LUMO_M21, 21, "lumo_m21", "Lumora M21", 0, 125000000, 512},
    {LUMO_M22, 22, "lumo_m22", "Lumora M22", 1, 125000000, 1024},
    {LUMO_M23, 23, "lumo_m23", "Lumora M23", 1, 125000000, 1024},
    {LUMO_M24, 24, "lumo_m24", "Lumora M24", 1, 125000000, 1024},
    {LUMO_M25, 25, "lumo_m25", "Lumora M25", 1, 125000000, 512},
    {LUMO_M26, 26, "lumo_m26", "Lumora M26", 1, 125000000, 512},
    {LUMO_M27, 27, "lumo_m27", "Lumora M27", 1, 125000000, 512},
    {LUMO_M28, 28, "lumo_m28", "Lumora M28", 1, 125000000, 512},
    {LUMO_M29, 29, "lumo_m29", "Lumora M29", 1, 125000000, 512},
}};

// LUMO_M26 and LUMO_M29 sample at 62500000, half of their oscillator rate, so a query that
// answered with the oscillator rate would fail there.
inline constexpr std::array<FastAdc, 30> kFastAdc = {{
    {LUMO_M00, 1, 125000000, 14, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M01, 1, 125000000, 14, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M02, 1, 125000000, 14, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M03, 1, 122880000, 16, 2, {0.5, 0.5, 0, 0}, {0, 0, 0, 0}, 61440000},
    {LUMO_M04, 1, 122880000, 16, 2, {0.5, 0.5, 0, 0}, {0, 0, 0, 0}, 61440000},
    {LUMO_M05, 1, 125000000, 14, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M06, 1, 125000000, 14, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M07, 1, 125000000, 14, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M08, 2, 125000000, 14, 4, {1, 1, 1, 1}, {20, 20, 20, 20}, 62500000},
    {LUMO_M09, 2, 125000000, 14, 4, {1, 1, 1, 1}, {20, 20, 20, 20}, 62500000},
    {LUMO_M10, 1, 125000000, 14, 4, {1, 1, 1, 1}, {20, 20, 20, 20}, 62500000},
    {LUMO_M11, 1, 250000000, 12, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M12, 1, 250000000, 12, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M13, 1, 250000000, 12, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M14, 1, 250000000, 12, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 125000000},
    {LUMO_M15, 1, 250000000, 12, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M16, 1, 250000000, 12, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M17, 1, 125000000, 14, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M18, 1, 125000000, 14, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M19, 1, 125000000, 14, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M20, 1, 125000000, 14, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M21, 1, 125000000, 14, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M22, 1, 125000000, 14, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M23, 1, 125000000, 14, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M24, 1, 125000000, 14, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M25, 1, 125000000, 16, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M26, 1, 62500000, 16, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 31250000},
    {LUMO_M27, 1, 125000000, 16, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M28, 1, 125000000, 16, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 62500000},
    {LUMO_M29, 1, 62500000, 16, 2, {1, 1, 0, 0}, {20, 20, 0, 0}, 31250000},
}};

// LUMO_M08 to LUMO_M10 are the models without a fast DAC. LUMO_M26 and LUMO_M29 keep a DAC rate of
// 125000000 beside an ADC rate of 62500000, which tells the two rate queries apart.
inline constexpr std::array<FastDac, 30> kFastDac = {{
    {LUMO_M00, 1, 1, 125000000, 14, 2, {1, 1, 0, 0}},
    {LUMO_M01, 1, 1, 125000000, 14, 2, {1, 1, 0, 0}},
    {LUMO_M02, 1, 1, 125000000, 14, 2, {1, 1, 0, 0}},
    {LUMO_M03, 1, 1, 122880000, 14, 2, {0.5, 0.5, 0, 0}},
    {LUMO_M04, 1, 1, 122880000, 14, 2, {0.5, 0.5, 0, 0}},
    {LUMO_M05, 1, 1, 125000000, 14, 2, {1, 1, 0, 0}},
    {LUMO_M06, 1, 1, 125000000, 14, 2, {1, 1, 0, 0}},
    {LUMO_M07, 1, 1, 125000000, 14, 2, {1, 1, 0, 0}},
    {LUMO_M08, 0, 1, 0, 0, 0, {0, 0, 0, 0}},
    {LUMO_M09, 0, 1, 0, 0, 0, {0, 0, 0, 0}},
    {LUMO_M10, 0, 1, 0, 0, 0, {0, 0, 0, 0}},
    {LUMO_M11, 1, 2, 250000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M12, 1, 2, 250000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M13, 1, 2, 250000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M14, 1, 1, 250000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M15, 1, 2, 250000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M16, 1, 2, 250000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M17, 1, 1, 125000000, 14, 2, {1, 1, 0, 0}},
    {LUMO_M18, 1, 1, 125000000, 14, 2, {1, 1, 0, 0}},
    {LUMO_M19, 1, 1, 125000000, 14, 2, {1, 1, 0, 0}},
    {LUMO_M20, 1, 2, 125000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M21, 1, 2, 125000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M22, 1, 2, 125000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M23, 1, 2, 125000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M24, 1, 2, 125000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M25, 1, 2, 125000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M26, 1, 2, 125000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M27, 1, 2, 125000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M28, 1, 2, 125000000, 14, 2, {2, 2, 0, 0}},
    {LUMO_M29, 1, 2, 125000000, 14, 2, {2, 2, 0, 0}},
}};

// LUMO_M03 and LUMO_M04 have none of these features, so each query checked against their rows must
// give false or 0.
inline constexpr std::array<Features, 30> kFeatures = {{
    {LUMO_M00, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1},
    {LUMO_M01, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1},
    {LUMO_M02, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1},
    {LUMO_M03, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {LUMO_M04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {LUMO_M05, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 1},
    {LUMO_M06, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1},
    {LUMO_M07, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1},
    {LUMO_M08, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1},
    {LUMO_M09, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1},
    {LUMO_M10, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1},
    {LUMO_M11, 1, 1, 1, 1, 1, 0, 1, 1, 1, 10, 0, 1, 1},
    {LUMO_M12, 1, 1, 1, 1, 1, 0, 1, 1, 1, 10, 0, 1, 1},
    {LUMO_M13, 1, 1, 1, 1, 1, 0, 1, 1, 1, 10, 0, 1, 1},
    {LUMO_M14, 1, 1, 1, 1, 1, 0, 1, 1, 1, 10, 0, 1, 1},
    {LUMO_M15, 1, 1, 1, 1, 1, 0, 1, 1, 1, 10, 0, 1, 1},
    {LUMO_M16, 1, 1, 1, 1, 1, 0, 1, 1, 1, 10, 0, 1, 1},
    {LUMO_M17, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1},
    {LUMO_M18, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1},
    {LUMO_M19, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1},
    {LUMO_M20, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 1},
    {LUMO_M21, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1},
    {LUMO_M22, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1},
    {LUMO_M23, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1},
    {LUMO_M24, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1},
    {LUMO_M25, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1},
    {LUMO_M26, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1},
    {LUMO_M27, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1},
    {LUMO_M28, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1},
    {LUMO_M29, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, 1},
}};

// The E3 columns do not follow from each other: LUMO_M20 has the connector flag alone, LUMO_M21
// adds QSPI, and LUMO_M22 to LUMO_M24 add the high-speed GPIO too.
inline constexpr std::array<Gpio, 30> kGpio = {{
    {LUMO_M00, 8, 8, 0, 0, 0, 0},
    {LUMO_M01, 8, 8, 0, 0, 0, 0},
    {LUMO_M02, 8, 8, 0, 0, 0, 0},
    {LUMO_M03, 11, 11, 0, 0, 0, 0},
    {LUMO_M04, 11, 11, 0, 0, 0, 0},
    {LUMO_M05, 8, 8, 0, 0, 0, 0},
    {LUMO_M06, 11, 11, 0, 0, 0, 0},
    {LUMO_M07, 11, 11, 0, 0, 0, 0},
    {LUMO_M08, 11, 11, 0, 0, 0, 0},
    {LUMO_M09, 11, 11, 0, 0, 0, 0},
    {LUMO_M10, 11, 11, 0, 0, 0, 0},
    {LUMO_M11, 9, 10, 0, 0, 0, 0},
    {LUMO_M12, 9, 10, 0, 0, 0, 0},
    {LUMO_M13, 9, 10, 0, 0, 0, 0},
    {LUMO_M14, 9, 10, 0, 0, 0, 0},
    {LUMO_M15, 9, 10, 0, 0, 0, 0},
    {LUMO_M16, 9, 10, 0, 0, 0, 0},
    {LUMO_M17, 8, 8, 0, 0, 0, 0},
    {LUMO_M18, 8, 8, 0, 0, 0, 0},
    {LUMO_M19, 8, 8, 0, 0, 0, 0},
    {LUMO_M20, 8, 8, 1, 0, 0, 0},
    {LUMO_M21, 8, 8, 1, 0, 0, 1},
    {LUMO_M22, 11, 11, 1, 1, 1000000000, 1},
    {LUMO_M23, 11, 11, 1, 1, 1000000000, 1},
    {LUMO_M24, 11, 11, 1, 1, 1000000000, 1},
    {LUMO_M25, 11, 11, 0, 0, 0, 0},
    {LUMO_M26, 11, 11, 0, 0, 0, 0},
    {LUMO_M27, 11, 11, 0, 0, 0, 0},
    {LUMO_M28, 11, 11, 0, 0, 0, 0},
    {LUMO_M29, 11, 11, 0, 0, 0, 0},
}};

// FPGA image name by model value.
inline constexpr std::array<const char*, 30> kFpgaImage = {
    "fpga_b", "fpga_b", "fpga_b", "fpga_a", "fpga_a", "fpga_b", "fpga_i", "fpga_i", "fpga_h", "fpga_h",
    "fpga_h", "fpga_f", "fpga_e", "fpga_e", "fpga_e", "fpga_e", "fpga_e", "fpga_b", "fpga_b", "fpga_b",
    "fpga_d", "fpga_c", "fpga_j", "fpga_j", "fpga_j", "fpga_g", "fpga_g", "fpga_g", "fpga_g", "fpga_g",
};

}  // namespace expected
