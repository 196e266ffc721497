// Universal id-value record: item table, model families, reading, writing, defaults.
#include "calib_universal.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <span>

#include "calib_models.h"
#include "log.h"
#include "saturate.h"

namespace {

// Selects the array of tn_calib_params_t that an item lives in; entryOf resolves the gain and
// offset targets, filterOf the two filter targets. None belongs to the placeholder row of id 0
// alone.
enum class Target : uint8_t { None, DacX1, DacX5, Adc11, Adc120, Adc11Ac, Adc120Ac, Filter11, Filter120 };
enum class Field : uint8_t { None, Gain, Offset, AA, BB, PP, KK };

// Maps one stored id to one 32-bit word: target picks the array, channel the element, field the
// member. The channel is used as an index without a check, so it must fit the target's array.
struct ItemDef {
    const char* name;
    Target target;
    uint8_t channel;  // 0-based
    Field field;
};

using T = Target;
using F = Field;

// Indexed directly by item id, so a row's position is its id: row 19 is the 1/20 gain of Ch2, row
// 38 the 1/1 BB of Ch2. Moving or inserting a row changes the meaning of records already stored. A
// row missing at the end would still compile and leave a null name.
constexpr std::array<ItemDef, kUniversalLastId + 1> kItems = {{
    {"", T::None, 0, F::None},
    {"DAC Ch1 Gain", T::DacX1, 0, F::Gain},
    {"DAC Ch1 Offset", T::DacX1, 0, F::Offset},
    {"DAC Ch2 Gain", T::DacX1, 1, F::Gain},
    {"DAC Ch2 Offset", T::DacX1, 1, F::Offset},
    {"DAC Ch1 Gain x5", T::DacX5, 0, F::Gain},
    {"DAC Ch1 Offset x5", T::DacX5, 0, F::Offset},
    {"DAC Ch2 Gain x5", T::DacX5, 1, F::Gain},
    {"DAC Ch2 Offset x5", T::DacX5, 1, F::Offset},
    {"ADC Ch1 Gain 1/1", T::Adc11, 0, F::Gain},
    {"ADC Ch1 Offset 1/1", T::Adc11, 0, F::Offset},
    {"ADC Ch2 Gain 1/1", T::Adc11, 1, F::Gain},
    {"ADC Ch2 Offset 1/1", T::Adc11, 1, F::Offset},
    {"ADC Ch3 Gain 1/1", T::Adc11, 2, F::Gain},
    {"ADC Ch3 Offset 1/1", T::Adc11, 2, F::Offset},
    {"ADC Ch4 Gain 1/1", T::Adc11, 3, F::Gain},
    {"ADC Ch4 Offset 1/1", T::Adc11, 3, F::Offset},
    {"ADC Ch1 Gain 1/20", T::Adc120, 0, F::Gain},
    {"ADC Ch1 Offset 1/20", T::Adc120, 0, F::Offset},
    {"ADC Ch2 Gain 1/20", T::Adc120, 1, F::Gain},
    {"ADC Ch2 Offset 1/20", T::Adc120, 1, F::Offset},
    {"ADC Ch3 Gain 1/20", T::Adc120, 2, F::Gain},
    {"ADC Ch3 Offset 1/20", T::Adc120, 2, F::Offset},
    {"ADC Ch4 Gain 1/20", T::Adc120, 3, F::Gain},
    {"ADC Ch4 Offset 1/20", T::Adc120, 3, F::Offset},
    {"ADC Ch1 Gain 1/1 AC", T::Adc11Ac, 0, F::Gain},
    {"ADC Ch1 Offset 1/1 AC", T::Adc11Ac, 0, F::Offset},
    {"ADC Ch2 Gain 1/1 AC", T::Adc11Ac, 1, F::Gain},
    {"ADC Ch2 Offset 1/1 AC", T::Adc11Ac, 1, F::Offset},
    {"ADC Ch1 Gain 1/20 AC", T::Adc120Ac, 0, F::Gain},
    {"ADC Ch1 Offset 1/20 AC", T::Adc120Ac, 0, F::Offset},
    {"ADC Ch2 Gain 1/20 AC", T::Adc120Ac, 1, F::Gain},
    {"ADC Ch2 Offset 1/20 AC", T::Adc120Ac, 1, F::Offset},
    {"ADC Ch1 AA 1/1", T::Filter11, 0, F::AA},
    {"ADC Ch1 BB 1/1", T::Filter11, 0, F::BB},
    {"ADC Ch1 PP 1/1", T::Filter11, 0, F::PP},
    {"ADC Ch1 KK 1/1", T::Filter11, 0, F::KK},
    {"ADC Ch2 AA 1/1", T::Filter11, 1, F::AA},
    {"ADC Ch2 BB 1/1", T::Filter11, 1, F::BB},
    {"ADC Ch2 PP 1/1", T::Filter11, 1, F::PP},
    {"ADC Ch2 KK 1/1", T::Filter11, 1, F::KK},
    {"ADC Ch3 AA 1/1", T::Filter11, 2, F::AA},
    {"ADC Ch3 BB 1/1", T::Filter11, 2, F::BB},
    {"ADC Ch3 PP 1/1", T::Filter11, 2, F::PP},
    {"ADC Ch3 KK 1/1", T::Filter11, 2, F::KK},
    {"ADC Ch4 AA 1/1", T::Filter11, 3, F::AA},
    {"ADC Ch4 BB 1/1", T::Filter11, 3, F::BB},
    {"ADC Ch4 PP 1/1", T::Filter11, 3, F::PP},
    {"ADC Ch4 KK 1/1", T::Filter11, 3, F::KK},
    {"ADC Ch1 AA 1/20", T::Filter120, 0, F::AA},
    {"ADC Ch1 BB 1/20", T::Filter120, 0, F::BB},
    {"ADC Ch1 PP 1/20", T::Filter120, 0, F::PP},
    {"ADC Ch1 KK 1/20", T::Filter120, 0, F::KK},
    {"ADC Ch2 AA 1/20", T::Filter120, 1, F::AA},
    {"ADC Ch2 BB 1/20", T::Filter120, 1, F::BB},
    {"ADC Ch2 PP 1/20", T::Filter120, 1, F::PP},
    {"ADC Ch2 KK 1/20", T::Filter120, 1, F::KK},
    {"ADC Ch3 AA 1/20", T::Filter120, 2, F::AA},
    {"ADC Ch3 BB 1/20", T::Filter120, 2, F::BB},
    {"ADC Ch3 PP 1/20", T::Filter120, 2, F::PP},
    {"ADC Ch3 KK 1/20", T::Filter120, 2, F::KK},
    {"ADC Ch4 AA 1/20", T::Filter120, 3, F::AA},
    {"ADC Ch4 BB 1/20", T::Filter120, 3, F::BB},
    {"ADC Ch4 PP 1/20", T::Filter120, 3, F::PP},
    {"ADC Ch4 KK 1/20", T::Filter120, 3, F::KK},
}};

// Items of each family as ranges of ids, in the order the writer stores them.
struct IdRange {
    // Both ends are inclusive.
    uint16_t first, last;
};

// Each ADC range takes only the first half of its four-channel block, for example 9-12 out of
// 9-16, which leaves Ch1 and Ch2. The sum is 4 + 4 + 4 + 8 + 8 = 28 items.
constexpr IdRange kItemsTwoInput[] = {{1, 4}, {9, 12}, {17, 20}, {33, 40}, {49, 56}};
// Eight items: gains and offsets of DAC x1 and ADC 1/1, with no filter ids.
constexpr IdRange kItemsTwoInputNoHv[] = {{1, 4}, {9, 12}};
// No DAC ids; the sum is 8 + 8 + 16 + 16 = 48 items, the longest record of the families.
constexpr IdRange kItemsFourInput[] = {{9, 16}, {17, 24}, {33, 48}, {49, 64}};
// The AC items 25-32 come last, after the filters, so a written record is not sorted by id.
// Reading does not depend on the order, because getParameter searches by id.
constexpr IdRange kItemsTwoInputAcDc[] = {{1, 8}, {9, 12}, {17, 20}, {33, 40}, {49, 56}, {25, 32}};

// The spans refer to namespace-scope arrays, so they stay valid after the return. An unknown
// family gets an empty span, over which the callers' loops do nothing.
std::span<const IdRange> familyItems(CalibFamily f) {
    switch (f) {
        case CalibFamily::TwoInput: return kItemsTwoInput;
        case CalibFamily::TwoInputNoHv: return kItemsTwoInputNoHv;
        case CalibFamily::FourInput: return kItemsFourInput;
        case CalibFamily::TwoInputAcDc: return kItemsTwoInputAcDc;
        case CalibFamily::Unknown: break;
    }
    return {};
}

bool isFilterItem(const ItemDef& d) { return d.target == T::Filter11 || d.target == T::Filter120; }

// Null for the filter targets and for None.
channel_calib_t* entryOf(tn_calib_params_t* p, const ItemDef& d) {
    switch (d.target) {
        case T::DacX1: return &p->fast_dac_x1[d.channel];
        case T::DacX5: return &p->fast_dac_x5[d.channel];
        case T::Adc11: return &p->fast_adc_1_1[d.channel];
        case T::Adc120: return &p->fast_adc_1_20[d.channel];
        case T::Adc11Ac: return &p->fast_adc_1_1_ac[d.channel];
        case T::Adc120Ac: return &p->fast_adc_1_20_ac[d.channel];
        default: return nullptr;
    }
}

// Null for an item that is not a filter item; fieldOf uses this to tell the two kinds apart.
channel_filter_t* filterOf(tn_calib_params_t* p, const ItemDef& d) {
    if (d.target == T::Filter11) return &p->fast_adc_filter_1_1[d.channel];
    if (d.target == T::Filter120) return &p->fast_adc_filter_1_20[d.channel];
    return nullptr;
}

// The 32-bit word that an item stores: calibValue, offset bits or a coefficient.
uint32_t& fieldOf(tn_calib_params_t* p, const ItemDef& d) {
    // The result refers into *p, so one accessor serves both the writer, which reads through it,
    // and the reader, which assigns through it.
    if (channel_filter_t* f = filterOf(p, d)) {
        switch (d.field) {
            case F::AA: return f->aa;
            case F::BB: return f->bb;
            case F::PP: return f->pp;
            default: return f->kk;
        }
    }
    // The item must not be row 0, which has neither a filter nor an entry; the family ranges all
    // start at 1 or above.
    channel_calib_t* e = entryOf(p, d);
    // Refers to the offset's own storage, so its bits pass to and from the record without a
    // numeric conversion.
    if (d.field == F::Offset) return reinterpret_cast<uint32_t&>(e->offset);
    return e->calibValue;
}

// Sets only the channels and ranges the family has: two channels of 1/1 without the high range,
// otherwise two or four channels of both ranges. Other filter entries keep what they held, which
// is zero when getDefaultUniversal calls this.
void setFamilyFilters(tn_calib_params_t* p, CalibFamily f, const channel_filter_t& filter) {
    switch (f) {
        case CalibFamily::TwoInputNoHv:
            for (int c = 0; c < 2; ++c) p->fast_adc_filter_1_1[c] = filter;
            break;
        case CalibFamily::FourInput:
            for (int c = 0; c < 4; ++c) p->fast_adc_filter_1_1[c] = p->fast_adc_filter_1_20[c] = filter;
            break;
        case CalibFamily::TwoInput:
        case CalibFamily::TwoInputAcDc:
            for (int c = 0; c < 2; ++c) p->fast_adc_filter_1_1[c] = p->fast_adc_filter_1_20[c] = filter;
            break;
        case CalibFamily::Unknown: break;
    }
}

}  // namespace

