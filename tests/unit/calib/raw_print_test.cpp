// Raw zone reads, conversion of raw bytes, conversion to the per-model form and the
// printed form of a record.
#include <cstdlib>
#include <cstring>

#include "acqlev/acqlev_board.h"
#include "calib_lifecycle.h"
#include "calib_raw.h"
#include "calib_test_util.h"

namespace {

using namespace calibtest;

// ---- raw read ------------------------------------------------------------------

struct RawReadCase {
    const char* name;
    // Bytes for the zone under test; with an empty vector the id reads back as 255.
    std::vector<uint8_t> zone;
    bool factory;
    int status;
    uint16_t size;   // size reported
    size_t compare;  // leading bytes of the zone that come back
    Lines log;
};

TEST(CalibRawRead, SizeFollowsTheRecordId) {
    const img::Record uni = img::default_universal_record(0);
    const std::vector<uint8_t> uni28 = img::universal_image(6, 0, img::universal_items(0, uni));
    std::vector<uint8_t> v1_long = img::v1_image(distinct_record(0, false));
    // A V1 record is 124 bytes long, so the filler up to 300 must not come back: the length is
    // taken from the record id, not from what the zone holds.
    v1_long.resize(300, 0x5A);
    // The 176 bytes of the universal row are an eight-byte header and 168 bytes of items. In the
    // last row the header claims 600 items while the list has one, so the count is judged from the
    // header alone.
    const RawReadCase cases[] = {
        {"V2", img::v2_image(distinct_record(8, false)), false, 0, 200, 200, {}},
        {"V1 factory", v1_long, true, 0, 124, 124, {}},
        {"V3", img::v3_image(distinct_record(12, false)), false, 0, 104, 104, {}},
        {"V4 id", img::v4_image(distinct_record(3, false)), true, 0, 124, 124, {}},
        {"universal", uni28, false, 0, 176, 176, {}},
        {"unknown id", std::vector<uint8_t>{9, 0, 0, 0, 0, 0, 0, 0}, false, 4, 77, 0, {"E Unknown pack ID: 9."}},
        {"erased", {}, false, 4, 77, 0, {"E Unknown pack ID: 255."}},
        {"too many items", img::universal_image(5, 0, {{1, 2}}, 600), true, 4, 77, 0,
         {"E More elements for universal calibration than allowed 600 max 512."}},
    };
    for (const RawReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The other zone holds something else, so a read of the wrong zone shows.
        std::vector<uint8_t> other(300, 0x33);
        boardsim::make_board({.user_zone = c.factory ? other : c.zone, .factory_zone = c.factory ? c.zone : other});
        // This pointer is never dereferenced. It tells an output left alone from one set to null:
        // a header that is read but refused leaves both data and size as the caller had them.
        uint8_t* data = reinterpret_cast<uint8_t*>(0x1);
        uint16_t size = 77;
        Stderr err;
        EXPECT_EQ(c.status, tn_CalibGetEEPROM(&data, &size, c.factory));
        EXPECT_EQ(c.log, err.take());
        EXPECT_EQ(c.size, size);
        if (c.status == 0) {
            ASSERT_NE(nullptr, data);
            EXPECT_TRUE(same_bytes(std::vector<uint8_t>(c.zone.begin(), c.zone.begin() + c.compare), bytes_of(data, size)));
            // On success the buffer belongs to the caller, who releases it with free; after a
            // refusal there is nothing to release.
            std::free(data);
        } else {
            EXPECT_EQ(reinterpret_cast<uint8_t*>(0x1), data);
        }
    }
}

TEST(CalibRawRead, UnreadableHeader) {
    // With no EEPROM to open, the read fails before there is an id to judge. Unlike a refused id,
    // this failure sets the pointer to null and the size to 0, so a caller cannot count on its
    // earlier values surviving an error.
    boardsim::make_board({.eeprom = false});
    uint8_t* data = reinterpret_cast<uint8_t*>(0x1);
    uint16_t size = 77;
    Stderr err;
    EXPECT_EQ(TN_CALIB_ERR_NOT_LOADED, tn_CalibGetEEPROM(&data, &size, false));
    EXPECT_EQ((Lines{"E Error opening eeprom file.", "E Can't read calibration header."}), err.take());
    EXPECT_EQ(nullptr, data);
    EXPECT_EQ(0, size);
}

// ---- raw conversion ------------------------------------------------------------

struct RawConvertCase {
    const char* name;
    int model;  // layout of the bytes
    size_t extra;  // bytes appended (positive) ...
    size_t cut;    // ... or removed
    int status;
    Lines log;
};

TEST(CalibRawConvert, PerModelFormsFollowTheRecordId) {
    // The data must at least reach the fixed length of its record form. Surplus bytes are
    // accepted, as with V1 plus 6 and V3 plus 40, while one missing byte is enough for a refusal,
    // as with V2 at 199. No board is set up, because the record id alone selects a per-model
    // layout.
    const RawConvertCase cases[] = {
        {"V1 exact", 0, 0, 0, 0, {}},
        {"V1 longer", 0, 6, 0, 0, {}},
        {"V1 short", 0, 0, 24, 4, {"E Invalid data size: 100 required 124."}},
        {"V4", 3, 0, 0, 0, {}},
        {"V2", 8, 0, 0, 0, {}},
        {"V2 short", 8, 0, 1, 4, {"E Invalid data size: 199 required 200."}},
        {"V3", 12, 40, 0, 0, {}},
    };
    for (const RawConvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        const img::Record r = distinct_record(c.model, false);
        std::vector<uint8_t> bytes = img::per_model_image(c.model, r);
        bytes.resize(bytes.size() + c.extra - c.cut, 0xEE);
        tn_calib_params_t out{};
        // 99 is a mark that a refused conversion must leave in place; 0 would not do, as a cleared
        // record holds it too.
        out.wpCheck = 99;
        Stderr err;
        EXPECT_EQ(c.status, tn_CalibConvertEEPROM(bytes.data(), uint16_t(bytes.size()), &out));
        EXPECT_EQ(c.log, err.take());
        if (c.status == 0) {
            expect_record_eq(expected(c.model, as_read(c.model, r), form_scales(c.model), false, true), out);
        } else {
            EXPECT_EQ(99, out.wpCheck);
        }
    }
}

TEST(CalibRawConvert, NoAdjustmentAndGainsCheckedOnly) {
    img::Record r = img::default_record(0);
    // 42949672 on the 20 V scale of 858993459 is a gain of 0.05, outside the window.
    // adjustingBaseScale would turn such a value into 858993408; here it is kept. The bad gain is
    // only logged and the status is still success, so a caller cannot learn of it from the return
    // value.
    r.adc_1_1[1].calib = img::kScale1V;  // a 1 V value in a 20 V entry stays as stored
    std::vector<uint8_t> bytes = img::v1_image(r);
    tn_calib_params_t out{};
    Stderr err;
    EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibConvertEEPROM(bytes.data(), uint16_t(bytes.size()), &out));
    EXPECT_EQ((Lines{"E Invalid gain fast_adc_1_1[1] = 0.050000"}), err.take());
    EXPECT_EQ(img::kScale1V, out.fast_adc_1_1[1].calibValue);
}

