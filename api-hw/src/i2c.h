// The I2C target layer: the one process-wide target (adapter path, address, force
// flag) and the transfers to it. Exported under the tn_I2C_ names.
#pragma once

#include <cstdint>
#include <mutex>

int i2c_InitDevice(const char* path, int addr);
int i2c_setForceMode(bool force);
int i2c_getForceMode(bool* force);
int i2c_getDevAddress(int* addr);

int i2c_SMBUS_Read(uint8_t reg, uint8_t* value);
int i2c_SMBUS_ReadWord(uint8_t reg, uint16_t* value);
int i2c_SMBUS_ReadCommand(uint8_t* value);
int i2c_SMBUS_ReadBuffer(uint8_t reg, uint8_t* buffer, int* count);
int i2c_SMBUS_Write(uint8_t reg, uint8_t value);
int i2c_SMBUS_WriteWord(uint8_t reg, uint16_t value);
int i2c_SMBUS_WriteCommand(uint8_t value);
int i2c_SMBUS_WriteBuffer(uint8_t reg, const uint8_t* buffer, int count);
int i2c_IOCTL_ReadBuffer(uint8_t* buffer, int count);
int i2c_IOCTL_WriteBuffer(const uint8_t* buffer, int count);

// Held by the chip drivers from setting the target to their last transfer, so that the
// expander and the DAC driver cannot retarget the bus under each other.
std::mutex& i2c_chipSequenceMutex();