// Only the upper bound needs a test, since id 0 lands on the row with the empty name.
const char* universalIdName(uint16_t id) { return id <= kUniversalLastId ? kItems[id].name : ""; }

std::string getNameOfUniversalId(uint16_t id) { return universalIdName(id); }

int tn_GetNameOfUniversalId(uint16_t id, const char** name) {
    *name = universalIdName(id);
    // The empty name doubles as the error mark, so *name is a valid string even when the call
    // fails.
    return **name == '\0' ? TN_CALIB_ERR_PARAM : TN_CALIB_SUCCESS;
}

int tn_GetNameOfUniversalId(uint16_t id, std::string* name) {
    *name = universalIdName(id);
    return name->empty() ? TN_CALIB_ERR_PARAM : TN_CALIB_SUCCESS;
}

// A linear search in which the first of several items with the same id wins.
int32_t getParameter(const tn_eepromUniData_t* data, tn_calib_universal_id_t id, bool* notFound) {
    *notFound = false;
    const uint16_t n = data->header.count;
    // A count beyond the item array is treated as a record without items, so the loop never reads
    // past item[511].
    if (n <= kUniversalMaxItems) {
        for (uint16_t i = 0; i < n; ++i)
            if (data->item[i].id == id) return static_cast<int32_t>(data->item[i].value);
    }
    *notFound = true;
    // Zero can also be a stored value, so only *notFound tells the two cases apart.
    return 0;
}