TEST(CalibRawConvert, UnknownIdsAndTooLittleData) {
    tn_calib_params_t out{};
    out.wpCheck = 99;
    std::vector<uint8_t> bytes(200, 0);
    Stderr err;
    bytes[0] = 9;
    EXPECT_EQ(TN_CALIB_ERR_UNKNOWN_ID, tn_CalibConvertEEPROM(bytes.data(), 200, &out));
    bytes[0] = 0;
    EXPECT_EQ(TN_CALIB_ERR_UNKNOWN_ID, tn_CalibConvertEEPROM(bytes.data(), 200, &out));
    // The length is judged before the id: with the unknown id 0 still in place, a length of 0
    // gives the data error. A null pointer is reported as length 0 although 200 was passed, and
    // three bytes are refused although they already contain the id 6.
    EXPECT_EQ(TN_CALIB_ERR_DATA, tn_CalibConvertEEPROM(bytes.data(), 0, &out));
    EXPECT_EQ(TN_CALIB_ERR_DATA, tn_CalibConvertEEPROM(nullptr, 200, &out));
    bytes[0] = 6;
    EXPECT_EQ(TN_CALIB_ERR_DATA, tn_CalibConvertEEPROM(bytes.data(), 3, &out));
    EXPECT_EQ((Lines{"E Unknown calibration: 9.", "E Unknown calibration: 0.", "E Invalid data size: 0 required 8.",
                     "E Invalid data size: 0 required 8.", "E Invalid data size: 3 required 8."}),
              err.take());
    EXPECT_EQ(99, out.wpCheck);
}

