// C entry points of the I2C layer.
#include "i2c.h"
#include "tn_api.h"

extern "C" {

// No handle comes back, and the calls below name no device, so the choice made here lives as state
// in the I2C layer.
int tn_I2C_InitDevice(const char* device, int addr) { return i2c_InitDevice(device, addr); }
int tn_I2C_setForceMode(bool force) { return i2c_setForceMode(force); }
int tn_I2C_getForceMode(bool* force) { return i2c_getForceMode(force); }
int tn_I2C_getDevAddress(int* addr) { return i2c_getDevAddress(addr); }

int tn_I2C_SMBUS_Read(uint8_t reg, uint8_t* value) { return i2c_SMBUS_Read(reg, value); }
int tn_I2C_SMBUS_ReadWord(uint8_t reg, uint16_t* value) { return i2c_SMBUS_ReadWord(reg, value); }
int tn_I2C_SMBUS_ReadCommand(uint8_t* value) { return i2c_SMBUS_ReadCommand(value); }
// count is a pointer here, so the layer can both read it and change it; the write counterpart
// takes a plain number.
int tn_I2C_SMBUS_ReadBuffer(uint8_t reg, uint8_t* buffer, int* count) {
    return i2c_SMBUS_ReadBuffer(reg, buffer, count);
}
int tn_I2C_SMBUS_Write(uint8_t reg, uint8_t value) { return i2c_SMBUS_Write(reg, value); }
int tn_I2C_SMBUS_WriteWord(uint8_t reg, uint16_t value) { return i2c_SMBUS_WriteWord(reg, value); }
int tn_I2C_SMBUS_WriteCommand(uint8_t value) { return i2c_SMBUS_WriteCommand(value); }
int tn_I2C_SMBUS_WriteBuffer(uint8_t reg, const uint8_t* buffer, int count) {
    return i2c_SMBUS_WriteBuffer(reg, buffer, count);
}
// Takes no register, unlike the SMBus buffer calls, and count goes by value, so the returned
// status is the only way to report a short read.
int tn_I2C_IOCTL_ReadBuffer(uint8_t* buffer, int count) { return i2c_IOCTL_ReadBuffer(buffer, count); }
int tn_I2C_IOCTL_WriteBuffer(const uint8_t* buffer, int count) { return i2c_IOCTL_WriteBuffer(buffer, count); }

}  // extern "C"
