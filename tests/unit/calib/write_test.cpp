// Writing records, reset and factory reset: the bytes that land in the EEPROM are
// compared with the images of the test writer, and the rest of the EEPROM must stay.
#include <unistd.h>

#include <cstdio>

#include "calib_lifecycle.h"
#include "calib_test_util.h"

namespace {

using namespace calibtest;

// A record whose gains reproduce its calibValues exactly (gain 1.0 on every entry),
// with distinct offsets and filters.
img::Record exact_record(int model) {
    // Starts from distinct values everywhere, then puts back only the calibration values of the
    // defaults. Offsets and filters stay distinct, so a swapped channel still shows in the written
    // bytes.
    img::Record r = distinct_record(model, false);
    const img::Record d = img::default_record(model);
    // Copies calib alone. The counts passed below are fixed rather than taken from the model, so
    // entries a model does not use are reset as well.
    auto keep = [](img::Entry* e, const img::Entry* def, int n) {
        for (int i = 0; i < n; ++i) e[i].calib = def[i].calib;
    };
    keep(r.adc_1_1, d.adc_1_1, 4);
    keep(r.adc_1_20, d.adc_1_20, 4);
    keep(r.adc_1_1_ac, d.adc_1_1_ac, 2);
    keep(r.adc_1_20_ac, d.adc_1_20_ac, 2);
    keep(r.dac_x1, d.dac_x1, 2);
    keep(r.dac_x5, d.dac_x5, 2);
    return r;
}

// Overwrites the calibration value of the entries that the model really has, going by its counts.
// Entries beyond a count keep what they held, as the rebase does not touch them either.
void set_used_calibs(img::Record* r, int model, uint32_t value) {
    const img::Counts n = img::counts(model);
    auto set = [&](img::Entry* e, int count) {
        for (int i = 0; i < count; ++i) e[i].calib = value;
    };
    set(r->adc_1_1, n.adc_1_1);
    set(r->adc_1_20, n.adc_1_20);
    set(r->adc_1_1_ac, n.adc_1_1_ac);
    set(r->adc_1_20_ac, n.adc_1_20_ac);
    set(r->dac_x1, n.dac_x1);
    set(r->dac_x5, n.dac_x5);
}

// The fixture holds no state: each test sets up its own board from the model in its parameter.
class CalibWrite : public ::testing::TestWithParam<FormCase> {};

// The written image, with the counter advanced, and nothing else of the EEPROM
// (factory zone, model key block) touched.
TEST_P(CalibWrite, PerModelFormOfTheBoard) {
    const int model = GetParam().model;
    // The counter starts at 255 to cover the wrap: advancing it by one in a uint8_t gives 0, which
    // the expected image carries. The snapshot is taken after tn_CalibInit, and with_zone replaces
    // only the user zone in it, so a stray write anywhere else in the EEPROM makes the comparison
    // fail. The gains of exact_record are 1.0, so recalculating from them must reproduce the same
    // calibration values.
    EXPECT_IN_CHILD({
        board(model, img::default_image(model), img::default_image(model));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        const std::vector<uint8_t> before = eeprom();
        img::Record r = exact_record(model);
        r.wp = 255;
        const tn_calib_params_t p = expected(model, r, form_scales(model), false, true);
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibrationWriteParams(p, false));
        img::Record stored = r;
        stored.wp = 0;
        EXPECT_TRUE(same_bytes(with_zone(before, false, img::per_model_image(model, stored)), eeprom()));
        // The caller's record and the loaded one are unchanged.
        EXPECT_EQ(255, p.wpCheck);
        expect_record_eq(defaults_of(model), tn_GetCalibrationSettings());
    });
}

