/*
 * Tests the board's LED calls against simulated sysfs trigger files and a simulated Ethernet PHY.
 * The MMC and heartbeat LEDs behave alike, so one table of getters and setters drives the same
 * checks for both. Their state is read from the selected trigger in a file, whereas the Ethernet
 * LEDs depend on a PHY register. Each test begins with a new board, because several of them delete
 * or replace the files they use.
 */
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "board.h"
#include "periphery_util.h"
#include "sim_phy.h"
#include "sim_sysfs.h"
#include "tn_api.h"

namespace {

namespace sysfs = boardsim::sysfs;
namespace phy = boardsim::phy;
using periphery::stderr_of;

// trigger is the name that set(true) must write, and also the one that get must find selected to
// report the LED as on.
struct Led {
    const char* name;
    const char* dir;
    const char* trigger;
    int (*get)(bool*);
    int (*set)(bool);
};

const Led kLeds[] = {
    {"mmc", sysfs::kMmcLed, "mmc0", tn_GetLEDMMCState, tn_SetLEDMMCState},
    {"heartbeat", sysfs::kHeartbeatLed, "heartbeat", tn_GetLEDHeartBeatState, tn_SetLEDHeartBeatState},
};

class Leds : public ::testing::Test {
protected:
    void SetUp() override { boardsim::make_board(); }
};

TEST_F(Leds, OnExactlyWhenTheActiveTriggerIsSelected) {
    struct Line {
        const char* text;
        bool mmc_on, heartbeat_on;
    };
    // Brackets mark the selected trigger. A bare "mmc0" in the list does not count, and "[mmc0x]"
    // must not match on its beginning. The third row has no newline at the end.
    const Line lines[] = {
        {"none mmc0 [heartbeat] timer\n", false, true},
        {"none mmc0 heartbeat [timer]\n", false, false},
        {"none [mmc0] heartbeat timer", true, false},
        {"[none] mmc0 heartbeat timer\n", false, false},
        {"none mmc0 heartbeat timer mmc1 [mmc0x]\n", false, false},
    };
    for (const Line& l : lines) {
        for (const Led& led : kLeds) {
            boardsim::write_file(sysfs::trigger_file(led.dir), l.text);
            // Starts as the opposite of the expected answer, so a getter that never writes its
            // result fails.
            bool on = !(led.name[0] == 'm' ? l.mmc_on : l.heartbeat_on);
            EXPECT_EQ(0, led.get(&on)) << led.name << ": " << l.text;
            EXPECT_EQ(led.name[0] == 'm' ? l.mmc_on : l.heartbeat_on, on) << led.name << ": " << l.text;
        }
    }
}

TEST_F(Leds, SetSelectsTheActivityTriggerOrNone) {
    for (const Led& led : kLeds) {
        SCOPED_TRACE(led.name);
        bool on = false;
        ASSERT_EQ(0, led.set(true));
        EXPECT_EQ(led.trigger, boardsim::read_file(sysfs::trigger_file(led.dir)));
        // After set the file holds only the bare name just written. settle_trigger has to run
        // before get, which looks for the bracketed form.
        EXPECT_EQ(led.trigger, sysfs::settle_trigger(led.dir));
        ASSERT_EQ(0, led.get(&on));
        EXPECT_TRUE(on);

        ASSERT_EQ(0, led.set(false));
        EXPECT_EQ("none", sysfs::settle_trigger(led.dir));
        ASSERT_EQ(0, led.get(&on));
        EXPECT_FALSE(on);
    }
}

TEST_F(Leds, MissingOrEmptyTriggerIsUnsupported) {
    for (const Led& led : kLeds) {
        SCOPED_TRACE(led.name);
        bool on = true;
        boardsim::write_file(sysfs::trigger_file(led.dir), "");
        EXPECT_EQ(TN_HW_ERR_UNSUPPORTED, led.get(&on));
        EXPECT_TRUE(on);  // untouched

        std::filesystem::remove_all(led.dir);
        EXPECT_EQ(TN_HW_ERR_UNSUPPORTED, led.get(&on));
        EXPECT_EQ(TN_HW_ERR_UNSUPPORTED, led.set(true));
        // The failed set must not have created the missing directory.
        EXPECT_FALSE(std::filesystem::exists(led.dir));
    }
}

TEST_F(Leds, TriggerWriteThatFailsOnFlushIsReported) {
    for (const Led& led : kLeds) {
        SCOPED_TRACE(led.name);
        // Opening succeeds, the write is buffered and fails when the close flushes it,
        // as a rejected trigger name does in sysfs.
        std::string file = sysfs::trigger_file(led.dir);
        // The regular file has to go first, as symlink fails when the name already exists.
        // /dev/full can be opened but rejects the data written to it.
        std::filesystem::remove(file);
        ASSERT_EQ(0, ::symlink("/dev/full", file.c_str()));
        EXPECT_EQ(TN_HW_ERR_UNSUPPORTED, led.set(true));
        EXPECT_EQ(TN_HW_ERR_UNSUPPORTED, led.set(false));
    }
}

TEST_F(Leds, EthernetLedsAreRegister27OfPhy1) {
    phy::set_reg(27, 0);
    bool on = true;
    ASSERT_EQ(0, tn_GetLEDEthState(&on));
    EXPECT_FALSE(on);

    ASSERT_EQ(0, tn_SetLEDEthState(true));
    EXPECT_EQ(0x0F00, phy::reg(27));
    ASSERT_EQ(0, tn_GetLEDEthState(&on));
    EXPECT_TRUE(on);

    ASSERT_EQ(0, tn_SetLEDEthState(false));
    EXPECT_EQ(0, phy::reg(27));
    EXPECT_EQ(0x0000, phy::reg(26));  // neighbours untouched
    EXPECT_EQ(0x0000, phy::reg(28));

    // This bit lies outside the 0x0F00 that the setter writes, so the getter must test for
    // non-zero and not for that pattern.
    phy::set_reg(27, 0x0001);  // any bit counts as on
    ASSERT_EQ(0, tn_GetLEDEthState(&on));
    EXPECT_TRUE(on);
}

TEST_F(Leds, BoardWithoutThePhyIsUnsupported) {
    phy::remove();
    bool on = true;
    std::string err = stderr_of([&] { EXPECT_EQ(TN_HW_ERR_UNSUPPORTED, tn_GetLEDEthState(&on)); });
    // The LED service's source and the routine name themselves; -19 is -ENODEV.
    EXPECT_NE(std::string::npos, err.find("[E] {led_system.cpp:phy_read}(")) << err;
    EXPECT_NE(std::string::npos, err.find(") phy_read (-19)\n")) << err;
    EXPECT_TRUE(on);
    err = stderr_of([] { EXPECT_EQ(TN_HW_ERR_UNSUPPORTED, tn_SetLEDEthState(true)); });
    EXPECT_NE(std::string::npos, err.find("[E] {led_system.cpp:phy_write}(")) << err;
    EXPECT_NE(std::string::npos, err.find(") phy_write (-19)\n")) << err;
}

}  // namespace
