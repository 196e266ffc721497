// Sample buffer sets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tn_api.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Four channels is the limit, so five is the smallest refused count. The refusal is a null set
// plus a logged error, with nothing for the caller to free.
TEST(Buffers, TooManyChannelsIsRefusedWithItsMessage) {
    CaptureStderr();
    EXPECT_EQ(nullptr, tn_createBuffer(5, 16, true, true, true));
    const std::string err = GetCapturedStderr();
    // The match stops at the opening parenthesis, so whatever the log puts after it may vary.
    EXPECT_NE(std::string::npos,
              err.find("[E] {buffers.cpp:buffers_t* tn_createBuffer(uint8_t, uint32_t, bool, bool, bool)}("))
        << err;
    EXPECT_NE(std::string::npos, err.find("The number of channels is more than allowed")) << err;
}

// The three flags ask for raw, volts_double and volts_float in that order; here the middle one is
// off, so volts_double stays null even for the two channels in use.
TEST(Buffers, OnlyTheAskedArraysOfTheAskedChannels) {
    buffers_t* set = tn_createBuffer(2, 1024, true, false, true);
    ASSERT_NE(nullptr, set);
    EXPECT_EQ(2, set->channels);
    EXPECT_EQ(1024u, set->size);
    EXPECT_TRUE(set->calibrate_raw);
    EXPECT_TRUE(set->calibrate_volts);
    for (int k = 0; k < 4; ++k) {
        // Channels 0 and 1 must have the array, 2 and 3 must hold null.
        EXPECT_EQ(k < 2, set->raw[k] != nullptr) << k;
        EXPECT_EQ(k < 2, set->volts_float[k] != nullptr) << k;
        EXPECT_EQ(nullptr, set->volts_double[k]) << k;
    }
    // The arrays hold the full length (the sanitizer build catches a short one).
    for (int k = 0; k < 2; ++k) {
        for (uint32_t i = 0; i < set->size; ++i) {
            set->raw[k][i] = static_cast<int16_t>(i);
            set->volts_float[k][i] = static_cast<float>(i);
        }
    }
    // Deleting resets size to 0 but leaves channels and the struct itself, which is why the caller
    // still frees the set afterwards.
    tn_deleteBuffer(set);
    EXPECT_EQ(0u, set->size);
    EXPECT_EQ(2, set->channels);
    std::free(set);
}

TEST(Buffers, AllFourChannelsAndNone) {
    buffers_t* set = tn_createBuffer(4, 3, true, true, true);
    ASSERT_NE(nullptr, set);
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(nullptr, set->raw[k]);
        ASSERT_NE(nullptr, set->volts_double[k]);
        ASSERT_NE(nullptr, set->volts_float[k]);
        // Index 2 is the last element of a three-sample array.
        set->volts_double[k][2] = 1.0;
    }
    tn_deleteBuffer(set);
    std::free(set);

    // Zero channels is valid: the set exists but holds no arrays, and deleting it must cope with
    // that.
    set = tn_createBuffer(0, 1024, true, true, true);
    ASSERT_NE(nullptr, set);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(nullptr, set->raw[k]);
    tn_deleteBuffer(set);
    std::free(set);
    tn_deleteBuffer(nullptr);
}

// On a 32-bit target size * sizeof(double) wraps to a few bytes; the set must be
// refused rather than handed out with arrays far shorter than its size says.
TEST(Buffers, ByteCountThatWrapsIsRefused) {
    // With a 32-bit size_t, 0x20000001 * 8 is 0x100000008, which wraps to 8 bytes, room for a
    // single double.
    if (sizeof(size_t) > 4) GTEST_SKIP() << "no wrap with a 64-bit size_t";
    EXPECT_EQ(nullptr, tn_createBuffer(1, 0x20000001, false, true, false));
}

}  // namespace
