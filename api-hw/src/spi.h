// SPI bus layer: one spidev device per process, its settings cache and one table of
// messages that a transfer sends as a single full-duplex request.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

// The device settings as last read from (or about to be written to) the device.
struct spi_settings_t {
    uint8_t raw_mode;  // spidev mode byte as read
    int mode;          // clock mode 0..3 (CPHA bit 0, CPOL bit 1)
    int lsb_first;     // bit order: 1 least significant bit first
    int bits;          // bits per word
    uint32_t speed;    // maximum clock rate, Hz
    int ready;         // 1: the device uses the ready signal
    int cs_high;       // 1: chip select active high
};

struct spi_free_deleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using spi_buffer_t = std::unique_ptr<uint8_t[], spi_free_deleter>;

// One message; a null buffer sends zeros (transmit) or drops the bytes (receive).
struct spi_message_t {
    spi_buffer_t rx_buffer;
    spi_buffer_t tx_buffer;
    uint32_t size = 0;       // bytes in each buffer that is set
    uint8_t cs_change = 0;   // deselect the device after this message
};

struct spi_data_t {
    std::vector<spi_message_t> messages;
};

int spi_Init(void);
int spi_InitDevice(const char* device);
int spi_Release(void);
int spi_SetDefaultSettings(void);
int spi_GetSettings(void);
int spi_SetSettings(void);

int spi_GetMode(int* mode);
int spi_SetMode(int mode);
int spi_GetState(int* ready);
int spi_SetState(int ready);
int spi_GetCSMode(int* cs_high);
int spi_SetCSMode(int cs_high);
int spi_GetOrderBit(int* lsb_first);
int spi_SetOrderBit(int lsb_first);
int spi_GetSpeed(uint32_t* speed);
int spi_SetSpeed(uint32_t speed);
int spi_GetWordLen(int* bits);
int spi_SetWordLen(int bits);

int spi_CreateMessage(uint32_t count);
int spi_GetMessageLen(uint32_t* count);
int spi_SetBufferForMessage(uint32_t index, const uint8_t* tx, bool init_rx, uint32_t size, uint8_t cs_change);
int spi_GetRxBuffer(uint32_t index, uint8_t** buffer, uint32_t* size);
int spi_GetTxBuffer(uint32_t index, uint8_t** buffer, uint32_t* size);
int spi_GetCSChangeState(uint32_t index, bool* cs_change);
int spi_ReadWrite(void);
int spi_DestoryMessage(void);