// The header's ids are written before the checks and its count only at the end, so after a false
// result out is partly filled and its count is not set.
bool convertUniversal(tn_HPeModels_t model, const tn_calib_params_t* params, tn_eepromUniData_t* out) {
    out->header.dataStructureId = params->dataStructureId;
    out->header.wpCheck = params->wpCheck;
    out->header.reserved = 0;
    const CalibFamily family = calibFamily(model);
    if (family == CalibFamily::Unknown) {
        TN_LOG_E("Unknown model: %d.", static_cast<int>(model));
        return false;
    }
    if (!hasCounts(params, calibCounts(family))) return false;
    // A copy, so that the field accessor can hand out references into it.
    tn_calib_params_t src = *params;
    // Needs no bound check: the longest family writes 48 items and the array holds 512.
    uint16_t n = 0;
    for (const IdRange& r : familyItems(family)) {
        for (uint16_t id = r.first; id <= r.last; ++id) {
            out->item[n].id = id;
            out->item[n].value = fieldOf(&src, kItems[id]);
            ++n;
        }
    }
    // For a TwoInput model this is 28, which universalSize turns into 8 + 6 * 28 = 176 bytes.
    out->header.count = n;
    return true;
}

// Rebuilds the parameters by looking up every item of the model's family; other ids in the record
// are ignored. An unknown model is only logged, and the result then carries just the two header
// values.
tn_calib_params_t convertUniversaltoCommon(tn_HPeModels_t model, const tn_eepromUniData_t* data) {
    tn_calib_params_t p{};
    p.dataStructureId = data->header.dataStructureId;
    p.wpCheck = data->header.wpCheck;
    const CalibFamily family = calibFamily(model);
    if (family == CalibFamily::Unknown) {
        TN_LOG_E("Unknown model: %d.", static_cast<int>(model));
        return p;
    }
    // Has to precede the loop below, which takes its limits from these counts.
    setCounts(&p, calibCounts(family));
    // The record has no item for baseScale; universal gains are relative to a scale of 1.
    for (CalibArrayRef& a : calibArrays(&p))
        for (int i = 0; i < *a.count; ++i) a.entries[i].baseScale = 1.0f;

    // Gains and offsets first, then the filter coefficients.
    for (bool filters : {false, true}) {
        for (const IdRange& r : familyItems(family)) {
            for (uint16_t id = r.first; id <= r.last; ++id) {
                const ItemDef& d = kItems[id];
                // Each pass walks all ranges and skips the other kind, so every item is handled
                // exactly once.
                if (isFilterItem(d) != filters) continue;
                bool notFound = false;
                const int32_t value = getParameter(data, id, &notFound);
                // A missing item does not stop the conversion; its field is set to 0.
                if (notFound) TN_LOG_E("Missing calib item %s (%d) .\n", d.name, static_cast<int>(id));
                fieldOf(&p, d) = static_cast<uint32_t>(value);
            }
        }
    }
    return p;
}

