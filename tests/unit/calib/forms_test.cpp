// Per-model stored forms: the readers against images built byte by byte by the test
// writer, the writers against the same images, and the EEPROM zone access.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "board.h"
#include "calib_eeprom.h"
#include "calib_forms.h"
#include "calib_test_util.h"

namespace {

using namespace calibtest;

// Reads an image with the reader of the model's form.
tn_calib_params_t read_form(int model, const std::vector<uint8_t>& image, bool adjust) {
    // The stored id and the form's name are crossed for two forms: id 3 is read by the V2 reader,
    // and id 2 falls to the default branch and the V3 reader. Model 8 takes the first path and
    // model 12 the second.
    switch (img::form_id(model)) {
        case 1:
        case 4: {
            // V1 and V4 share one struct, so only the converter tells them apart.
            tn_calib_params_v1_t f;
            EXPECT_EQ(sizeof f, image.size());
            // The copy takes the struct's full size whatever the image holds, so callers must pass
            // an image of exactly that size.
            std::memcpy(&f, image.data(), sizeof f);
            return img::form_id(model) == 1 ? convertV1toCommon(&f, adjust) : convertV4toCommon(&f, adjust);
        }
        case 3: {
            tn_calib_params_v2_t f;
            EXPECT_EQ(sizeof f, image.size());
            std::memcpy(&f, image.data(), sizeof f);
            return convertV2toCommon(&f, adjust);
        }
        default: {
            tn_calib_params_v3_t f;
            EXPECT_EQ(sizeof f, image.size());
            std::memcpy(&f, image.data(), sizeof f);
            return convertV3toCommon(&f, adjust);
        }
    }
}

// Writes a record with the writer of the model's form; empty when it refuses.
// The output starts filled with 0xA5 so that a refusal that wrote anything shows.
template <class Form>
std::vector<uint8_t> run_writer(const tn_calib_params_t& p, bool (*writer)(const tn_calib_params_t*, Form*)) {
    Form f;
    // The fill serves accepted records too: a byte that the writer leaves unset stays 0xA5 and
    // shows up when the result is compared with an image.
    std::memset(static_cast<void*>(&f), 0xA5, sizeof f);
    if (!writer(&p, &f)) {
        EXPECT_EQ(std::vector<uint8_t>(sizeof f, 0xA5), bytes_of(&f, sizeof f)) << "refused but wrote";
        return {};
    }
    return bytes_of(&f, sizeof f);
}

// The struct type is deduced from each converter's signature, so the cases must pair ids and forms
// as read_form does. An empty result means refusal.
std::vector<uint8_t> write_form(int model, const tn_calib_params_t& p) {
    switch (img::form_id(model)) {
        case 1: return run_writer(p, convertV1);
        case 4: return run_writer(p, convertV4);
        case 3: return run_writer(p, convertV2);
        default: return run_writer(p, convertV3);
    }
}

class StoredForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(StoredForm, ReaderTakesEveryFieldFromItsOffset) {
    const int model = GetParam().model;
    const img::Record r = distinct_record(model, false);
    // Capturing starts before the read, because a reader that finds nothing to correct must also
    // log nothing.
    Stderr err;
    const tn_calib_params_t got = read_form(model, img::per_model_image(model, r), false);
    EXPECT_EQ(Lines{}, err.take());
    // With adjust off the expected gainCalc is 0.0. as_read swaps in the default filters where the
    // form does not deliver stored ones.
    expect_record_eq(expected(model, as_read(model, r), form_scales(model), false, false), got);
}

TEST_P(StoredForm, WriterProducesTheImageByteForByte) {
    const int model = GetParam().model;
    const img::Record r = distinct_record(model, false);
    const tn_calib_params_t p = expected(model, r, form_scales(model), false, true);
    EXPECT_EQ(img::per_model_image(model, r), write_form(model, p));
}

TEST_P(StoredForm, WrittenRecordReadsBackUnchanged) {
    const int model = GetParam().model;
    const img::Record r = distinct_record(model, false);
    const tn_calib_params_t p = expected(model, r, form_scales(model), false, false);
    const std::vector<uint8_t> bytes = write_form(model, p);
    // Stops here on a refusal, since read_form would copy a whole struct out of an empty vector.
    ASSERT_FALSE(bytes.empty());
    expect_record_eq(expected(model, as_read(model, r), form_scales(model), false, false),
                     read_form(model, bytes, false));
}

TEST_P(StoredForm, WriterRefusesEveryOtherShape) {
    const int model = GetParam().model;
    const tn_calib_params_t good = expected(model, distinct_record(model, false), form_scales(model), false, true);
    // Pointers to members let one loop bend each count in turn while the other five stay right,
    // which gives twelve wrong shapes per form.
    uint8_t tn_calib_params_t::*const counts[] = {
        &tn_calib_params_t::fast_adc_count_1_1, &tn_calib_params_t::fast_adc_count_1_20,
        &tn_calib_params_t::fast_adc_count_1_1_ac, &tn_calib_params_t::fast_adc_count_1_20_ac,
        &tn_calib_params_t::fast_dac_count_x1, &tn_calib_params_t::fast_dac_count_x5};
    for (auto count : counts) {
        for (int delta : {-1, 1}) {
            tn_calib_params_t p = good;
            // The cast wraps, so a count of 0 changed by -1 becomes 255 and is tried as an
            // oversized count.
            p.*count = uint8_t(p.*count + delta);
            // run_writer also checks that the refusal left the output untouched.
            EXPECT_TRUE(write_form(model, p).empty()) << "count changed by " << delta;
        }
    }
}

// The generator ends each test name with the form, such as V1, instead of an index.
INSTANTIATE_TEST_SUITE_P(Forms, StoredForm, ::testing::ValuesIn(kFormModels),
                         [](const auto& info) { return std::string(info.param.name); });

// A V1 record written with its own filters keeps them: the writer stores the marker
// that its reader accepts.
TEST(StoredFormV1, WrittenFiltersReadBack) {
    img::Record r = distinct_record(0, false);
    const std::vector<uint8_t> bytes = write_form(0, expected(0, r, form_scales(0), false, true));
    ASSERT_EQ(124u, bytes.size());
    // Checked as bytes, so the order in the image is fixed. Read as a little-endian word they give
    // 0xDDCCBBAA, which is why 0xAABBCCDD counts as a wrong marker in the next test.
    EXPECT_EQ((std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 0xDD}), std::vector<uint8_t>(bytes.begin() + 0x30, bytes.begin() + 0x34));
    const tn_calib_params_t back = read_form(0, bytes, false);
    // distinct_record uses a base of 0x8000 * (c + 1): channel 0 gives 0x8000 + 0x11 = 0x8011, and
    // channel 1 gives 0x10000 + 0x55 = 0x10055.
    expect_filter_eq({0x8011, 0x8022, 0x8033, 0x8044}, back.fast_adc_filter_1_1[0], "1_1", 0);
    expect_filter_eq({0x10055, 0x10066, 0x10077, 0x10088}, back.fast_adc_filter_1_20[1], "1_20", 1);
}