// Universal bytes are read for the board's model, detected for the call.
TEST(CalibRawConvert, UniversalForTheDetectedModel) {
    // g_model_loaded has to be false after the conversion, so nothing may load the model earlier
    // in the same process. The 248 bytes are an eight-byte header and 240 bytes of items, and 247
    // fails by one. For the header with 513 items the length is given as 60000, so that the limit
    // of 512 is the reason for the refusal and not a short length.
    EXPECT_IN_CHILD({
        board(14, {});
        const img::Record r = distinct_record(14, true);
        std::vector<uint8_t> bytes = img::universal_image(6, r.wp, img::universal_items(14, r));
        ASSERT_EQ(248u, bytes.size());
        tn_calib_params_t out{};
        Stderr err;
        EXPECT_EQ(TN_CALIB_SUCCESS, tn_CalibConvertEEPROM(bytes.data(), 248, &out));
        EXPECT_EQ(Lines{}, err.take());
        expect_record_eq(expected(14, r, kUniversalScales, true, true), out);
        EXPECT_FALSE(g_model_loaded);  // the conversion records nothing

        tn_calib_params_t untouched{};
        untouched.wpCheck = 99;
        EXPECT_EQ(TN_CALIB_ERR_DATA, tn_CalibConvertEEPROM(bytes.data(), 247, &untouched));
        const std::vector<uint8_t> many = img::universal_image(6, 0, img::universal_items(14, r), 513);
        EXPECT_EQ(TN_CALIB_ERR_DATA, tn_CalibConvertEEPROM(const_cast<uint8_t*>(many.data()), 60000, &untouched));
        EXPECT_EQ((Lines{"E Invalid data size: 247 required 248.",
                         "E More elements for universal calibration than allowed 513 max 512."}),
                  err.take());
        EXPECT_EQ(99, untouched.wpCheck);
    });
    // Here the model cannot be determined, and universal bytes cannot be converted without it. The
    // caller gets the data error; the detection's own code, 4, appears only in the message.
    EXPECT_IN_CHILD({
        boardsim::make_board({.model = 0, .key_block = std::vector<uint8_t>{0}});
        std::vector<uint8_t> bytes = img::universal_image(5, 0, {});
        tn_calib_params_t out{};
        Stderr err;
        EXPECT_EQ(TN_CALIB_ERR_DATA, tn_CalibConvertEEPROM(bytes.data(), uint16_t(bytes.size()), &out));
        EXPECT_EQ((Lines{"E Can't load TN model version. Err: 4"}), err.take());
    });
}

// An entry early in the record with a gain outside the window (1.6, which no other
// full scale explains either): every entry still gets the gain its own bytes give and
// the conversion succeeds, so the record serves the trigger level of every input. The
// same bytes in the factory zone are still refused whole by the copy.
struct SpoiltCase {
    const char* name;
    int model;
    bool universal;
};

