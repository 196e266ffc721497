// Test side of the simulated SPI device "/dev/spidev2.0": its settings, scripted
// receive data, injected request failures and a record of the last transfer.
#pragma once

#include <cerrno>
#include <cstdint>
#include <vector>

namespace boardsim::spi {

inline constexpr const char* kDevice = "/dev/spidev2.0";
inline constexpr uint32_t kBufSize = 4096;  // spidev's default buffer: bytes per direction and transfer

// Requests, as a mask for fail_requests.
enum Request : uint32_t {
    kRdMode = 1u << 0,
    kRdLsbFirst = 1u << 1,
    kRdBits = 1u << 2,
    kRdSpeed = 1u << 3,
    kWrMode = 1u << 4,
    kWrLsbFirst = 1u << 5,
    kWrBits = 1u << 6,
    kWrSpeed = 1u << 7,
    kMessage = 1u << 8,
};

// The device's settings as spidev holds them: the mode byte includes SPI_LSB_FIRST
// (0x08), which is also what the LSB-first requests read and write.
struct Settings {
    uint8_t mode = 0;
    uint8_t bits = 8;
    uint32_t speed = 10000000;
};

Settings settings();
void set_settings(const Settings& s);

// The requests in mask fail with err from now on (0 clears).
void fail_requests(uint32_t mask, int err = EIO);

// Bytes the device answers with, one per byte clocked, across transfers; once they
// run out it loops back what it receives (zeros for a message without transmit data).
void script_rx(const std::vector<uint8_t>& bytes);

struct Message {
    uint32_t len;
    bool cs_change;
    bool has_tx;
    bool has_rx;
};

struct Log {
    uint32_t requests = 0;           // SPI_IOC_MESSAGE requests seen, empty ones too
    std::vector<Message> last;       // messages of the last request that went out
    std::vector<uint8_t> last_tx;    // bytes clocked out by it, in order
};

Log log();

}  // namespace boardsim::spi
