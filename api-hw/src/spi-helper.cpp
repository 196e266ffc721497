/*
 * Translates between spi_settings_t and spidev's ioctl requests, and sends a message table as one
 * transfer. Reading and writing go through the same four steps: mode, bit order, word length,
 * speed. Each stops at the first request that fails, and the steps before it stay in effect. No
 * state is kept here; the descriptor, the settings and the table belong to the caller.
 */
#include "spi-helper.h"

#include <linux/spi/spidev.h>
#include <sys/ioctl.h>

#include <new>

#include "log.h"
#include "tn_api.h"

// The request number carries count * 32 in 14 bits: 511 records make 16352 bytes, which fits,
// while 512 make 16384, which does not.
static_assert(sizeof(spi_ioc_transfer) == 32, "spidev's transfer record");

namespace {

constexpr uint8_t kModeClockMask = 0x03;
constexpr uint8_t kModeCsHigh = 0x04;    // SPI_CS_HIGH
constexpr uint8_t kModeKeptBits = 0x78;  // bits 6..3 pass through unchanged
constexpr uint8_t kModeReady = 0x80;     // SPI_READY
constexpr uint8_t kLsbFirstOn = 0x08;

}  // namespace

// Each field is stored after its own request succeeds, so a failure part way leaves the later
// fields with their old values.
int read_spi_configuration(int fd, spi_settings_t* settings) {
    uint8_t mode = 0;
    if (ioctl(fd, SPI_IOC_RD_MODE, &mode) < 0) {
        TN_HW_LOG_E("Set SPI_IOC_RD_MODE");
        return TN_HW_ERR_SPI_GET;
    }
    // The whole byte is kept so that a later write can hand back the bits that have no field of
    // their own.
    settings->raw_mode = mode;
    settings->mode = mode & kModeClockMask;
    settings->ready = (mode & kModeReady) ? 1 : 0;
    settings->cs_high = (mode & kModeCsHigh) ? 1 : 0;

    uint8_t lsb = 0;
    if (ioctl(fd, SPI_IOC_RD_LSB_FIRST, &lsb) < 0) {
        TN_HW_LOG_E("Set SPI_IOC_RD_LSB_FIRST");
        return TN_HW_ERR_SPI_GET;
    }
    settings->lsb_first = lsb ? 1 : 0;

    uint8_t bits = 0;
    if (ioctl(fd, SPI_IOC_RD_BITS_PER_WORD, &bits) < 0) {
        TN_HW_LOG_E("Set SPI_IOC_RD_BITS_PER_WORD");
        return TN_HW_ERR_SPI_GET;
    }
    settings->bits = bits == 0 ? 8 : bits;  // spidev reports 0 for its default of 8

    uint32_t speed = 0;
    if (ioctl(fd, SPI_IOC_RD_MAX_SPEED_HZ, &speed) < 0) {
        TN_HW_LOG_E("Set SPI_IOC_RD_MAX_SPEED_HZ");
        return TN_HW_ERR_SPI_GET;
    }
    settings->speed = speed;
    return TN_HW_SUCCESS;
}

int write_spi_configuration(int fd, const spi_settings_t* settings) {
    // Clock mode, chip select and ready are rebuilt from their fields, the rest comes from
    // raw_mode. With raw_mode 0x0C, mode 3 and both flags 0, the byte is 0x08 | 0x03 = 0x0B. Bit
    // 3, the bit order, is then settled by the next request.
    uint8_t mode = static_cast<uint8_t>((settings->raw_mode & kModeKeptBits) | (settings->mode & kModeClockMask));
    if (settings->cs_high == 1) mode |= kModeCsHigh;
    if (settings->ready == 1) mode |= kModeReady;
    if (ioctl(fd, SPI_IOC_WR_MODE, &mode) < 0) {
        TN_HW_LOG_E("Set SPI_IOC_WR_MODE");
        return TN_HW_ERR_SPI_SET;
    }

    uint8_t lsb = settings->lsb_first == 1 ? kLsbFirstOn : 0;
    if (ioctl(fd, SPI_IOC_WR_LSB_FIRST, &lsb) < 0) {
        TN_HW_LOG_E("Set SPI_IOC_WR_LSB_FIRST");
        return TN_HW_ERR_SPI_SET;
    }

    uint8_t bits = static_cast<uint8_t>(settings->bits);
    if (ioctl(fd, SPI_IOC_WR_BITS_PER_WORD, &bits) < 0) {
        TN_HW_LOG_E("Set SPI_IOC_WR_BITS_PER_WORD");
        return TN_HW_ERR_SPI_SET;
    }

    uint32_t speed = settings->speed;
    if (ioctl(fd, SPI_IOC_WR_MAX_SPEED_HZ, &speed) < 0) {
        TN_HW_LOG_E("Set SPI_IOC_WR_MAX_SPEED_HZ");
        return TN_HW_ERR_SPI_SET;
    }
    return TN_HW_SUCCESS;
}

// The records hold plain addresses of the message buffers, so the table must not change until the
// ioctl returns.
int read_write_spi_buffers(int fd, const spi_data_t* table) {
    if (table == nullptr) {
        TN_HW_LOG_E("Message for SPI not init");
        return TN_HW_ERR_SPI_NO_MESSAGE;
    }
    const size_t count = table->messages.size();
    // A larger table would go out as a request of size 0, which spidev answers with
    // success without sending anything.
    if (count > kSpiMaxMessagesPerTransfer) return TN_HW_ERR_SPI_TRANSFER;

    std::vector<spi_ioc_transfer> transfers;
    try {
        // resize zeroes the new records, and zero speed and word length make spidev use the
        // device's settings.
        transfers.resize(count);
    } catch (const std::bad_alloc&) {
        TN_HW_LOG_E("Can't allocate memory for spi_ioc_transfer");
        return TN_HW_ERR_BAD_ALLOC;
    }
    for (size_t i = 0; i < count; ++i) {
        const spi_message_t& msg = table->messages[i];
        spi_ioc_transfer& t = transfers[i];
        // A missing buffer becomes address 0, which spidev takes as "none".
        t.tx_buf = reinterpret_cast<uintptr_t>(msg.tx_buffer.get());
        t.rx_buf = reinterpret_cast<uintptr_t>(msg.rx_buffer.get());
        t.len = msg.size;
        t.cs_change = msg.cs_change;
    }

    // Built by hand because the count is known only at run time; SPI_IOC_MESSAGE puts it in an
    // array type. Two messages give a size of 64.
    const unsigned long request = _IOC(_IOC_WRITE, SPI_IOC_MAGIC, 0, count * sizeof(spi_ioc_transfer));
    // Success returns the number of bytes transferred, so only a negative result is an error.
    if (ioctl(fd, request, transfers.data()) < 0) return TN_HW_ERR_SPI_TRANSFER;
    return TN_HW_SUCCESS;
}
