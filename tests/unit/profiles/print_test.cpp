// Printed profiles, key table and pivot table, compared whole with the golden texts
// beside this file.
#include <gtest/gtest.h>

#include <string>

#include "board.h"
#include "golden.h"
#include "hp_cmn.h"
#include "hp_keys.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

std::string golden(const std::string& name) { return GOLDEN(name); }

// The block of one model out of the print of all models.
std::string goldenBlock(int model) {
    const std::string all = golden("print_all.golden");
    // The newline at the end keeps model 2 from matching the line of model 21.
    const std::string mark = "\t* Board model (tn_HPeModels_t) " + std::to_string(model) + "\n";
    const size_t at = all.find(mark);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_NE(std::string::npos, at) << model;
    const std::string rule(71, '*');
    // The block runs from the nearest rule of 71 asterisks before the model line to the next one
    // after it, both included.
    const size_t begin = all.rfind(rule, at);
    // The extra 1 takes in the newline that follows the closing rule.
    const size_t end = all.find(rule, at) + rule.size() + 1;
    return all.substr(begin, end - begin);
}

// Changes only the first match. A missing `from` fails the test and leaves the text as it was.
void replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(std::string::npos, at) << from;
    text.replace(at, from.size(), to);
}

// Before any detection, in the order of the listing; no EEPROM is read for it.
TEST(Print, AllModelsWithoutDetection) {
    boardsim::BoardConfig cfg;
    // With no EEPROM file, an attempt at detection would fail and report on standard error, so the
    // empty error output below shows that none was made.
    cfg.eeprom = false;
    boardsim::make_board(cfg);
    EXPECT_IN_CHILD({
        CaptureStderr();
        CaptureStdout();
        EXPECT_EQ(TN_HP_SUCCESS, tn_HPPrintAll());
        EXPECT_EQ(golden("print_all.golden"), GetCapturedStdout());
        EXPECT_EQ("", GetCapturedStderr());
        EXPECT_EQ(nullptr, hp_cmn_GetLoadedProfile());
    });
}

TEST(Print, DetectedBoardShowsIdAsReadAndMac) {
    boardsim::BoardConfig cfg;
    // Capitals in both values show that they are printed as stored, although the id is matched
    // without regard to case.
    cfg.key_block = boardsim::key_block("LUMO_M21", "00:26:32:F0:AB:CD");
    boardsim::make_board(cfg);
    std::string expected = goldenBlock(LUMO_M21);
    // The id line and the MAC line end in the same text. The first call fills the id line, which
    // then no longer matches, so the second call reaches the MAC line; swapping the calls would
    // swap the values.
    replace(expected, "from eeprom: \n", "from eeprom: LUMO_M21\n");
    replace(expected, "from eeprom: \n", "from eeprom: 00:26:32:F0:AB:CD\n");
    EXPECT_IN_CHILD({
        CaptureStdout();
        EXPECT_EQ(TN_HP_SUCCESS, tn_HPPrint());
        EXPECT_EQ(expected, GetCapturedStdout());
    });
}

TEST(Print, DetectionFailurePrintsNothing) {
    struct Case {
        boardsim::BoardConfig cfg;
        int status;
    };
    boardsim::BoardConfig no_eeprom;
    no_eeprom.eeprom = false;
    boardsim::BoardConfig unknown;
    unknown.hw_rev = "lumo_m30";
    // The message must go to standard error alone, leaving standard output empty for a caller that
    // reads the profile from there.
    for (const Case& c : {Case{no_eeprom, TN_HP_ERR_EEPROM}, Case{unknown, TN_HP_ERR_UNKNOWN_MODEL}}) {
        boardsim::make_board(c.cfg);
        EXPECT_IN_CHILD({
            CaptureStderr();
            CaptureStdout();
            EXPECT_EQ(c.status, tn_HPPrint());
            EXPECT_EQ("", GetCapturedStdout());
            EXPECT_NE("", GetCapturedStderr());
        });
    }
}

// The record is passed in directly, so neither a board nor a child process is needed.
TEST(Print, NoRecord) {
    CaptureStdout();
    EXPECT_EQ(TN_HP_ERR_NO_PROFILE, hp_cmn_Print(nullptr));
    EXPECT_EQ("", GetCapturedStdout());
}

TEST(PrintKeys, EveryKeyWithItsDescription) {
    CaptureStdout();
    EXPECT_EQ(TN_HP_SUCCESS, tn_HPPrintKeys());
    EXPECT_EQ(golden("keys.golden"), GetCapturedStdout());
}

struct PivotCase {
    const char* keys;
    const char* golden;
};

