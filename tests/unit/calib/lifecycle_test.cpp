// Loading, defaults, queries, writing, reset and factory reset on simulated boards.
// The detected model and the loaded record are per process, so every case runs in a
// fresh child on a board of its own.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "board.h"
#include "calib.h"
#include "calib_lifecycle.h"
#include "calib_test_util.h"
#include "convert.h"

namespace {

using namespace calibtest;

// ---- loading -------------------------------------------------------------------

struct LoadCase {
    // Also picks the full scales: expected() takes them from form_scales(model) for a per-model
    // record and from kUniversalScales for a universal one.
    int model;
    bool universal;
    const char* name;
};
// One per-model case or more for each of the forms V1 to V4, then universal records on models of
// different families. The ids that img::form_id returns do not follow the form names: 2 is V3, 3
// is V2 and 4 is V4. Checks against those ids further down depend on this.
constexpr LoadCase kLoadCases[] = {
    {0, false, "V1_M00"},       {21, false, "V1_M21"},     {4, false, "V4_M04"},        {10, false, "V2_M10"},
    {11, false, "V3_M11"},      {2, true, "Universal_M02"}, {3, true, "Universal_M03"}, {8, true, "Universal_M08"},
    {16, true, "Universal_M16"},
};

class CalibLoad : public ::testing::TestWithParam<LoadCase> {};

// The record is written as bytes, loaded through tn_CalibInit, and compared with what expected()
// computes from the same record and the scales of its form. The empty log matters as much as the
// values: a sound record must load without a single line on stderr.
TEST_P(CalibLoad, UserZoneInTheFormOfTheModel) {
    const LoadCase c = GetParam();
    EXPECT_IN_CHILD({
        img::Record r = distinct_record(c.model, c.universal);
        if (c.universal) {
            board(c.model, img::universal_image(6, r.wp, img::universal_items(c.model, r)));
            // The filters are cleared after the image is built, so only the expectation changes
            // and not the bytes on the board.
            if (img::form_id(c.model) == 4)
                for (img::Filter& f : r.filter_1_1) f = {};  // no filter items in this family
        } else {
            // The image comes from the full record, but the expectation goes through as_read,
            // because a form need not store every field. V3, for one, stores no filters, so those
            // put into the record cannot come back from the load.
            board(c.model, img::per_model_image(c.model, r));
            r = as_read(c.model, r);
        }
        Stderr err;
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        EXPECT_EQ(Lines{}, err.take());
        const Scales s = c.universal ? kUniversalScales : form_scales(c.model);
        expect_record_eq(expected(c.model, r, s, c.universal, true), tn_GetCalibrationSettings());
        uint8_t version = 0;
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_GetCalibrationVersion(&version));
        EXPECT_EQ(c.universal ? 6 : img::form_id(c.model), version);
    });
}

// The case name becomes the test name suffix, and GoogleTest accepts only letters, digits and
// underscores there, so new cases need names such as V1_M00.
INSTANTIATE_TEST_SUITE_P(Models, CalibLoad, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Id 2 would select the V3 layout if the loader trusted the header. The expectation uses the V1
// scales of model 0 and still carries id 2, so the id must be kept as data without steering the
// layout.
TEST(CalibLoad, TheModelChoosesTheFormNotTheRecordId) {
    EXPECT_IN_CHILD({
        img::Record r = distinct_record(0, false);
        r.id = 2;  // the id of form V3, on a board whose form is V1
        board(0, img::v1_image(r));
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        expect_record_eq(expected(0, r, form_scales(0), false, true), tn_GetCalibrationSettings());
    });
}

// The user zone gets the default image and the factory zone a distinct record, so a load from the
// wrong zone shows up as a record mismatch and not as a lucky pass.
TEST(CalibLoad, FactoryZoneOnRequest) {
    EXPECT_IN_CHILD({
        const img::Record r = distinct_record(9, false);
        board(9, img::default_image(9), img::v2_image(r));
        EXPECT_EQ(TN_CALIB_SUCCESS, calib_Init(true));
        expect_record_eq(expected(9, r, form_scales(9), false, true), tn_GetCalibrationSettings());
    });
}

// Detection fails first and loading second, which gives the four lines in this order. The result
// is an error code together with a usable record: the defaults of model 2, with g_model left at
// LUMO_M02 while g_model_loaded stays false.
TEST(CalibLoad, WithoutEepromDefaultsOfModelTwoAndNoModelRecorded) {
    EXPECT_IN_CHILD({
        boardsim::make_board({.model = 12, .eeprom = false});
        const Lines failed_load = {"[hp_cmn_Init] Error open eeprom: 2", "E Can't load TN model version. Err: 3",
                                   "E Error opening eeprom file.", "E Can't read calibration header. Set by default."};
        Stderr err;
        EXPECT_EQ(TN_CALIB_ERR_NOT_LOADED, tn_CalibInit());
        EXPECT_EQ(failed_load, err.take());
        const tn_calib_params_t p = tn_GetCalibrationSettings();
        expect_record_eq(defaults_of(2), p);
        EXPECT_EQ(1, p.dataStructureId);
        EXPECT_EQ(858993459u, p.fast_adc_1_1[1].calibValue);
        EXPECT_EQ(42949672u, p.fast_adc_1_20[0].calibValue);
        EXPECT_EQ(42949672u, p.fast_dac_x1[1].calibValue);
        EXPECT_FALSE(g_model_loaded);
        EXPECT_EQ(LUMO_M02, g_model);

        // No model recorded: every query runs detection and loading again.
        for (int i = 0; i < 2; ++i) {
            // The outputs start at -1, a value no successful query here would give, so the checks
            // below prove that a failed query leaves the caller's variables alone.
            double gain = -1;
            int offset = -1;
            EXPECT_EQ(TN_CALIB_ERR_NOT_LOADED, tn_CalibGetFastDACCalibValue(TN_CH_1_CALIB, TN_GAIN_1X_CALIB, &gain, &offset));
            // The query repeats the four lines of the failed load and adds its own line with the
            // error code. A second pass with the same result proves that the failure is not
            // remembered as a finished load.
            Lines want = failed_load;
            want.push_back("E Err: 1");
            EXPECT_EQ(want, err.take());
            EXPECT_EQ(-1, gain);
            EXPECT_EQ(-1, offset);
        }
        uint8_t version = 9;
        EXPECT_EQ(TN_CALIB_ERR_NOT_LOADED, tn_GetCalibrationVersion(&version));
        EXPECT_EQ(0, version);
    });
}

// The first query loads the record; a load that fell back to the defaults fails that
// query only.
TEST(CalibLoad, FirstQueryLoads) {
    // There is no tn_CalibInit call here, so the query itself has to detect the model and load.
    // The gain is the stored integer over the full scale of the 1:1 DC entries, here 858993459, so
    // a stored value equal to the scale would give exactly 1.0.
    EXPECT_IN_CHILD({
        const img::Record r = distinct_record(0, false);
        board(0, img::v1_image(r));
        double gain = 0;
        int offset = 0;
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastADCCalibValue(TN_CH_2_CALIB, TN_DC_CALIB, &gain, &offset));
        EXPECT_EQ(double(r.adc_1_1[1].calib) / 858993459.0, gain);
        EXPECT_EQ(r.adc_1_1[1].offset, offset);
        EXPECT_TRUE(g_model_loaded);
        EXPECT_EQ(LUMO_M00, g_model);
    });
    // The header claims 600 items although only one is supplied, and the limit is 512, so the load
    // is refused and the defaults are set. The model was detected all the same, so the second
    // query does not load again: it answers from the defaults with gain 1.0 and offset 0.
    EXPECT_IN_CHILD({
        board(5, img::universal_image(6, 0, {{1, img::kUniOne}}, 600));
        double gain = -1;
        int offset = -1;
        Stderr err;
        EXPECT_EQ(TN_CALIB_ERR_NOT_LOADED, tn_CalibGetFastDACCalibValue(TN_CH_1_CALIB, TN_GAIN_1X_CALIB, &gain, &offset));
        EXPECT_EQ((Lines{"E More elements for universal calibration than allowed 600 max 512. Set by default.",
                         "E Err: 1"}),
                  err.take());
        EXPECT_EQ(-1, gain);
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastDACCalibValue(TN_CH_1_CALIB, TN_GAIN_1X_CALIB, &gain, &offset));
        EXPECT_EQ(1.0, gain);
        EXPECT_EQ(0, offset);
        expect_record_eq(defaults_of(5), tn_GetCalibrationSettings());
    });
}