// Without recalculation the calibValues are stored as given; with it they follow the
// gains.
TEST_P(CalibWrite, RecalculationFromGainsOrNot) {
    const int model = GetParam().model;
    // Three writes build on each other, so their order matters. tn_CalibrationWriteParamsEx puts
    // the given values into the factory zone and ignores the gain of 1.25.
    // tn_CalibrationWriteParams then refuses a gain of 1.6 before touching the EEPROM, so the
    // result of the first write must still be there. The last write goes to the user zone, and its
    // products are truncated to 1073741823 and 644245094. Its expected image nests both zones,
    // because the factory zone still holds the first record.
    EXPECT_IN_CHILD({
        board(model, img::default_image(model));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        const std::vector<uint8_t> before = eeprom();
        const img::Record r = distinct_record(model, false);
        tn_calib_params_t p = expected(model, r, form_scales(model), false, true);
        p.fast_adc_1_1[0].gainCalc = 1.25;  // not used without recalculation
        img::Record want = r;
        want.wp = uint8_t(r.wp + 1);
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibrationWriteParamsEx(p, true));
        EXPECT_TRUE(same_bytes(with_zone(before, true, img::per_model_image(model, want)), eeprom()));

        p.fast_adc_1_1[0].gainCalc = 1.6;
        Stderr err;
        EXPECT_EQ(TN_CALIB_ERR_WRITE, tn_CalibrationWriteParams(p, true));
        EXPECT_EQ((Lines{"E Invalid gain fast_adc_1_1[0] = 1.600000",
                         "E Cannot correctly recalculate calib values on calibration."}),
                  err.take());
        EXPECT_TRUE(same_bytes(with_zone(before, true, img::per_model_image(model, want)), eeprom()));

        // 1.25 and 0.75 times the 20 V scale: 1073741823.75 and 644245094.25.
        p = expected(model, img::default_record(model), form_scales(model), false, true);
        p.fast_adc_1_1[0].gainCalc = 1.25;
        p.fast_adc_1_1[1].gainCalc = 0.75;
        img::Record d = img::default_record(model);
        d.wp = 1;
        d.adc_1_1[0].calib = 1073741823u;
        d.adc_1_1[1].calib = 644245094u;
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibrationWriteParams(p, false));
        EXPECT_TRUE(same_bytes(
            with_zone(with_zone(before, true, img::per_model_image(model, want)), false, img::per_model_image(model, d)),
            eeprom()));
    });
}

// The record id decides the form that is written: a record with id 5 goes out as universal items
// even though the board was loaded from per-model images.
TEST_P(CalibWrite, UniversalFormForRecordIdsFiveAndSix) {
    const int model = GetParam().model;
    // The distinct record is stored through the Ex call, which skips recalculation, so its
    // calibration values reach the image unchanged. Only the user zone may differ from the
    // snapshot, and the header must carry id 5 and the counter advanced by one.
    EXPECT_IN_CHILD({
        board(model, img::default_image(model), img::default_image(model));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        const std::vector<uint8_t> before = eeprom();
        img::Record r = distinct_record(model, true);
        r.id = 5;
        const tn_calib_params_t p = expected(model, r, kUniversalScales, true, true);
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibrationWriteParamsEx(p, false));
        const std::vector<uint8_t> image = img::universal_image(5, uint8_t(r.wp + 1), img::universal_items(model, r));
        EXPECT_TRUE(same_bytes(with_zone(before, false, image), eeprom()));
    });
}

// A record whose entry counts belong to another model must not be squeezed into this board's
// layout, whichever form it arrives in.
TEST_P(CalibWrite, RecordOfAnotherShapeIsRefused) {
    const int model = GetParam().model;
    // Model 8 serves as the foreign shape, and model 0 takes its place when the board itself is
    // model 8. The first record takes the per-model path, whose message names the form of the
    // board; the second carries a universal id and fails in the universal converter with a message
    // of its own. Both conversions fail before the write, so the snapshot must match in full.
    EXPECT_IN_CHILD({
        board(model, img::default_image(model));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        const std::vector<uint8_t> before = eeprom();
        const int other = model == 8 ? 0 : 8;
        const char* form = GetParam().name;
        Stderr err;
        EXPECT_EQ(TN_CALIB_ERR_WRITE, tn_CalibrationWriteParams(defaults_of(other), false));
        tn_calib_params_t uni = expected(other, img::default_universal_record(other), kUniversalScales, true, true);
        EXPECT_EQ(TN_CALIB_ERR_WRITE, tn_CalibrationWriteParams(uni, false));
        EXPECT_EQ((Lines{std::string("E Error converting calibration ") + form + " parameters.",
                         "E Error converting universal calibration parameters."}),
                  err.take());
        EXPECT_TRUE(same_bytes(before, eeprom()));
    });
}

