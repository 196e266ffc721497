// tn_Init, tn_InitReset, tn_Reset and tn_Release on simulated boards: what gets
// mapped per model, the reset of the blocks, the calibration status, the unwinding of
// a failed mapping step and the log lines of each path.

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "api_init.h"
#include "board.h"
#include "sim_calib_image.h"
#include "tn_api.h"

namespace {

constexpr uint32_t kAmsBlock = 4;
constexpr uint32_t kAmsDac[4] = {0x20, 0x24, 0x28, 0x2C};

void lay(int model, bool calibrated = true) {
    boardsim::BoardConfig cfg{.model = model};
    // Uncalibrated: a universal header claiming more items than a record may hold,
    // which the store cannot load.
    cfg.user_zone = calibrated ? boardsim::calib::default_image(model)
                               : boardsim::calib::universal_image(6, 0, {}, 600);
    boardsim::make_board(cfg);
}

void preset_analog_outputs() {
    for (uint32_t off : kAmsDac) boardsim::reg_write(kAmsBlock, off, 0x00FF0000);
}

void expect_analog_outputs(uint32_t word) {
    for (uint32_t off : kAmsDac) EXPECT_EQ(word, boardsim::reg_read(kAmsBlock, off)) << std::hex << off;
}

template <class F>
std::string stderr_of(F&& f) {
    testing::internal::CaptureStderr();
    f();
    return testing::internal::GetCapturedStderr();
}

size_t count_of(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
}

struct ModelCase {
    const char* name;
    int model;
    bool fast_dac;
};

class ApiInitModels : public testing::TestWithParam<ModelCase> {};

TEST_P(ApiInitModels, InitMapsResetsAndReleases) {
    const ModelCase mc = GetParam();
    EXPECT_IN_CHILD({
        lay(mc.model);
        preset_analog_outputs();
        const std::string log = stderr_of([&] {
            ASSERT_EQ(0, tn_Init());
            EXPECT_EQ(1, tn_IsApiInit());
            expect_analog_outputs(0);
            // The generator is mapped (and reset) exactly on boards with a fast DAC.
            bool enabled = true;
            EXPECT_EQ(mc.fast_dac ? 0 : TN_ERR_COMMAND_NOT_SUPPORTED, tn_GenOutIsEnabled(TN_CH_1, &enabled));
            EXPECT_EQ(mc.fast_dac ? 0 : TN_ERR_COMMAND_NOT_SUPPORTED, tn_GenReset());
            if (mc.fast_dac) {
                EXPECT_FALSE(enabled);
            }

            // A second initialisation maps nothing new but resets again.
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_InitAdresses());
            preset_analog_outputs();
            ASSERT_EQ(0, tn_Init());
            expect_analog_outputs(0);

            EXPECT_EQ(0, tn_Release());
            EXPECT_EQ(0, tn_IsApiInit());
            EXPECT_EQ(mc.fast_dac ? TN_ERR_API_NOT_INIT : TN_ERR_COMMAND_NOT_SUPPORTED, tn_GenOutEnable(TN_CH_1));
            uint32_t state = 0;
            EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_LEDGetState(&state));
            // And a fresh initialisation after the release works again.
            ASSERT_EQ(0, tn_Init());
            EXPECT_EQ(0, tn_Release());
        });
        EXPECT_EQ("", log);
    });
}