struct UnreadableCase {
    const char* name;
    int model;
    size_t eeprom_size;  // EEPROM cut to this length
    // The complete stderr output, compared line by line, so an extra or missing line fails the
    // case too.
    Lines log;
};

// The factory zone starts at 0x1C00, and each case cuts the EEPROM a few bytes after that. Five
// bytes are too few for the header, while 100 or 150 let the header through and stop in the body
// of the form. V4 reports itself with the v1 message, so that text is expected for model 3.
TEST(CalibLoad, UnreadableRecordsFallBackToDefaults) {
    const UnreadableCase cases[] = {
        {"header", 0, 0x1C00 + 5, {"E Can't read calibration header. Set by default."}},
        {"v1", 1, 0x1C00 + 100, {"E Can't load calibration v1. Set by default."}},
        {"v4", 3, 0x1C00 + 100, {"E Can't load calibration v1. Set by default."}},
        {"v2", 8, 0x1C00 + 150, {"E Can't load calibration v2. Set by default."}},
        {"v3", 13, 0x1C00 + 100, {"E Can't load calibration v3. Set by default."}},
    };
    // Every case needs its own child, since the record and the detected model of one load would
    // otherwise be carried into the next.
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_IN_CHILD({
            // The factory zone sits at the end, so cutting the file keeps the key block.
            board(c.model, {}, img::default_image(c.model));
            boardsim::eeprom_write(boardsim::kFactoryZone, img::per_model_image(c.model, distinct_record(c.model, false)));
            ASSERT_EQ(0, ::truncate(boardsim::kEeprom, off_t(c.eeprom_size)));
            Stderr err;
            EXPECT_EQ(TN_CALIB_ERR_NOT_LOADED, calib_Init(true));
            EXPECT_EQ(c.log, err.take());
            expect_record_eq(defaults_of(c.model), tn_GetCalibrationSettings());
        });
    }
    // A blank zone is one only whole: cut short, it is as unreadable as a record.
    EXPECT_IN_CHILD({
        board(8, {}, {});
        ASSERT_EQ(0, ::truncate(boardsim::kEeprom, off_t(0x1C00 + 150)));
        Stderr err;
        EXPECT_EQ(TN_CALIB_ERR_NOT_LOADED, calib_Init(true));
        EXPECT_EQ((Lines{"E Can't load calibration v2. Set by default."}), err.take());
        expect_record_eq(defaults_of(8), tn_GetCalibrationSettings());
    });
    // A universal image cut by a single byte: the header and nearly all items are there, yet the
    // load must refuse the whole record and not keep the items it could read.
    EXPECT_IN_CHILD({
        const img::Record r = img::default_universal_record(0);
        std::vector<uint8_t> image = img::universal_image(6, 0, img::universal_items(0, r));
        board(0, {}, image);
        ASSERT_EQ(0, ::truncate(boardsim::kEeprom, off_t(0x1C00 + image.size() - 1)));
        Stderr err;
        EXPECT_EQ(TN_CALIB_ERR_NOT_LOADED, calib_Init(true));
        EXPECT_EQ((Lines{"E Can't load universal calibration. Set by default."}), err.take());
    });
}

// ---- unusable entries ------------------------------------------------------------

// A used entry of a model's record: array in record order (1_1, 1_20, 1_1_ac,
// 1_20_ac, dac_x1, dac_x5) and channel.
struct Slot {
    // Index into kArrayNames and into the pointer tables of both entry_of overloads. All of them,
    // and the tables in used_slots and slot_scale, must keep the same order, or a test would
    // damage one entry and expect the log line of another.
    int array;
    int index;
};

// Spelled as the loader prints them, because these names go straight into the expected log lines.
constexpr const char* kArrayNames[] = {"fast_adc_1_1",    "fast_adc_1_20", "fast_adc_1_1_ac",
                                       "fast_adc_1_20_ac", "fast_dac_x1",  "fast_dac_x5"};

// Lists the entries a model really uses, array by array and then by channel. With two 1:1 inputs,
// two x1 outputs and nothing else, the result is {0,0}, {0,1}, {4,0}, {4,1}. The order is also the
// order in which the loader reports bad gains, which ZoneBlankButForOneByteLoadsByModel relies on.
std::vector<Slot> used_slots(int model) {
    const img::Counts n = img::counts(model);
    const uint8_t per_array[] = {n.adc_1_1, n.adc_1_20, n.adc_1_1_ac, n.adc_1_20_ac, n.dac_x1, n.dac_x5};
    std::vector<Slot> slots;
    // An array with count 0 adds nothing, so channels a model does not have never become test
    // targets.
    for (int a = 0; a < 6; ++a)
        for (int i = 0; i < per_array[a]; ++i) slots.push_back({a, i});
    return slots;
}

// Returns a reference into the caller's record, so assigning through it changes the record itself.
// The slot must come from used_slots or otherwise lie inside the arrays, as nothing is checked
// here.
img::Entry& entry_of(img::Record& r, Slot s) {
    img::Entry* arrays[] = {r.adc_1_1, r.adc_1_20, r.adc_1_1_ac, r.adc_1_20_ac, r.dac_x1, r.dac_x5};
    return arrays[s.array][s.index];
}