TEST(CalibRawConvert, AGainOutsideTheWindowLeavesEveryOtherGain) {
    const SpoiltCase cases[] = {
        {"V1", 0, false}, {"V2", 8, false}, {"V3", 11, false}, {"V4", 3, false}, {"universal", 8, true},
    };
    for (const SpoiltCase& c : cases) {
        // The run with good gains is the control: the same steps and comparisons, with no message
        // expected. If it fails as well, the bad gain is not the cause.
        for (const bool spoilt : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (spoilt ? " spoilt" : " in the window"));
            const Scales scales = c.universal ? kUniversalScales : form_scales(c.model);
            img::Record r = distinct_record(c.model, c.universal);
            // The value is truncated; on the per-model 20 V scale it is 1374389534, still within
            // 32 bits. It sits in the first 1:1 entry, where recalculateGain without a fallback
            // would stop and leave the later gains uncomputed.
            if (spoilt) r.adc_1_1[0].calib = uint32_t(1.6 * scale_of(scales.adc_1_1, c.universal));
            std::vector<uint8_t> bytes = c.universal ? img::universal_image(6, r.wp, img::universal_items(c.model, r))
                                                     : img::per_model_image(c.model, r);
            // The inner scope ends the stderr capture before the record is installed, so only the
            // conversion's messages are compared. The spoilt entry keeps its gain of 1.6, neither
            // capped nor replaced, and tn_CalibrationSetParams accepts the record with it.
            EXPECT_IN_CHILD({
                acqlev::map_acq(c.model);
                tn_calib_params_t out{};
                {
                    Stderr err;
                    ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibConvertEEPROM(bytes.data(), uint16_t(bytes.size()), &out));
                    EXPECT_EQ(spoilt ? Lines{"E Invalid gain fast_adc_1_1[0] = 1.600000"} : Lines{}, err.take());
                }
                expect_record_eq(expected(c.model, c.universal ? r : as_read(c.model, r), scales, c.universal, true),
                                 out);

                ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibrationSetParams(out));
                float fs = 0;
                uint8_t bits = 0;
                ASSERT_EQ(0, tn_HPGetHWADCFullScale(&fs));
                ASSERT_EQ(0, tn_HPGetFastADCBits(&bits));
                const tn_channel_trigger_t trigger[] = {TN_TRIG_CH_1, TN_TRIG_CH_2, TN_TRIG_CH_3, TN_TRIG_CH_4};
                for (int ch = 0; ch < out.fast_adc_count_1_1; ++ch) {
                    SCOPED_TRACE(ch);
                    float range = 0;
                    // The level is passed in volts, so it is multiplied by the range factor of the
                    // channel's current gain setting. It then stays at a tenth of the full scale
                    // on any range, and the expected code can use 0.1 directly.
                    ASSERT_EQ(TN_SUCCESS, tn_AcqGetGainV(static_cast<tn_channel_t>(ch), &range));
                    ASSERT_EQ(TN_SUCCESS, tn_AcqSetTriggerLevel(trigger[ch], 0.1f * fs * range));
                    // A tenth of the full scale, through the entry's own gain and offset.
                    const channel_calib_t& e = out.fast_adc_1_1[ch];
                    EXPECT_EQ(acqlev::code(0.1, bits, e.gainCalc, e.offset), acqlev::thr(ch));
                }
            });
            if (!spoilt) continue;
            // The spoilt bytes now sit in the factory zone and a default image in the user zone.
            // No byte of the EEPROM may differ after the refusal. Only the last message is
            // compared, as others may come before it.
            EXPECT_IN_CHILD({
                board(c.model, img::default_image(c.model), bytes);
                const std::vector<uint8_t> before = eeprom();
                Stderr err;
                EXPECT_EQ(TN_CALIB_ERR_WRITE, tn_CalibrationFactoryReset(false, 0));
                const Lines lines = err.take();
                ASSERT_FALSE(lines.empty());
                EXPECT_EQ("E Cannot correctly recalculate calib values on calibration.", lines.back());
                EXPECT_TRUE(same_bytes(before, eeprom()));
            });
        }
    }
}

// ---- conversion to the per-model form ------------------------------------------

