/*
 * Keeps one target for the whole process and forwards each transfer to it through the helper
 * routines, which open and close the adapter every time. i2c_InitDevice must succeed first; until
 * then each transfer logs an error and returns TN_HW_ERR_I2C_INIT without touching the bus. The
 * target variables have no lock of their own, so code that switches between chips holds
 * i2c_chipSequenceMutex from setting the target to its last transfer.
 */
#include "i2c.h"

#include <cstring>

#include "i2c-helper.h"
#include "log.h"
#include "tn_api.h"

namespace {

constexpr int kAddrMin = 0x03;
constexpr int kAddrMax = 0x77;
constexpr size_t kPathMax = 255;

char g_devicePath[kPathMax + 1] = "/dev/i2c-0";
// Negative means that no address was set yet.
int g_addr = -1;
bool g_forceMode = false;

// The stored address, or TN_HW_ERR_I2C_INIT when none was set yet; the log line names
// the calling operation.
int target(const char* func, int line, uint8_t* addr) {
    if (g_addr < 0) {
        ::tn_log::line('E', __FILE__, func, line, "Device address not set.");
        return TN_HW_ERR_I2C_INIT;
    }
    *addr = static_cast<uint8_t>(g_addr);
    return TN_HW_SUCCESS;
}

}  // namespace

// The local static is built on first use, so the mutex is ready even for callers that run during
// static initialization.
std::mutex& i2c_chipSequenceMutex() {
    static std::mutex m;
    return m;
}

// The unsigned subtraction tests both limits at once: 0x77 gives 0x74 and passes, while 0x02 wraps
// to a huge value and is refused.
int i2c_InitDevice(const char* path, int addr) {
    // Everything is checked first, so a refused call leaves the target as it was.
    if (static_cast<unsigned>(addr) - kAddrMin > static_cast<unsigned>(kAddrMax - kAddrMin)) {
        TN_HW_LOG_E("Device address out of range [0x03-0x77].");
        return TN_HW_ERR_I2C_INIT;
    }
    // At most 256 characters are examined; a path of 255 still fits the buffer with its
    // terminator, which the strcpy below relies on.
    if (path == nullptr || strnlen(path, kPathMax + 1) > kPathMax) return TN_HW_ERR_I2C_INIT;
    g_addr = addr;
    std::strcpy(g_devicePath, path);
    return TN_HW_SUCCESS;
}

// Takes effect from the next transfer, since the adapter is claimed anew each time.
int i2c_setForceMode(bool force) {
    g_forceMode = force;
    return TN_HW_SUCCESS;
}

int i2c_getForceMode(bool* force) {
    *force = g_forceMode;
    return TN_HW_SUCCESS;
}

// Succeeds with -1 while no address is set.
int i2c_getDevAddress(int* addr) {
    *addr = g_addr;
    return TN_HW_SUCCESS;
}

int i2c_SMBUS_Read(uint8_t reg, uint8_t* value) {
    uint8_t addr = 0;
    if (int st = target(__func__, __LINE__, &addr)) return st;
    return i2c_SBMUS_read_byte(g_devicePath, addr, reg, value, g_forceMode);
}

int i2c_SMBUS_ReadWord(uint8_t reg, uint16_t* value) {
    uint8_t addr = 0;
    if (int st = target(__func__, __LINE__, &addr)) return st;
    return i2c_SBMUS_read_word(g_devicePath, addr, reg, value, g_forceMode);
}

int i2c_SMBUS_ReadCommand(uint8_t* value) {
    uint8_t addr = 0;
    if (int st = target(__func__, __LINE__, &addr)) return st;
    return i2c_SBMUS_read_command(g_devicePath, addr, value, g_forceMode);
}

// *count is the requested size on entry and the number of bytes read on success; requests above 32
// are cut to 32.
int i2c_SMBUS_ReadBuffer(uint8_t reg, uint8_t* buffer, int* count) {
    uint8_t addr = 0;
    if (int st = target(__func__, __LINE__, &addr)) return st;
    return i2c_SBMUS_read_buffer(g_devicePath, addr, reg, buffer, count, g_forceMode);
}

int i2c_SMBUS_Write(uint8_t reg, uint8_t value) {
    uint8_t addr = 0;
    if (int st = target(__func__, __LINE__, &addr)) return st;
    return i2c_SBMUS_write_byte(g_devicePath, addr, reg, value, g_forceMode);
}

int i2c_SMBUS_WriteWord(uint8_t reg, uint16_t value) {
    uint8_t addr = 0;
    if (int st = target(__func__, __LINE__, &addr)) return st;
    return i2c_SBMUS_write_word(g_devicePath, addr, reg, value, g_forceMode);
}

int i2c_SMBUS_WriteCommand(uint8_t value) {
    uint8_t addr = 0;
    if (int st = target(__func__, __LINE__, &addr)) return st;
    return i2c_SBMUS_write_command(g_devicePath, addr, value, g_forceMode);
}

// Unlike the read, a count above 32 is refused, not shortened.
int i2c_SMBUS_WriteBuffer(uint8_t reg, const uint8_t* buffer, int count) {
    uint8_t addr = 0;
    if (int st = target(__func__, __LINE__, &addr)) return st;
    return i2c_SBMUS_write_buffer(g_devicePath, addr, reg, buffer, count, g_forceMode);
}

// Sends no register number; the count may go up to 65535.
int i2c_IOCTL_ReadBuffer(uint8_t* buffer, int count) {
    uint8_t addr = 0;
    if (int st = target(__func__, __LINE__, &addr)) return st;
    return i2c_IOCTL_read_buffer(g_devicePath, addr, buffer, count, g_forceMode);
}

int i2c_IOCTL_WriteBuffer(const uint8_t* buffer, int count) {
    uint8_t addr = 0;
    if (int st = target(__func__, __LINE__, &addr)) return st;
    return i2c_IOCTL_write_buffer(g_devicePath, addr, buffer, count, g_forceMode);
}
