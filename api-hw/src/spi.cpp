/*
 * Keeps the process's SPI device: its descriptor, a cache of its settings and the message table.
 * The single-value setters and getters work on the cache; spi_SetSettings sends it to the device
 * and spi_GetSettings refreshes it. A transfer runs in order: open the device, create the table,
 * fill each message, call spi_ReadWrite, then fetch the receive buffers. The mutex covers the
 * table alone, so threads that share the descriptor or the settings must arrange their own order.
 */
#include "spi.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <mutex>
#include <new>

#include "log.h"
#include "spi-helper.h"
#include "tn_api.h"

namespace {

constexpr const char* kSpiDevice = "/dev/spidev2.0";

// raw_mode 0 matters too: writing these defaults also clears the mode bits that are otherwise
// carried over.
constexpr spi_settings_t kDefaultSettings = {
    .raw_mode = 0, .mode = 0, .lsb_first = 0, .bits = 8, .speed = 50000000, .ready = 0, .cs_high = 0};

// Negative means no device is open, which is what SPI_REQUIRE_DEVICE tests.
int spi_fd = -1;
spi_settings_t g_settings{};
// Null means no table, which differs from a table of zero messages: spi_GetMessageLen fails for
// the first and reports 0 for the second.
std::unique_ptr<spi_data_t> g_spi_data;
std::mutex spi_mutex;

// Uses the C allocator because spi_free_deleter calls free. Null means out of memory, and the
// caller checks for it.
spi_buffer_t allocate(uint32_t size, bool zeroed) {
    // One byte at least, so a buffer of size 0 is still told apart from "no buffer".
    size_t n = size == 0 ? 1 : size;
    return spi_buffer_t(static_cast<uint8_t*>(zeroed ? std::calloc(n, 1) : std::malloc(n)));
}

// Looks up a message under the held lock; 0 or the status to return.
int find_message(uint32_t index, spi_message_t** msg) {
    if (!g_spi_data) return TN_HW_ERR_SPI_NO_MESSAGE;
    if (index >= g_spi_data->messages.size()) return TN_HW_ERR_SPI_INDEX;
    *msg = &g_spi_data->messages[index];
    return TN_HW_SUCCESS;
}

}  // namespace

// Every settings operation needs an open device.
#define SPI_REQUIRE_DEVICE()                       \
    do {                                           \
        if (spi_fd < 0) {                          \
            TN_HW_LOG_E("Failed SPI not init");    \
            return TN_HW_ERR_SPI_INIT;             \
        }                                          \
    } while (0)

int spi_Init(void) { return spi_InitDevice(kSpiDevice); }

// Also serves to switch devices: the open one is released first, and a failed release stops the
// switch.
int spi_InitDevice(const char* device) {
    if (spi_fd >= 0 && spi_Release() != TN_HW_SUCCESS) return TN_HW_ERR_SPI_INIT;
    // The release above is skipped when no device was open, yet a table may exist by then.
    // Dropping it here means messages have to be created after the device is opened.
    spi_DestoryMessage();
    // Read-only is enough, as settings and transfers both go through ioctl rather than write().
    spi_fd = open(device, O_RDONLY);
    if (spi_fd < 0) {
        TN_HW_LOG_E("Failed to open SPI dev: %s.", device);
        return TN_HW_ERR_SPI_INIT;
    }
    return read_spi_configuration(spi_fd, &g_settings);
}

// Succeeds with no device open as well, and still drops a table that was created without one.
int spi_Release(void) {
    if (spi_fd >= 0) {
        int rc = close(spi_fd);
        // Linux frees the descriptor even when close reports an error; keeping the
        // number would let a later call close or drive somebody else's file.
        spi_fd = -1;
        if (rc != 0) {
            TN_HW_LOG_E("Failed to close SPI dev.");
            return TN_HW_ERR_SPI_INIT;
        }
    }
    spi_DestoryMessage();
    return TN_HW_SUCCESS;
}