// Each parameterised test runs once per entry of kFormModels. The entry's name becomes the test
// suffix, so it must be unique and made of letters, digits or underscores, as GoogleTest requires.
// The same name also appears in the conversion error expected above.
INSTANTIATE_TEST_SUITE_P(Forms, CalibWrite, ::testing::ValuesIn(kFormModels),
                         [](const auto& info) { return std::string(info.param.name); });

// A V1 record written with its own filter coefficients loads them again.
TEST(CalibWriteV1, FiltersSurviveTheRoundTrip) {
    // The second tn_CalibInit is what makes this a round trip: it reloads from the EEPROM, so the
    // values compared are the stored bytes and not the caller's copy. One filter is changed in
    // each range, and an untouched one is checked too, so a coefficient written to the wrong
    // channel would show. The single write takes the counter from 0 to 1.
    EXPECT_IN_CHILD({
        board(19, img::default_image(19));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        tn_calib_params_t p = tn_GetCalibrationSettings();
        p.fast_adc_filter_1_1[1] = {1, 2, 3, 4};
        p.fast_adc_filter_1_20[0] = {5, 6, 7, 8};
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibrationWriteParams(p, false));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        const tn_calib_params_t back = tn_GetCalibrationSettings();
        expect_filter_eq({1, 2, 3, 4}, back.fast_adc_filter_1_1[1], "1_1", 1);
        expect_filter_eq({5, 6, 7, 8}, back.fast_adc_filter_1_20[0], "1_20", 0);
        expect_filter_eq({0x7D93, 0x437C7, 0x2666, 0xD9999A}, back.fast_adc_filter_1_1[0], "1_1", 0);
        EXPECT_EQ(1, back.wpCheck);
    });
}

// The two cases fail at different stages. Without a detected model, the write and the factory
// reset both stop with TN_CALIB_ERR_DATA and log the same message once each. With the EEPROM file
// removed after a successful init, the model is known and the record converts, so the failure
// comes only on opening the file and is reported as TN_CALIB_ERR_WRITE.
TEST(CalibWrite, FailuresOfTheBoard) {
    // No model detected: nothing is written.
    EXPECT_IN_CHILD({
        boardsim::make_board({.model = 0, .key_block = std::vector<uint8_t>{0}, .user_zone = img::default_image(0)});
        const std::vector<uint8_t> before = eeprom();
        Stderr err;
        EXPECT_EQ(TN_CALIB_ERR_DATA, tn_CalibrationWriteParams(defaults_of(0), false));
        EXPECT_EQ(TN_CALIB_ERR_DATA, tn_CalibrationFactoryReset(false, 0));
        EXPECT_EQ(Lines(2, "E Can't load TN model version. Err: 4"), err.take());
        EXPECT_TRUE(same_bytes(before, eeprom()));
    });
    // The EEPROM gone after loading.
    EXPECT_IN_CHILD({
        board(0, img::default_image(0));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        ASSERT_EQ(0, std::remove(boardsim::kEeprom));
        Stderr err;
        EXPECT_EQ(TN_CALIB_ERR_WRITE, tn_CalibrationWriteParams(defaults_of(0), false));
        EXPECT_EQ((Lines{"E Error opening eeprom file.", "E Eeprom write error."}), err.take());
    });
}

// ---- reset ---------------------------------------------------------------------

TEST(CalibReset, NeedsARecordedModel) {
    // tn_CalibInit is left out on purpose here: tn_CalibrationReset depends on the model that init
    // records and returns TN_CALIB_ERR_MODEL without it, even though the board holds a good image.
    // The loaded settings are still the empty record. The factory reset differs, as tests further
    // down run it with no init before it.
    EXPECT_IN_CHILD({
        board(0, img::default_image(0));
        const std::vector<uint8_t> before = eeprom();
        EXPECT_EQ(TN_CALIB_ERR_MODEL, tn_CalibrationReset(false, false, false, 0));
        EXPECT_TRUE(same_bytes(before, eeprom()));
        expect_record_eq(tn_calib_params_t{}, tn_GetCalibrationSettings());
    });
}

