// XADC sensors through the industrial-I/O sysfs files: die temperature, the chip's
// supply voltages and the board's supply input monitor.
#pragma once

#include <cstdint>

// Degrees Celsius, or -1.0 when a file cannot be read.
float sens_GetCPUTemp(uint32_t* raw);

// Volts at the supply input for a code of its monitor (XADC "in_voltage12_raw").
float sens_I4Volts(uint32_t code);

// 0, -1 when the file cannot be opened, 1 when it holds no number.
int sens_GetPowerI4(uint32_t* raw, float* volts);

// 0 or -1.
int sens_GetPowerVCCINT(uint32_t* raw, float* volts);
int sens_GetPowerVCCAUX(uint32_t* raw, float* volts);
int sens_GetPowerVCCBRAM(uint32_t* raw, float* volts);
int sens_GetPowerVCCPINT(uint32_t* raw, float* volts);
int sens_GetPowerVCCPAUX(uint32_t* raw, float* volts);
int sens_GetPowerVCCDDR(uint32_t* raw, float* volts);
