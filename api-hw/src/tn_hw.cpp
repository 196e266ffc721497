// Public entry points of the board peripherals (serial port, SPI, LEDs, sensors), their
// status texts and the library version. The I2C entry points live with the I2C layer.
#include "led_system.h"
#include "sensors.h"
#include "spi.h"
#include "tn_api.h"
#include "uart.h"
#include "version.h"

namespace {

// Static storage, so text formatted here outlives the call; each call of tn_HwGetVersion passes
// these same 50 bytes.
char version[50];

struct StatusText {
    int code;
    const char* text;
};

// Searched from the top by code, so the order is free. A status added to the API needs a row here,
// or tn_HwGetError answers "Unknown error".
constexpr StatusText kStatusTexts[] = {
    {TN_HW_SUCCESS, "OK"},
    {TN_HW_ERR_BAD_ALLOC, "Bad alloc."},
    {TN_HW_ERR_UART_TIMEOUT, "Timeout read from uart."},
    {TN_HW_ERR_INVALID_VALUE, "Invalid parameter value."},
    {TN_HW_ERR_UNSUPPORTED, "Unsupported Feature."},
    {TN_HW_ERR_UART_INIT, "Failed to init uart."},
    {TN_HW_ERR_UART_READ, "Failed read from uart."},
    {TN_HW_ERR_UART_WRITE, "Failed write to uart."},
    {TN_HW_ERR_UART_SET, "Failed set settings to uart."},
    {TN_HW_ERR_UART_GET, "Failed get settings from uart."},
    {TN_HW_ERR_SPI_INIT, "Failed to init SPI."},
    {TN_HW_ERR_SPI_GET, "Failed get settings from SPI."},
    {TN_HW_ERR_SPI_SET, "Failed set settings to SPI."},
    {TN_HW_ERR_SPI_TRANSFER, "Failed SPI read/write."},
    {TN_HW_ERR_SPI_NO_MESSAGE, "Failed SPI message not init."},
    {TN_HW_ERR_SPI_INDEX, "Failed index SPI message out of range."},
    {TN_HW_ERR_I2C_INIT, "Failed to init I2C."},
    {TN_HW_ERR_I2C_READ, "Failed to read from I2C."},
    {TN_HW_ERR_I2C_WRITE, " Failed to write to I2C."},
    {TN_HW_ERR_I2C_SLAVE, "Failed to set slave mode for I2C."},
    {TN_HW_ERR_I2C_NULL_BUFFER, "Failed I2C. Buffer is NULL."},
};

}  // namespace

