// Universal id-value form: item names, lookup, both conversions per model family,
// defaults and rebasing.
#include <algorithm>
#include <cstring>

#include "calib_universal.h"
#include "calib_test_util.h"

namespace {

using namespace calibtest;

// The names built from the id layout: DAC items, ADC gains and offsets by range, then
// the filter coefficients.
std::string name_by_layout(int id) {
    // Ids alternate gain and offset within a channel, so the parity of the position inside a range
    // picks the word.
    const char* gain_offset[] = {"Gain", "Offset"};
    const char* coef[] = {"AA", "BB", "PP", "KK"};
    char buf[64] = "";
    if (id >= 1 && id <= 8) {
        // Each group of four DAC ids covers two channels, and the second group is the x5 output.
        // Id 8 gives k = 7: channel (7 % 4) / 2 + 1 = 2, odd so Offset, and k >= 4 so x5.
        const int k = id - 1;
        std::snprintf(buf, sizeof buf, "DAC Ch%d %s%s", (k % 4) / 2 + 1, gain_offset[k % 2], k >= 4 ? " x5" : "");
    } else if (id >= 9 && id <= 32) {
        // The ranges must stay sorted from the highest first id down, because the loop takes the
        // first one that starts at or below the id. Id 20 passes over 29 and 25, stops at 17, and
        // k = 3 gives channel 2, Offset. In ascending order every id would match 9.
        const struct {
            int first;
            const char* suffix;
        } ranges[] = {{29, "1/20 AC"}, {25, "1/1 AC"}, {17, "1/20"}, {9, "1/1"}};
        for (const auto& r : ranges) {
            if (id >= r.first) {
                const int k = id - r.first;
                std::snprintf(buf, sizeof buf, "ADC Ch%d %s %s", k / 2 + 1, gain_offset[k % 2], r.suffix);
                break;
            }
        }
    } else if (id >= 33 && id <= 64) {
        // The two filter blocks of sixteen ids fold onto the same k, and only the suffix tells
        // them apart. Id 48 gives k = 15, which is channel 4, KK, 1/1; id 49 starts again at
        // channel 1, AA, with 1/20.
        const int k = (id - 33) % 16;
        std::snprintf(buf, sizeof buf, "ADC Ch%d %s %s", k / 4 + 1, coef[k % 4], id <= 48 ? "1/1" : "1/20");
    }
    // An id outside 1 to 64 matches no branch and returns the zero-initialised buffer, an empty
    // string.
    return buf;
}

TEST(UniversalNames, EveryIdHasItsName) {
    // These two literals anchor the helper, so that the loop below does not merely compare two
    // formulas that share a mistake.
    EXPECT_EQ("ADC Ch2 Offset 1/20", name_by_layout(20));  // the layout helper itself
    EXPECT_EQ("DAC Ch2 Offset x5", name_by_layout(8));
    // The range runs past both ends of the layout: 0 and 65 to 70 must yield an empty name.
    for (int id = 0; id <= 70; ++id) EXPECT_EQ(name_by_layout(id), getNameOfUniversalId(uint16_t(id))) << id;
    EXPECT_EQ("", getNameOfUniversalId(0xFFFF));
}

TEST(UniversalNames, PublicFormReportsUnknownIds) {
    std::string s = "x";
    EXPECT_EQ(TN_CALIB_SUCCESS, tn_GetNameOfUniversalId(48, &s));
    EXPECT_EQ("ADC Ch4 KK 1/1", s);
    // The string still holds the previous name here, so the empty result shows that a refused id
    // clears the output.
    EXPECT_EQ(TN_CALIB_ERR_PARAM, tn_GetNameOfUniversalId(65, &s));
    EXPECT_EQ("", s);
    EXPECT_EQ(TN_CALIB_ERR_PARAM, tn_GetNameOfUniversalId(0, &s));

    // The plain C form hands out the same static text.
    const char* name = nullptr;
    EXPECT_EQ(TN_CALIB_SUCCESS, tn_GetNameOfUniversalId(20, &name));
    EXPECT_STREQ("ADC Ch2 Offset 1/20", name);
    // On a refused id the pointer is set to an empty string, neither left on the old name nor made
    // null.
    EXPECT_EQ(TN_CALIB_ERR_PARAM, tn_GetNameOfUniversalId(65, &name));
    EXPECT_STREQ("", name);
}

// Builds the EEPROM structure from raw image bytes. A short image leaves the rest zero, and the
// copy is capped at the size of the structure.
tn_eepromUniData_t stored(const std::vector<uint8_t>& image) {
    tn_eepromUniData_t u{};
    std::memcpy(&u, image.data(), std::min(image.size(), sizeof u));
    return u;
}

TEST(UniversalLookup, FirstMatchingItemWins) {
    // Id 9 appears twice to show that the search stops at the first hit, 111. The stored
    // 0xFFFFFFF0 must come back sign-interpreted as -16.
    const tn_eepromUniData_t u = stored(img::universal_image(6, 0, {{9, 111}, {10, 0xFFFFFFF0u}, {9, 222}}));
    // The flag starts opposite to the first expected result, so the check fails if the call does
    // not write it.
    bool notFound = true;
    EXPECT_EQ(111, getParameter(&u, 9, &notFound));
    EXPECT_FALSE(notFound);
    EXPECT_EQ(-16, getParameter(&u, 10, &notFound));
    EXPECT_FALSE(notFound);
    EXPECT_EQ(0, getParameter(&u, 11, &notFound));
    EXPECT_TRUE(notFound);
}

TEST(UniversalLookup, ItemsBeyondTheCountOrAnOversizedCountAreNotFound) {
    bool notFound = false;
    // The last argument overrides the count in the header: item 2 is present in the bytes, but a
    // count of 1 puts it out of reach.
    const tn_eepromUniData_t shorter = stored(img::universal_image(6, 0, {{1, 5}, {2, 6}}, 1));
    EXPECT_EQ(0, getParameter(&shorter, 2, &notFound));
    EXPECT_TRUE(notFound);
    // Item 1 sits in the very first slot, yet a count of 513 makes the lookup give up on the whole
    // table.
    const tn_eepromUniData_t oversized = stored(img::universal_image(6, 0, {{1, 5}}, 513));
    EXPECT_EQ(0, getParameter(&oversized, 1, &notFound));
    EXPECT_TRUE(notFound);
}

// One representative model per family; items is the number of items its universal record holds,
// which also fixes the size of the image.
struct FamilyCase {
    int model;
    size_t items;
    const char* name;
};
constexpr FamilyCase kFamilies[] = {{1, 28, "TwoInput"}, {4, 8, "NoHighVoltage"}, {9, 48, "FourInput"},
                                    {14, 40, "AcDc"}};

class UniversalFamily : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(UniversalFamily, WriterStoresTheFamilyItemsInOrder) {
    const int model = GetParam().model;
    const img::Record r = distinct_record(model, true);
    const tn_calib_params_t p = expected(model, r, kUniversalScales, true, true);
    tn_eepromUniData_t out;
    // The later comparison is bytewise, so the whole structure starts from known zeros, including
    // bytes that the converter may not assign.
    std::memset(static_cast<void*>(&out), 0, sizeof out);
    ASSERT_TRUE(convertUniversal(tn_HPeModels_t(model), &p, &out));
    const std::vector<uint8_t> want = img::universal_image(6, r.wp, img::universal_items(model, r));
    // The image is an 8-byte header followed by 6 bytes per item, so 28 items take 176 bytes. Only
    // that many bytes of the output are compared.
    ASSERT_EQ(8 + 6 * GetParam().items, want.size());
    EXPECT_EQ(GetParam().items, out.header.count);
    EXPECT_EQ(want, bytes_of(&out, want.size()));
}

TEST_P(UniversalFamily, ReaderFindsEveryItemInAnyOrder) {
    const int model = GetParam().model;
    const img::Record r = distinct_record(model, true);
    std::vector<img::Item> items = img::universal_items(model, r);
    // Reversing the items makes a reader that relies on position fail; each value has to be found
    // by its id.
    std::reverse(items.begin(), items.end());
    items.insert(items.begin() + 1, img::Item{77, 0xDEAD});  // unknown ids are ignored
    const tn_eepromUniData_t u = stored(img::universal_image(5, 3, items));
    img::Record want = r;
    // The id and counter come from the image header (5 and 3), not from the record that supplied
    // the items.
    want.id = 5;
    want.wp = 3;
    if (GetParam().items == 8)  // this family stores no filter coefficients
        for (img::Filter& f : want.filter_1_1) f = {};
    Stderr err;
    expect_record_eq(expected(model, want, kUniversalScales, true, false),
                     convertUniversaltoCommon(tn_HPeModels_t(model), &u));
    // Silence matters here: neither the unknown id 77 nor the filter items that the eight-item
    // family lacks may be reported.
    EXPECT_EQ(Lines{}, err.take());
}

TEST_P(UniversalFamily, WriterRefusesOtherCounts) {
    const int model = GetParam().model;
    tn_calib_params_t p = expected(model, distinct_record(model, true), kUniversalScales, true, true);
    // Toggles the x5 count between 0 and 2, so it disagrees with the family whichever value it
    // started from.
    p.fast_dac_count_x5 = uint8_t(p.fast_dac_count_x5 ? 0 : 2);
    tn_eepromUniData_t out{};
    EXPECT_FALSE(convertUniversal(tn_HPeModels_t(model), &p, &out));
}

INSTANTIATE_TEST_SUITE_P(Families, UniversalFamily, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

// The four-input family keeps the channel 2 and channel 3 offsets of the 1:20 range
// apart (items 20 and 22).
TEST(UniversalFourInput, HighRangeOffsetsOfChannelsTwoAndThreeStayApart) {
    tn_calib_params_t p = expected(8, img::default_universal_record(8), kUniversalScales, true, true);
    // Different values in neighbouring channels reveal a mix-up. By the id layout, 20 is 17 + 3
    // (channel 2, Offset) and 22 is 17 + 5 (channel 3, Offset).
    p.fast_adc_1_20[1].offset = -20;
    p.fast_adc_1_20[2].offset = -22;
    tn_eepromUniData_t out{};
    ASSERT_TRUE(convertUniversal(LUMO_M08, &p, &out));
    bool nf = false;
    EXPECT_EQ(-20, getParameter(&out, 20, &nf));
    EXPECT_EQ(-22, getParameter(&out, 22, &nf));
    // Reading back checks the reader's own mapping, since the lookups above only cover the writer.
    const tn_calib_params_t back = convertUniversaltoCommon(LUMO_M08, &out);
    EXPECT_EQ(-20, back.fast_adc_1_20[1].offset);
    EXPECT_EQ(-22, back.fast_adc_1_20[2].offset);
}

TEST(UniversalReader, MissingItemsAreLoggedAndZero) {
    img::Record r = img::default_universal_record(0);
    std::vector<img::Item> items;
    // Drops one filter coefficient and one gain, so both kinds of missing item are exercised in a
    // single read.
    for (const img::Item& it : img::universal_items(0, r))
        if (it.id != 33 && it.id != 11) items.push_back(it);
    const tn_eepromUniData_t u = stored(img::universal_image(6, 0, items));
    Stderr err;
    const tn_calib_params_t p = convertUniversaltoCommon(LUMO_M00, &u);
    // Gains are looked up before filters, so 11 is reported ahead of 33. Each message is followed
    // by an empty line.
    EXPECT_EQ((Lines{"E Missing calib item ADC Ch2 Gain 1/1 (11) .", "", "E Missing calib item ADC Ch1 AA 1/1 (33) .", ""}),
              err.take());
    // Only the missing fields become zero: bb of the same filter is still loaded, and the entry
    // without a gain keeps its base scale of 1.
    EXPECT_EQ(0u, p.fast_adc_filter_1_1[0].aa);
    EXPECT_EQ(0x45EAAu, p.fast_adc_filter_1_1[0].bb);
    EXPECT_EQ(0u, p.fast_adc_1_1[1].calibValue);
    EXPECT_EQ(1.0f, p.fast_adc_1_1[1].baseScale);
}

TEST(UniversalUnknownModel, NothingIsConverted) {
    const tn_calib_params_t p = expected(0, img::default_universal_record(0), kUniversalScales, true, true);
    tn_eepromUniData_t out{};
    Stderr err;
    EXPECT_FALSE(convertUniversal(tn_HPeModels_t(30), &p, &out));
    const tn_calib_params_t back = convertUniversaltoCommon(tn_HPeModels_t(30), &out);
    const tn_calib_params_t def = getDefaultUniversal(tn_HPeModels_t(30), false, 6);
    // One message from each of the three calls. The reader's result carries nothing but record id
    // 6, while the defaults are entirely empty.
    EXPECT_EQ(Lines(3, "E Unknown model: 30."), err.take());
    tn_calib_params_t want{};
    want.dataStructureId = 6;
    expect_record_eq(want, back);
    expect_record_eq(tn_calib_params_t{}, def);
}

TEST(UniversalDefaults, EveryModel) {
    for (int model = 0; model < 30; ++model) {
        SCOPED_TRACE(model);
        for (bool bypass : {false, true}) {
            img::Record r = img::default_universal_record(model, 5, bypass);
            expect_record_eq(expected(model, r, kUniversalScales, true, true),
                             getDefaultUniversal(tn_HPeModels_t(model), bypass, 5));
        }
    }
    // Spot values, written out.
    const tn_calib_params_t p = getDefaultUniversal(LUMO_M12, false, 6);
    EXPECT_EQ(2684354u, p.fast_dac_x5[1].calibValue);
    EXPECT_EQ(0xDFFFFFu, p.fast_adc_filter_1_20[1].kk);
    const tn_calib_params_t m3 = getDefaultUniversal(LUMO_M03, false, 6);
    EXPECT_EQ(0x82D5u, m3.fast_adc_filter_1_1[1].aa);
    EXPECT_EQ(0u, m3.fast_adc_filter_1_20[0].kk);
}

TEST(UniversalRebase, CalibValuesFromGainsOnTheUniversalScale) {
    // Starts from a per-model record on its own full scales, so the rebase has to change both the
    // calibration values and the base scales.
    tn_calib_params_t p = expected(12, img::default_record(12), form_scales(12), false, true);
    p.fast_adc_1_1[0].gainCalc = 1.01;
    p.fast_dac_x5[1].gainCalc = 0.9;
    p.fast_adc_1_1[0].offset = -5;
    p.fast_adc_count_1_1_ac = 1;  // entries beyond a count are left alone
    EXPECT_EQ(0, recalculateToUniversal(&p));
    // A gain of 1.0 is 2684354 on the universal scale. 1.01 times that is 2711197.54 and 0.9 times
    // is 2415918.6; both are truncated, not rounded.
    EXPECT_EQ(2711197u, p.fast_adc_1_1[0].calibValue);
    EXPECT_EQ(1.0f, p.fast_adc_1_1[0].baseScale);
    EXPECT_EQ(1.01, p.fast_adc_1_1[0].gainCalc);
    EXPECT_EQ(-5, p.fast_adc_1_1[0].offset);
    EXPECT_EQ(2415918u, p.fast_dac_x5[1].calibValue);
    EXPECT_EQ(2684354u, p.fast_adc_1_1_ac[0].calibValue);
    // With the count lowered to 1, entry 1 keeps its old value and its 20 V base scale, while
    // entry 0 above was rebased.
    EXPECT_EQ(858993459u, p.fast_adc_1_1_ac[1].calibValue);
    EXPECT_EQ(20.0f, p.fast_adc_1_1_ac[1].baseScale);
    EXPECT_EQ(0x7D93u, p.fast_adc_filter_1_1[0].aa);
}

}  // namespace
