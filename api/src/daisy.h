// The daisy-chain block (map number 5): transmitter and receiver enables, what the
// transmitter sends, receiver training, received data and the link test counters.
// One accessor per field; each returns TN_ERR_MEM_MAP while the block is not mapped.
// No locks: callers serialise.
#pragma once

#include <cstddef>
#include <cstdint>

// What the transmitter sends: a 4-bit code that the FPGA interprets; the API passes
// it through, keeping its lowest 4 bits.
enum daisy_data_source_t : uint32_t {};

struct daisy_regset_t {
    uint32_t cotrol;           // 0x00: tx_enable bit 0, rx_enable bit 1
    uint32_t transmit;         // 0x04: data_source bits 0-3, custom bits 16-31
    uint32_t r_training;       // 0x08: enable bit 0, state bit 1 (read only)
    uint32_t r_data;           // 0x0C: raw bits 0-15, non_zero_data bits 16-31 (read only)
    uint32_t t_control;        // 0x10: reset bit 0
    uint32_t t_error_counter;  // 0x14 (read only)
    uint32_t t_data_counter;   // 0x18 (read only)
    uint32_t unused;           // 0x1C
};

static_assert(offsetof(daisy_regset_t, transmit) == 0x04);
static_assert(offsetof(daisy_regset_t, r_training) == 0x08);
static_assert(offsetof(daisy_regset_t, r_data) == 0x0C);
static_assert(offsetof(daisy_regset_t, t_control) == 0x10);
static_assert(offsetof(daisy_regset_t, t_error_counter) == 0x14);
static_assert(offsetof(daisy_regset_t, t_data_counter) == 0x18);
static_assert(sizeof(daisy_regset_t) == 0x20);

// A field of a register word: (word >> shift) & mask.
struct daisy_field_t {
    uint32_t mask;
    uint32_t shift;
};

inline constexpr daisy_field_t DAISY_TX_ENABLE{0x1, 0};         // cotrol
inline constexpr daisy_field_t DAISY_RX_ENABLE{0x1, 1};         // cotrol
inline constexpr daisy_field_t DAISY_DATA_SOURCE{0xF, 0};       // transmit
inline constexpr daisy_field_t DAISY_CUSTOM{0xFFFF, 16};        // transmit
inline constexpr daisy_field_t DAISY_TRAINING_ENABLE{0x1, 0};   // r_training
inline constexpr daisy_field_t DAISY_TRAINING_STATE{0x1, 1};    // r_training
inline constexpr daisy_field_t DAISY_RAW{0xFFFF, 0};            // r_data
inline constexpr daisy_field_t DAISY_NON_ZERO_DATA{0xFFFF, 16}; // r_data
inline constexpr daisy_field_t DAISY_TESTING_RESET{0x1, 0};     // t_control

// Maps the window through the open API device (cmn_Init first): 0, or 4.
int daisy_Init();
// Unmaps a mapped window; always leaves the pointer null and returns 0.
int daisy_Release();
// Prints the registers through a private mapping; works without daisy_Init.
int daisy_printRegset();

int daisy_SetTXEnable(bool enable);
int daisy_GetTXEnable(bool* enable);
int daisy_SetRXEnable(bool enable);
int daisy_GetRXEnable(bool* enable);
int daisy_SetDataMode(daisy_data_source_t mode);
int daisy_GetDataMode(daisy_data_source_t* mode);
int daisy_SetDataCustom(uint16_t data);
int daisy_GetDataCustom(uint16_t* data);
int daisy_SetReceiverTrainingEnable(bool enable);
int daisy_GetReceiverTrainingEnable(bool* enable);
int daisy_GetReceiverTrainingState(bool* state);
int daisy_GetReceiverDataRaw(uint16_t* data);
int daisy_GetReceiverNonZeroData(uint16_t* data);
int daisy_SetResetTesting(bool reset);
int daisy_GetResetTesting(bool* reset);
int daisy_GetTestingErrorCounter(uint32_t* count);
int daisy_GetTestingDataCounter(uint32_t* count);
