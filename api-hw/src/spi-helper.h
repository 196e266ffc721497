// The spidev requests behind the SPI layer: settings read and write, one transfer.
#pragma once

#include "spi.h"

// spidev carries the message count in the 14-bit size field of the request.
inline constexpr uint32_t kSpiMaxMessagesPerTransfer = 511;

int read_spi_configuration(int fd, spi_settings_t* settings);
int write_spi_configuration(int fd, const spi_settings_t* settings);
// Sends every message of the table as one request; the caller holds the table lock.
int read_write_spi_buffers(int fd, const spi_data_t* table);