TEST(CalibConvertToOld, OnlyUniversalRecords) {
    // A record with id 1 is in a per-model form already, so it is refused, and the message names
    // its id. The comparison of the whole record shows that a refusal changes nothing.
    tn_calib_params_t p = expected(0, img::default_record(0), form_scales(0), false, true);
    const tn_calib_params_t before = p;
    Stderr err;
    EXPECT_EQ(TN_CALIB_ERR_PARAM, tn_CalibConvertToOld(&p));
    EXPECT_EQ((Lines{"E Calibration should only be in the new format: 1."}), err.take());
    expect_record_eq(before, p);
}

TEST(CalibConvertToOld, TwoInputBoardsUseTheirLegacyEncoding) {
    // Here the two input ranges trade places. The 1:1 value carries the 1:20 gain, 858993459 x
    // 0.98 = 841813589.8, and the 1:20 value four times the 1:1 deviation, 42949672 x 1.04 =
    // 44667658.9, both truncated. Offsets are exchanged too, and the output value is divided by
    // its gain. The gain fields keep their input, so value over scale no longer equals them, and
    // recalculateGain on the result would give other gains. Gains of 1 hide all this, which is why
    // the second record uses others.
    EXPECT_IN_CHILD({
        board(0, img::default_image(0));
        tn_calib_params_t p = tn_GetDefaultUniCalibrationSettings();
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibConvertToOld(&p));
        EXPECT_EQ(1, p.dataStructureId);
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(20.0f, p.fast_adc_1_1[c].baseScale);
            EXPECT_EQ(858993459u, p.fast_adc_1_1[c].calibValue);
            EXPECT_EQ(1.0f, p.fast_adc_1_20[c].baseScale);
            EXPECT_EQ(42949672u, p.fast_adc_1_20[c].calibValue);
            EXPECT_EQ(42949672u, p.fast_dac_x1[c].calibValue);
            EXPECT_EQ(0, p.fast_adc_1_1[c].offset);
        }

        tn_calib_params_t q = tn_GetDefaultUniCalibrationSettings();
        q.fast_adc_1_1[0].gainCalc = 1.01;
        q.fast_adc_1_20[0].gainCalc = 0.98;
        q.fast_dac_x1[0].gainCalc = 0.8;
        q.fast_adc_1_1[0].offset = 11;
        q.fast_adc_1_20[0].offset = -22;
        q.fast_dac_x1[0].offset = 33;
        ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibConvertToOld(&q));
        EXPECT_EQ(841813589u, q.fast_adc_1_1[0].calibValue);   // S(20) x the 1:20 gain
        EXPECT_EQ(44667658u, q.fast_adc_1_20[0].calibValue);   // S(1) x (1 + 4 x 0.01)
        EXPECT_EQ(53687090u, q.fast_dac_x1[0].calibValue);     // S(1) / the output gain
        EXPECT_EQ(-22, q.fast_adc_1_1[0].offset);
        EXPECT_EQ(11, q.fast_adc_1_20[0].offset);
        EXPECT_EQ(33, q.fast_dac_x1[0].offset);
        EXPECT_EQ(1.01, q.fast_adc_1_1[0].gainCalc);
        EXPECT_EQ(0.98, q.fast_adc_1_20[0].gainCalc);
        EXPECT_EQ(0x82D5u, q.fast_adc_filter_1_1[0].aa);
    });
}

// The other families: every used entry on the full scale of the board's own form,
// so that the record written in that form reads back with the same values.
struct ToOldCase {
    int model;
    uint8_t id;
};