// The same lookup for a loaded record. Because the array order matches the overload above, one
// Slot names the stored entry and the loaded entry that comes from it.
channel_calib_t& entry_of(tn_calib_params_t& p, Slot s) {
    channel_calib_t* arrays[] = {p.fast_adc_1_1, p.fast_adc_1_20, p.fast_adc_1_1_ac,
                                 p.fast_adc_1_20_ac, p.fast_dac_x1,  p.fast_dac_x5};
    return arrays[s.array][s.index];
}

// The integer scale an entry's value is read against.
uint32_t slot_scale(int model, bool universal, Slot s) {
    // The scale depends on the kind of record as well as on the model: the same slot of the same
    // board is read against different scales in a per-model and in a universal record.
    const Scales sc = universal ? kUniversalScales : form_scales(model);
    const float v[] = {sc.adc_1_1, sc.adc_1_20, sc.adc_1_1_ac, sc.adc_1_20_ac, sc.dac_x1, sc.dac_x5};
    return scale_of(v[s.array], universal);
}

// The line that names an unusable gain: the value against its scale, capped at 50.
std::string invalid_gain_line(Slot s, uint32_t value, uint32_t scale) {
    // Worked values: 0 prints as 0.000000, and an erased word 0xFFFFFFFF against a scale of
    // 858993459 prints as 5.000000. Against a scale of 42949672 the same word would be about 100,
    // so the cap turns it into 50.000000.
    char b[96];
    std::snprintf(b, sizeof b, "E Invalid gain %s[%d] = %f", kArrayNames[s.array], s.index,
                  std::min(50.0, double(value) / double(scale)));
    return b;
}

