#include "max7311.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "chip_session.h"
#include "i2c.h"
#include "tn_api.h"

namespace {

constexpr const char* kBus = "/dev/i2c-0";
constexpr uint8_t kAddrLow = 0x20;
constexpr uint8_t kAddrHigh = 0x21;  // boards LUMO_M13..M16

// Registers.
constexpr uint8_t kOutput1 = 0x02;
constexpr uint8_t kOutput2 = 0x03;
constexpr uint8_t kConfig1 = 0x06;
constexpr uint8_t kConfig2 = 0x07;

constexpr uint8_t kPatternState0 = 0xAA;
constexpr uint8_t kPatternState1 = 0x55;

uint8_t g_I2C_address = 0;
uint32_t g_sleep_time = 50000;
std::mutex g_max_i2c_mutex;


// Port register and in-port mask of a pin mask; false for a mask that spans both ports,
// which one register write cannot serve.
bool split(uint16_t mask, uint8_t* reg, uint8_t* bits) {
    if (mask <= 0x00FF) {
        *reg = kOutput1;
        *bits = static_cast<uint8_t>(mask);
        return true;
    }
    if ((mask & 0x00FF) != 0) return false;
    *reg = kOutput2;
    *bits = static_cast<uint8_t>(mask >> 8);
    return true;
}

uint8_t pattern(int state) {
    switch (state) {
        case 0:
            return kPatternState0;
        case 1:
            return kPatternState1;
        default:
            return 0;
    }
}

// Read the port, replace the masked bits, write it back.
int update(const char* path, uint8_t addr, uint16_t mask, uint8_t value) {
    uint8_t reg = 0, bits = 0;
    if (!split(mask, &reg, &bits)) return -1;
    ChipSession s(g_max_i2c_mutex, path, addr);
    if (!s.ok()) return -1;
    uint8_t old = 0;
    if (tn_I2C_SMBUS_Read(reg, &old) != TN_HW_SUCCESS) return -1;
    const uint8_t next = static_cast<uint8_t>((old & ~bits) | (value & bits));
    return tn_I2C_SMBUS_Write(reg, next) == TN_HW_SUCCESS ? 0 : -1;
}

}  // namespace

uint8_t max7311::getDefaultAddress() {
    if (g_I2C_address != 0) return g_I2C_address;
    tn_HPeModels_t model = LUMO_M00;
    if (tn_HPGetModel(&model) != TN_HP_SUCCESS) {
        // Reported to the caller: a relay call must not end the host process.
        std::fputs("[max7311::getDefaultAddress] Can't get model", stderr);
        return 0;
    }
    g_I2C_address = (model >= LUMO_M13 && model <= LUMO_M16) ? kAddrHigh : kAddrLow;
    return g_I2C_address;
}

bool max7311::initController(const char* path, uint8_t addr) {
    ChipSession s(g_max_i2c_mutex, path, addr);
    if (!s.ok()) return false;
    bool ok = true;
    auto write = [&](uint8_t reg, uint8_t value) { ok = (tn_I2C_SMBUS_Write(reg, value) == TN_HW_SUCCESS) && ok; };
    // Every relay pair to state 0 (DC, 1:20, x1). The pins are made outputs before the
    // wait: a chip fresh from power-up has all pins as inputs and would not pulse.
    write(kOutput1, kPatternState0);
    write(kOutput2, kPatternState0);
    write(kConfig1, 0);
    write(kConfig2, 0);
    usleep(g_sleep_time);
    write(kOutput1, 0);
    write(kOutput2, 0);
    write(kConfig1, 0);
    write(kConfig2, 0);
    for (uint8_t reg : {kOutput1, kOutput2, kConfig1, kConfig2}) {
        uint8_t v = 0xFF;
        ok = (tn_I2C_SMBUS_Read(reg, &v) == TN_HW_SUCCESS) && v == 0 && ok;
    }
    return ok;
}

bool max7311::initControllerDefault() {
    const uint8_t addr = getDefaultAddress();
    return addr != 0 && initController(kBus, addr);
}

int max7311::setPIN_EX(const char* path, uint8_t addr, uint16_t mask, bool state) {
    return update(path, addr, mask, state ? 0xFF : 0x00);
}

int max7311::setPIN(uint16_t mask, bool state) {
    const uint8_t addr = getDefaultAddress();
    return addr == 0 ? -1 : setPIN_EX(kBus, addr, mask, state);
}

int max7311::getPIN_EX(const char* path, uint8_t addr, uint16_t mask) {
    uint8_t reg = 0, bits = 0;
    if (!split(mask, &reg, &bits)) return -1;
    ChipSession s(g_max_i2c_mutex, path, addr);
    if (!s.ok()) return -1;
    uint8_t v = 0;
    if (tn_I2C_SMBUS_Read(reg, &v) != TN_HW_SUCCESS) return -1;
    return (v & bits) != 0 ? 1 : 0;
}

int max7311::getPIN(uint16_t mask) {
    const uint8_t addr = getDefaultAddress();
    return addr == 0 ? -1 : getPIN_EX(kBus, addr, mask);
}

int max7311::setPIN_GROUP_EX(const char* path, uint8_t addr, uint16_t mask, int state) {
    return update(path, addr, mask, pattern(state));
}

int max7311::setPIN_GROUP(uint16_t mask, int state) {
    const uint8_t addr = getDefaultAddress();
    return addr == 0 ? -1 : setPIN_GROUP_EX(kBus, addr, mask, state);
}

int max7311::getRegister_EX(const char* path, uint8_t addr, uint8_t reg) {
    ChipSession s(g_max_i2c_mutex, path, addr);
    if (!s.ok()) return -1;
    uint8_t v = 0;
    return tn_I2C_SMBUS_Read(reg, &v) == TN_HW_SUCCESS ? v : -1;
}

void max7311::setSleepTime(unsigned long ms) { g_sleep_time = static_cast<uint32_t>(ms * 1000u); }

uint32_t max7311::sleepTime() { return g_sleep_time; }
