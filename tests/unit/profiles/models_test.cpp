// Every model: detection from its EEPROM id and every profile query against the
// expected tables.
#include <gtest/gtest.h>

#include <string>

#include "board.h"
#include "expected_models.h"
#include "query_check.h"

namespace {

class EveryModel : public ::testing::TestWithParam<int> {};

TEST_P(EveryModel, AnswersEveryQueryFromItsProfile) {
    const int model = GetParam();
    boardsim::BoardConfig cfg;
    cfg.model = model;
    cfg.ethaddr = "00:26:32:f0:0a:" + std::to_string(10 + model);
    boardsim::make_board(cfg);
    const profiles_test::Outcome outcome{
        .status = TN_HP_SUCCESS, .message = "", .eeprom_id = expected::kIdentity[model].eeprom_id, .eth_mac = cfg.ethaddr};
    // Detection happens once per process.
    EXPECT_IN_CHILD({ profiles_test::checkAllQueries(model, outcome); });
}

INSTANTIATE_TEST_SUITE_P(Models, EveryModel, ::testing::Range(0, 30),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(expected::kIdentity[info.param].eeprom_id);
                         });

}  // namespace