// A record kind to store on a board. Together the entries of kStoredForms take in the four
// per-model forms and both universal ids, 5 and 6.
struct StoredForm {
    const char* name;
    int model;
    uint8_t universal_id;  // 0: the model's per-model form
};
constexpr StoredForm kStoredForms[] = {
    {"V1_M00", 0, 0},         {"V4_M03", 3, 0},          {"V2_M09", 9, 0},          {"V3_M14", 14, 0},
    {"Universal5_M21", 21, 5}, {"Universal6_M04", 4, 6}, {"Universal5_M10", 10, 5}, {"Universal6_M12", 12, 6},
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages;
// without it the parameter would be shown as raw bytes.
void PrintTo(const StoredForm& f, std::ostream* os) { *os << f.name; }

// Position within used_slots. Taking the first, middle and last slot shows that the loader neither
// stops at a bad entry nor skips the ends of the record.
enum class Where { First, Middle, Last };

// Gains seen on boards, and a value stored for another full scale: 0.05 of a 20 V
// entry is the 1 V value.
struct BadEntry {
    const char* name;
    Where where;
    // A multiple of the entry's own scale, turned into the stored integer by the test. For a scale
    // of 858993459, a gain of 1.6 is stored as 1374389534.
    double gain;
};
constexpr BadEntry kBadEntries[] = {
    {"First_1_6", Where::First, 1.6},
    {"Middle_0_45", Where::Middle, 0.45},
    {"Last_1_55", Where::Last, 1.55},
    {"First_OneVoltValue", Where::First, 0.05},
};

void PrintTo(const BadEntry& b, std::ostream* os) { *os << b.name; }

using UnusableParam = std::tuple<StoredForm, BadEntry>;
class CalibUnusableEntry : public ::testing::TestWithParam<UnusableParam> {};

// One unusable gain costs only its own entry: it takes the model's default (on the
// universal scale for a universal record), every other entry and the filters stay as
// stored, the load succeeds and so does tn_Init.
TEST_P(CalibUnusableEntry, TakesTheDefaultAloneAndInitSucceeds) {
    // The expected record is built in two steps: first everything as stored, then the one slot
    // copied over from the model's defaults. Comparing the whole record therefore checks both the
    // replaced entry and that nothing else moved.
    const auto [form, bad] = GetParam();
    // The middle slot is slots[size / 2], so with four slots it is the third one. The record is
    // compared again after tn_Init, which must neither reload nor alter it.
    EXPECT_IN_CHILD({
        const bool universal = form.universal_id != 0;
        img::Record r = distinct_record(form.model, universal);
        const std::vector<Slot> slots = used_slots(form.model);
        const Slot slot = bad.where == Where::First    ? slots.front()
                          : bad.where == Where::Middle ? slots[slots.size() / 2]
                                                       : slots.back();
        const uint32_t scale = slot_scale(form.model, universal, slot);
        entry_of(r, slot).calib = uint32_t(bad.gain * scale);
        tn_calib_params_t want;
        tn_calib_params_t defaults;
        if (universal) {
            // The id is set before the image and both expectations are built, so the header on the
            // board and the expected dataStructureId agree for version 5 as well as 6.
            r.id = form.universal_id;
            board(form.model, img::universal_image(r.id, r.wp, img::universal_items(form.model, r)));
            if (img::form_id(form.model) == 4)
                for (img::Filter& f : r.filter_1_1) f = {};  // no filter items in this family
            want = expected(form.model, r, kUniversalScales, true, true);
            // A universal record falls back to defaults on the universal scale. Defaults on the
            // model's own scales would hold integers that mean another gain once read against
            // kUniversalScales.
            defaults = expected(form.model, img::default_universal_record(form.model, r.id), kUniversalScales, true,
                                true);
        } else {
            board(form.model, img::per_model_image(form.model, r));
            // Here defaults and stored values share the scales of the model's form, so the default
            // entry can be copied over unchanged.
            want = expected(form.model, as_read(form.model, r), form_scales(form.model), false, true);
            defaults = defaults_of(form.model);
        }
        entry_of(want, slot) = entry_of(defaults, slot);

        Stderr err;
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        EXPECT_EQ((Lines{invalid_gain_line(slot, entry_of(r, slot).calib, scale),
                         "E Cannot correctly recalculate gain on calibration."}),
                  err.take());
        expect_record_eq(want, tn_GetCalibrationSettings());

        EXPECT_EQ(TN_SUCCESS, tn_Init());
        EXPECT_EQ(1, tn_IsApiInit());
        expect_record_eq(want, tn_GetCalibrationSettings());
        EXPECT_EQ(TN_SUCCESS, tn_Release());
    });
}

// Combine makes the full product, so each bad gain is tried in each stored form.
INSTANTIATE_TEST_SUITE_P(Forms, CalibUnusableEntry,
                         ::testing::Combine(::testing::ValuesIn(kStoredForms), ::testing::ValuesIn(kBadEntries)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// Damaged entries of a record load with their defaults: no zero gain reaches the
// sample conversion (it is fatal there) and initialisation goes on.
struct DamagedCase {
    const char* name;
    int model;
    std::vector<uint8_t> zone;
    Lines log;  // before "Cannot correctly recalculate gain on calibration."
    tn_calib_params_t want;
};

// A load that replaces entries still keeps the id and write counter found in the zone, while
// defaults_of brings its own. This puts the stored pair back into a copy of the defaults; the
// argument is passed by value, so the caller's record is not changed.
tn_calib_params_t as_stored_header(tn_calib_params_t p, uint8_t id, uint8_t wp) {
    p.dataStructureId = id;
    p.wpCheck = wp;
    return p;
}

// Two ways to end with a zero gain: a per-model record that stores 0, and a universal record that
// lacks the item. Both must end in the default entry before any conversion uses the gain.
TEST(CalibLoad, DamagedEntriesLoadTheirDefaults) {
    img::Record zero_dac = img::default_record(0);
    zero_dac.dac_x1[1].calib = 0;
    // Universal items are found by id, so leaving out item 3, the gain of DAC channel 2, shortens
    // the list without shifting the meaning of the others. The entry keeps gain 0, which is why
    // the line about the missing item is followed by one about an invalid gain.
    std::vector<img::Item> no_gain;
    for (const img::Item& it : img::universal_items(14, img::default_universal_record(14)))
        if (it.id != 3) no_gain.push_back(it);
    const DamagedCase cases[] = {
        {"zero output gain", 0, img::v1_image(zero_dac), {"E Invalid gain fast_dac_x1[1] = 0.000000"}, defaults_of(0)},
        {"missing gain item", 14, img::universal_image(6, 0, no_gain),
         {"E Missing calib item DAC Ch2 Gain (3) .", "", "E Invalid gain fast_dac_x1[1] = 0.000000"},
         expected(14, img::default_universal_record(14), kUniversalScales, true, true)},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With gain 1.0 and offset 0 the conversions can be worked out by hand. Half of full scale
        // in 14 signed bits is 0.5 * 8192 = 4096. Minus half is -4096, which in 14-bit two's
        // complement is 16384 - 4096 = 12288, or 0x3000.
        EXPECT_IN_CHILD({
            board(c.model, c.zone);
            Stderr err;
            EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
            Lines want = c.log;
            want.push_back("E Cannot correctly recalculate gain on calibration.");
            EXPECT_EQ(want, err.take());
            expect_record_eq(c.want, tn_GetCalibrationSettings());
            // The queries answer gain 1.0 and offset 0, and a conversion with them runs.
            double gain = 0;
            int offset = 9;
            EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastADCCalibValue(TN_CH_2_CALIB, TN_DC_CALIB, &gain, &offset));
            EXPECT_EQ(1.0, gain);
            EXPECT_EQ(0, offset);
            EXPECT_EQ(4096u, cmn_convertToCnt(0.5f, 14, 1.0f, true, gain, offset));
            EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastDACCalibValue(TN_CH_2_CALIB, TN_GAIN_1X_CALIB, &gain, &offset));
            EXPECT_EQ(1.0, gain);
            EXPECT_EQ(0x3000u, cmn_convertToCnt(-0.5f, 14, 1.0f, true, gain, offset));
            EXPECT_EQ(TN_SUCCESS, tn_Init());
            EXPECT_EQ(1, tn_IsApiInit());
            EXPECT_EQ(TN_SUCCESS, tn_Release());
        });
    }
}

// Equaliser register k (aa, bb, kk, pp) of an input.
uint32_t filter_reg_block(int ch) { return ch < 2 ? 1 : 2; }
// Each block serves two inputs, the even one from 0x030 and the odd one from 0x040, with four
// bytes per register. Input index 3 and k = 2 give block 2, offset 0x048.
uint32_t filter_reg_offset(int ch, int k) { return (ch % 2 ? 0x040 : 0x030) + 4 * k; }

// Reads the four registers back in ascending address order, which is the order in_register_order
// must produce for the comparison.
std::vector<uint32_t> filter_regs(int ch) {
    std::vector<uint32_t> v;
    for (int k = 0; k < 4; ++k) v.push_back(boardsim::reg_read(filter_reg_block(ch), filter_reg_offset(ch, k)));
    return v;
}

// The registers hold kk before pp, whereas brace initialisation of channel_filter_t takes pp
// before kk. Comparing the members in declaration order would swap the last two.
std::vector<uint32_t> in_register_order(const channel_filter_t& f) { return {f.aa, f.bb, f.kk, f.pp}; }

// What tn_Init leaves in the equaliser: the 1:1 filter of every input, in place of
// what the registers held before. Its log lines go to the caller's capture.
void expect_init_loads_filters(int model, const tn_calib_params_t& want) {
    // On a board without the equaliser filter there is nothing to check, so tn_Init is not run at
    // all.
    if (!tn_HPGetFastADCIsFilterPresentOrDefault()) return;
    const int inputs = img::counts(model).adc_1_1;
    // A marker goes into each register first, so a match afterwards proves that tn_Init wrote the
    // value and did not merely find it there.
    for (int ch = 0; ch < inputs; ++ch)
        for (int k = 0; k < 4; ++k) boardsim::reg_write(filter_reg_block(ch), filter_reg_offset(ch, k), 0x1234);
    // A failed ASSERT returns from this helper only, so the calling test carries on; the register
    // checks would mean nothing after a failed init.
    ASSERT_EQ(TN_SUCCESS, tn_Init());
    for (int ch = 0; ch < inputs; ++ch)
        EXPECT_EQ(in_register_order(want.fast_adc_filter_1_1[ch]), filter_regs(ch)) << "input " << ch + 1;
    EXPECT_EQ(TN_SUCCESS, tn_Release());
}

// A blank zone (every byte of the model's stored form 0xFF, or every one 0x00) holds
// no record: the board runs on the model's whole default record, filters included, and
// says so once. Bytes past the form do not count.
struct NoRecordCase {
    const char* name;
    int model;
    bool factory;
    std::vector<uint8_t> zone;  // laid over an erased EEPROM; empty: erased
    // The id byte of the blank zone, which the log line quotes: 255 for an erased zone and 0 for a
    // zeroed one. It appears only in the log, as the loaded record carries the id of the defaults.
    uint8_t id;
};

// Works on its own copy and returns it, so one base image can serve several cases. The position
// must lie inside the image, because the vector is not extended.
std::vector<uint8_t> with_byte(std::vector<uint8_t> image, size_t at, uint8_t value) {
    image[at] = value;
    return image;
}

// The last two cases pin where a form ends. V1 takes 124 bytes, so a zero at offset 124 is already
// outside and the zone still counts as erased. V3 takes 104 bytes, so 104 zeros are a complete
// blank zone although erased bytes follow them.
TEST(CalibLoad, BlankZoneLoadsTheWholeDefaultRecord) {
    const std::vector<uint8_t> zeros(256, 0);
    const NoRecordCase cases[] = {
        {"erased V1", 0, false, {}, 0xFF},
        {"erased V4", 4, false, {}, 0xFF},
        {"erased V2", 8, false, {}, 0xFF},
        {"erased V3", 15, false, {}, 0xFF},
        {"all-zero V1", 17, false, zeros, 0},
        {"all-zero V4", 3, false, zeros, 0},
        {"all-zero V2", 10, false, zeros, 0},
        {"all-zero V3", 13, false, zeros, 0},
        // The factory zone loads with the full-scale adjustment, which no blank value passes.
        {"erased factory V2", 9, true, {}, 0xFF},
        {"erased V1 but the byte after its form", 0, false, with_byte(std::vector<uint8_t>(125, 0xFF), 124, 0), 0xFF},
        {"all-zero V3 form, erased after it", 12, false, std::vector<uint8_t>(104, 0), 0},
    };
    // Unlike a damaged record, a blank zone gives success with exactly one line, and no separate
    // complaint for each entry or filter.
    for (const NoRecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_IN_CHILD({
            if (c.factory)
                board(c.model, img::default_image(c.model), c.zone);
            else
                board(c.model, c.zone);
            Stderr err;
            EXPECT_EQ(TN_CALIB_SUCCESS, calib_Init(c.factory));
            EXPECT_EQ((Lines{"E No calibration record in the zone (record id " + std::to_string(c.id) +
                             "). Set by default."}),
                      err.take());
            const tn_calib_params_t want = defaults_of(c.model);
            expect_record_eq(want, tn_GetCalibrationSettings());
            const int inputs = img::counts(c.model).adc_1_1;
            const bool high_range = img::counts(c.model).adc_1_20 != 0;
            for (int ch = 0; ch < inputs; ++ch) {
                channel_filter_t f{};
                EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastADCFilter(tn_channel_calib_t(ch), &f));
                expect_filter_eq(want.fast_adc_filter_1_1[ch], f, "1:1", ch);
                // Models without 1:20 inputs refuse the 1:20 filter query with a channel error, so
                // it is made only where the range exists.
                if (!high_range) continue;
                EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastADCFilter_1_20(tn_channel_calib_t(ch), &f));
                expect_filter_eq(want.fast_adc_filter_1_20[ch], f, "1:20", ch);
            }
            if (!c.factory) expect_init_loads_filters(c.model, want);
        });
    }
}

