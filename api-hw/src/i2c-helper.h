// Bus access of the I2C layer: one transfer with the target given explicitly. Each
// routine opens the adapter, claims the address, runs its transfer and closes the
// adapter again, all under the bus lock.
#pragma once

#include <cstdint>

// SMBus block transfers carry at most this many bytes.
inline constexpr int I2C_SMBUS_BLOCK_LIMIT = 32;
// The count of a plain I2C message lives in a 16-bit field.
inline constexpr int I2C_MSG_LEN_LIMIT = 0xFFFF;

// Opens the adapter and claims the address; on success *fd holds the open descriptor.
int openDevice(const char* path, uint8_t addr, bool force, int* fd);

int i2c_SBMUS_read_byte(const char* path, uint8_t addr, uint8_t reg, uint8_t* value, bool force);
int i2c_SBMUS_read_word(const char* path, uint8_t addr, uint8_t reg, uint16_t* value, bool force);
int i2c_SBMUS_read_command(const char* path, uint8_t addr, uint8_t* value, bool force);
int i2c_SBMUS_read_buffer(const char* path, uint8_t addr, uint8_t reg, uint8_t* buffer, int* count, bool force);
int i2c_SBMUS_write_byte(const char* path, uint8_t addr, uint8_t reg, uint8_t value, bool force);
int i2c_SBMUS_write_word(const char* path, uint8_t addr, uint8_t reg, uint16_t value, bool force);
int i2c_SBMUS_write_command(const char* path, uint8_t addr, uint8_t value, bool force);
int i2c_SBMUS_write_buffer(const char* path, uint8_t addr, uint8_t reg, const uint8_t* buffer, int count,
                           bool force);
int i2c_IOCTL_read_buffer(const char* path, uint8_t addr, uint8_t* buffer, int count, bool force);
int i2c_IOCTL_write_buffer(const char* path, uint8_t addr, const uint8_t* buffer, int count, bool force);
