/*
 * Maps the analog mixed-signal registers and publishes the pointer through which the analog output
 * calls read and store their codes. The register print opens its own device and mapping, so it
 * neither needs nor changes that pointer.
 */
#include "ams.h"

#include <cstdio>

#include "common.h"

volatile ams_regset_t* ams = nullptr;

namespace {

// Used for the printed addresses only; the mapping calls take the block's address without the
// 0x40000000.
constexpr uint32_t kPhysBase = 0x40000000 + ANALOG_MIXED_SIGNALS_BASE_ADDR;

}  // namespace

int ams_Init() {
    void* window = nullptr;
    const int status = cmn_Map(ANALOG_MIXED_SIGNALS_BASE_SIZE, ANALOG_MIXED_SIGNALS_BASE_ADDR, &window);
    ams = status == TN_SUCCESS ? static_cast<volatile ams_regset_t*>(window) : nullptr;
    return status;
}

int ams_Release() {
    // The unmap call gets a local, non-volatile copy, so the shared pointer has to be cleared
    // separately below.
    void* window = const_cast<ams_regset_t*>(ams);
    const int status = cmn_Unmap(ANALOG_MIXED_SIGNALS_BASE_SIZE, &window);
    ams = nullptr;
    return status;
}

int ams_printRegset() {
    void* window = nullptr;
    int device = -1;
    const int status = cmn_InitMap(ANALOG_MIXED_SIGNALS_BASE_SIZE, ANALOG_MIXED_SIGNALS_BASE_ADDR, &window, &device);
    if (status != TN_SUCCESS) return status;
    const auto* regs = static_cast<const volatile ams_regset_t*>(window);
    struct Group {
        const char* label;
        const volatile uint32_t* words;
        uint32_t offset;
    };
    const Group groups[] = {
        {"Channel %d aif", regs->aif, offsetof(ams_regset_t, aif)},
        {"Channel %d reserved", regs->reserved, offsetof(ams_regset_t, reserved)},
        {"Channel %d dac", regs->dac, offsetof(ams_regset_t, dac)},
    };
    for (const Group& g : groups) {
        for (int ch = 0; ch < 4; ++ch) {
            char label[32];
            std::snprintf(label, sizeof label, g.label, ch + 1);
            // Read once, so the hexadecimal and decimal columns show the same sample. For ch = 2
            // of dac the printed address is kPhysBase + 0x20 + 8, labelled "Channel 3 dac".
            const uint32_t word = g.words[ch];
            std::printf("%-25s\t0x%X = 0x%08X (%d)\n", label, static_cast<unsigned>(kPhysBase + g.offset + 4u * ch),
                        static_cast<unsigned>(word), static_cast<int>(word));
        }
    }
    return cmn_ReleaseClose(device, ANALOG_MIXED_SIGNALS_BASE_SIZE, &window);
}

extern "C" int tn_PrintAmsRegset(void) { return ams_printRegset(); }