// Writers store whatever id a record carries, and a zone that is not blank loads in
// the model's form whatever its id says (universal ids 5 and 6 aside).
struct UnusualIdCase {
    const char* name;
    int model;
    uint8_t id;
};

// Ids 0 and 255 are the interesting ones, since they equal the id byte of a blank zone. The rest
// of the form holds other bytes, so the zone must load as a record, without a log line and with
// the odd id reported as its version.
TEST(CalibLoad, ARecordLoadsInTheModelsFormWhateverItsId) {
    const UnusualIdCase cases[] = {
        {"V1 id 0", 0, 0},     {"V1 id 7", 0, 7},     {"V1 id 200", 0, 200}, {"V1 id 255", 0, 255},
        {"V4 id 0", 3, 0},     {"V2 id 0", 8, 0},     {"V2 id 255", 10, 255}, {"V3 id 255", 12, 255},
    };
    for (const UnusualIdCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Input 1 gets a gain of 1.1, offset 42 and a filter value of its own, so the queries
        // below can tell the stored record from the defaults.
        EXPECT_IN_CHILD({
            img::Record r = distinct_record(c.model, false);
            r.id = c.id;
            r.adc_1_1[0] = {uint32_t(1.1 * img::kScale20V), 42};
            r.filter_1_1[0].aa = 32000;
            board(c.model, img::per_model_image(c.model, r));
            Stderr err;
            EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
            EXPECT_EQ(Lines{}, err.take());
            const tn_calib_params_t want = expected(c.model, as_read(c.model, r), form_scales(c.model), false, true);
            expect_record_eq(want, tn_GetCalibrationSettings());

            double gain = 0;
            int offset = 0;
            EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastADCCalibValue(TN_CH_1_CALIB, TN_DC_CALIB, &gain, &offset));
            EXPECT_NEAR(1.1, gain, 1e-8);
            EXPECT_EQ(42, offset);
            channel_filter_t f{};
            EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastADCFilter(TN_CH_1_CALIB, &f));
            expect_filter_eq(want.fast_adc_filter_1_1[0], f, "1:1");
            if (img::form_id(c.model) != 2) {  // V3 stores no filters
                EXPECT_EQ(32000u, f.aa);
            }
            uint8_t version = 9;
            EXPECT_EQ(TN_CALIB_SUCCESS, tn_GetCalibrationVersion(&version));
            EXPECT_EQ(c.id, version);
            expect_init_loads_filters(c.model, want);
        });
    }
}

// A record loaded with id 0 and written back keeps its id, and the next process loads
// what was written.
TEST(CalibLoad, ARecordOfIdZeroWrittenBackLoadsInTheNextProcess) {
    // Built outside the children, so that both processes compare against the same record.
    img::Record r = distinct_record(0, false);
    r.id = 0;
    // Only gainCalc is changed, so the write has to derive the stored integer from it and not
    // reuse the calibValue that was loaded.
    EXPECT_IN_CHILD({
        board(0, img::v1_image(r));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        tn_calib_params_t p = tn_GetCalibrationSettings();
        p.fast_adc_1_1[0].gainCalc = 1.2;
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibrationWriteParams(p, false));
    });
    // No board() call here: it would lay out a fresh EEPROM and erase what the first child wrote.
    // The write raises the counter by one and keeps id 0. The gain is compared with a tolerance
    // because it passed through an integer; at a scale of 858993459 one step is about 1.2e-9.
    EXPECT_IN_CHILD({
        Stderr err;
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        EXPECT_EQ(Lines{}, err.take());
        const tn_calib_params_t p = tn_GetCalibrationSettings();
        EXPECT_EQ(0, p.dataStructureId);
        EXPECT_EQ(r.wp + 1, p.wpCheck);
        double gain = 0;
        int offset = 0;
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastADCCalibValue(TN_CH_1_CALIB, TN_DC_CALIB, &gain, &offset));
        EXPECT_NEAR(1.2, gain, 1e-8);
        EXPECT_EQ(r.adc_1_1[0].offset, offset);
        EXPECT_EQ(r.adc_1_1[1].offset, p.fast_adc_1_1[1].offset);
    });
}

// A zone blank but for one byte is a record: each of its unusable entries and filters
// takes its default on its own, with its line.
struct AlmostBlankCase {
    const char* name;
    int model;
    // Fills all 256 bytes before the one at offset `at` is changed. Offsets 0 and 1 are the record
    // id and the write counter.
    uint8_t fill;
    size_t at;  // the one byte that differs
    uint8_t value;
};

