// Microchip MCP47x6 single-channel I2C DAC: a mirror of the chip's volatile and EEPROM
// memory, read and written in whole.
#pragma once

#include <cstdint>
#include <string>

namespace TN_MCP47X6 {

enum mcp47x6_model : int32_t {
    MCP4706 = 0,  // 8-bit
    MCP4716 = 1,  // 10-bit
    MCP4726 = 2,  // 12-bit
};

class mcp47x6 {
public:
    static constexpr uint8_t kDefaultAddress = 0x60;
    // Configuration bits in their chip positions.
    static constexpr uint8_t kGainMask = 0x01;       // 1 = x2
    static constexpr uint8_t kPowerDownMask = 0x06;  // 0 = normal operation
    static constexpr uint8_t kVRefMask = 0x18;       // 0 = supply voltage

    mcp47x6(mcp47x6_model model, const char* bus);
    mcp47x6(mcp47x6_model model, const char* bus, uint8_t addr);

    bool readConfig();
    bool writeConfig();
    bool writeConfigAll();

    void setGain(uint8_t gain);
    uint8_t getGain() const;
    uint8_t getGainEeprom() const;
    void setPowerDown(uint8_t bits);
    uint8_t getPowerDown() const;
    uint8_t getPowerDownEeprom() const;
    void setVReference(uint8_t bits);
    uint8_t getVReferenc() const;
    uint8_t getVReferencEeprom() const;
    void setOutputLevel(uint16_t level);
    int16_t getOutputLevel() const;
    int16_t getOutputLevelEeprom() const;
    int16_t getMaxLevel() const;

private:
    mcp47x6_model model_;
    uint8_t addr_;
    std::string bus_;
    uint8_t config_ = 0;
    uint8_t configEeprom_ = 0;
    uint16_t level_ = 0;
    uint16_t levelEeprom_ = 0;
};

}  // namespace TN_MCP47X6