TEST(CalibConvertToOld, OtherFamiliesTakeTheScalesOfTheirForm) {
    // In these families each value is its own gain times the scale, with no exchange of ranges.
    // Outputs are multiplied as well, 1.25 x 42949672 = 53687090, and not divided as on the
    // two-input boards. With id 2 the x1 outputs are on 2 V instead of 1 V.
    for (const ToOldCase& c : {ToOldCase{4, 4}, ToOldCase{9, 3}, ToOldCase{13, 2}}) {
        SCOPED_TRACE(c.model);
        // The result is checked in memory, then written, loaded by a second tn_CalibInit and
        // checked again. The second expectation is built from the stored integers, without the
        // exact gains copied in for the first, and with a wpCheck of 1. The count tests skip
        // arrays that a family does not have. Both 0.75 and 1.25 lie inside the gain window, so no
        // entry is unusable when it is read back.
        EXPECT_IN_CHILD({
            board(c.model, img::default_image(c.model));
            ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
            const tn_calib_params_t uni = tn_GetDefaultUniCalibrationSettings();
            tn_calib_params_t p = uni;
            // Gains whose products with the scales are known: 1.25 and 0.75.
            p.fast_adc_1_1[1].gainCalc = 1.25;
            if (p.fast_adc_count_1_20) p.fast_adc_1_20[1].gainCalc = 0.75;
            if (p.fast_dac_count_x1) p.fast_dac_x1[1].gainCalc = 1.25;
            if (p.fast_dac_count_x5) p.fast_dac_x5[0].gainCalc = 0.75;
            if (p.fast_adc_count_1_1_ac) p.fast_adc_1_1_ac[0].gainCalc = 0.75;
            if (p.fast_adc_count_1_20_ac) p.fast_adc_1_20_ac[1].gainCalc = 1.25;
            const tn_calib_params_t gains = p;
            ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibConvertToOld(&p));
            EXPECT_EQ(c.id, p.dataStructureId);

            img::Record want = img::default_record(c.model);
            want.id = c.id;
            for (int ch = 0; ch < 4; ++ch) {
                const channel_filter_t& a = uni.fast_adc_filter_1_1[ch];
                const channel_filter_t& b = uni.fast_adc_filter_1_20[ch];
                want.filter_1_1[ch] = {a.aa, a.bb, a.pp, a.kk};
                want.filter_1_20[ch] = {b.aa, b.bb, b.pp, b.kk};
            }
            want.adc_1_1[1].calib = 1073741823u;  // 1.25 x S(20)
            if (p.fast_adc_count_1_20) want.adc_1_20[1].calib = 32212254u;  // 0.75 x S(1)
            if (p.fast_dac_count_x1) want.dac_x1[1].calib = c.id == 2 ? 107374181u : 53687090u;  // 1.25 x S(2) or S(1)
            if (p.fast_dac_count_x5) want.dac_x5[0].calib = 64424508u;                         // 0.75 x S(2)
            if (p.fast_adc_count_1_1_ac) want.adc_1_1_ac[0].calib = 644245094u;                // 0.75 x S(20)
            if (p.fast_adc_count_1_20_ac) want.adc_1_20_ac[1].calib = 53687090u;               // 1.25 x S(1)
            tn_calib_params_t w = expected(c.model, want, form_scales(c.model), false, false);
            // Gains, offsets and filters are not changed by the conversion.
            for (int i = 0; i < 4; ++i) {
                // A truncated value gives a slightly lower gain, 1073741823 / 858993459 =
                // 1.2499999991, while the conversion has to keep the 1.25 it was given. The exact
                // gains therefore replace those in the expected record, for the entries in use.
                if (i < w.fast_adc_count_1_1) w.fast_adc_1_1[i].gainCalc = gains.fast_adc_1_1[i].gainCalc;
                if (i < w.fast_adc_count_1_20) w.fast_adc_1_20[i].gainCalc = gains.fast_adc_1_20[i].gainCalc;
                if (i < w.fast_adc_count_1_1_ac) w.fast_adc_1_1_ac[i].gainCalc = gains.fast_adc_1_1_ac[i].gainCalc;
                if (i < w.fast_adc_count_1_20_ac) w.fast_adc_1_20_ac[i].gainCalc = gains.fast_adc_1_20_ac[i].gainCalc;
                if (i < w.fast_dac_count_x1) w.fast_dac_x1[i].gainCalc = gains.fast_dac_x1[i].gainCalc;
                if (i < w.fast_dac_count_x5) w.fast_dac_x5[i].gainCalc = gains.fast_dac_x5[i].gainCalc;
            }
            expect_record_eq(w, p);

            // Written in the board's form as converted, it loads with the same values
            // and full scales.
            ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibrationWriteParamsEx(p, false));
            ASSERT_EQ(TN_CALIB_SUCCESS, tn_CalibInit());
            img::Record stored = want;
            stored.wp = 1;
            expect_record_eq(expected(c.model, as_read(c.model, stored), form_scales(c.model), false, true),
                             tn_GetCalibrationSettings());
        });
    }
}