int spi_SetDefaultSettings(void) {
    SPI_REQUIRE_DEVICE();
    int status = write_spi_configuration(spi_fd, &kDefaultSettings);
    if (status != TN_HW_SUCCESS) return status;
    // Reads back what the device now reports, so the cache, raw_mode included, follows the device
    // and not the request.
    return read_spi_configuration(spi_fd, &g_settings);
}

// Overwrites the cache, so values set but not yet sent with spi_SetSettings are lost.
int spi_GetSettings(void) {
    SPI_REQUIRE_DEVICE();
    return read_spi_configuration(spi_fd, &g_settings);
}

// Sends the cache as it stands and does not read it back.
int spi_SetSettings(void) {
    SPI_REQUIRE_DEVICE();
    return write_spi_configuration(spi_fd, &g_settings);
}

int spi_GetMode(int* mode) {
    SPI_REQUIRE_DEVICE();
    *mode = g_settings.mode;
    return TN_HW_SUCCESS;
}

int spi_SetMode(int mode) {
    SPI_REQUIRE_DEVICE();
    // Only cached here. The write keeps the two low bits, so a mode of 5 would go out as 1.
    g_settings.mode = mode;
    return TN_HW_SUCCESS;
}

int spi_GetState(int* ready) {
    SPI_REQUIRE_DEVICE();
    *ready = g_settings.ready;
    return TN_HW_SUCCESS;
}

int spi_SetState(int ready) {
    SPI_REQUIRE_DEVICE();
    // The write compares with 1, so another nonzero value leaves the ready flag off; cs_high and
    // lsb_first follow the same rule.
    g_settings.ready = ready;
    return TN_HW_SUCCESS;
}

int spi_GetCSMode(int* cs_high) {
    SPI_REQUIRE_DEVICE();
    *cs_high = g_settings.cs_high;
    return TN_HW_SUCCESS;
}

int spi_SetCSMode(int cs_high) {
    SPI_REQUIRE_DEVICE();
    g_settings.cs_high = cs_high;
    return TN_HW_SUCCESS;
}

int spi_GetOrderBit(int* lsb_first) {
    SPI_REQUIRE_DEVICE();
    *lsb_first = g_settings.lsb_first;
    return TN_HW_SUCCESS;
}

int spi_SetOrderBit(int lsb_first) {
    SPI_REQUIRE_DEVICE();
    g_settings.lsb_first = lsb_first;
    return TN_HW_SUCCESS;
}

int spi_GetSpeed(uint32_t* speed) {
    SPI_REQUIRE_DEVICE();
    *speed = g_settings.speed;
    return TN_HW_SUCCESS;
}

int spi_SetSpeed(uint32_t speed) {
    SPI_REQUIRE_DEVICE();
    g_settings.speed = speed;
    return TN_HW_SUCCESS;
}

int spi_GetWordLen(int* bits) {
    SPI_REQUIRE_DEVICE();
    *bits = g_settings.bits;
    return TN_HW_SUCCESS;
}

int spi_SetWordLen(int bits) {
    SPI_REQUIRE_DEVICE();
    // 7 is the smallest length accepted; a refused value leaves the cache as it was.
    if (bits <= 6) return TN_HW_ERR_INVALID_VALUE;
    g_settings.bits = bits;
    return TN_HW_SUCCESS;
}

// Starts a new table and frees the old one with its buffers, so pointers got from spi_GetRxBuffer
// or spi_GetTxBuffer end here. New messages have no buffers and size 0 until
// spi_SetBufferForMessage fills them.
int spi_CreateMessage(uint32_t count) {
    std::lock_guard<std::mutex> lock(spi_mutex);
    g_spi_data.reset();
    std::unique_ptr<spi_data_t> table(new (std::nothrow) spi_data_t);
    if (!table) {
        TN_HW_LOG_E("Can't allocate memory for spi_data_t");
        return TN_HW_ERR_BAD_ALLOC;
    }
    try {
        table->messages.resize(count);
    } catch (const std::exception&) {
        // Too many to allocate (or to count in 32-bit memory): leave no table at all
        // rather than one without its messages.
        TN_HW_LOG_E("Can't allocate memory for spi_data_t");
        return TN_HW_ERR_BAD_ALLOC;
    }
    g_spi_data = std::move(table);
    return TN_HW_SUCCESS;
}

