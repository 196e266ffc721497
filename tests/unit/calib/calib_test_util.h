// Helpers of the calibration tests: log capture, expected records, record comparison.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board.h"
#include "sim_calib_image.h"
#include "tn_api.h"

namespace calibtest {

namespace img = boardsim::calib;

// Log lines of stderr as "E message" / "W message"; other lines as they are.
inline std::vector<std::string> log_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > 4 && line[0] == '[' && line[2] == ']' && line[3] == ' ' && line[4] == '{') {
            const size_t close = line.find("}(");
            const size_t msg = close == std::string::npos ? close : line.find(") ", close);
            if (msg != std::string::npos) {
                out.push_back(std::string(1, line[1]) + " " + line.substr(msg + 2));
                continue;
            }
        }
        out.push_back(line);
    }
    return out;
}

// Captures stderr while alive; take() returns what came since construction or the
// previous take().
class Stderr {
public:
    Stderr() { ::testing::internal::CaptureStderr(); }
    ~Stderr() { ::testing::internal::GetCapturedStderr(); }
    Stderr(const Stderr&) = delete;
    Stderr& operator=(const Stderr&) = delete;
    std::vector<std::string> take() {
        std::vector<std::string> lines = log_lines(::testing::internal::GetCapturedStderr());
        ::testing::internal::CaptureStderr();
        return lines;
    }
};

using Lines = std::vector<std::string>;

// Output of calib_PrintEx-style printers into a string.
template <class Fn>
std::string capture_stream(Fn fn) {
    char* buf = nullptr;
    size_t len = 0;
    FILE* f = open_memstream(&buf, &len);
    fn(f);
    std::fclose(f);
    std::string s(buf, len);
    std::free(buf);
    return s;
}

// Full scales that a reader assigns to the six arrays.
struct Scales {
    float adc_1_1, adc_1_20, adc_1_1_ac, adc_1_20_ac, dac_x1, dac_x5;
};

inline Scales form_scales(int model) {
    switch (img::form_id(model)) {
        case 1: return {20, 1, 0, 0, 1, 0};
        case 4: return {20, 0, 0, 0, 1, 0};
        case 3: return {20, 1, 0, 0, 0, 0};
        default: return {20, 1, 20, 1, 2, 2};
    }
}

inline constexpr Scales kUniversalScales = {1, 1, 1, 1, 1, 1};

inline uint32_t scale_of(float v, bool universal) {
    if (universal) return v == 1.0f ? img::kUniOne : 0;
    if (v == 20.0f) return img::kScale20V;
    if (v == 2.0f) return img::kScale2V;
    if (v == 1.0f) return img::kScale1V;
    return 0;
}

// The common record that holds r for a model: its counts, the given full scales,
// calibValue and offset of every used entry, all of r's filters, and the gains
// recomputed when asked.
inline tn_calib_params_t expected(int model, const img::Record& r, const Scales& s, bool universal, bool gains) {
    tn_calib_params_t p{};
    p.dataStructureId = r.id;
    p.wpCheck = r.wp;
    const img::Counts n = img::counts(model);
    auto fill = [&](channel_calib_t* dst, const img::Entry* src, uint8_t count, float scale) {
        for (int i = 0; i < count; ++i) {
            dst[i].baseScale = scale;
            dst[i].calibValue = src[i].calib;
            dst[i].offset = src[i].offset;
            dst[i].gainCalc = gains ? double(src[i].calib) / double(scale_of(scale, universal)) : 0.0;
        }
    };
    p.fast_adc_count_1_1 = n.adc_1_1;
    p.fast_adc_count_1_20 = n.adc_1_20;
    p.fast_adc_count_1_1_ac = n.adc_1_1_ac;
    p.fast_adc_count_1_20_ac = n.adc_1_20_ac;
    p.fast_dac_count_x1 = n.dac_x1;
    p.fast_dac_count_x5 = n.dac_x5;
    fill(p.fast_adc_1_1, r.adc_1_1, n.adc_1_1, s.adc_1_1);
    fill(p.fast_adc_1_20, r.adc_1_20, n.adc_1_20, s.adc_1_20);
    fill(p.fast_adc_1_1_ac, r.adc_1_1_ac, n.adc_1_1_ac, s.adc_1_1_ac);
    fill(p.fast_adc_1_20_ac, r.adc_1_20_ac, n.adc_1_20_ac, s.adc_1_20_ac);
    fill(p.fast_dac_x1, r.dac_x1, n.dac_x1, s.dac_x1);
    fill(p.fast_dac_x5, r.dac_x5, n.dac_x5, s.dac_x5);
    for (int c = 0; c < 4; ++c) {
        p.fast_adc_filter_1_1[c] = {r.filter_1_1[c].aa, r.filter_1_1[c].bb, r.filter_1_1[c].pp, r.filter_1_1[c].kk};
        p.fast_adc_filter_1_20[c] = {r.filter_1_20[c].aa, r.filter_1_20[c].bb, r.filter_1_20[c].pp,
                                     r.filter_1_20[c].kk};
    }
    return p;
}

