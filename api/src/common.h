// The API device, register windows by map number, masked register access, the
// register-debug switch, selector converters and the reserved-region reader.
#pragma once

#include <cstdint>

#include "tn_api.h"

// Register blocks: offset in the register space and window length.
inline constexpr uint32_t HOUSEKEEPING_BASE_ADDR = 0x000000;
inline constexpr uint32_t HOUSEKEEPING_BASE_SIZE = 0x2000;
inline constexpr uint32_t OSC_BASE_ADDR = 0x100000;
inline constexpr uint32_t OSC_BASE_SIZE = 0x30000;
inline constexpr uint32_t OSC_CH34_BASE_ADDR = 0x200000;
inline constexpr uint32_t GENERATE_BASE_ADDR = 0x200000;
inline constexpr uint32_t GENERATE_BASE_SIZE = 0x30000;
inline constexpr uint32_t ANALOG_MIXED_SIGNALS_BASE_ADDR = 0x400000;
inline constexpr uint32_t ANALOG_MIXED_SIGNALS_BASE_SIZE = 0x30;
inline constexpr uint32_t DAISY_BASE_ADDR = 0x500000;
inline constexpr uint32_t DAISY_BASE_SIZE = 0x20;

// True when a window pointer holds a live mapping (not null, not the failed-map value).
bool cmn_isMapped(const volatile void* window);

int cmn_Init();
int cmn_Release();
int cmn_Map(uint32_t length, uint32_t offset, void** window);
int cmn_Unmap(uint32_t length, void** window);
int cmn_InitMap(uint32_t length, uint32_t offset, void** window, int* device);
int cmn_ReleaseClose(int device, uint32_t length, void** window);

int cmn_GetValue(volatile uint32_t* reg, uint32_t* value, uint32_t mask);
int cmn_GetShiftedValue(volatile uint32_t* reg, uint32_t* value, uint32_t mask, uint32_t shift);
int cmn_SetValue(volatile uint32_t* reg, uint32_t value, uint32_t mask, uint32_t* current);
int cmn_SetShiftedValue(volatile uint32_t* reg, uint32_t value, uint32_t mask, uint32_t shift, uint32_t* current);
int cmn_SetBits(volatile uint32_t* reg, uint32_t bits, uint32_t mask);
int cmn_UnsetBits(volatile uint32_t* reg, uint32_t bits, uint32_t mask);
int cmn_AreBitsSet(uint32_t value, uint32_t bits, uint32_t mask, bool* result);

void cmn_enableDebugReg();
bool cmn_isEnableDebugReg();

tn_channel_calib_t convertCh(tn_channel_t ch);
tn_channel_t convertChFromIndex(uint8_t index);
tn_channel_calib_t convertPINCh(tn_apin_t pin);
tn_acq_ac_dc_mode_calib_t convertPower(tn_acq_ac_dc_mode_t mode);

int cmn_GetReservedMemory(uint32_t* start, uint32_t* size);