// ---- printing ------------------------------------------------------------------

const char* const kModel0DefaultText =
    "dataStructureId: 1\n"
    "wpCheck: 0\n"
    "\n"
    "fast_adc_count_1_1: 2\n"
    "\n"
    "\tChannel 1:\n"
    "\t\t* baseScale: 20.000000:\n"
    "\t\t* calibValue: 858993459:\n"
    "\t\t* offset: 0:\n"
    "\t\t* gainCalc: 1.000000:\n"
    "\n"
    "\t\t* AA: 32147 (0x7D93):\n"
    "\t\t* BB: 276423 (0x437C7):\n"
    "\t\t* PP: 9830 (0x2666):\n"
    "\t\t* KK: 14260634 (0xD9999A):\n"
    "\tChannel 2:\n"
    "\t\t* baseScale: 20.000000:\n"
    "\t\t* calibValue: 858993459:\n"
    "\t\t* offset: 0:\n"
    "\t\t* gainCalc: 1.000000:\n"
    "\n"
    "\t\t* AA: 32147 (0x7D93):\n"
    "\t\t* BB: 276423 (0x437C7):\n"
    "\t\t* PP: 9830 (0x2666):\n"
    "\t\t* KK: 14260634 (0xD9999A):\n"
    "fast_adc_count_1_20: 2\n"
    "\n"
    "\tChannel 1:\n"
    "\t\t* baseScale: 1.000000:\n"
    "\t\t* calibValue: 42949672:\n"
    "\t\t* offset: 0:\n"
    "\t\t* gainCalc: 1.000000:\n"
    "\n"
    "\t\t* AA: 16901 (0x4205):\n"
    "\t\t* BB: 193419 (0x2F38B):\n"
    "\t\t* PP: 9830 (0x2666):\n"
    "\t\t* KK: 14260634 (0xD9999A):\n"
    "\tChannel 2:\n"
    "\t\t* baseScale: 1.000000:\n"
    "\t\t* calibValue: 42949672:\n"
    "\t\t* offset: 0:\n"
    "\t\t* gainCalc: 1.000000:\n"
    "\n"
    "\t\t* AA: 16901 (0x4205):\n"
    "\t\t* BB: 193419 (0x2F38B):\n"
    "\t\t* PP: 9830 (0x2666):\n"
    "\t\t* KK: 14260634 (0xD9999A):\n"
    "fast_adc_count_1_1_ac: 0\n"
    "\n"
    "fast_adc_count_1_20_ac: 0\n"
    "\n"
    "fast_dac_count_x1 : 2\n"
    "\n"
    "\tChannel 1 :\n"
    "\t\t* baseScale: 1.000000:\n"
    "\t\t* calibValue: 42949672:\n"
    "\t\t* offset: 0:\n"
    "\t\t* gainCalc: 1.000000:\n"
    "\n"
    "\tChannel 2 :\n"
    "\t\t* baseScale: 1.000000:\n"
    "\t\t* calibValue: 42949672:\n"
    "\t\t* offset: 0:\n"
    "\t\t* gainCalc: 1.000000:\n"
    "\n"
    "fast_dac_count_x5 : 0\n"
    "\n";

