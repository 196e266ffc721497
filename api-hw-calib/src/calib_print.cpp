// Text form of a calibration record.
#include <cstdio>

#include "calib_models.h"
#include "calib_raw.h"

namespace {

// Formats for one of the six arrays. Both strings go to fprintf as they stand with one int
// argument, so each must hold exactly one %d.
struct PrintedArray {
    const char* countLine;
    const char* channelLine;
    const channel_filter_t* filters;  // printed after each entry, or null
};

// The casts give the variadic call the int and unsigned that %d and %X expect, whatever the field
// width; 26 prints as "26 (0x1A)".
void printFilter(FILE* s, const channel_filter_t& f) {
    std::fprintf(s, "\t\t* AA: %d (0x%X):\n", static_cast<int>(f.aa), static_cast<unsigned>(f.aa));
    std::fprintf(s, "\t\t* BB: %d (0x%X):\n", static_cast<int>(f.bb), static_cast<unsigned>(f.bb));
    std::fprintf(s, "\t\t* PP: %d (0x%X):\n", static_cast<int>(f.pp), static_cast<unsigned>(f.pp));
    std::fprintf(s, "\t\t* KK: %d (0x%X):\n", static_cast<int>(f.kk), static_cast<unsigned>(f.kk));
}

}  // namespace

int calib_PrintEx(FILE* stream, const tn_calib_params_t* params) {
    // Works on a copy because calibArrays needs a non-const record; the filter pointers in the
    // table below point into this copy as well.
    tn_calib_params_t p = *params;
    // Row k describes element k of calibArrays, so both must keep the same order, or values appear
    // under the wrong name.
    const PrintedArray layout[6] = {
        {"fast_adc_count_1_1: %d\n\n", "\tChannel %d:\n", p.fast_adc_filter_1_1},
        {"fast_adc_count_1_20: %d\n\n", "\tChannel %d:\n", p.fast_adc_filter_1_20},
        {"fast_adc_count_1_1_ac: %d\n\n", "\tChannel %d:\n", nullptr},
        {"fast_adc_count_1_20_ac: %d\n\n", "\tChannel %d:\n", nullptr},
        {"fast_dac_count_x1 : %d\n\n", "\tChannel %d :\n", nullptr},
        {"fast_dac_count_x5 : %d\n\n", "\tChannel %d :\n", nullptr},
    };
    std::fprintf(stream, "dataStructureId: %d\n", p.dataStructureId);
    std::fprintf(stream, "wpCheck: %d\n\n", p.wpCheck);
    const auto arrays = calibArrays(&p);
    for (size_t k = 0; k < arrays.size(); ++k) {
        const CalibArrayRef& a = arrays[k];
        std::fprintf(stream, layout[k].countLine, *a.count);
        // The count line above shows the stored count unchanged, but the loop stops at the
        // capacity: a fast_dac_count_x1 of 5 prints 5 and then two channels.
        const int n = *a.count < a.capacity ? *a.count : a.capacity;
        for (int i = 0; i < n; ++i) {
            const channel_calib_t& e = a.entries[i];
            // Printed channels start at 1, while the query functions take them from 0.
            std::fprintf(stream, layout[k].channelLine, i + 1);
            std::fprintf(stream, "\t\t* baseScale: %f:\n", static_cast<double>(e.baseScale));
            std::fprintf(stream, "\t\t* calibValue: %d:\n", static_cast<int>(e.calibValue));
            std::fprintf(stream, "\t\t* offset: %d:\n", static_cast<int>(e.offset));
            std::fprintf(stream, "\t\t* gainCalc: %f:\n\n", e.gainCalc);
            if (layout[k].filters) printFilter(stream, layout[k].filters[i]);
        }
    }
    return TN_CALIB_SUCCESS;
}

int calib_Print(const tn_calib_params_t* params) { return calib_PrintEx(stdout, params); }

int tn_CalibPrint(tn_calib_params_t* params) { return calib_Print(params); }
