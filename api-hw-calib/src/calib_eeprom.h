// The calibration zones of the board EEPROM.
#pragma once

#include <cstdint>

inline constexpr const char* eeprom_device = "/sys/bus/i2c/devices/0-0050/eeprom";
inline constexpr long kCalibUserZone = 0x0000;
inline constexpr long kCalibFactoryZone = 0x1C00;
inline constexpr uint16_t kCalibHeaderSize = 8;

// Up to *size bytes from the start of a zone in a new buffer (release with free);
// *size becomes the count read. Null when the file cannot be opened or positioned.
uint8_t* readParams(uint16_t* size, bool factory);
uint8_t* readHeader(uint16_t* size, bool factory);
uint8_t* readFromEpprom(uint16_t* size);
uint8_t* readFromFactoryEpprom(uint16_t* size);

// Writes size bytes at the start of a zone, leaving the rest of the EEPROM as it is.
// Returns the count written, or -1 when the file cannot be opened or positioned.
int writeParams(const uint8_t* data, uint16_t size, bool factory);
uint16_t writeToEpprom(const uint8_t* data, uint16_t size);
uint16_t writeToFactoryEpprom(const uint8_t* data, uint16_t size);