int spi_GetMessageLen(uint32_t* count) {
    std::lock_guard<std::mutex> lock(spi_mutex);
    if (!g_spi_data) return TN_HW_ERR_SPI_NO_MESSAGE;
    *count = static_cast<uint32_t>(g_spi_data->messages.size());
    return TN_HW_SUCCESS;
}

// Replaces both buffers of one message. The transmit bytes are copied, so the caller may reuse its
// array at once. With tx null, init_rx true and size 4, the message sends four zero bytes and
// keeps the four received.
int spi_SetBufferForMessage(uint32_t index, const uint8_t* tx, bool init_rx, uint32_t size, uint8_t cs_change) {
    std::lock_guard<std::mutex> lock(spi_mutex);
    spi_message_t* msg = nullptr;
    if (int status = find_message(index, &msg); status != TN_HW_SUCCESS) return status;

    msg->rx_buffer.reset();
    if (init_rx) {
        msg->rx_buffer = allocate(size, true);
        if (!msg->rx_buffer) {
            TN_HW_LOG_E("Can't allocate memory for rx_buffer");
            return TN_HW_ERR_BAD_ALLOC;
        }
    }
    // From here on the receive buffer has the new size: record it at once, so a failed
    // transmit allocation below cannot leave a size larger than that buffer.
    msg->size = size;

    msg->tx_buffer.reset();
    if (tx != nullptr) {
        msg->tx_buffer = allocate(size, false);
        if (!msg->tx_buffer) {
            TN_HW_LOG_E("Can't allocate memory for tx_buffer");
            return TN_HW_ERR_BAD_ALLOC;
        }
        std::memcpy(msg->tx_buffer.get(), tx, size);
    }
    msg->cs_change = cs_change;
    return TN_HW_SUCCESS;
}

// The table keeps ownership: the pointer ends when this message is set again or the table is
// replaced or destroyed. It is null, with the size still reported, when the message was set
// without a receive buffer.
int spi_GetRxBuffer(uint32_t index, uint8_t** buffer, uint32_t* size) {
    std::lock_guard<std::mutex> lock(spi_mutex);
    spi_message_t* msg = nullptr;
    if (int status = find_message(index, &msg); status != TN_HW_SUCCESS) return status;
    *buffer = msg->rx_buffer.get();
    *size = msg->size;
    return TN_HW_SUCCESS;
}

int spi_GetTxBuffer(uint32_t index, uint8_t** buffer, uint32_t* size) {
    std::lock_guard<std::mutex> lock(spi_mutex);
    spi_message_t* msg = nullptr;
    if (int status = find_message(index, &msg); status != TN_HW_SUCCESS) return status;
    *buffer = msg->tx_buffer.get();
    *size = msg->size;
    return TN_HW_SUCCESS;
}

int spi_GetCSChangeState(uint32_t index, bool* cs_change) {
    std::lock_guard<std::mutex> lock(spi_mutex);
    spi_message_t* msg = nullptr;
    if (int status = find_message(index, &msg); status != TN_HW_SUCCESS) return status;
    *cs_change = msg->cs_change != 0;
    return TN_HW_SUCCESS;
}

int spi_ReadWrite(void) {
    SPI_REQUIRE_DEVICE();
    // Held for the whole transfer, so no other thread can free a buffer the driver is using; other
    // table calls wait until it ends. A missing table is passed on as null and reported by the
    // helper.
    std::lock_guard<std::mutex> lock(spi_mutex);
    return read_write_spi_buffers(spi_fd, g_spi_data.get());
}

// Having no table is reported as a status, which the init and release paths ignore on purpose.
int spi_DestoryMessage(void) {
    std::lock_guard<std::mutex> lock(spi_mutex);
    if (!g_spi_data) return TN_HW_ERR_SPI_NO_MESSAGE;
    g_spi_data.reset();
    return TN_HW_SUCCESS;
}
