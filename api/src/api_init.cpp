// tn_Init, tn_InitReset, tn_Reset and tn_Release: map the register windows the board
// profile calls for, load the calibration, put every block into its default state,
// and undo all of it again. Also the print entry points of the register blocks.

#include "api_init.h"

#include <mutex>

#include "ams.h"
#include "common.h"
#include "daisy.h"
#include "generate.h"
#include "housekeeping.h"
#include "log.h"
#include "osc.h"
#include "tn_api.h"

int g_api_state = 0;

namespace {

// Held for the whole mapping step and the whole release; never both at once, since
// a failed mapping step unlocks before it releases.
std::mutex tn_init_mutex;

int map_generator() { return tn_HPIsFastDAC_PresentOrDefault() ? generate_Init() : TN_SUCCESS; }
int map_oscilloscope() { return osc_Init(tn_HPGetFastADCChannelsCountOrDefault()); }

struct map_step_t {
    const char* message;  // logged with the status appended
    int (*run)();
};

// Mapping order: the API device first, then the blocks.
constexpr map_step_t kMapSteps[] = {
    {"Error open /dev/uio/api. Code:  ", cmn_Init},
    {"Error init HK. Code: ", hk_Init},
    {"Error init ams regset. Code:  ", ams_Init},
    {"Error init daisy regset. Code:  ", daisy_Init},
    {"Error init generator regset. Code:  ", map_generator},
    {"Error init osc regset. Code:  ", map_oscilloscope},
};

struct release_step_t {
    const char* name;
    int (*run)();
};

// Release order: the blocks first, the API device last.
constexpr release_step_t kReleaseSteps[] = {
    {"osc_Release()", osc_Release},     {"generate_Release()", generate_Release},
    {"ams_Release()", ams_Release},     {"hk_Release()", hk_Release},
    {"daisy_Release()", daisy_Release}, {"cmn_Release()", cmn_Release},
};

}  // namespace

int tn_InitAdresses() {
    if (g_api_state != 0) return TN_ERR_OUT_OF_RANGE;
    int st = TN_SUCCESS;
    {
        std::lock_guard<std::mutex> lock(tn_init_mutex);
        for (const map_step_t& step : kMapSteps) {
            st = step.run();
            if (st != TN_SUCCESS) {
                // Logged here, so the line names this function.
                TN_LOG_E("%s%d", step.message, st);
                break;
            }
        }
        if (st == TN_SUCCESS) {
            g_api_state = 1;
            return TN_SUCCESS;
        }
    }
    tn_Release();
    return st;
}

extern "C" {

int tn_Init(void) {
    if (tn_IsApiInit() == 0) {
        const int st = tn_InitAdresses();
        if (st != TN_SUCCESS) {
            TN_LOG_E("%s returned \"%s\"\n", "tn_InitAdresses()", tn_GetError(st));
            return st;
        }
    }
    // The calibration store's own status, unchanged: an unreadable record fails the
    // initialisation although its defaults are loaded.
    const int calib = tn_CalibInit();
    if (calib != 0) {
        tn_Release();
        return calib;
    }
    const int st = tn_Reset();
    if (st != TN_SUCCESS) {
        TN_LOG_E("Error reset regset. Code:  %d", st);
        tn_Release();
        return st;
    }
    return TN_SUCCESS;
}

int tn_InitReset(bool reset) {
    if (tn_IsApiInit() == 0) {
        const int st = tn_InitAdresses();
        if (st != TN_SUCCESS) {
            TN_LOG_E("%s returned \"%s\"\n", "tn_InitAdresses()", tn_GetError(st));
            return st;
        }
    }
    if (!reset) return TN_SUCCESS;
    const int st = tn_Reset();
    if (st != TN_SUCCESS) {
        TN_LOG_E("Error reset regset. Code:  %d", st);
        tn_Release();
        return st;
    }
    return TN_SUCCESS;
}

int tn_Reset(void) {
    tn_DpinReset();  // pins that the board lacks are refused one by one; not fatal
    struct step_t {
        const char* name;
        int (*run)();
        bool present;
    };
    const step_t steps[] = {
        {"hk_Reset()", hk_Reset, true},
        {"tn_AOpinReset()", tn_AOpinReset, true},
        {"tn_GenReset()", tn_GenReset, tn_HPIsFastDAC_PresentOrDefault()},
        {"tn_AcqReset()", tn_AcqReset, true},
    };
    for (const step_t& step : steps) {
        if (!step.present) continue;
        const int st = step.run();
        if (st != TN_SUCCESS) {
            TN_LOG_E("%s returned \"%s\"\n", step.name, tn_GetError(st));
            return st;
        }
    }
    return TN_SUCCESS;
}

int tn_Release(void) {
    std::lock_guard<std::mutex> lock(tn_init_mutex);
    for (const release_step_t& step : kReleaseSteps) {
        const int st = step.run();
        if (st != TN_SUCCESS) TN_LOG_CALL_E(step.name, st);
    }
    g_api_state = 0;
    return TN_SUCCESS;
}

int tn_IsApiInit(void) { return g_api_state; }

int tn_PrintHouseRegset(void) { return hk_printRegset(); }
int tn_PrintOscRegset(void) { return osc_printRegset(); }
int tn_PrintAsgRegset(void) { return generate_printRegset(); }
int tn_PrintDaisyRegset(void) { return daisy_printRegset(); }

}  // extern "C"