TEST(StoredFormV1, OtherMarkersGiveTheDefaultFilters) {
    for (uint32_t marker : {0u, 0xAABBCCDDu, 0xFFFFFFFFu}) {
        img::Record r = distinct_record(0, false);
        r.marker = marker;
        const tn_calib_params_t got = read_form(0, img::v1_image(r), false);
        for (int c = 0; c < 2; ++c) {
            expect_filter_eq({0x7D93, 0x437C7, 0x2666, 0xD9999A}, got.fast_adc_filter_1_1[c], "1_1");
            expect_filter_eq({0x4205, 0x2F38B, 0x2666, 0xD9999A}, got.fast_adc_filter_1_20[c], "1_20");
        }
    }
    // V4 differs from V1 without a valid marker: its 1:1 filters get the defaults, but its 1:20
    // filters come back as zeros.
    img::Record r = distinct_record(3, false);
    r.marker = 0;
    const tn_calib_params_t v4 = read_form(3, img::v4_image(r), false);
    expect_filter_eq({0x7D93, 0x437C7, 0x2666, 0xD9999A}, v4.fast_adc_filter_1_1[1], "V4 1_1");
    expect_filter_eq({}, v4.fast_adc_filter_1_20[0], "V4 1_20");
}

TEST(StoredFormV4, UnusedFieldsAreZero) {
    img::Record r = distinct_record(3, false);
    tn_calib_params_t p = expected(3, r, form_scales(3), false, true);
    // Values in the fields V4 does not carry must not reach the image.
    p.fast_adc_1_20[0].calibValue = 0x12345678;
    p.fast_adc_filter_1_20[1] = {1, 2, 3, 4};
    const std::vector<uint8_t> bytes = write_form(3, p);
    ASSERT_EQ(124u, bytes.size());
    // The ranges are half-open, and the last one ends at 0x7C, which is 124, the end of the image.
    for (auto [from, to] : {std::pair{0x02, 0x10}, {0x34, 0x3C}, {0x5C, 0x7C}})
        for (int i = from; i < to; ++i) EXPECT_EQ(0, bytes[i]) << "byte " << i;
    EXPECT_EQ(img::v4_image(r), bytes);
}