INSTANTIATE_TEST_SUITE_P(Models, ApiInitModels,
                         testing::Values(ModelCase{"M00", 0, true}, ModelCase{"M08_FourInputsNoDac", 8, false},
                                         ModelCase{"M11", 11, true}, ModelCase{"M25", 25, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ApiInit, UnloadableCalibrationFailsWithTheStoreStatusAndReleases) {
    EXPECT_IN_CHILD({
        lay(0, false);
        stderr_of([] {
            EXPECT_EQ(TN_CALIB_ERR_NOT_LOADED, tn_Init());
            EXPECT_EQ(0, tn_IsApiInit());
            EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_GenOutEnable(TN_CH_1));
        });
        // The defaults stay loaded for the calibration queries.
        double gain = 0;
        int offset = 1;
        EXPECT_EQ(0, tn_CalibGetFastDACCalibValue(TN_CH_1_CALIB, TN_GAIN_1X_CALIB, &gain, &offset));
        EXPECT_EQ(1.0, gain);
        EXPECT_EQ(0, offset);
    });
}

struct EntryCase {
    const char* signature;
    int (*init)();
};

constexpr EntryCase kEntries[] = {
    {"int tn_Init()", [] { return tn_Init(); }},
    {"int tn_InitReset(bool)", [] { return tn_InitReset(false); }},
};

TEST(ApiInit, MissingApiDeviceUnwindsAndLogs) {
    for (const EntryCase& entry : kEntries) {
        SCOPED_TRACE(entry.signature);
        EXPECT_IN_CHILD({
            lay(0);
            ASSERT_EQ(0, unlink(boardsim::kApiDevice));
            const std::string log = stderr_of([&] { EXPECT_EQ(TN_ERR_MEM_OPEN, entry.init()); });
            EXPECT_EQ(0, tn_IsApiInit());
            // The step's line comes from the mapping step itself, the status line from the entry.
            EXPECT_EQ(1u, count_of(log, "[E] {api_init.cpp:int tn_InitAdresses()}(")) << log;
            EXPECT_EQ(1u, count_of(log, ") Error open /dev/uio/api. Code:  2\n")) << log;
            EXPECT_EQ(1u, count_of(log, std::string("[E] {api_init.cpp:") + entry.signature + "}(")) << log;
            EXPECT_EQ(1u, count_of(log, ") tn_InitAdresses() returned \"Failed to open memory device.\"\n\n")) << log;
            EXPECT_EQ(1u, count_of(log, "[E] {api_init.cpp:int tn_Release()}(")) << log;
            EXPECT_EQ(1u, count_of(log, ") ams_Release() returned \"Failed to unmap memory device.\"\n")) << log;
            EXPECT_EQ(3u, count_of(log, "[E] ")) << log;
            // Step order: the failing step, then the unwinding, then the entry's own line.
            EXPECT_LT(log.find("Error open"), log.find("ams_Release()")) << log;
            EXPECT_LT(log.find("ams_Release()"), log.find("tn_InitAdresses() returned")) << log;

            // Nothing is left behind: with the device back the next initialisation works.
            lay(0);
            stderr_of([&] { EXPECT_EQ(0, entry.init()); });
            EXPECT_EQ(1, tn_IsApiInit());
            EXPECT_EQ(0, tn_Release());
        });
    }
}

TEST(ApiInit, UnmappableDeviceFailsAtHousekeeping) {
    EXPECT_IN_CHILD({
        lay(0);
        ASSERT_EQ(0, unlink(boardsim::kApiDevice));
        ASSERT_EQ(0, mkfifo(boardsim::kApiDevice, 0600));  // opens, but cannot be mapped
        const std::string log = stderr_of([] { EXPECT_EQ(TN_ERR_MEM_MAP, tn_Init()); });
        EXPECT_EQ(0, tn_IsApiInit());
        EXPECT_EQ(1u, count_of(log, "[E] {api_init.cpp:int tn_InitAdresses()}(")) << log;
        EXPECT_EQ(1u, count_of(log, ") Error init HK. Code: 4\n")) << log;
        EXPECT_EQ(1u, count_of(log, "tn_InitAdresses() returned \"Failed to map memory device.\"")) << log;
        EXPECT_EQ(1u, count_of(log, "ams_Release()")) << log;
    });
}

TEST(ApiInit, ReleaseWithoutInitLogsOnlyTheAnalogWindow) {
    EXPECT_IN_CHILD({
        lay(0);
        std::string log = stderr_of([] { EXPECT_EQ(0, tn_Release()); });
        EXPECT_EQ(1u, count_of(log, "[E] ")) << log;
        EXPECT_EQ(1u, count_of(log, "{api_init.cpp:int tn_Release()}")) << log;
        EXPECT_EQ(1u, count_of(log, "ams_Release() returned \"Failed to unmap memory device.\"\n")) << log;
        EXPECT_EQ(0, tn_IsApiInit());
    });
}

TEST(ApiInit, InitResetMapsAndResetsOnlyWhenAsked) {
    EXPECT_IN_CHILD({
        lay(0);
        preset_analog_outputs();
        const std::string log = stderr_of([] {
            EXPECT_EQ(0, tn_InitReset(false));
            EXPECT_EQ(1, tn_IsApiInit());
            expect_analog_outputs(0x00FF0000);
            EXPECT_EQ(0, tn_InitReset(true));
            expect_analog_outputs(0);
            preset_analog_outputs();
            EXPECT_EQ(0, tn_Reset());
            expect_analog_outputs(0);
            EXPECT_EQ(0, tn_Release());
        });
        EXPECT_EQ("", log);
    });
}

}  // namespace
