// The daisy-chain register print: each register word, then its fields in bit order.
#include <cstddef>
#include <cstdio>

#include "common.h"
#include "daisy.h"

namespace {

// Used only for the printed addresses, here 0x40500000 upwards; the mapping itself goes through
// the map number.
constexpr uint32_t kPhysBase = 0x40000000 + DAISY_BASE_ADDR;

struct PrintedField {
    const char* name;
    daisy_field_t field;
};

// The offset is in bytes. field_count tells how many entries of fields are filled; the rest are
// zeroed with a null name, which must not reach printf.
struct PrintedRegister {
    const char* label;
    uint32_t offset;
    PrintedField fields[2];
    int field_count;
};

const PrintedRegister kRegisters[] = {
    {"Control", offsetof(daisy_regset_t, cotrol), {{"tx_enable", DAISY_TX_ENABLE}, {"rx_enable", DAISY_RX_ENABLE}}, 2},
    {"Transmit", offsetof(daisy_regset_t, transmit), {{"data_source", DAISY_DATA_SOURCE}, {"custom", DAISY_CUSTOM}}, 2},
    {"Receiver training", offsetof(daisy_regset_t, r_training),
     {{"enable", DAISY_TRAINING_ENABLE}, {"state", DAISY_TRAINING_STATE}}, 2},
    {"Receiver data", offsetof(daisy_regset_t, r_data), {{"raw", DAISY_RAW}, {"non_zero_data", DAISY_NON_ZERO_DATA}}, 2},
    {"Testing control", offsetof(daisy_regset_t, t_control), {{"reset", DAISY_TESTING_RESET}, {}}, 1},
    {"Testing error counter", offsetof(daisy_regset_t, t_error_counter), {}, 0},
    {"Testing data counter", offsetof(daisy_regset_t, t_data_counter), {}, 0},
};

}  // namespace

int daisy_printRegset() {
    void* window = nullptr;
    int device = -1;
    // Uses a descriptor of its own, so an existing daisy_Init window is not disturbed. A failure
    // has nothing to release and returns at once; after success control must reach
    // cmn_ReleaseClose, or the window and descriptor leak.
    const int status = cmn_InitMap(DAISY_BASE_SIZE, DAISY_BASE_ADDR, &window, &device);
    if (status != TN_SUCCESS) return status;
    const auto* words = static_cast<const volatile uint32_t*>(window);
    for (const PrintedRegister& r : kRegisters) {
        // Turns the byte offset into a word index: 0x14 / 4 is word 5.
        const volatile uint32_t& reg = words[r.offset / 4];
        // Every line reads the register again: a changing register shows each read.
        const uint32_t word = reg;
        // The bracketed number is the same 32 bits read as signed, so 0xFFFFFFFF prints as -1.
        std::printf("%-25s\t0x%X = 0x%08X (%d)\n", r.label, static_cast<unsigned>(kPhysBase + r.offset),
                    static_cast<unsigned>(word), static_cast<int>(word));
        for (int i = 0; i < r.field_count; ++i) {
            const daisy_field_t f = r.fields[i].field;
            const uint32_t value = (reg >> f.shift) & f.mask;
            std::printf(" - %-39s = 0x%08X (%d)\n", r.fields[i].name, static_cast<unsigned>(value),
                        static_cast<int>(value));
        }
    }
    return cmn_ReleaseClose(device, DAISY_BASE_SIZE, &window);
}