// The quotes make an empty or blank key string visible in the test output.
std::ostream& operator<<(std::ostream& os, const PivotCase& c) { return os << '"' << c.keys << '"'; }

// Blanks and empty items between commas are ignored, a repeated key counts once, and an unknown
// key adds nothing and is no error. Single keys match in any case, but "all" must be in lower
// case: "ALL" leaves only the names. Found anywhere in the list, "all" wins over the other keys.
const PivotCase kPivots[] = {
    {"all", "pivot_all.golden"},
    {"ADC, all", "pivot_all.golden"},
    {"is_e3", "pivot_is_e3.golden"},
    {"ADC", "pivot_adc.golden"},
    {"rate,bits", "pivot_rate_bits.golden"},
    {" rate , bits ,", "pivot_rate_bits.golden"},
    {"\trate\r\n,\v\fbits,,", "pivot_rate_bits.golden"},
    {"rate,bits,rate", "pivot_rate_bits.golden"},
    {"RATE,Bits", "pivot_rate_bits.golden"},
    {"ALL", "pivot_name_only.golden"},
    {"", "pivot_name_only.golden"},
    {" , ,", "pivot_name_only.golden"},
    {"no_such_key", "pivot_name_only.golden"},
};

class Pivot : public ::testing::TestWithParam<PivotCase> {};

// Runs without a board or a child process, because the table covers all models and needs no
// detected one.
TEST_P(Pivot, MatchesGolden) {
    CaptureStderr();
    CaptureStdout();
    EXPECT_EQ(TN_HP_SUCCESS, tn_HPPrintPivotTable(GetParam().keys));
    EXPECT_EQ(golden(GetParam().golden), GetCapturedStdout());
    EXPECT_EQ("", GetCapturedStderr());
}

INSTANTIATE_TEST_SUITE_P(Keys, Pivot, ::testing::ValuesIn(kPivots));

struct ValueCase {
    int model;
    const char* key;
    const char* text;
};

TEST(ValueForKey, Texts) {
    // Values per channel are printed in parentheses, one group for each channel: two for the fast
    // converters of LUMO_M00 and four for the slow ones. LUMO_M08 has no fast DAC channel and so
    // gives an empty text. Key names are case-sensitive here, unlike in the pivot table, and "all"
    // is not a key with a value.
    const ValueCase cases[] = {
        {LUMO_M00, "f_adc_gain", "(1:1 - 1/1:20 - 20)(1:1 - 1/1:20 - 20)"},
        {LUMO_M00, "f_dac_gain", "(1)(1)"},
        {LUMO_M00, "s_dac_fs", "(1.8)(1.8)(1.8)(1.8)"},
        {LUMO_M00, "s_adc_bits", "(11)(11)(11)(11)"},
        {LUMO_M00, "gpio_count", "N=8 / P= 8"},
        {LUMO_M08, "f_dac_gain", ""},
        {LUMO_M03, "f_adc_gain", "(1:1 - 0.5/1:20 - 0)(1:1 - 0.5/1:20 - 0)"},
        {LUMO_M12, "fpga_path", "fpga_e"},
        {LUMO_M12, "zynq", "Z7020"},
        {LUMO_M29, "model", "29"},
        {LUMO_M11, "is_ext_trig_fs", "10"},
        {LUMO_M00, "name", "Lumora M00"},
        {LUMO_M00, "all", ""},
        {LUMO_M00, "Model", ""},
    };
    for (const ValueCase& c : cases) EXPECT_EQ(c.text, getValueForKey(c.model, c.key)) << c.model << " " << c.key;
}

TEST(ValueForKey, UnknownModel) {
    // These are the nearest values on either side of the valid range 0 to 29.
    for (int model : {30, -1}) {
        CaptureStderr();
        EXPECT_EQ("", getValueForKey(model, "model"));
        EXPECT_EQ("[Error] Unknown model " + std::to_string(model) + "\n", GetCapturedStderr());
    }
}

TEST(FloatTrim, Texts) {
    // Zeros are trimmed only after the decimal point, so 100 keeps its own. A value too small for
    // the digits kept becomes "0", and 1e10 is written out without an exponent.
    const std::pair<float, const char*> cases[] = {
        {20.0f, "20"}, {0.5f, "0.5"}, {0.0f, "0"}, {1.8f, "1.8"}, {3.5f, "3.5"},
        {1e-7f, "0"}, {100.0f, "100"}, {1e10f, "10000000000"}, {-2.25f, "-2.25"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(text, float_to_string_trim(value)) << value;
}

}  // namespace