// The opposite boundary to the blank zone test: a single differing byte inside the form is enough
// to be treated as a record, so the one-line message gives way to a line for each bad entry.
TEST(CalibLoad, ZoneBlankButForOneByteLoadsByModel) {
    const AlmostBlankCase cases[] = {
        {"erased V1 with id 1", 0, 0xFF, 0, 1},
        {"erased V2, one filter byte cleared", 8, 0xFF, 0x60, 0},
        {"all-zero V3 with a write counter", 12, 0x00, 1, 7},
        {"all-zero V4, one offset byte set", 3, 0x00, 0x18, 5},
    };
    for (const AlmostBlankCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected log follows the loader's order: bad gains by slot, the summary line, then
        // filters of range 1:1 and of 1:20. A default replaces the whole entry, so the offset byte
        // set in the V4 case does not survive, while the id and write counter of the zone do.
        // Zeroed filter words fit their registers and add no filter lines.
        EXPECT_IN_CHILD({
            std::vector<uint8_t> zone(256, c.fill);
            zone[c.at] = c.value;
            board(c.model, zone);
            const uint32_t word = c.fill == 0xFF ? 0xFFFFFFFFu : 0u;
            // Every used gain is unusable: all entries take their defaults.
            Lines log;
            for (const Slot& s : used_slots(c.model))
                log.push_back(invalid_gain_line(s, word, slot_scale(c.model, false, s)));
            log.push_back("E Cannot correctly recalculate gain on calibration.");
            tn_calib_params_t want = as_stored_header(defaults_of(c.model), zone[0], zone[1]);
            if (img::form_id(c.model) == 3 && word != 0) {
                // Four-input records always carry filters; erased words do not fit.
                for (const char* range : {"1:1", "1:20"})
                    for (int ch = 1; ch <= 4; ++ch)
                        log.push_back("E Invalid filter of channel " + std::to_string(ch) + ", range " + range +
                                      ". Set by default.");
            }
            Stderr err;
            EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
            EXPECT_EQ(log, err.take());
            expect_record_eq(want, tn_GetCalibrationSettings());
            expect_init_loads_filters(c.model, want);
        });
    }
}

// A filter coefficient wider than its register field (aa 18 bits; bb, kk, pp 25 bits)
// would be refused by the equaliser: that filter takes the model's default filter (the
// universal default in a universal record), everything else stays as stored.
struct UnfitFilterCase {
    const char* name;
    int model;
    uint8_t universal_id;  // 0: the model's per-model form
    // Counted from 0, whereas the log line counts channels from 1.
    int ch;
    bool high_range;
    // A pointer to member, so one loop can overwrite a different coefficient in each case.
    uint32_t img::Filter::*coefficient;
    uint32_t value;
    // True for the largest value a field can hold: that filter must load as stored, and no line is
    // expected.
    bool fits;
};

// The values sit right at the limits. For 25 bits, 0x1FFFFFF is the last that fits and 0x2000000
// the first that does not; for 18 bits these are 0x3FFFF and 0x40000.
TEST(CalibLoad, FilterCoefficientTheRegisterCannotHoldTakesTheDefaultFilter) {
    const UnfitFilterCase cases[] = {
        {"V2 kk", 9, 0, 2, true, &img::Filter::kk, 0x2000000, false},
        {"V2 aa", 8, 0, 3, false, &img::Filter::aa, 0x40000, false},
        {"V1 bb", 21, 0, 1, false, &img::Filter::bb, 0xFFFFFFFF, false},
        {"universal aa", 8, 6, 1, false, &img::Filter::aa, 0x40000, false},
        {"universal pp", 0, 5, 0, true, &img::Filter::pp, 0x2000000, false},
        {"V2 aa at the top of its field", 10, 0, 3, false, &img::Filter::aa, 0x3FFFF, true},
        {"universal kk at the top of its field", 2, 6, 1, true, &img::Filter::kk, 0x1FFFFFF, true},
    };
    for (const UnfitFilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_IN_CHILD({
            const bool universal = c.universal_id != 0;
            img::Record r = distinct_record(c.model, universal);
            img::Filter* stored = c.high_range ? r.filter_1_20 : r.filter_1_1;
            stored[c.ch].*c.coefficient = c.value;
            tn_calib_params_t want;
            img::Filter fallback;
            if (universal) {
                r.id = c.universal_id;
                board(c.model, img::universal_image(r.id, r.wp, img::universal_items(c.model, r)));
                want = expected(c.model, r, kUniversalScales, true, true);
                // The universal default filter is the same for both ranges, unlike the per-model
                // defaults, which differ between 1:1 and 1:20.
                fallback = img::kFilterUni;
            } else {
                board(c.model, img::per_model_image(c.model, r));
                want = expected(c.model, r, form_scales(c.model), false, true);
                fallback = c.high_range ? img::kFilter120 : img::kFilter11;
            }
            Lines log;
            if (!c.fits) {
                // One coefficient that does not fit replaces all four of its filter, because a
                // default mixed with stored coefficients would be neither filter. The braces
                // follow the member order of channel_filter_t, with pp before kk.
                channel_filter_t* loaded = c.high_range ? want.fast_adc_filter_1_20 : want.fast_adc_filter_1_1;
                loaded[c.ch] = {fallback.aa, fallback.bb, fallback.pp, fallback.kk};
                log.push_back("E Invalid filter of channel " + std::to_string(c.ch + 1) + ", range " +
                              (c.high_range ? "1:20" : "1:1") + ". Set by default.");
            }
            Stderr err;
            EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
            EXPECT_EQ(log, err.take());
            expect_record_eq(want, tn_GetCalibrationSettings());
            expect_init_loads_filters(c.model, want);
        });
    }
}

TEST(CalibLoad, SpecificModelIsNotRecorded) {
    // Three steps share one process on purpose. A load for a named model fills the record but
    // leaves g_model_loaded false. An unknown model is refused without touching the record, shown
    // by zeroing it beforehand. Since no model is recorded yet, the next query then detects the
    // board and replaces the zeroed record.
    EXPECT_IN_CHILD({
        const img::Record r = distinct_record(12, false);
        board(0, img::v3_image(r));  // a V3 record on a board whose own form is V1
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibInitSpecific(LUMO_M12));
        expect_record_eq(expected(12, as_read(12, r), form_scales(12), false, true), tn_GetCalibrationSettings());
        EXPECT_FALSE(g_model_loaded);

        tn_CalibrationSetParams(tn_calib_params_t{});
        Stderr err;
        EXPECT_EQ(TN_CALIB_ERR_MODEL, tn_CalibInitSpecific(tn_HPeModels_t(30)));
        EXPECT_EQ((Lines{"E Unknown model: 30."}), err.take());
        expect_record_eq(tn_calib_params_t{}, tn_GetCalibrationSettings());

        // The next query detects the board and loads for it: these bytes are no V1
        // record, so every entry takes the board's default.
        channel_filter_t f{};
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastADCFilter(TN_CH_1_CALIB, &f));
        EXPECT_TRUE(g_model_loaded);
        expect_record_eq(as_stored_header(defaults_of(0), r.id, r.wp), tn_GetCalibrationSettings());
    });
}

// ---- defaults ------------------------------------------------------------------

