#include "uart.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "log.h"
#include "tn_api.h"

namespace {

constexpr const char* kUartDevice = "/dev/ttyPS1";
constexpr useconds_t kSettleMicros = 500000;  // the line settles after a change

// Atomic: a polling read re-checks it while another thread may release the port.
std::atomic<int> uart_fd{-1};
termios g_settings{};
int g_baud_rate = B9600;
int g_bit_size = 2;
int g_parity = 0;
int g_stop_bit = 0;
uint32_t g_timeout = 0;

void flush_port(int fd) {
    tcflush(fd, TCIFLUSH);
    tcflush(fd, TCIOFLUSH);
}

}  // namespace

int uart_Init(void) { return uart_InitDevice(kUartDevice); }

int uart_InitDevice(const char* device) {
    if (uart_fd >= 0) uart_Release();
    int fd = open(device, O_RDWR | O_NOCTTY);
    uart_fd = fd;
    if (fd < 0) {
        TN_HW_LOG_E("Failed to open UART.");
        return TN_HW_ERR_UART_INIT;
    }
    flush_port(fd);
    if (tcgetattr(fd, &g_settings) != 0) {
        // Not a terminal: nothing here could apply a line setting.
        TN_HW_LOG_E("Failed to open UART.");
        uart_fd = -1;
        close(fd);
        return TN_HW_ERR_UART_INIT;
    }
    // A port whose line setting was refused would stay cooked (canonical, no timeout):
    // writes would pass and a timed read could block for ever. Init fails whole.
    const int status = uart_SetSettings();
    if (status != TN_HW_SUCCESS) uart_Release();
    return status;
}

int uart_Release(void) {
    int fd = uart_fd.exchange(-1);
    if (fd >= 0) {
        tcflush(fd, TCIFLUSH);
        close(fd);
    }
    return TN_HW_SUCCESS;
}

int uart_SetSettings(void) {
    int fd = uart_fd;
    if (fd < 0) {
        TN_HW_LOG_E("Failed setup settings to UART.");
        return TN_HW_ERR_UART_INIT;
    }
    const uart_line_t line = {g_baud_rate, g_bit_size, g_parity, g_stop_bit, static_cast<uint8_t>(g_timeout)};
    termios settings = g_settings;
    // An invalid selector or an unsupported rate changes nothing.
    if (!uart_BuildTermios(line, &settings)) return TN_HW_ERR_UART_SET;
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        TN_HW_LOG_E("Failed setup settings to UART.");
        return TN_HW_ERR_UART_SET;
    }
    g_settings = settings;
    flush_port(fd);
    usleep(kSettleMicros);
    return TN_HW_SUCCESS;
}

int uart_read(uint8_t* buffer, int* size) {
    if (buffer == nullptr || size == nullptr || *size <= 0) {
        TN_HW_LOG_E("Failed read from UART. Buffer is null");
        return TN_HW_ERR_INVALID_VALUE;
    }
    int fd = uart_fd;
    if (fd < 0) {
        TN_HW_LOG_E("Failed read from UART.");
        return TN_HW_ERR_UART_INIT;
    }
    for (;;) {
        errno = 0;
        ssize_t n = read(fd, buffer, static_cast<size_t>(*size));
        if (n > 0) {
            *size = static_cast<int>(n);
            return TN_HW_SUCCESS;
        }
        if (n == 0) {
            if (g_timeout != 0) return TN_HW_ERR_UART_TIMEOUT;
        } else if (errno != EAGAIN) {
            TN_HW_LOG_E("Error read from UART. Errno: %d", errno);
            return TN_HW_ERR_UART_READ;
        }
        fd = uart_fd;
        if (fd < 0) {
            TN_HW_LOG_E("Failed to read from UART. UART is closed.");
            return TN_HW_ERR_UART_READ;
        }
    }
}

int uart_write(const uint8_t* buffer, int size) {
    if (buffer == nullptr || size <= 0) {
        TN_HW_LOG_E("Failed write to UART.");
        return TN_HW_ERR_INVALID_VALUE;
    }
    int fd = uart_fd;
    if (fd < 0) {
        TN_HW_LOG_E("Failed write to UART.");
        return TN_HW_ERR_UART_WRITE;
    }
    // A terminal may take part of the data (a signal during a blocked write): go on
    // with the rest until all of it is written.
    size_t done = 0;
    const size_t total = static_cast<size_t>(size);
    while (done < total) {
        ssize_t n = write(fd, buffer + done, total - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            TN_HW_LOG_E("Failed write to UART.");
            return TN_HW_ERR_UART_WRITE;
        }
    }
    return TN_HW_SUCCESS;
}

int uart_SetSpeed(int speed) {
    g_baud_rate = uart_GetSpeedType(speed);
    return TN_HW_SUCCESS;
}

int uart_GetSpeed(void) { return uart_ConvertSpeed(g_baud_rate); }

int uart_SetBits(int bit_size) {
    g_bit_size = bit_size;
    return TN_HW_SUCCESS;
}

int uart_GetBits(void) { return g_bit_size; }

int uart_SetStopBits(int stop_bit) {
    g_stop_bit = stop_bit;
    return TN_HW_SUCCESS;
}

int uart_GetStopBits(void) { return g_stop_bit; }

int uart_SetParityMode(int parity) {
    g_parity = parity;
    return TN_HW_SUCCESS;
}

int uart_GetParityMode(void) { return g_parity; }

int uart_Timeout(uint8_t deciseconds) {
    g_timeout = deciseconds;
    return TN_HW_SUCCESS;
}

uint8_t uart_GetTimeout(void) { return static_cast<uint8_t>(g_timeout); }