TEST(CalibPrint, DefaultRecordOfATwoInputBoard) {
    tn_calib_params_t p = defaults_of(0);
    // The whole text is compared, so its small irregularities count too, such as the colon after
    // each entry's values and the space before the colon in the output sections.
    EXPECT_EQ(kModel0DefaultText, capture_stream([&](FILE* f) { EXPECT_EQ(0, calib_PrintEx(f, &p)); }));
    ::testing::internal::CaptureStdout();
    // EXPECT and not ASSERT while stdout is captured: an early return would leave it redirected
    // for the tests that follow.
    EXPECT_EQ(0, tn_CalibPrint(&p));
    std::fflush(stdout);
    EXPECT_EQ(kModel0DefaultText, ::testing::internal::GetCapturedStdout());
}

// Unsigned values print as signed, filters in decimal and hex, AC and x5 sections in
// their own shapes, and never more entries than an array holds.
TEST(CalibPrint, SignedValuesAndEveryArrayShape) {
    tn_calib_params_t p{};
    p.dataStructureId = 6;
    p.wpCheck = 200;
    p.fast_adc_count_1_1 = 0;
    p.fast_adc_count_1_20 = 1;
    // 0x80000001 as a signed 32-bit number is -2147483647. The filter words below get the same
    // treatment in decimal, where all bits set prints as -1, while their hex form keeps the
    // unsigned pattern.
    p.fast_adc_1_20[0] = {0.5f, 0x80000001u, -12, 1.234567};
    p.fast_adc_filter_1_20[0] = {0xFFFFFFFFu, 0, 1, 0x80000000u};
    // AC entries have no filter lines, so the blank line after the gain ends the entry; in the 1:1
    // and 1:20 sections it comes before the filters.
    p.fast_adc_count_1_1_ac = 1;
    p.fast_adc_1_1_ac[0] = {20.0f, 7, 3, 0.5};
    // The count is printed as stored, 3, but the entries have to stop at Channel 2, since going on
    // would read beyond the array.
    p.fast_dac_count_x5 = 3;  // beyond the two outputs
    p.fast_dac_x5[0] = {2.0f, 1, 2, 1.5};
    p.fast_dac_x5[1] = {2.0f, 3, 4, 0.75};
    const std::string want =
        "dataStructureId: 6\n"
        "wpCheck: 200\n"
        "\n"
        "fast_adc_count_1_1: 0\n"
        "\n"
        "fast_adc_count_1_20: 1\n"
        "\n"
        "\tChannel 1:\n"
        "\t\t* baseScale: 0.500000:\n"
        "\t\t* calibValue: -2147483647:\n"
        "\t\t* offset: -12:\n"
        "\t\t* gainCalc: 1.234567:\n"
        "\n"
        "\t\t* AA: -1 (0xFFFFFFFF):\n"
        "\t\t* BB: 0 (0x0):\n"
        "\t\t* PP: 1 (0x1):\n"
        "\t\t* KK: -2147483648 (0x80000000):\n"
        "fast_adc_count_1_1_ac: 1\n"
        "\n"
        "\tChannel 1:\n"
        "\t\t* baseScale: 20.000000:\n"
        "\t\t* calibValue: 7:\n"
        "\t\t* offset: 3:\n"
        "\t\t* gainCalc: 0.500000:\n"
        "\n"
        "fast_adc_count_1_20_ac: 0\n"
        "\n"
        "fast_dac_count_x1 : 0\n"
        "\n"
        "fast_dac_count_x5 : 3\n"
        "\n"
        "\tChannel 1 :\n"
        "\t\t* baseScale: 2.000000:\n"
        "\t\t* calibValue: 1:\n"
        "\t\t* offset: 2:\n"
        "\t\t* gainCalc: 1.500000:\n"
        "\n"
        "\tChannel 2 :\n"
        "\t\t* baseScale: 2.000000:\n"
        "\t\t* calibValue: 3:\n"
        "\t\t* offset: 4:\n"
        "\t\t* gainCalc: 0.750000:\n"
        "\n";
    EXPECT_EQ(want, capture_stream([&](FILE* f) { calib_PrintEx(f, &p); }));
}

}  // namespace
