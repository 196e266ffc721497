/*
 * Pins down the texts that tn_HwGetError returns and the string from tn_HwGetVersion. One
 * parameterised assertion runs over pairs of code and text, covering both known codes and numbers
 * that must fall back to "Unknown error". A separate test compares the version with that of the
 * main API, by content and by address.
 */
#include <string>

#include <gtest/gtest.h>

#include "tn_api.h"

namespace {

struct Text {
    int code;
    const char* text;
};

class HwStatusText : public ::testing::TestWithParam<Text> {};

// Compares characters, not pointers, and a null result counts as a mismatch, not a crash.
TEST_P(HwStatusText, MatchesTheTable) { EXPECT_STREQ(GetParam().text, tn_HwGetError(GetParam().code)); }

// The match is exact: the text for a failed I2C write begins with a space, and trimming it here
// would fail the row. The negative rows and 1 << 30 check that a code far outside the table also
// gets the fallback.
INSTANTIATE_TEST_SUITE_P(
    Codes, HwStatusText,
    ::testing::Values(Text{TN_HW_SUCCESS, "OK"}, Text{TN_HW_ERR_BAD_ALLOC, "Bad alloc."},
                      Text{TN_HW_ERR_UART_TIMEOUT, "Timeout read from uart."},
                      Text{TN_HW_ERR_INVALID_VALUE, "Invalid parameter value."},
                      Text{TN_HW_ERR_UNSUPPORTED, "Unsupported Feature."},
                      Text{TN_HW_ERR_UART_INIT, "Failed to init uart."},
                      Text{TN_HW_ERR_UART_READ, "Failed read from uart."},
                      Text{TN_HW_ERR_UART_WRITE, "Failed write to uart."},
                      Text{TN_HW_ERR_UART_SET, "Failed set settings to uart."},
                      Text{TN_HW_ERR_UART_GET, "Failed get settings from uart."},
                      Text{TN_HW_ERR_SPI_INIT, "Failed to init SPI."},
                      Text{TN_HW_ERR_SPI_GET, "Failed get settings from SPI."},
                      Text{TN_HW_ERR_SPI_SET, "Failed set settings to SPI."},
                      Text{TN_HW_ERR_SPI_TRANSFER, "Failed SPI read/write."},
                      Text{TN_HW_ERR_SPI_NO_MESSAGE, "Failed SPI message not init."},
                      Text{TN_HW_ERR_SPI_INDEX, "Failed index SPI message out of range."},
                      Text{TN_HW_ERR_I2C_INIT, "Failed to init I2C."},
                      Text{TN_HW_ERR_I2C_READ, "Failed to read from I2C."},
                      Text{TN_HW_ERR_I2C_WRITE, " Failed to write to I2C."},
                      Text{TN_HW_ERR_I2C_SLAVE, "Failed to set slave mode for I2C."},
                      Text{TN_HW_ERR_I2C_NULL_BUFFER, "Failed I2C. Buffer is NULL."},
                      // Every other value, between the codes and around them.
                      Text{1, "Unknown error"}, Text{12, "Unknown error"}, Text{17, "Unknown error"},
                      Text{24, "Unknown error"}, Text{30, "Unknown error"}, Text{39, "Unknown error"},
                      Text{46, "Unknown error"}, Text{59, "Unknown error"}, Text{65, "Unknown error"},
                      Text{-1, "Unknown error"}, Text{-40, "Unknown error"}, Text{1 << 30, "Unknown error"}));

TEST(HwVersion, SameTextAsTheApiVersionInABufferOfItsOwn) {
    const char* hw = tn_HwGetVersion();
    const char* api = tn_GetVersion();
    // A literal, so it has to be updated whenever the library's version changes.
    EXPECT_STREQ("5.31-118 (9d0e7b58f)", hw);
    EXPECT_STREQ(api, hw);
    // The casts make the assertion work on addresses: equal text, yet two separate buffers.
    EXPECT_NE(static_cast<const void*>(api), static_cast<const void*>(hw));
    // Pointer comparison on purpose: a repeated call returns the same buffer.
    EXPECT_EQ(hw, tn_HwGetVersion());
}

}  // namespace
