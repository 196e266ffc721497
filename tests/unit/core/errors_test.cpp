/*
 * Checks the fixed texts the API hands out. A parameterised test compares tn_GetError with a table
 * of codes, and a separate test covers the version string.
 */
#include <gtest/gtest.h>

#include <string>

#include "tn_api.h"

struct ErrorText {
    int code;
    const char* text;
};

class ErrorTextTest : public ::testing::TestWithParam<ErrorText> {};

TEST_P(ErrorTextTest, MatchesTable) { EXPECT_STREQ(GetParam().text, tn_GetError(GetParam().code)); }

// Codes 25 and 29 are gaps between defined ones, and -1 and 1 << 30 lie far outside them; all must
// give the fallback text, not a null pointer.
INSTANTIATE_TEST_SUITE_P(
    Codes, ErrorTextTest,
    ::testing::Values(ErrorText{TN_SUCCESS, "OK"}, ErrorText{TN_ERR_EEPROM_OPEN, "Failed to Open EEPROM Device."},
                      ErrorText{TN_ERR_MEM_UNMAP, "Failed to unmap memory device."},
                      ErrorText{TN_ERR_READ_ONLY_FIELD, "Modifying read only filed is not allowed."},
                      ErrorText{TN_ERR_BUFFER_TOO_SMALL, "Buffer too small"},
                      ErrorText{TN_ERR_COMMAND_NOT_SUPPORTED, "Command not supported"},
                      ErrorText{25, "Unknown error"}, ErrorText{TN_ERR_ALLOC, "Error allocate memory"},
                      ErrorText{TN_ERR_API_NOT_INIT, "Api not initialized"},
                      ErrorText{TN_ERR_EXECUTION, "Execution error"}, ErrorText{29, "Unknown error"},
                      ErrorText{-1, "Unknown error"}, ErrorText{1 << 30, "Unknown error"}));

TEST(Version, TextAndRevisionInOneBuffer) {
    const char* first = tn_GetVersion();
    EXPECT_STREQ("5.31-118 (9d0e7b58f)", first);
    // Comparing two const char pointers compares addresses, so this requires the same buffer on
    // the second call, not just equal text.
    EXPECT_EQ(first, tn_GetVersion());
}
