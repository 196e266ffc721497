// tn_Init, tn_InitReset, tn_Reset and tn_Release on simulated boards: what gets
// mapped per model, the reset of the blocks, the calibration status, the unwinding of
// a failed mapping step and the log lines of each path.

#include <sys/stat.h>
#include <unistd.h>

#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "ams.h"
#include "api_init.h"
#include "board.h"
#include "common.h"
#include "generate.h"
#include "housekeeping.h"
#include "osc.h"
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
// The entries that reset the board after mapping.
constexpr EntryCase kResettingEntries[] = {
    {"int tn_Init()", [] { return tn_Init(); }},
    {"int tn_InitReset(bool)", [] { return tn_InitReset(true); }},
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

// A reset step fails here when its block's window is gone while the API counts as
// initialised: each step then refuses with 27.
struct ResetFault {
    const char* step;  // the name the failing-step line gives
    int (*unmap)();
};
constexpr ResetFault kResetFaults[] = {
    {"hk_Reset()", hk_Release},
    {"tn_AOpinReset()", ams_Release},
    {"tn_GenReset()", generate_Release},
    {"tn_AcqReset()", osc_Release},
};
constexpr int kResetBoard = 11;  // PLL control (so hk_Reset writes) and a fast DAC
constexpr uint32_t kOscBlock = 1, kThreshold1 = 0x008;

std::string step_line(const char* signature, const std::string& message) {
    return std::string("[E] {api_init.cpp:") + signature + "}(LINE) " + message;
}

// The log with every line number replaced by LINE.
std::string without_line_numbers(const std::string& log) {
    std::string out;
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i] == '(' && i > 0 && log[i - 1] == '}') {
            const size_t close = log.find(')', i);
            if (close != std::string::npos) {
                out += "(LINE)";
                i = close;
                continue;
            }
        }
        out += log[i];
    }
    return out;
}

TEST(ApiReset, FirstFailingStepIsLoggedAndEndsTheSequence) {
    for (size_t i = 0; i < std::size(kResetFaults); ++i) {
        const ResetFault& fault = kResetFaults[i];
        SCOPED_TRACE(fault.step);
        EXPECT_IN_CHILD({
            lay(kResetBoard);
            tn_setSleepTime_C(0);
            ASSERT_EQ("", stderr_of([] { ASSERT_EQ(0, tn_Init()); }));
            preset_analog_outputs();
            boardsim::reg_write(kOscBlock, kThreshold1, 0x123);
            ASSERT_EQ(0, fault.unmap());

            int status = 0;
            const std::string log = without_line_numbers(stderr_of([&] { status = tn_Reset(); }));
            EXPECT_EQ(TN_ERR_API_NOT_INIT, status);
            const std::string line = step_line("int tn_Reset()", std::string(fault.step) + " returned \"" +
                                                                    tn_GetError(TN_ERR_API_NOT_INIT) + "\"\n\n");
            EXPECT_EQ(1u, count_of(log, line)) << log;
            EXPECT_EQ(1u, count_of(log, "{api_init.cpp:int tn_Reset()}")) << log;
            // The steps after the failing one did not run: analog outputs are reset by
            // the second step, the acquisition thresholds by the last.
            if (i <= 1) expect_analog_outputs(0x00FF0000);
            if (i >= 2) expect_analog_outputs(0);
            EXPECT_EQ(0x123u, boardsim::reg_read(kOscBlock, kThreshold1));
            EXPECT_EQ(1, tn_IsApiInit());
            stderr_of([] { tn_Release(); });
        });
    }
}

TEST(ApiReset, FailedResetFailsInitialisationAndReleases) {
    for (const EntryCase& entry : kResettingEntries) {
        SCOPED_TRACE(entry.signature);
        EXPECT_IN_CHILD({
            lay(kResetBoard);
            tn_setSleepTime_C(0);
            ASSERT_EQ("", stderr_of([] { ASSERT_EQ(0, tn_Init()); }));
            ASSERT_EQ(0, generate_Release());  // the third step will fail

            int status = 0;
            const std::string log = without_line_numbers(stderr_of([&] { status = entry.init(); }));
            EXPECT_EQ(TN_ERR_API_NOT_INIT, status);
            const std::string failed_step =
                step_line("int tn_Reset()", std::string("tn_GenReset() returned \"") +
                                                tn_GetError(TN_ERR_API_NOT_INIT) + "\"\n\n");
            const std::string reset_line = step_line(entry.signature, "Error reset regset. Code:  27\n");
            EXPECT_EQ(failed_step + reset_line, log);  // and nothing from the release

            // Released: nothing mapped, the device closed, and a fresh start works.
            EXPECT_EQ(0, tn_IsApiInit());
            uint32_t state = 0;
            EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_LEDGetState(&state));
            EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_GenOutEnable(TN_CH_1));
            void* window = nullptr;
            EXPECT_EQ(TN_ERR_MEM_MAP, cmn_Map(0x1000, 0, &window));  // the API device is closed
            EXPECT_EQ("", stderr_of([] { EXPECT_EQ(0, tn_Init()); }));
            EXPECT_EQ(0, tn_Release());
        });
    }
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
