// Serial port: one terminal device per process, opened raw, with a line setting
// (speed, character size, parity, stop bits, read timeout) kept in process-wide values.
#pragma once

#include <termios.h>

#include <cstdint>

// The line setting as stored by the setters.
struct uart_line_t {
    int speed_code;   // Linux speed code (B9600 ...), -1 for an unsupported rate
    int bit_size;     // 0: 6 bits, 1: 7 bits, 2: 8 bits
    int parity;       // 0 none, 1 even, 2 odd, 3 space, 4 mark
    int stop_bit;     // 1: two stop bits, anything else one
    uint8_t timeout;  // read timeout, tenths of a second
};

int uart_Init(void);
int uart_InitDevice(const char* device);
int uart_Release(void);
int uart_SetSettings(void);
int uart_read(uint8_t* buffer, int* size);
int uart_write(const uint8_t* buffer, int size);

int uart_SetSpeed(int speed);
int uart_GetSpeed(void);
int uart_SetBits(int bit_size);
int uart_GetBits(void);
int uart_SetStopBits(int stop_bit);
int uart_GetStopBits(void);
int uart_SetParityMode(int parity);
int uart_GetParityMode(void);
int uart_Timeout(uint8_t deciseconds);
uint8_t uart_GetTimeout(void);

// Rate in bits per second to speed code and back; -1 outside the supported table.
int uart_GetSpeedType(int speed);
int uart_ConvertSpeed(int speed_code);

// Puts the line setting into a terminal record read from the port (raw mode: no
// canonical input, echo, signals, output processing or flow control). Returns false,
// leaving the record as it was, for a selector outside its table or an unsupported rate.
bool uart_BuildTermios(const uart_line_t& line, termios* settings);