// The plain TEST cases named CalibReset do not use this class. GoogleTest registers the
// parameterised ones under Forms/CalibReset, so the two groups do not clash.
class CalibReset : public ::testing::TestWithParam<FormCase> {};

// Resetting to the universal form has to change the user zone and the loaded record together,
// without a separate init afterwards.
TEST_P(CalibReset, UniversalDefaultsToTheUserZone) {
    const int model = GetParam().model;
    // The user zone starts with a record that differs from the defaults, so leftovers would be
    // visible. The default record has counter 0, hence 1 in the image after one write. The version
    // query and the settings are read straight after the reset, which proves that it reloaded the
    // record. For form 4 the filters are cleared only after the image is built, because that form
    // has no filter items and they read back as zero.
    EXPECT_IN_CHILD({
        board(model, img::per_model_image(model, exact_record(model)), img::default_image(model));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        const std::vector<uint8_t> before = eeprom();
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibrationReset(false, true, false, 6));
        img::Record r = img::default_universal_record(model, 6);
        r.wp = 1;
        const std::vector<uint8_t> image = img::universal_image(6, 1, img::universal_items(model, r));
        EXPECT_EQ(8 + 6 * img::universal_items(model, r).size(), image.size());
        EXPECT_TRUE(same_bytes(with_zone(before, false, image), eeprom()));
        uint8_t version = 0;
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_GetCalibrationVersion(&version));
        EXPECT_EQ(6, version);
        if (img::form_id(model) == 4)
            for (img::Filter& f : r.filter_1_1) f = {};  // not stored by this family
        expect_record_eq(expected(model, r, kUniversalScales, true, true), tn_GetCalibrationSettings());
    });
}

// The same reset in the per-model form, aimed at the other zone and using the bypass defaults.
// Version 0 is accepted here because no universal form is requested.
TEST_P(CalibReset, BypassDefaultsToTheFactoryZoneAndReloadFromIt) {
    const int model = GetParam().model;
    // The user zone holds exact_record throughout, so settings equal to the bypass defaults can
    // only have come from the factory zone. with_zone with true swaps in the factory zone alone,
    // which also proves that the user zone was not rewritten.
    EXPECT_IN_CHILD({
        board(model, img::per_model_image(model, exact_record(model)), img::default_image(model));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        const std::vector<uint8_t> before = eeprom();
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibrationReset(true, false, true, 0));
        img::Record r = img::default_record(model, true);
        r.wp = 1;
        EXPECT_TRUE(same_bytes(with_zone(before, true, img::per_model_image(model, r)), eeprom()));
        expect_record_eq(expected(model, as_read(model, r), form_scales(model), false, true),
                         tn_GetCalibrationSettings());
    });
}

INSTANTIATE_TEST_SUITE_P(Forms, CalibReset, ::testing::ValuesIn(kFormModels),
                         [](const auto& info) { return std::string(info.param.name); });

// Only 5 and 6 are universal versions; anything else changes nothing.
TEST(CalibReset, RefusesVersionsThatAreNotUniversal) {
    // The versions lie on both sides of the accepted pair, with 4 and 7 as its direct neighbours.
    // Version 0 fails only because the universal form is requested; the per-model resets in this
    // file pass 0 and succeed.
    EXPECT_IN_CHILD({
        board(0, img::per_model_image(0, exact_record(0)));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        const std::vector<uint8_t> before = eeprom();
        const tn_calib_params_t loaded = tn_GetCalibrationSettings();
        for (int version : {0, 4, 7, 255}) {
            // A new capture on each pass ties the message to the version that caused it.
            Stderr err;
            EXPECT_EQ(TN_CALIB_ERR_PARAM, tn_CalibrationReset(false, true, false, uint8_t(version)));
            EXPECT_EQ((Lines{"E Invalid version: " + std::to_string(version)}), err.take());
        }
        EXPECT_TRUE(same_bytes(before, eeprom()));
        expect_record_eq(loaded, tn_GetCalibrationSettings());
    });
}

