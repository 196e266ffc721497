// Model detection from the EEPROM key block, its failures and its once-per-process life.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hp_cmn.h"
#include "hp_models.h"
#include "board.h"
#include "query_check.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Key block bytes from strings, each followed by its NUL, then the closing empty string.
std::vector<uint8_t> block(const std::vector<std::string>& strings, bool closed = true) {
    // A string given with no characters adds a lone NUL, which reads as the end of the block, so a
    // case can place an early end in the middle of its list.
    std::vector<uint8_t> b;
    for (const std::string& s : strings) {
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
    }
    // With `closed` false the bytes stop right after the last string's NUL, which leaves the file
    // length alone to end the walk.
    if (closed) b.push_back(0);
    return b;
}

// Adds no NUL at all, unlike block(), so the result is one unterminated string.
std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Rows that expect a failure fill the model, id and MAC with 0 and "", which are not compared: the
// test body returns once status and message are checked.
struct KeyBlockCase {
    const char* what;
    std::vector<uint8_t> key_block;
    int status;               // of tn_HPGetModel
    int model;                // when detected
    const char* eeprom_id;    // when detected
    const char* eth_mac;      // when detected
    const char* message;      // on standard error
};

// Test output then names a failing case by its description.
std::ostream& operator<<(std::ostream& os, const KeyBlockCase& c) { return os << c.what; }

// These two lengths straddle the limit on a value: 253 characters are read and 254 make the entry
// be skipped. They must stay above kKeyBlocks, because objects in one source file are initialised
// in the order they are defined and the table copies from them.
const std::string k253(253, 'q');
const std::string k254(254, 'q');
// The table keeps only the c_str() pointer of this string, so it has to be a lasting object and
// not a temporary.
const std::string kUnknown253 = "[Fatal error] Unknown model \"" + k253 + "\"";

// Status 0 means detected, 4 that no usable hw_rev was found, 5 that one was found but names no
// model. A skipped entry does not undo an earlier one: "hw_rev=lumo_m03" followed by "hw_rev="
// still gives model 3. The id is matched without regard to case and reported as stored, so
// LUMO_M05 selects model 5 and reads back in capitals, while the message for an unknown id shows
// it in lower case.
const KeyBlockCase kKeyBlocks[] = {
    {"capital id, then a MAC", block({"hw_rev=LUMO_M05", "ethaddr=00:26:32:F0:AB:CD"}), 0, 5, "LUMO_M05",
     "00:26:32:F0:AB:CD", ""},
    {"MAC before the id", block({"ethaddr=aa:bb", "hw_rev=lumo_m12"}), 0, 12, "lumo_m12", "aa:bb", ""},
    {"second id of M01", block({"hw_rev=lumo_m01b"}), 0, 1, "lumo_m01b", "", ""},
    {"mixed-case second id of M01", block({"hw_rev=Lumo_M01B"}), 0, 1, "Lumo_M01B", "", ""},
    {"other keys ignored", block({"serial=1234", "hw_rev_x=lumo_m02", "hw_rev=lumo_m07", "xethaddr=11"}), 0, 7,
     "lumo_m07", "", ""},
    {"later hw_rev decides", block({"hw_rev=lumo_m03", "hw_rev=lumo_m04"}), 0, 4, "lumo_m04", "", ""},
    {"later ethaddr decides", block({"ethaddr=11", "hw_rev=lumo_m03", "ethaddr=22"}), 0, 3, "lumo_m03", "22", ""},
    {"empty value skipped", block({"hw_rev=lumo_m03", "hw_rev="}), 0, 3, "lumo_m03", "", ""},
    {"key without = skipped", block({"hw_rev=lumo_m03", "hw_rev"}), 0, 3, "lumo_m03", "", ""},
    {"254-char value skipped", block({"hw_rev=lumo_m03", "hw_rev=" + k254}), 0, 3, "lumo_m03", "", ""},
    {"value holding =", block({"ethaddr=a=b", "hw_rev=lumo_m03"}), 0, 3, "lumo_m03", "a=b", ""},
    {"18-char MAC kept", block({"hw_rev=lumo_m03", "ethaddr=" + std::string(18, 'm')}), 0, 3, "lumo_m03",
     "mmmmmmmmmmmmmmmmmm", ""},
    {"19-char MAC skipped", block({"hw_rev=lumo_m03", "ethaddr=" + std::string(19, 'm')}), 0, 3, "lumo_m03", "",
     ""},
    {"block ends at the empty string", block({"hw_rev=lumo_m03", "", "hw_rev=lumo_m04"}), 0, 3, "lumo_m03", "", ""},
    // A string that reaches the end of the bytes read without its NUL is dropped.
    {"unterminated last string dropped", bytes("hw_rev=lumo_m05"), 4, 0, "", "", ""},

    {"first string empty", block({"", "hw_rev=lumo_m05"}), 4, 0, "", "", ""},
    {"no hw_rev", block({"ethaddr=00:11"}), 4, 0, "", "", ""},
    {"254-char value only", block({"hw_rev=" + k254}), 4, 0, "", "", ""},
    {"empty value only", block({"hw_rev="}), 4, 0, "", "", ""},
    {"key without = only", block({"hw_rev"}), 4, 0, "", "", ""},
    {"erased block", {}, 4, 0, "", "", ""},
    {"253-char value is read", block({"hw_rev=" + k253}), 5, 0, "", "", kUnknown253.c_str()},
    {"unknown id lower-cased in message", block({"hw_rev=LUMO_M30"}), 5, 0, "", "",
     "[Fatal error] Unknown model \"lumo_m30\""},
};