TEST(CalibDefaults, EveryModel) {
    // Models 0 to 29 are known and 30 is the first unknown one, which the end of this test and
    // SpecificModelIsNotRecorded both use.
    for (int model = 0; model < 30; ++model) {
        SCOPED_TRACE(model);
        // The board has an empty user zone, yet none of the three calls may load from it: they
        // only need the detected model to choose the defaults.
        EXPECT_IN_CHILD({
            board(model, {});
            expect_record_eq(defaults_of(model), tn_GetDefaultCalibrationSettings());
            expect_record_eq(expected(model, img::default_record(model, true), form_scales(model), false, true),
                             calib_GetDefaultCalib(true));
            expect_record_eq(expected(model, img::default_universal_record(model, 6), kUniversalScales, true, true),
                             tn_GetDefaultUniCalibrationSettings());
            EXPECT_FALSE(g_model_loaded);  // defaults load nothing
        });
    }
    // For an unknown model the answer is an all-zero record and a log line, with no error code to
    // check.
    const tn_calib_params_t zero{};
    Stderr err;
    expect_record_eq(zero, getDefault(tn_HPeModels_t(30), false));
    EXPECT_EQ((Lines{"E Unknown model: 30."}), err.take());
}

// Only a per-model version (4 or less) stops the process; a later one builds the
// universal defaults under that id.
TEST(CalibDefaults, UniversalDefaultsOfAPerModelVersionAreFatal) {
    // The lowest version and the highest one that is still per-model, the two ends of the fatal
    // range.
    for (int version : {0, 4}) {
        SCOPED_TRACE(version);
        // EXPECT_EXIT runs the call in a process of its own, so ending with code 1 does not stop
        // the test program. The pattern leaves the line number open and pins the file, the message
        // and the refused version.
        EXPECT_EXIT(calib_GetUniversalDefaultCalib(false, uint8_t(version)), ::testing::ExitedWithCode(1),
                    "^Fatal error at line [0-9]+, file calib_lifecycle\\.cpp:.* Incorrect version of calibration "
                    "parameters\\.  " + std::to_string(version) + "\n$");
    }
    EXPECT_IN_CHILD({
        board(0, {});
        expect_record_eq(expected(0, img::default_universal_record(0, 7), kUniversalScales, true, true),
                         calib_GetUniversalDefaultCalib(false, 7));
    });
}

// ---- queries -------------------------------------------------------------------

using QueryFn = int (*)(tn_channel_calib_t, int, double*, int32_t*, uint_gain_calib_t*);

// One row for each of the six entry arrays, so the same checks run over ADC and DAC queries alike.
struct QueryCase {
    const char* name;
    QueryFn fn;
    // Cast by the adapters to the enum of their query: 0 is DC or x1, 1 is AC or x5.
    int mode;
    const char* wrong;  // message for a channel outside the array
    // Picks the array the query should have read, so the expected value never comes from the query
    // under test.
    const channel_calib_t* (*entry)(const tn_calib_params_t&, int);
};

// The three adapters below give the ADC and DAC queries one signature. They only cast the mode and
// pass the pointers on, null ones included, so the queries see what the test supplies.
int adc_1_1(tn_channel_calib_t ch, int m, double* g, int32_t* o, uint_gain_calib_t* i) {
    return calib_GetFastADCCalibValue(ch, tn_acq_ac_dc_mode_calib_t(m), g, o, i);
}
int adc_1_20(tn_channel_calib_t ch, int m, double* g, int32_t* o, uint_gain_calib_t* i) {
    return calib_GetFastADCCalibValue_1_20(ch, tn_acq_ac_dc_mode_calib_t(m), g, o, i);
}
int dac(tn_channel_calib_t ch, int m, double* g, int32_t* o, uint_gain_calib_t* i) {
    return calib_GetFastDACCalibValue(ch, tn_gen_gain_calib_t(m), g, o, i);
}

// Both ADC ranges log the same texts, so the message alone does not tell 1:1 from 1:20; the
// expected entry does.
const QueryCase kQueries[] = {
    {"1:1 DC", adc_1_1, 0, "Wrong channel: %d in DC mode", [](const tn_calib_params_t& p, int c) { return &p.fast_adc_1_1[c]; }},
    {"1:1 AC", adc_1_1, 1, "Wrong channel: %d in AC mode", [](const tn_calib_params_t& p, int c) { return &p.fast_adc_1_1_ac[c]; }},
    {"1:20 DC", adc_1_20, 0, "Wrong channel: %d in DC mode", [](const tn_calib_params_t& p, int c) { return &p.fast_adc_1_20[c]; }},
    {"1:20 AC", adc_1_20, 1, "Wrong channel: %d in AC mode", [](const tn_calib_params_t& p, int c) { return &p.fast_adc_1_20_ac[c]; }},
    {"DAC x1", dac, 0, "Wrong channel: %d in x1 mode", [](const tn_calib_params_t& p, int c) { return &p.fast_dac_x1[c]; }},
    {"DAC x5", dac, 1, "Wrong channel: %d in x5 mode", [](const tn_calib_params_t& p, int c) { return &p.fast_dac_x5[c]; }},
};