// The stored values of a common record, for building the image it should produce.
inline img::Record to_image_record(const tn_calib_params_t& p) {
    img::Record r;
    r.id = p.dataStructureId;
    r.wp = p.wpCheck;
    auto take = [](img::Entry* dst, const channel_calib_t* src, int n) {
        for (int i = 0; i < n; ++i) dst[i] = {src[i].calibValue, src[i].offset};
    };
    take(r.adc_1_1, p.fast_adc_1_1, 4);
    take(r.adc_1_20, p.fast_adc_1_20, 4);
    take(r.adc_1_1_ac, p.fast_adc_1_1_ac, 2);
    take(r.adc_1_20_ac, p.fast_adc_1_20_ac, 2);
    take(r.dac_x1, p.fast_dac_x1, 2);
    take(r.dac_x5, p.fast_dac_x5, 2);
    for (int c = 0; c < 4; ++c) {
        const channel_filter_t& a = p.fast_adc_filter_1_1[c];
        const channel_filter_t& b = p.fast_adc_filter_1_20[c];
        r.filter_1_1[c] = {a.aa, a.bb, a.pp, a.kk};
        r.filter_1_20[c] = {b.aa, b.bb, b.pp, b.kk};
    }
    return r;
}

// Distinct values on every entry and filter word of the model's layout, with gains
// near 1.0 on the per-model scales (or the universal scale) and coefficients that the
// filter registers hold (aa has 18 bits).
inline img::Record distinct_record(int model, bool universal) {
    img::Record r = universal ? img::default_universal_record(model) : img::default_record(model);
    if (!universal) r.id = img::form_id(model);
    const img::Counts n = img::counts(model);
    int k = 1;
    auto vary = [&](img::Entry* e, int count) {
        for (int i = 0; i < count; ++i, ++k) {
            e[i].calib += uint32_t(k * 977);
            e[i].offset = (k % 2 ? -1 : 1) * (k * 13);
        }
    };
    vary(r.adc_1_1, n.adc_1_1);
    vary(r.adc_1_20, n.adc_1_20);
    vary(r.adc_1_1_ac, n.adc_1_1_ac);
    vary(r.adc_1_20_ac, n.adc_1_20_ac);
    vary(r.dac_x1, n.dac_x1);
    vary(r.dac_x5, n.dac_x5);
    const int inputs = n.adc_1_1;
    for (int c = 0; c < inputs; ++c) {
        const uint32_t base = 0x8000u * uint32_t(c + 1);
        r.filter_1_1[c] = {base + 0x11, base + 0x22, base + 0x33, base + 0x44};
        if (n.adc_1_20) r.filter_1_20[c] = {base + 0x55, base + 0x66, base + 0x77, base + 0x88};
    }
    r.wp = 41;
    return r;
}

inline void expect_entry_eq(const channel_calib_t& want, const channel_calib_t& got, const char* what, int i = 0) {
    EXPECT_EQ(want.baseScale, got.baseScale) << what << "[" << i << "].baseScale";
    EXPECT_EQ(want.calibValue, got.calibValue) << what << "[" << i << "].calibValue";
    EXPECT_EQ(want.offset, got.offset) << what << "[" << i << "].offset";
    EXPECT_EQ(want.gainCalc, got.gainCalc) << what << "[" << i << "].gainCalc";
}

inline void expect_filter_eq(const channel_filter_t& want, const channel_filter_t& got, const char* what, int i = 0) {
    EXPECT_EQ(want.aa, got.aa) << what << "[" << i << "].aa";
    EXPECT_EQ(want.bb, got.bb) << what << "[" << i << "].bb";
    EXPECT_EQ(want.pp, got.pp) << what << "[" << i << "].pp";
    EXPECT_EQ(want.kk, got.kk) << what << "[" << i << "].kk";
}