// Builds unity gain and zero offset for each channel of the family. An unknown model yields an
// all-zero result, without even the version.
tn_calib_params_t getDefaultUniversal(tn_HPeModels_t model, bool bypassFilter, uint8_t version) {
    tn_calib_params_t p{};
    const CalibFamily family = calibFamily(model);
    if (family == CalibFamily::Unknown) {
        TN_LOG_E("Unknown model: %d.", static_cast<int>(model));
        return p;
    }
    p.dataStructureId = version;
    setCounts(&p, calibCounts(family));
    for (CalibArrayRef& a : calibArrays(&p)) {
        for (int i = 0; i < *a.count; ++i) {
            a.entries[i].baseScale = 1.0f;
            // Must match gainCalc below: both express a gain of 1.0.
            a.entries[i].calibValue = kUniversalGainOne;
            a.entries[i].offset = 0;
            a.entries[i].gainCalc = 1.0;
        }
    }
    // The coefficients lie outside the calibration entries, so the loop above does not reach them.
    setFamilyFilters(&p, family, bypassFilter ? kBypassFilter : kUniversalDefaultFilter);
    return p;
}

// Derives the stored gain from gainCalc for all arrays, without needing the model. Offsets and
// filters stay as they are.
int recalculateToUniversal(tn_calib_params_t* params) {
    for (CalibArrayRef& a : calibArrays(params)) {
        // The counts come from the caller's structure, so they are capped at the array size.
        const int n = *a.count < a.capacity ? *a.count : a.capacity;
        for (int i = 0; i < n; ++i) {
            a.entries[i].baseScale = 1.0f;
            // A gainCalc of 0.5 gives 2684354 * 0.5 = 1342177.
            a.entries[i].calibValue = sat_cast<uint32_t>(kUniversalGainOne * a.entries[i].gainCalc);
        }
    }
    return TN_CALIB_SUCCESS;
}