// The format must contain exactly one %d, as the rows of kQueries do, and the result is cut at 95
// characters.
std::string fmt(const char* f, int v) {
    char b[96];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

// Model 12 has two channels in each of the six arrays, so one board can serve all rows of
// kQueries.
TEST(CalibQueries, EveryArrayOfATwoChannelAcDcBoard) {
    EXPECT_IN_CHILD({
        const img::Record r = distinct_record(12, false);
        board(12, img::v3_image(r));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        const tn_calib_params_t want = expected(12, r, form_scales(12), false, true);
        for (const QueryCase& q : kQueries) {
            SCOPED_TRACE(q.name);
            for (int ch = 0; ch < 2; ++ch) {
                const channel_calib_t& e = *q.entry(want, ch);
                double gain = 0;
                int32_t offset = 0;
                // The integer form is the gain times 2^15, cut to a whole number: a gain of 1.1
                // becomes 36044, from 36044.8. Base 32768 and precision 15 state the same scale in
                // two ways.
                uint_gain_calib_t i{};
                EXPECT_EQ(TN_CALIB_SUCCESS, q.fn(tn_channel_calib_t(ch), q.mode, &gain, &offset, &i));
                EXPECT_EQ(e.gainCalc, gain);
                EXPECT_EQ(e.offset, offset);
                EXPECT_EQ(uint32_t(32768.0 * e.gainCalc), i.gain);
                EXPECT_EQ(32768u, i.base);
                EXPECT_EQ(15, i.precision);
                EXPECT_EQ(e.offset, i.offset);
            }
            // Channels 2 and 3 lie past the count of this model, though an ADC array has room for
            // them, and -1 checks the lower bound. A refused query must leave every output as it
            // was, hence the odd starting values.
            for (int ch : {2, 3, -1}) {
                double gain = -7;
                int32_t offset = -7;
                uint_gain_calib_t i{1, 2, 3, 4};
                Stderr err;
                EXPECT_EQ(TN_CALIB_ERR_CHANNEL, q.fn(tn_channel_calib_t(ch), q.mode, &gain, &offset, &i));
                EXPECT_EQ((Lines{"E " + fmt(q.wrong, ch)}), err.take());
                EXPECT_EQ(-7, gain);
                EXPECT_EQ(-7, offset);
                EXPECT_EQ(4, i.offset);
            }
            // Mode 2 exists in neither enum. Channel 7 is wrong as well, but the answer is still a
            // parameter error without a log line, so the mode has to be judged before the channel.
            for (int ch : {0, 7}) {
                Stderr err;
                double gain = -7;
                EXPECT_EQ(TN_CALIB_ERR_PARAM, q.fn(tn_channel_calib_t(ch), 2, &gain, nullptr, nullptr));
                EXPECT_EQ(Lines{}, err.take());
                EXPECT_EQ(-7, gain);
            }
        }
    });
}

// A record set by the caller may claim more entries than an array holds; a channel
// past the array is refused like one past the count, not read from the next field.
TEST(CalibQueries, CountsBeyondTheArraysStopAtTheArray) {
    // Each count is raised to 9, more than an array can hold, so only the array size can stop a
    // channel from being accepted.
    EXPECT_IN_CHILD({
        board(12, img::default_image(12));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        tn_calib_params_t p = tn_GetCalibrationSettings();
        for (uint8_t* count : {&p.fast_adc_count_1_1, &p.fast_adc_count_1_20, &p.fast_adc_count_1_1_ac,
                               &p.fast_adc_count_1_20_ac, &p.fast_dac_count_x1, &p.fast_dac_count_x5})
            *count = 9;
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibrationSetParams(p));
        for (const QueryCase& q : kQueries) {
            SCOPED_TRACE(q.name);
            // The ADC arrays hold four entries and the DAC arrays two. The last index must be
            // answered and the next one refused, which pins the limit from both sides.
            const int size = q.fn == dac ? 2 : 4;
            double gain = -7;
            int32_t offset = -7;
            Stderr err;
            EXPECT_EQ(TN_CALIB_SUCCESS, q.fn(tn_channel_calib_t(size - 1), q.mode, &gain, &offset, nullptr));
            EXPECT_EQ(q.entry(p, size - 1)->gainCalc, gain);
            gain = -7;
            EXPECT_EQ(TN_CALIB_ERR_CHANNEL, q.fn(tn_channel_calib_t(size), q.mode, &gain, &offset, nullptr));
            EXPECT_EQ((Lines{"E " + fmt(q.wrong, size)}), err.take());
            EXPECT_EQ(-7, gain);
        }
        channel_filter_t f{5, 5, 5, 5};
        Stderr err;
        EXPECT_EQ(TN_CALIB_ERR_CHANNEL, tn_CalibGetFastADCFilter(tn_channel_calib_t(4), &f));
        EXPECT_EQ(TN_CALIB_ERR_CHANNEL, tn_CalibGetFastADCFilter_1_20(tn_channel_calib_t(4), &f));
        EXPECT_EQ((Lines{"E Wrong channel: 4", "E Wrong channel: 4"}), err.take());
        expect_filter_eq({5, 5, 5, 5}, f, "untouched");
    });
}

TEST(CalibQueries, PublicFormsAndFilters) {
    // Model 8 has four inputs with both ranges but no outputs, so even DAC channel 0 is refused in
    // both gains.
    EXPECT_IN_CHILD({
        const img::Record r = distinct_record(8, false);
        board(8, img::v2_image(r));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        const tn_calib_params_t want = expected(8, r, form_scales(8), false, true);
        for (int ch = 0; ch < 4; ++ch) {
            channel_filter_t f{};
            EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastADCFilter(tn_channel_calib_t(ch), &f));
            expect_filter_eq(want.fast_adc_filter_1_1[ch], f, "1:1");
            EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastADCFilter_1_20(tn_channel_calib_t(ch), &f));
            expect_filter_eq(want.fast_adc_filter_1_20[ch], f, "1:20");

            double gain = 0;
            int offset = 0;
            EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastADCCalibValue_1_20(tn_channel_calib_t(ch), TN_DC_CALIB, &gain, &offset));
            EXPECT_EQ(want.fast_adc_1_20[ch].gainCalc, gain);
            EXPECT_EQ(want.fast_adc_1_20[ch].offset, offset);
            // The integer queries are held to the same entries as the floating-point ones; the
            // range shows in the offset, which comes from the 1:1 array first and from the 1:20
            // array after that.
            uint_gain_calib_t i{};
            EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastADCCalibValueI(tn_channel_calib_t(ch), TN_DC_CALIB, &i));
            EXPECT_EQ(uint32_t(32768.0 * want.fast_adc_1_1[ch].gainCalc), i.gain);
            EXPECT_EQ(want.fast_adc_1_1[ch].offset, i.offset);
            EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibGetFastADCCalibValue_1_20I(tn_channel_calib_t(ch), TN_DC_CALIB, &i));
            EXPECT_EQ(want.fast_adc_1_20[ch].offset, i.offset);
        }
        channel_filter_t f{5, 5, 5, 5};
        Stderr err;
        EXPECT_EQ(TN_CALIB_ERR_CHANNEL, tn_CalibGetFastADCFilter(tn_channel_calib_t(4), &f));
        EXPECT_EQ(TN_CALIB_ERR_CHANNEL, tn_CalibGetFastADCFilter_1_20(tn_channel_calib_t(-1), &f));
        uint_gain_calib_t i{};
        EXPECT_EQ(TN_CALIB_ERR_CHANNEL, tn_CalibGetFastDACCalibValueI(TN_CH_1_CALIB, TN_GAIN_1X_CALIB, &i));
        double gain = 0;
        int offset = 0;
        EXPECT_EQ(TN_CALIB_ERR_CHANNEL, tn_CalibGetFastDACCalibValue(TN_CH_1_CALIB, TN_GAIN_5X_CALIB, &gain, &offset));
        EXPECT_EQ((Lines{"E Wrong channel: 4", "E Wrong channel: -1", "E Wrong channel: 0 in x1 mode",
                         "E Wrong channel: 0 in x5 mode"}),
                  err.take());
        expect_filter_eq({5, 5, 5, 5}, f, "untouched");
    });
}

// Model 3 has four inputs on the 1:1 range only. The 1:20 count is 0, so channels that are valid
// for 1:1 get a channel error here, for gains and filters alike.
TEST(CalibQueries, NoHighRangeOnTheModelsWithoutIt) {
    EXPECT_IN_CHILD({
        board(3, img::default_image(3));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        for (int ch = 0; ch < 4; ++ch) {
            double gain = 0;
            int offset = 0;
            channel_filter_t f{};
            EXPECT_EQ(TN_CALIB_ERR_CHANNEL, tn_CalibGetFastADCCalibValue_1_20(tn_channel_calib_t(ch), TN_DC_CALIB, &gain, &offset));
            EXPECT_EQ(TN_CALIB_ERR_CHANNEL, tn_CalibGetFastADCFilter_1_20(tn_channel_calib_t(ch), &f));
        }
    });
}

}  // namespace
