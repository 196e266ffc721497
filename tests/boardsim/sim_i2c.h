// The simulated I2C adapter "/dev/i2c-0": chip models and a bus log, for tests.
//
// The bus state lives in the /dev/i2c-0 file itself (under flock), so a test and a
// server it started see one bus. make_board lays the chips of the configured model:
// the EEPROM at 0x50 (held by a kernel driver), and on the models with relays and an
// external trigger level the MAX7311 IO expander (0x21 on LUMO_M13..M16, else 0x20)
// and the MCP4716 trigger-level DAC at 0x60. The board's expander is laid as the
// board's start-up leaves it (all pins outputs, all low); add_chip lays a chip at its
// power-up state instead.
#pragma once

#include <cstdint>
#include <vector>

namespace boardsim::i2c {

inline constexpr const char* kAdapter = "/dev/i2c-0";
inline constexpr uint8_t kEepromAddr = 0x50;
inline constexpr uint8_t kDacAddr = 0x60;

enum class Chip : uint8_t {
    None = 0,       // nothing answers: every transfer fails with ENXIO
    Registers = 1,  // 256 plain byte registers with an auto-incrementing pointer
    Max7311 = 2,    // 16-bit IO expander
    Mcp4706 = 3,    // 8-bit DAC
    Mcp4716 = 4,    // 10-bit DAC
    Mcp4726 = 5,    // 12-bit DAC
};

// MAX7311 registers.
inline constexpr uint8_t kMaxInput1 = 0x00, kMaxInput2 = 0x01, kMaxOutput1 = 0x02, kMaxOutput2 = 0x03,
                         kMaxPolarity1 = 0x04, kMaxPolarity2 = 0x05, kMaxConfig1 = 0x06, kMaxConfig2 = 0x07,
                         kMaxTimeout = 0x08;

// Chips at their power-up state.
void add_chip(uint8_t addr, Chip kind);
void remove_chip(uint8_t addr);
Chip chip(uint8_t addr);

// An address held by a kernel driver: I2C_SLAVE fails with EBUSY, I2C_SLAVE_FORCE works.
void set_held(uint8_t addr, bool held);

// Raw register bytes of a register chip or an expander.
uint8_t reg(uint8_t addr, uint8_t r);
void set_reg(uint8_t addr, uint8_t r, uint8_t value);

// Levels that the outside world drives on the expander's input pins (bit i = pin i).
void set_external_pins(uint8_t addr, uint16_t levels);
// Levels on the expander's pins: output latch where a pin is an output, else external.
uint16_t pin_levels(uint8_t addr);

// DAC memory, configuration bits in chip positions (bit 0 gain, bits 2..1 power-down,
// bits 4..3 reference) and right-justified levels.
struct Dac {
    uint8_t config = 0;
    uint16_t level = 0;
    uint8_t eeprom_config = 0;
    uint16_t eeprom_level = 0;
};
Dac dac(uint8_t addr = kDacAddr);
void set_dac(const Dac& d, uint8_t addr = kDacAddr);

// Fault injection: after `ok` more transfers to the address every transfer fails with
// EREMOTEIO (-1: never). Writes only: every write fails while reads still work.
void fail_after(uint8_t addr, int ok);
void fail_writes(uint8_t addr, bool fail);

// The bus log: every transfer that reached the bus, in order, with a CLOCK_MONOTONIC
// time stamp. Claims (I2C_SLAVE) are not transfers and are not logged.
enum class Op : uint8_t {
    Quick = 1,
    ReceiveByte,  // SMBus receive byte
    SendByte,     // SMBus send byte
    ReadByteData,
    WriteByteData,
    ReadWordData,
    WriteWordData,
    ReadBlock,   // SMBus block read (count from the chip)
    WriteBlock,  // SMBus block write (count byte first)
    ReadI2cBlock,
    WriteI2cBlock,
    PlainRead,   // I2C_RDWR read message
    PlainWrite,  // I2C_RDWR write message
};
struct Entry {
    uint64_t t_ns = 0;
    uint8_t addr = 0;
    Op op = Op::Quick;
    uint8_t cmd = 0;            // command/register byte of the SMBus forms
    int err = 0;                // 0, or the errno the transfer failed with
    std::vector<uint8_t> data;  // bytes written or read
    bool is_write() const;
};
std::vector<Entry> log();
std::vector<Entry> writes();  // the write transfers of log()
void clear_log();

}  // namespace boardsim::i2c