extern "C" {

const char* tn_HwGetVersion(void) {
    return tn_formatVersion(version, sizeof version);
}

// Never returns null. The texts are string literals, so the caller must not free or change them.
const char* tn_HwGetError(int code) {
    for (const StatusText& s : kStatusTexts)
        if (s.code == code) return s.text;
    return "Unknown error";
}

/* Serial port */

int tn_UartInit(void) { return uart_Init(); }
int tn_UartRelease(void) { return uart_Release(); }
// Applies the values stored by the setters below. A refused combination leaves the port as it was;
// a successful change blocks for half a second while the line settles.
int tn_UartSetSettings(void) { return uart_SetSettings(); }
// size goes in as the room in the buffer and comes out as the bytes received, which may be fewer:
// 64 in can become 10 out. On an error it keeps its value.
int tn_UartRead(uint8_t* buffer, int* size) { return uart_read(buffer, size); }
// Returns success only after the whole buffer is written; a partial write is continued inside.
int tn_UartWrite(const uint8_t* buffer, int size) { return uart_write(buffer, size); }

// This setter and the ones after it store a value and need no open port. The line itself changes
// at the next tn_UartSetSettings or when the port is opened.
int tn_UartSetSpeed(int speed) { return uart_SetSpeed(speed); }
int tn_UartSetBits(int bit_size) { return uart_SetBits(bit_size); }
int tn_UartSetStopBits(int stop_bit) { return uart_SetStopBits(stop_bit); }
int tn_UartSetParityMode(int parity) { return uart_SetParityMode(parity); }
// Also read directly by the receive loop: with a nonzero value an empty read ends as a timeout,
// with 0 the loop goes on until data arrives, the read fails or the port is released.
int tn_UartSetTimeout(uint8_t deciseconds) { return uart_Timeout(deciseconds); }

// The serial layer returns the value itself, so these getters add the status and cannot fail. They
// report the stored choice, which may not have been applied yet.
int tn_UartGetSpeed(int* speed) {
    *speed = uart_GetSpeed();
    return TN_HW_SUCCESS;
}

int tn_UartGetBits(int* bit_size) {
    *bit_size = uart_GetBits();
    return TN_HW_SUCCESS;
}

int tn_UartGetStopBits(int* stop_bit) {
    *stop_bit = uart_GetStopBits();
    return TN_HW_SUCCESS;
}

int tn_UartGetParityMode(int* parity) {
    *parity = uart_GetParityMode();
    return TN_HW_SUCCESS;
}

int tn_UartGetTimeout(uint8_t* deciseconds) {
    *deciseconds = uart_GetTimeout();
    return TN_HW_SUCCESS;
}

/* LEDs */

int tn_GetLEDMMCState(bool* on) { return led_GetMMCState(on); }
int tn_SetLEDMMCState(bool on) { return led_SetMMCState(on); }
int tn_GetLEDHeartBeatState(bool* on) { return led_GetHeartBeatState(on); }
int tn_SetLEDHeartBeatState(bool on) { return led_SetHeartBeatState(on); }
// Works through a register of the Ethernet PHY, not through an LED trigger as the two pairs above
// do.
int tn_GetLEDEthState(bool* on) { return led_GetEthState(on); }
int tn_SetLEDEthState(bool on) { return led_SetEthState(on); }

/* SPI */

int tn_SPI_Init(void) { return spi_Init(); }
// A second call closes the device opened before and discards the message table.
int tn_SPI_InitDevice(const char* device) { return spi_InitDevice(device); }
int tn_SPI_Release(void) { return spi_Release(); }
int tn_SPI_SetDefaultSettings(void) { return spi_SetDefaultSettings(); }
// Copies from the device to the cache, while tn_SPI_SetSettings copies the other way. To change
// one value safely, read first, set it, then write.
int tn_SPI_GetSettings(void) { return spi_GetSettings(); }
int tn_SPI_SetSettings(void) { return spi_SetSettings(); }

// From here to the word length, the calls touch the cached settings only, yet they fail while no
// device is open.
int tn_SPI_GetMode(int* mode) { return spi_GetMode(mode); }
int tn_SPI_SetMode(int mode) { return spi_SetMode(mode); }
int tn_SPI_GetState(int* ready) { return spi_GetState(ready); }
int tn_SPI_SetState(int ready) { return spi_SetState(ready); }
int tn_SPI_GetCSMode(int* cs_high) { return spi_GetCSMode(cs_high); }
int tn_SPI_SetCSMode(int cs_high) { return spi_SetCSMode(cs_high); }
int tn_SPI_GetOrderBit(int* lsb_first) { return spi_GetOrderBit(lsb_first); }
int tn_SPI_SetOrderBit(int lsb_first) { return spi_SetOrderBit(lsb_first); }
int tn_SPI_GetSpeed(uint32_t* speed) { return spi_GetSpeed(speed); }
int tn_SPI_SetSpeed(uint32_t speed) { return spi_SetSpeed(speed); }
int tn_SPI_GetWordLen(int* bits) { return spi_GetWordLen(bits); }
int tn_SPI_SetWordLen(int bits) { return spi_SetWordLen(bits); }

// Needs an open device and a table. Received bytes land in the table's own buffers, to be fetched
// with tn_SPI_GetRxBuffer.
int tn_SPI_ReadWrite(void) { return spi_ReadWrite(); }
int tn_SPI_CreateMessage(uint32_t count) { return spi_CreateMessage(count); }
int tn_SPI_GetMessageLen(uint32_t* count) { return spi_GetMessageLen(count); }
int tn_SPI_SetBufferForMessage(uint32_t index, const uint8_t* tx, bool init_rx, uint32_t size, bool cs_change) {
    // The flag becomes exactly 1 or 0, since it is copied as a number into spidev's transfer
    // record.
    return spi_SetBufferForMessage(index, tx, init_rx, size, cs_change ? 1 : 0);
}
// The buffer still belongs to the library: the caller reads it but must not free it.
int tn_SPI_GetRxBuffer(uint32_t index, uint8_t** buffer, uint32_t* size) { return spi_GetRxBuffer(index, buffer, size); }
int tn_SPI_GetTxBuffer(uint32_t index, uint8_t** buffer, uint32_t* size) { return spi_GetTxBuffer(index, buffer, size); }
int tn_SPI_GetCSChangeState(uint32_t index, bool* cs_change) { return spi_GetCSChangeState(index, cs_change); }
int tn_SPI_DestoryMessage(void) { return spi_DestoryMessage(); }

/* Sensors */

float tn_GetCPUTemperature(uint32_t* raw) { return sens_GetCPUTemp(raw); }
// Can also return 1, for a file without a number; the supply rails below report that case as -1.
int tn_GetPowerI4(uint32_t* raw, float* volts) { return sens_GetPowerI4(raw, volts); }
int tn_GetPowerVCCPINT(uint32_t* raw, float* volts) { return sens_GetPowerVCCPINT(raw, volts); }
int tn_GetPowerVCCPAUX(uint32_t* raw, float* volts) { return sens_GetPowerVCCPAUX(raw, volts); }
int tn_GetPowerVCCBRAM(uint32_t* raw, float* volts) { return sens_GetPowerVCCBRAM(raw, volts); }
int tn_GetPowerVCCINT(uint32_t* raw, float* volts) { return sens_GetPowerVCCINT(raw, volts); }
int tn_GetPowerVCCAUX(uint32_t* raw, float* volts) { return sens_GetPowerVCCAUX(raw, volts); }
int tn_GetPowerVCCDDR(uint32_t* raw, float* volts) { return sens_GetPowerVCCDDR(raw, volts); }

}  // extern "C"