// The factory zone is read with adjustment: values stored for another full scale are
// re-expressed on the form's own scale.
TEST(StoredForm, AdjustOnReading) {
    img::Record r = img::default_record(0);
    r.adc_1_1[0].calib = img::kScale1V;  // a 1 V value in a 20 V entry
    Stderr err;
    const tn_calib_params_t got = read_form(0, img::v1_image(r), true);
    // The corrected value is 51 below the untouched neighbour's 858993459, so it is pinned as a
    // literal rather than compared with the default.
    EXPECT_EQ(858993408u, got.fast_adc_1_1[0].calibValue);
    EXPECT_EQ(858993459u, got.fast_adc_1_1[1].calibValue);
    // Exactly one warning: entries already on their own scale are not reported.
    EXPECT_EQ((Lines{"W Calibration corrected from 20.000000 to 1.000000. New calib gain value 858993408 and offset 0"}),
              err.take());
    EXPECT_EQ(img::kScale1V, read_form(0, img::v1_image(r), false).fast_adc_1_1[0].calibValue);
}

// ---- EEPROM zone access --------------------------------------------------------

std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> b(n);
    // The sum wraps at 256, and as 7 is odd no value repeats within 256 bytes. Seeds 1 and 2
    // differ at every index, so reading the wrong zone or a slightly shifted offset shows.
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + 7 * i);
    return b;
}

TEST(CalibEeprom, ReadsFromTheStartOfEachZone) {
    boardsim::make_board({.user_zone = pattern(300, 1), .factory_zone = pattern(300, 2)});
    for (bool factory : {false, true}) {
        // The size goes in as the request and comes back as the count read, so it is set afresh on
        // each pass.
        uint16_t size = 200;
        uint8_t* buf = readParams(&size, factory);
        ASSERT_NE(nullptr, buf);
        EXPECT_EQ(200, size);
        EXPECT_EQ(pattern(200, factory ? 2 : 1), bytes_of(buf, 200));
        std::free(buf);
    }
    uint16_t size = 8;
    uint8_t* hdr = readHeader(&size, true);
    ASSERT_NE(nullptr, hdr);
    EXPECT_EQ(pattern(8, 2), bytes_of(hdr, size));
    std::free(hdr);
}

TEST(CalibEeprom, ShortReadReportsTheCount) {
    boardsim::make_board();
    // Cuts the file 50 bytes into the factory zone, so a request for 124 still returns a buffer
    // but lowers the size to 50.
    ASSERT_EQ(0, ::truncate(boardsim::kEeprom, 0x1C00 + 50));
    uint16_t size = 124;
    uint8_t* buf = readFromFactoryEpprom(&size);
    ASSERT_NE(nullptr, buf);
    EXPECT_EQ(50, size);
    std::free(buf);
}

TEST(CalibEeprom, MissingFileFailsWithMessage) {
    boardsim::make_board({.eeprom = false});
    uint16_t size = 8;
    Stderr err;
    EXPECT_EQ(nullptr, readHeader(&size, false));
    EXPECT_EQ(nullptr, readParams(&size, true));
    const uint8_t data[4] = {1, 2, 3, 4};
    EXPECT_EQ(-1, writeParams(data, 4, false));
    // These two report failure as 65535, which is -1 in sixteen unsigned bits, while writeParams
    // returns -1 itself.
    EXPECT_EQ(65535, writeToEpprom(data, 4));
    EXPECT_EQ(65535, writeToFactoryEpprom(data, 4));
    // One line for each of the five calls above.
    EXPECT_EQ(Lines(5, "E Error opening eeprom file."), err.take());
    struct stat st;
    EXPECT_NE(0, ::stat(boardsim::kEeprom, &st)) << "a write must not create the EEPROM file";
}

// Writing one zone leaves the other zone, the model key block and the size of the
// EEPROM as they were.
TEST(CalibEeprom, WritingAZoneKeepsTheRestOfTheEeprom) {
    boardsim::make_board({.user_zone = pattern(200, 1), .factory_zone = pattern(200, 2)});
    const std::vector<uint8_t> before = boardsim::eeprom_read(0, boardsim::kEepromSize);
    const std::vector<uint8_t> user = pattern(124, 9);
    const std::vector<uint8_t> factory = pattern(104, 5);
    // Both writes are shorter than the 200 bytes already in their zone, so the old tail, such as
    // user bytes 124 to 199, must survive.
    EXPECT_EQ(124, writeToEpprom(user.data(), 124));
    EXPECT_EQ(104, writeToFactoryEpprom(factory.data(), 104));
    struct stat st;
    ASSERT_EQ(0, ::stat(boardsim::kEeprom, &st));
    EXPECT_EQ(off_t(boardsim::kEepromSize), st.st_size);
    std::vector<uint8_t> want = before;
    std::copy(user.begin(), user.end(), want.begin());
    std::copy(factory.begin(), factory.end(), want.begin() + boardsim::kFactoryZone);
    EXPECT_EQ(want, boardsim::eeprom_read(0, boardsim::kEepromSize));
}

}  // namespace
