// External trigger level: the board's range, the DAC it goes to and the stored level.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hk_test_util.h"
#include "sim_i2c.h"

using namespace hktest;
namespace sim = boardsim::i2c;

// Both ends of the range are accepted and map to the ends of the DAC scale, 0 and 1023. The
// refused levels in the loop must leave the stored level at 6 V, the last one accepted.
TEST(ExtTrigger, RangeOfTheBoard) {
    boardsim::make_board({.model = 11});  // unsigned, full scale 10 V
    EXPECT_IN_CHILD({
        float v = -1;
        EXPECT_EQ(TN_SUCCESS, tn_GetExternalTriggerLevel(&v));
        EXPECT_EQ(0.0f, v);
        EXPECT_EQ(TN_SUCCESS, tn_SetExternalTriggerLevel(10.0f));
        EXPECT_EQ(1023, sim::dac().level);
        EXPECT_EQ(TN_SUCCESS, tn_SetExternalTriggerLevel(0.0f));
        EXPECT_EQ(0, sim::dac().level);
        EXPECT_EQ(TN_SUCCESS, tn_SetExternalTriggerLevel(6.0f));
        EXPECT_EQ(620, sim::dac().level);
        for (float bad : {-0.001f, std::nextafter(10.0f, 11.0f), 1e9f, std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::infinity()}) {
            // Emptied for each bad level, so that the check at the end of the loop sees this
            // call's bus traffic only. The values include the first float above 10, which pins the
            // limit exactly, and NaN, which compares false with both limits and so would pass a
            // plain "below min or above max" test.
            sim::clear_log();
            testing::internal::CaptureStderr();
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_SetExternalTriggerLevel(bad)) << bad;
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_PRED2(contains, err, "{hk_ext_trigger.cpp:int tn_SetExternalTriggerLevel(float)}(");
            EXPECT_PRED2(contains, err, "Min 0.000000 Max 10.000000\n");
            // One refusal logs exactly one line.
            EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n'));
            EXPECT_TRUE(sim::log().empty());
        }
        EXPECT_EQ(TN_SUCCESS, tn_GetExternalTriggerLevel(&v));
        EXPECT_EQ(6.0f, v);
    });
}

// DAC failures map to bus codes and keep the level set before.
TEST(ExtTrigger, DacFailures) {
    // Writes still fail when the chip is removed, yet the code changes from a write error to a
    // read error, so the setter reads the DAC before it writes. The level of 3 V set at the start
    // must survive both failures: the stored value may change only after the DAC has taken the new
    // one.
    boardsim::make_board({.model = 14});
    EXPECT_IN_CHILD({
        ASSERT_EQ(TN_SUCCESS, tn_SetExternalTriggerLevel(3.0f));
        testing::internal::CaptureStderr();
        sim::fail_writes(sim::kDacAddr, true);
        EXPECT_EQ(TN_ERR_BUS_WRITE, tn_SetExternalTriggerLevel(5.0f));
        sim::remove_chip(sim::kDacAddr);
        EXPECT_EQ(TN_ERR_BUS_READ, tn_SetExternalTriggerLevel(5.0f));
        testing::internal::GetCapturedStderr();
        float v = 0;
        EXPECT_EQ(TN_SUCCESS, tn_GetExternalTriggerLevel(&v));
        EXPECT_EQ(3.0f, v);
    });
}

// On these models both calls are refused before any bus traffic, and the getter leaves the
// caller's variable at its starting 2.5.
TEST(ExtTrigger, BoardsWithoutIt) {
    for (int model : {0, 8, 25}) {
        boardsim::make_board({.model = model});
        EXPECT_IN_CHILD({
            float v = 2.5f;
            sim::clear_log();
            EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_SetExternalTriggerLevel(1.0f)) << model;
            EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GetExternalTriggerLevel(&v)) << model;
            EXPECT_EQ(2.5f, v);
            EXPECT_TRUE(sim::log().empty());
        });
    }
}