TEST(CalibReset, FailedWriteRestoresTheRecord) {
    // exact_record differs from the defaults in its offsets and filters, so a reset that left the
    // defaults in memory after the failed write would be noticed. The file is removed only after
    // init, because init needs it to load the record. The caller must be able to go on with the
    // calibration that was active before the reset.
    EXPECT_IN_CHILD({
        board(12, img::per_model_image(12, exact_record(12)));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        const tn_calib_params_t loaded = tn_GetCalibrationSettings();
        ASSERT_EQ(0, std::remove(boardsim::kEeprom));
        Stderr err;
        EXPECT_EQ(TN_CALIB_ERR_WRITE, tn_CalibrationReset(false, false, false, 0));
        EXPECT_EQ((Lines{"E Error opening eeprom file.", "E Eeprom write error."}), err.take());
        expect_record_eq(loaded, tn_GetCalibrationSettings());
    });
}

// ---- factory reset -------------------------------------------------------------

class CalibFactoryReset : public ::testing::TestWithParam<FormCase> {};

// The copy continues the counter of the factory record, not that of the record it replaces in the
// user zone.
TEST_P(CalibFactoryReset, CopiesTheFactoryRecordInItsOwnForm) {
    const int model = GetParam().model;
    // The factory counter of 9 makes the source visible: the copy must carry 10, whereas the
    // default user record would have led to 1. The settings in memory stay those of the old user
    // zone, so a caller that wants the copied record has to run tn_CalibInit again.
    EXPECT_IN_CHILD({
        img::Record factory = exact_record(model);
        factory.wp = 9;
        board(model, img::default_image(model), img::per_model_image(model, factory));
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
        const std::vector<uint8_t> before = eeprom();
        const tn_calib_params_t loaded = tn_GetCalibrationSettings();
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibrationFactoryReset(false, 0));
        img::Record want = as_read(model, factory);
        want.wp = 10;
        EXPECT_TRUE(same_bytes(with_zone(before, false, img::per_model_image(model, want)), eeprom()));
        expect_record_eq(loaded, tn_GetCalibrationSettings());  // not reloaded
    });
}

TEST_P(CalibFactoryReset, ToUniversalRebasesTheGains) {
    const int model = GetParam().model;
    // No init comes first, since the factory reset finds the model by itself. Offsets and filters
    // are carried over from the factory record, the id becomes the requested 5 and the counter
    // goes up by one with uint8_t wrap. set_used_calibs runs after as_read so that the entries in
    // use hold the universal value for a gain of 1.0.
    EXPECT_IN_CHILD({
        img::Record factory = exact_record(model);
        board(model, img::default_image(model), img::per_model_image(model, factory));
        const std::vector<uint8_t> before = eeprom();
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibrationFactoryReset(true, 5));
        // Every gain is 1.0, so every stored value becomes the universal 1.0.
        img::Record want = as_read(model, factory);
        want.id = 5;
        want.wp = uint8_t(factory.wp + 1);
        set_used_calibs(&want, model, img::kUniOne);
        EXPECT_TRUE(same_bytes(with_zone(before, false, img::universal_image(5, want.wp, img::universal_items(model, want))), eeprom()));
    });
}

INSTANTIATE_TEST_SUITE_P(Forms, CalibFactoryReset, ::testing::ValuesIn(kFormModels),
                         [](const auto& info) { return std::string(info.param.name); });

// The factory zone is read with adjustment: a value stored for 1 V in a 20 V entry
// reaches the user zone re-expressed on 20 V.
TEST(CalibFactoryReset, AdjustsValuesStoredForAnotherScale) {
    // Entry 1 holds a 1 V value where the layout expects 20 V. Reading the zone detects this, logs
    // the correction and yields 858993408, slightly under the nominal 858993459. The expected
    // value is written as the same division and multiplication in double and then truncated, so it
    // follows the arithmetic of the conversion instead of assuming that the two steps cancel
    // exactly.
    EXPECT_IN_CHILD({
        img::Record factory = img::default_record(0);
        factory.adc_1_1[1].calib = img::kScale1V;
        board(0, img::default_image(0), img::v1_image(factory));
        const std::vector<uint8_t> before = eeprom();
        Stderr err;
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibrationFactoryReset(false, 0));
        EXPECT_EQ((Lines{"W Calibration corrected from 20.000000 to 1.000000. New calib gain value 858993408 and offset 0"}),
                  err.take());
        img::Record want = factory;
        want.wp = 1;
        // The gain 858993408 / 858993459 taken back to the 20 V scale.
        want.adc_1_1[1].calib = uint32_t(858993408.0 / 858993459.0 * 858993459.0);
        EXPECT_TRUE(same_bytes(with_zone(before, false, img::v1_image(want)), eeprom()));
    });
}