// Every field of two records, entries beyond the counts included.
inline void expect_record_eq(const tn_calib_params_t& want, const tn_calib_params_t& got) {
    EXPECT_EQ(want.dataStructureId, got.dataStructureId) << "dataStructureId";
    EXPECT_EQ(want.wpCheck, got.wpCheck) << "wpCheck";
    EXPECT_EQ(want.fast_adc_count_1_1, got.fast_adc_count_1_1) << "fast_adc_count_1_1";
    EXPECT_EQ(want.fast_adc_count_1_20, got.fast_adc_count_1_20) << "fast_adc_count_1_20";
    EXPECT_EQ(want.fast_adc_count_1_1_ac, got.fast_adc_count_1_1_ac) << "fast_adc_count_1_1_ac";
    EXPECT_EQ(want.fast_adc_count_1_20_ac, got.fast_adc_count_1_20_ac) << "fast_adc_count_1_20_ac";
    EXPECT_EQ(want.fast_dac_count_x1, got.fast_dac_count_x1) << "fast_dac_count_x1";
    EXPECT_EQ(want.fast_dac_count_x5, got.fast_dac_count_x5) << "fast_dac_count_x5";
    for (int i = 0; i < 4; ++i) {
        expect_entry_eq(want.fast_adc_1_1[i], got.fast_adc_1_1[i], "fast_adc_1_1", i);
        expect_entry_eq(want.fast_adc_1_20[i], got.fast_adc_1_20[i], "fast_adc_1_20", i);
        expect_entry_eq(want.fast_adc_1_1_ac[i], got.fast_adc_1_1_ac[i], "fast_adc_1_1_ac", i);
        expect_entry_eq(want.fast_adc_1_20_ac[i], got.fast_adc_1_20_ac[i], "fast_adc_1_20_ac", i);
        expect_filter_eq(want.fast_adc_filter_1_1[i], got.fast_adc_filter_1_1[i], "fast_adc_filter_1_1", i);
        expect_filter_eq(want.fast_adc_filter_1_20[i], got.fast_adc_filter_1_20[i], "fast_adc_filter_1_20", i);
    }
    for (int i = 0; i < 2; ++i) {
        expect_entry_eq(want.fast_dac_x1[i], got.fast_dac_x1[i], "fast_dac_x1", i);
        expect_entry_eq(want.fast_dac_x5[i], got.fast_dac_x5[i], "fast_dac_x5", i);
    }
}

// One representative board model of each stored form.
struct FormCase {
    int model;
    const char* name;
};
inline constexpr FormCase kFormModels[] = {{0, "V1"}, {3, "V4"}, {8, "V2"}, {12, "V3"}};

// What the reader of a form yields for a record: V3 carries no filters and V1/V4 only
// behind the valid marker, so those get the default coefficients.
inline img::Record as_read(int model, img::Record r) {
    const uint8_t form = img::form_id(model);
    if (form == 2 || ((form == 1 || form == 4) && r.marker != img::kMarkerValid)) {
        for (int c = 0; c < 2; ++c) {
            r.filter_1_1[c] = img::kFilter11;
            r.filter_1_20[c] = form == 4 ? img::Filter{} : img::kFilter120;
        }
    }
    return r;
}

inline std::vector<uint8_t> bytes_of(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return {b, b + n};
}

// Byte images compared whole; a failure names the first differing offset.
inline ::testing::AssertionResult same_bytes(const std::vector<uint8_t>& want, const std::vector<uint8_t>& got) {
    if (want == got) return ::testing::AssertionSuccess();
    const size_t n = std::min(want.size(), got.size());
    for (size_t i = 0; i < n; ++i) {
        if (want[i] != got[i]) {
            char b[96];
            std::snprintf(b, sizeof b, "first difference at 0x%zX: want 0x%02X, got 0x%02X", i, want[i], got[i]);
            return ::testing::AssertionFailure() << b;
        }
    }
    return ::testing::AssertionFailure() << "size " << got.size() << ", want " << want.size();
}

// ---- boards ----

inline void board(int model, std::vector<uint8_t> user, std::vector<uint8_t> factory = {}) {
    boardsim::make_board({.model = model, .user_zone = std::move(user), .factory_zone = std::move(factory)});
}

inline std::vector<uint8_t> eeprom() { return boardsim::eeprom_read(0, boardsim::kEepromSize); }

// The EEPROM with a zone image laid over it.
inline std::vector<uint8_t> with_zone(std::vector<uint8_t> all, bool factory, const std::vector<uint8_t>& image) {
    std::copy(image.begin(), image.end(), all.begin() + (factory ? boardsim::kFactoryZone : 0));
    return all;
}

inline tn_calib_params_t defaults_of(int model) {
    return expected(model, img::default_record(model), form_scales(model), false, true);
}

}  // namespace calibtest
