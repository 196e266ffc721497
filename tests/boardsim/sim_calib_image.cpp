#include "sim_calib_image.h"

#include <stdexcept>

namespace boardsim::calib {

namespace {

void put8(std::vector<uint8_t>& b, size_t off, uint8_t v) { b.at(off) = v; }

void put16(std::vector<uint8_t>& b, size_t off, uint16_t v) {
    b.at(off) = uint8_t(v);
    b.at(off + 1) = uint8_t(v >> 8);
}

void put32(std::vector<uint8_t>& b, size_t off, uint32_t v) {
    for (int k = 0; k < 4; ++k) b.at(off + k) = uint8_t(v >> (8 * k));
}

void put_filter(std::vector<uint8_t>& b, size_t off, const Filter& f) {
    put32(b, off, f.aa);
    put32(b, off + 4, f.bb);
    put32(b, off + 8, f.pp);
    put32(b, off + 12, f.kk);
}

std::vector<uint8_t> header(size_t size, const Record& r) {
    std::vector<uint8_t> b(size, 0);
    put8(b, 0, r.id);
    put8(b, 1, r.wp);
    return b;
}

enum class Family { TwoInput, TwoInputNoHv, FourInput, TwoInputAcDc };

Family family(int model) {
    if (model < 0 || model > 29) throw std::invalid_argument("calib image: model outside 0..29");
    if (model == 3 || model == 4) return Family::TwoInputNoHv;
    if (model >= 8 && model <= 10) return Family::FourInput;
    if (model >= 11 && model <= 16) return Family::TwoInputAcDc;
    return Family::TwoInput;
}

// The 32-bit word an item id stands for, worked out from the id's position in the
// id ranges: 1-8 DAC, 9-16 ADC 1/1, 17-24 ADC 1/20, 25-28 1/1 AC, 29-32 1/20 AC,
// 33-48 filters 1/1, 49-64 filters 1/20.
uint32_t item_value(const Record& r, uint16_t id) {
    auto entry_word = [](const Entry& e, int field) { return field == 0 ? e.calib : uint32_t(e.offset); };
    auto filter_word = [](const Filter& f, int coef) {
        const uint32_t w[4] = {f.aa, f.bb, f.pp, f.kk};
        return w[coef];
    };
    if (id >= 1 && id <= 8) {
        const int k = id - 1;
        const Entry* dac = k < 4 ? r.dac_x1 : r.dac_x5;
        return entry_word(dac[(k % 4) / 2], k % 2);
    }
    if (id >= 9 && id <= 16) return entry_word(r.adc_1_1[(id - 9) / 2], (id - 9) % 2);
    if (id >= 17 && id <= 24) return entry_word(r.adc_1_20[(id - 17) / 2], (id - 17) % 2);
    if (id >= 25 && id <= 28) return entry_word(r.adc_1_1_ac[(id - 25) / 2], (id - 25) % 2);
    if (id >= 29 && id <= 32) return entry_word(r.adc_1_20_ac[(id - 29) / 2], (id - 29) % 2);
    if (id >= 33 && id <= 48) return filter_word(r.filter_1_1[(id - 33) / 4], (id - 33) % 4);
    if (id >= 49 && id <= 64) return filter_word(r.filter_1_20[(id - 49) / 4], (id - 49) % 4);
    throw std::invalid_argument("calib image: item id outside 1..64");
}

}  // namespace

std::vector<uint8_t> v1_image(const Record& r) {
    std::vector<uint8_t> b = header(124, r);
    for (int c = 0; c < 2; ++c) {
        put32(b, 0x08 + 4 * c, r.adc_1_20[c].calib);
        put32(b, 0x10 + 4 * c, r.adc_1_1[c].calib);
        put32(b, 0x18 + 4 * c, uint32_t(r.adc_1_1[c].offset));
        put32(b, 0x20 + 4 * c, r.dac_x1[c].calib);
        put32(b, 0x28 + 4 * c, uint32_t(r.dac_x1[c].offset));
        put32(b, 0x34 + 4 * c, uint32_t(r.adc_1_20[c].offset));
        put_filter(b, 0x3C + 16 * c, r.filter_1_1[c]);
        put_filter(b, 0x5C + 16 * c, r.filter_1_20[c]);
    }
    put32(b, 0x30, r.marker);
    return b;
}

std::vector<uint8_t> v4_image(const Record& r) {
    Record v4 = r;
    for (int c = 0; c < 2; ++c) {
        v4.adc_1_20[c] = {};
        v4.filter_1_20[c] = {};
    }
    return v1_image(v4);
}

std::vector<uint8_t> v2_image(const Record& r) {
    std::vector<uint8_t> b = header(200, r);
    for (int c = 0; c < 4; ++c) {
        put32(b, 0x08 + 4 * c, r.adc_1_20[c].calib);
        put32(b, 0x18 + 4 * c, r.adc_1_1[c].calib);
        put32(b, 0x28 + 4 * c, uint32_t(r.adc_1_20[c].offset));
        put32(b, 0x38 + 4 * c, uint32_t(r.adc_1_1[c].offset));
        put_filter(b, 0x48 + 32 * c, r.filter_1_20[c]);
        put_filter(b, 0x58 + 32 * c, r.filter_1_1[c]);
    }
    return b;
}

std::vector<uint8_t> v3_image(const Record& r) {
    std::vector<uint8_t> b = header(104, r);
    const struct {
        size_t off;
        const Entry* e;
    } blocks[] = {{0x08, r.dac_x1},     {0x18, r.dac_x5},      {0x28, r.adc_1_1_ac},
                  {0x38, r.adc_1_1},    {0x48, r.adc_1_20_ac}, {0x58, r.adc_1_20}};
    for (const auto& blk : blocks) {
        for (int c = 0; c < 2; ++c) {
            put32(b, blk.off + 4 * c, blk.e[c].calib);
            put32(b, blk.off + 8 + 4 * c, uint32_t(blk.e[c].offset));
        }
    }
    return b;
}

uint8_t form_id(int model) {
    switch (family(model)) {
        case Family::TwoInput: return 1;
        case Family::TwoInputNoHv: return 4;
        case Family::FourInput: return 3;
        case Family::TwoInputAcDc: return 2;
    }
    return 0;
}

std::vector<uint8_t> per_model_image(int model, const Record& r) {
    switch (family(model)) {
        case Family::TwoInput: return v1_image(r);
        case Family::TwoInputNoHv: return v4_image(r);
        case Family::FourInput: return v2_image(r);
        case Family::TwoInputAcDc: return v3_image(r);
    }
    return {};
}

std::vector<uint8_t> universal_image(uint8_t id, uint8_t wp, const std::vector<Item>& items,
                                     std::optional<uint16_t> count) {
    std::vector<uint8_t> b(8 + 6 * items.size(), 0);
    put8(b, 0, id);
    put8(b, 1, wp);
    put16(b, 2, count.value_or(uint16_t(items.size())));
    for (size_t i = 0; i < items.size(); ++i) {
        put16(b, 8 + 6 * i, items[i].id);
        put32(b, 10 + 6 * i, items[i].value);
    }
    return b;
}

std::vector<Item> universal_items(int model, const Record& r) {
    struct Range {
        uint16_t first, last;
    };
    std::vector<Range> ranges;
    switch (family(model)) {
        case Family::TwoInput: ranges = {{1, 4}, {9, 12}, {17, 20}, {33, 40}, {49, 56}}; break;
        case Family::TwoInputNoHv: ranges = {{1, 4}, {9, 12}}; break;
        case Family::FourInput: ranges = {{9, 16}, {17, 24}, {33, 48}, {49, 64}}; break;
        case Family::TwoInputAcDc: ranges = {{1, 8}, {9, 12}, {17, 20}, {33, 40}, {49, 56}, {25, 32}}; break;
    }
    std::vector<Item> items;
    for (const Range& g : ranges)
        for (uint16_t id = g.first; id <= g.last; ++id) items.push_back({id, item_value(r, id)});
    return items;
}

Counts counts(int model) {
    switch (family(model)) {
        case Family::TwoInput: return {2, 2, 0, 0, 2, 0};
        case Family::TwoInputNoHv: return {2, 0, 0, 0, 2, 0};
        case Family::FourInput: return {4, 4, 0, 0, 0, 0};
        case Family::TwoInputAcDc: return {2, 2, 2, 2, 2, 2};
    }
    return {};
}

Record default_record(int model, bool bypass) {
    Record r;
    r.id = form_id(model);
    const Counts n = counts(model);
    const bool ac_dc = family(model) == Family::TwoInputAcDc;
    for (int c = 0; c < n.adc_1_1; ++c) {
        r.adc_1_1[c].calib = kScale20V;
        r.filter_1_1[c] = bypass ? kFilterBypass : kFilter11;
    }
    for (int c = 0; c < n.adc_1_20; ++c) {
        r.adc_1_20[c].calib = kScale1V;
        r.filter_1_20[c] = bypass ? kFilterBypass : kFilter120;
    }
    for (int c = 0; c < n.adc_1_1_ac; ++c) r.adc_1_1_ac[c].calib = kScale20V;
    for (int c = 0; c < n.adc_1_20_ac; ++c) r.adc_1_20_ac[c].calib = kScale1V;
    for (int c = 0; c < n.dac_x1; ++c) r.dac_x1[c].calib = ac_dc ? kScale2V : kScale1V;
    for (int c = 0; c < n.dac_x5; ++c) r.dac_x5[c].calib = kScale2V;
    return r;
}

Record default_universal_record(int model, uint8_t id, bool bypass) {
    Record r;
    r.id = id;
    const Counts n = counts(model);
    const Filter f = bypass ? kFilterBypass : kFilterUni;
    for (int c = 0; c < n.adc_1_1; ++c) r.adc_1_1[c].calib = kUniOne;
    for (int c = 0; c < n.adc_1_20; ++c) r.adc_1_20[c].calib = kUniOne;
    for (int c = 0; c < n.adc_1_1_ac; ++c) r.adc_1_1_ac[c].calib = kUniOne;
    for (int c = 0; c < n.adc_1_20_ac; ++c) r.adc_1_20_ac[c].calib = kUniOne;
    for (int c = 0; c < n.dac_x1; ++c) r.dac_x1[c].calib = kUniOne;
    for (int c = 0; c < n.dac_x5; ++c) r.dac_x5[c].calib = kUniOne;
    // Filters on every input channel of the board; the 1:20 range only where it exists.
    const int inputs = family(model) == Family::FourInput ? 4 : 2;
    for (int c = 0; c < inputs; ++c) {
        r.filter_1_1[c] = f;
        if (n.adc_1_20) r.filter_1_20[c] = f;
    }
    return r;
}

std::vector<uint8_t> default_image(int model) { return per_model_image(model, default_record(model)); }

}  // namespace boardsim::calib