TEST(CalibFactoryReset, RefusalsWriteNothing) {
    // 4 and 7 enclose the accepted versions 5 and 6. The snapshot is compared once after both
    // calls, so neither of them may have written anything.
    EXPECT_IN_CHILD({
        board(0, img::default_image(0), img::default_image(0));
        const std::vector<uint8_t> before = eeprom();
        for (int version : {4, 7}) {
            Stderr err;
            EXPECT_EQ(TN_CALIB_ERR_PARAM, tn_CalibrationFactoryReset(true, uint8_t(version)));
            EXPECT_EQ((Lines{"E Invalid version: " + std::to_string(version)}), err.take());
        }
        EXPECT_TRUE(same_bytes(before, eeprom()));
    });
    // Erased bytes read as 0xFFFFFFFF, which the message prints as the signed value -1. As an
    // unsigned number it is 4294967295, and divided by the 20 V scale of 858993459 that is exactly
    // 5, the gain in the later messages. The gain check runs twice, once when gains are derived
    // and once when values are recalculated, and each time it stops at the first bad entry. This
    // explains two pairs of lines after the twelve recognition errors.
    EXPECT_IN_CHILD({
        board(12, img::default_image(12));  // factory zone erased
        const std::vector<uint8_t> before = eeprom();
        Stderr err;
        EXPECT_EQ(TN_CALIB_ERR_WRITE, tn_CalibrationFactoryReset(false, 0));
        // Every erased value fits no full scale; the copy keeps the failing gains and
        // the write check refuses it.
        Lines want(12, "E Base scale recognition error for value -1");
        want.push_back("E Invalid gain fast_adc_1_1[0] = 5.000000");
        want.push_back("E Cannot correctly recalculate gain on calibration.");
        want.push_back("E Invalid gain fast_adc_1_1[0] = 5.000000");
        want.push_back("E Cannot correctly recalculate calib values on calibration.");
        EXPECT_EQ(want, err.take());
        EXPECT_TRUE(same_bytes(before, eeprom()));
    });
}

// Loading replaces an unusable entry by its default, but copying a zone does not: a
// factory record with one gain outside the window is refused whole, in either form.
TEST(CalibFactoryReset, OneUnusableGainIsRefusedAndWritesNothing) {
    // The version counts only when to_universal is set, so the per-model case passes 0.
    struct Case {
        bool to_universal;
        uint8_t version;
    };
    // Both forms must log the same five lines, which shows that the record is refused before the
    // target form plays a part. 858993459 times 1.6 is 1374389534.4, stored as 1374389534. Entry 0
    // is good, so the messages name index 1, and the valid entries around it are not copied
    // either.
    for (const Case c : {Case{false, 0}, Case{true, 6}}) {
        // Adds the chosen form to a failure message, since both passes run the same checks.
        SCOPED_TRACE(c.to_universal);
        EXPECT_IN_CHILD({
            img::Record factory = exact_record(0);
            // 1.6 on the 20 V scale, which no other full scale explains either.
            factory.adc_1_1[1].calib = 1374389534;
            board(0, img::default_image(0), img::v1_image(factory));
            const std::vector<uint8_t> before = eeprom();
            Stderr err;
            EXPECT_EQ(TN_CALIB_ERR_WRITE, tn_CalibrationFactoryReset(c.to_universal, c.version));
            EXPECT_EQ((Lines{"E Base scale recognition error for value 1374389534",
                             "E Invalid gain fast_adc_1_1[1] = 1.600000",
                             "E Cannot correctly recalculate gain on calibration.",
                             "E Invalid gain fast_adc_1_1[1] = 1.600000",
                             "E Cannot correctly recalculate calib values on calibration."}),
                      err.take());
            EXPECT_TRUE(same_bytes(before, eeprom()));
        });
    }
}

}  // namespace