class KeyBlock : public ::testing::TestWithParam<KeyBlockCase> {};

// Each case needs its own child process, since one successful detection would settle the answer
// for the cases after it. The model starts as LUMO_M29, which no row expects, so a query that
// reports success without writing is noticed.
TEST_P(KeyBlock, SelectsTheModelItNames) {
    const KeyBlockCase& c = GetParam();
    boardsim::BoardConfig cfg;
    cfg.key_block = c.key_block;
    boardsim::make_board(cfg);
    EXPECT_IN_CHILD({
        tn_HPeModels_t model = LUMO_M29;
        CaptureStderr();
        EXPECT_EQ(c.status, tn_HPGetModel(&model));
        EXPECT_EQ(c.message, GetCapturedStderr());
        if (c.status != TN_HP_SUCCESS) return;
        EXPECT_EQ(c.model, model);
        const char* text = nullptr;
        ASSERT_EQ(TN_HP_SUCCESS, tn_HPGetModelEEPROM(&text));
        EXPECT_STREQ(c.eeprom_id, text);
        ASSERT_EQ(TN_HP_SUCCESS, tn_HPGetModelETH_MAC_Address(&text));
        EXPECT_STREQ(c.eth_mac, text);
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyBlock, ::testing::ValuesIn(kKeyBlocks));

// The read stops at the end of the file: a last string cut there is dropped, and the
// walk never looks past the bytes read.
TEST(KeyBlockEnd, StringCutByEndOfFileIsDropped) {
    boardsim::BoardConfig cfg;
    // Each string is 15 characters and a NUL, so the block is 32 bytes long and has no closing
    // empty string.
    const std::vector<uint8_t> kb = block({"hw_rev=lumo_m03", "hw_rev=lumo_m05"}, false);
    cfg.key_block = kb;
    boardsim::make_board(cfg);
    // At 31 bytes the second string has lost its NUL and the first one decides, giving M03; at 32
    // bytes it is whole and, being the later hw_rev, gives M05.
    for (size_t cut : {kb.size() - 1, kb.size()}) {
        // The board is made once, so the second pass lengthens the file from 31 to 32 bytes.
        // truncate() fills the new byte with zero, which is exactly the NUL the first pass cut
        // off; running the longer cut first would work as well.
        ASSERT_EQ(0, ::truncate(boardsim::kEeprom, static_cast<off_t>(boardsim::kKeyBlockOffset + cut)));
        const int expected = cut == kb.size() ? LUMO_M05 : LUMO_M03;
        EXPECT_IN_CHILD({
            tn_HPeModels_t model = LUMO_M29;
            EXPECT_EQ(TN_HP_SUCCESS, tn_HPGetModel(&model));
            EXPECT_EQ(expected, model) << "file cut " << cut << " bytes into the block";
        });
    }
}

TEST(KeyBlockEnd, FileEndingBeforeTheBlockHasNoModel) {
    boardsim::make_board();
    // The file exists and opens but holds no byte of the key block, so the expected result is a
    // missing key and not an EEPROM error.
    ASSERT_EQ(0, ::truncate(boardsim::kEeprom, boardsim::kKeyBlockOffset));
    EXPECT_IN_CHILD({
        tn_HPeModels_t model = LUMO_M29;
        EXPECT_EQ(TN_HP_ERR_NO_MODEL_KEY, tn_HPGetModel(&model));
    });
}

// Failed detection: every query, first form and twin, with the status and message the
// failure gives; the twins answer from LUMO_M00.
struct FailureCase {
    const char* what;
    boardsim::BoardConfig cfg;
    profiles_test::Outcome outcome;
};

std::ostream& operator<<(std::ostream& os, const FailureCase& c) { return os << c.what; }

// Takes the bytes by value and moves them in, so callers can pass the result of block() directly;
// the other settings keep their defaults.
boardsim::BoardConfig withKeyBlock(std::vector<uint8_t> kb) {
    boardsim::BoardConfig cfg;
    cfg.key_block = std::move(kb);
    return cfg;
}

boardsim::BoardConfig withoutEeprom() {
    boardsim::BoardConfig cfg;
    cfg.eeprom = false;
    return cfg;
}

// The last two members of each outcome, id and MAC, stay empty because nothing is read back after
// a failure. The third row also holds an ethaddr, which must not turn an unknown id into a
// success.
const FailureCase kFailures[] = {
    {"no EEPROM file", withoutEeprom(), {TN_HP_ERR_EEPROM, "[hp_cmn_Init] Error open eeprom: 2\n", "", ""}},
    {"no hw_rev", withKeyBlock(block({"ethaddr=00:11"})), {TN_HP_ERR_NO_MODEL_KEY, "", "", ""}},
    {"unknown id", withKeyBlock(block({"hw_rev=Lumo_X1", "ethaddr=00:11"})),
     {TN_HP_ERR_UNKNOWN_MODEL, "[Fatal error] Unknown model \"lumo_x1\"", "", ""}},
};

class DetectionFailure : public ::testing::TestWithParam<FailureCase> {};

// LUMO_M00 is passed as the model because the twins are compared with its row of the expected
// tables, while the first forms must fail and write nothing. The null loaded profile shows that
// M00 only lends its values and is not selected.
TEST_P(DetectionFailure, EveryQueryReportsItAndTwinsAnswerFromM00) {
    boardsim::make_board(GetParam().cfg);
    EXPECT_IN_CHILD({
        profiles_test::checkAllQueries(LUMO_M00, GetParam().outcome);
        EXPECT_EQ(nullptr, hp_cmn_GetLoadedProfile());
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, DetectionFailure, ::testing::ValuesIn(kFailures));

// A failed detection is retried on the next query; a successful one is final, and the
// twins never select LUMO_M00 on their own.
TEST(DetectionLife, RetriedUntilItSucceedsThenFixed) {
    // The whole sequence shares one child, because what is tested is the state carried from one
    // query to the next while the board files change underneath. 256 and 2 are the memory size and
    // fast ADC count of LUMO_M00, given while detection fails. 1024 belongs to LUMO_M11 and shows
    // that a twin can complete detection. The later switch to an M03 board with another MAC must
    // change neither model, id nor MAC.
    EXPECT_IN_CHILD({
        tn_HPeModels_t model = LUMO_M29;
        boardsim::make_board(withoutEeprom());
        CaptureStderr();
        EXPECT_EQ(TN_HP_ERR_EEPROM, tn_HPGetModel(&model));
        EXPECT_EQ(256u, tn_HPGetDDRSizeOrDefault());
        GetCapturedStderr();

        boardsim::make_board(withKeyBlock(block({"hw_rev=lumo_m99"})));
        CaptureStderr();
        EXPECT_EQ(TN_HP_ERR_UNKNOWN_MODEL, tn_HPGetModel(&model));
        EXPECT_EQ(2, tn_HPGetFastADCChannelsCountOrDefault());
        GetCapturedStderr();
        EXPECT_EQ(nullptr, hp_cmn_GetLoadedProfile());

        boardsim::BoardConfig m11;
        m11.model = LUMO_M11;
        boardsim::make_board(m11);
        EXPECT_EQ(1024u, tn_HPGetDDRSizeOrDefault());  // a twin that detects
        ASSERT_EQ(TN_HP_SUCCESS, tn_HPGetModel(&model));
        EXPECT_EQ(LUMO_M11, model);

        boardsim::BoardConfig m03;
        m03.model = LUMO_M03;
        m03.ethaddr = "ff:ff";
        boardsim::make_board(m03);
        ASSERT_EQ(TN_HP_SUCCESS, tn_HPGetModel(&model));
        EXPECT_EQ(LUMO_M11, model);
        const char* text = nullptr;
        ASSERT_EQ(TN_HP_SUCCESS, tn_HPGetModelEEPROM(&text));
        EXPECT_STREQ("lumo_m11", text);
        ASSERT_EQ(TN_HP_SUCCESS, tn_HPGetModelETH_MAC_Address(&text));
        EXPECT_STREQ("00:26:32:f0:12:34", text);
    });
}

// Detection writes the id and MAC into the record it selects, and into no other.
TEST(DetectionLife, FillsOnlyTheSelectedRecord) {
    boardsim::BoardConfig cfg;
    cfg.model = LUMO_M07;
    boardsim::make_board(cfg);
    EXPECT_IN_CHILD({
        const tn_HPProfile_t* p = getProfileDefualt();
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(p, hp_cmn_GetLoadedProfile());
        EXPECT_EQ(LUMO_M07, p->model);
        EXPECT_STREQ("lumo_m07", p->eeprom_id);
        EXPECT_STREQ("00:26:32:f0:12:34", p->eth_mac);
        int status = -1;
        EXPECT_EQ(p, getProfile(&status));
        EXPECT_EQ(TN_HP_SUCCESS, status);
        for (int k = 0; k < kHpModelCount; ++k) {
            // Profiles are fetched by model value, and the next check makes sure that record k
            // really describes model k.
            const tn_HPProfile_t* other = hp_cmn_getProfile(k);
            ASSERT_NE(nullptr, other);
            EXPECT_EQ(k, other->model);
            // The selected record holds the id and MAC checked above, so the test for empty texts
            // has to pass over it.
            if (k == LUMO_M07) continue;
            EXPECT_STREQ("", other->eeprom_id) << k;
            EXPECT_STREQ("", other->eth_mac) << k;
        }
    });
}

// Valid models run from 0 to 29, so 30 is the first value too high and -1 the first too low. The
// name starts as "untouched" to prove that the failure path overwrites it with an empty string.
// The model is an argument here, so no board or child process is needed.
TEST(FpgaVersion, OutOfRangeModelValues) {
    for (int model : {30, 31, 1000, -1, -30, INT32_MIN}) {
        const char* name = "untouched";
        EXPECT_EQ(TN_HP_ERR_UNKNOWN_MODEL, hp_cmn_GetFPGAVersion(model, &name)) << model;
        EXPECT_STREQ("", name) << model;
    }
    const char* name = nullptr;
    EXPECT_EQ(TN_HP_SUCCESS, hp_cmn_GetFPGAVersion(LUMO_M12, &name));
    EXPECT_STREQ("fpga_e", name);
}

// The characters @ and [ lie just outside A to Z, and ` and { just outside a to z. Conversion by
// setting one bit without a range check would turn @ into ` and [ into {. The two bytes above 127
// form one UTF-8 capital letter and must stay as they are.
TEST(LowerCase, OnlyAsciiLettersChange) {
    // An array and not a pointer to a literal, because the conversion edits the text in place.
    char text[] = "AZaz09_-@[`{\xC3\x84 LUMO_M01B";
    convertToLowerCase(text);
    EXPECT_STREQ("azaz09_-@[`{\xC3\x84 lumo_m01b", text);
}

}  // namespace
