#include <gtest/gtest.h>

#include "board.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing may run anywhere; running needs the simulated board's namespace.
    if (!::testing::GTEST_FLAG(list_tests)) boardsim::require_namespace();
    return RUN_ALL_TESTS();
}
