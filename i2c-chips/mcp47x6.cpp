#include "mcp47x6.h"

#include <mutex>

#include "chip_session.h"
#include "i2c.h"
#include "tn_api.h"

namespace TN_MCP47X6 {

namespace {

constexpr uint8_t kConfigBits = 0x1F;
constexpr uint8_t kReadCommand = 0x00;
constexpr int kMemoryBytes = 8;
constexpr uint8_t kWriteConfigCommand = 0x80;
constexpr uint8_t kWriteAllCommand = 0x60;

std::mutex g_mcp_i2c_mutex;


uint16_t level16(const uint8_t* p, int shift) { return static_cast<uint16_t>(((p[0] << 8) | p[1]) >> shift); }

}  // namespace

mcp47x6::mcp47x6(mcp47x6_model model, const char* bus) : mcp47x6(model, bus, kDefaultAddress) {}

mcp47x6::mcp47x6(mcp47x6_model model, const char* bus, uint8_t addr)
    : model_(model), addr_(addr), bus_(bus ? bus : "") {}

bool mcp47x6::readConfig() {
    ChipSession s(g_mcp_i2c_mutex, bus_.c_str(), addr_);
    if (!s.ok()) return false;
    uint8_t m[kMemoryBytes] = {};
    int count = kMemoryBytes;
    if (tn_I2C_SMBUS_ReadBuffer(kReadCommand, m, &count) != TN_HW_SUCCESS || count <= 0) return false;
    switch (model_) {
        case MCP4706:
            config_ = m[0] & kConfigBits;
            level_ = m[1];
            configEeprom_ = m[2] & kConfigBits;
            levelEeprom_ = m[3];
            break;
        case MCP4716:
            config_ = m[0] & kConfigBits;
            level_ = level16(m + 1, 6);
            configEeprom_ = m[3] & kConfigBits;
            levelEeprom_ = level16(m + 4, 6);
            break;
        case MCP4726:
            config_ = m[0] & kConfigBits;
            level_ = level16(m + 1, 4);
            configEeprom_ = m[3] & kConfigBits;
            levelEeprom_ = level16(m + 4, 4);
            break;
        default:
            config_ = m[0] & kConfigBits;
            configEeprom_ = m[3] & kConfigBits;
            break;
    }
    return true;
}

bool mcp47x6::writeConfig() {
    ChipSession s(g_mcp_i2c_mutex, bus_.c_str(), addr_);
    if (!s.ok()) return false;
    // Fast write of the volatile DAC register: power-down bits in 5..4 of the command.
    const uint8_t pd = static_cast<uint8_t>((config_ << 3) & 0x30);
    uint8_t a = pd, b = 0;
    switch (model_) {
        case MCP4706:
            b = static_cast<uint8_t>(level_);
            break;
        case MCP4716:
            a = static_cast<uint8_t>(pd | ((level_ >> 6) & 0x0F));
            b = static_cast<uint8_t>((level_ << 2) & 0xFF);
            break;
        case MCP4726:
            a = static_cast<uint8_t>(pd | ((level_ >> 8) & 0x0F));
            b = static_cast<uint8_t>(level_ & 0xFF);
            break;
        default:
            break;
    }
    const bool level_ok = tn_I2C_SMBUS_Write(a, b) == TN_HW_SUCCESS;
    const bool config_ok =
        tn_I2C_SMBUS_WriteCommand(static_cast<uint8_t>(kWriteConfigCommand | (config_ & kConfigBits))) == TN_HW_SUCCESS;
    return level_ok && config_ok;
}

bool mcp47x6::writeConfigAll() {
    ChipSession s(g_mcp_i2c_mutex, bus_.c_str(), addr_);
    if (!s.ok()) return false;
    int shift = 0;
    switch (model_) {
        case MCP4706:
            shift = 8;
            break;
        case MCP4716:
            shift = 6;
            break;
        case MCP4726:
            shift = 4;
            break;
        default:
            break;
    }
    const uint16_t level = shift ? static_cast<uint16_t>(level_ << shift) : 0;
    // SMBus sends a word low byte first; the chip takes the level high byte first.
    const uint16_t word = static_cast<uint16_t>((level >> 8) | (level << 8));
    return tn_I2C_SMBUS_WriteWord(static_cast<uint8_t>(kWriteAllCommand | config_), word) == TN_HW_SUCCESS;
}

void mcp47x6::setGain(uint8_t gain) { config_ = static_cast<uint8_t>((config_ & ~kGainMask) | (gain & kGainMask)); }
uint8_t mcp47x6::getGain() const { return config_ & kGainMask; }
uint8_t mcp47x6::getGainEeprom() const { return configEeprom_ & kGainMask; }

void mcp47x6::setPowerDown(uint8_t bits) {
    config_ = static_cast<uint8_t>((config_ & ~kPowerDownMask) | (bits & kPowerDownMask));
}
uint8_t mcp47x6::getPowerDown() const { return config_ & kPowerDownMask; }
uint8_t mcp47x6::getPowerDownEeprom() const { return configEeprom_ & kPowerDownMask; }

void mcp47x6::setVReference(uint8_t bits) {
    config_ = static_cast<uint8_t>((config_ & ~kVRefMask) | (bits & kVRefMask));
}
uint8_t mcp47x6::getVReferenc() const { return config_ & kVRefMask; }
uint8_t mcp47x6::getVReferencEeprom() const { return configEeprom_ & kVRefMask; }

void mcp47x6::setOutputLevel(uint16_t level) { level_ = level; }
int16_t mcp47x6::getOutputLevel() const { return static_cast<int16_t>(level_); }
int16_t mcp47x6::getOutputLevelEeprom() const { return static_cast<int16_t>(levelEeprom_); }

int16_t mcp47x6::getMaxLevel() const {
    switch (model_) {
        case MCP4706:
            return 255;
        case MCP4716:
            return 1023;
        default:
            return 4095;
    }
}

}  // namespace TN_MCP47X6
