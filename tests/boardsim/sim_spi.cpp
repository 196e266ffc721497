// The SPI device model: spidev's settings requests and SPI_IOC_MESSAGE(n), answering
// with scripted bytes or a loopback of what is sent.
#include <linux/spi/spidev.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "board.h"
#include "sim_devices.h"
#include "sim_spi.h"
#include "sim_state.h"

namespace boardsim {

namespace {

constexpr uint8_t kLsbFirstBit = 0x08;  // SPI_LSB_FIRST inside the mode byte
// With the usual 14-bit size field of an ioctl number, 16383 / 32 bytes per spi_ioc_transfer gives
// 511, so transfer() cannot index past last.
constexpr uint32_t kMaxLogged = 511;    // the most messages one request can carry

struct SpiState {
    uint8_t mode;
    uint8_t bits;
    uint32_t speed;
    uint32_t fail_mask;
    int32_t fail_errno;
    uint32_t requests;
    uint32_t last_count;
    struct {
        uint32_t len;
        uint8_t cs_change, has_tx, has_rx;
    } last[kMaxLogged];
    uint32_t last_tx_len;
    uint8_t last_tx[spi::kBufSize];
    uint32_t script_len;
    // Position carried from one message to the next, so a script can span several requests.
    uint32_t script_pos;
    uint8_t script[spi::kBufSize * 4];
};

using State = LockedState<SpiState>;

// Maps a request to the kind value that fail_mask is tested against; 0 means the request is not
// for this model.
uint32_t request_kind(unsigned long request) {
    switch (request) {
        case SPI_IOC_RD_MODE: return spi::kRdMode;
        case SPI_IOC_RD_LSB_FIRST: return spi::kRdLsbFirst;
        case SPI_IOC_RD_BITS_PER_WORD: return spi::kRdBits;
        case SPI_IOC_RD_MAX_SPEED_HZ: return spi::kRdSpeed;
        case SPI_IOC_WR_MODE: return spi::kWrMode;
        case SPI_IOC_WR_LSB_FIRST: return spi::kWrLsbFirst;
        case SPI_IOC_WR_BITS_PER_WORD: return spi::kWrBits;
        case SPI_IOC_WR_MAX_SPEED_HZ: return spi::kWrSpeed;
        default: break;
    }
    // SPI_IOC_MESSAGE(n) encodes the byte size of its array, so its number differs for each n and
    // no case label can match it. The type, number 0 and the write direction identify it.
    if (_IOC_TYPE(request) == SPI_IOC_MAGIC && _IOC_NR(request) == 0 && _IOC_DIR(request) == _IOC_WRITE)
        return spi::kMessage;
    return 0;
}

int fail(int err) {
    errno = err;
    return -1;
}

// One SPI_IOC_MESSAGE request, as spidev runs it.
int transfer(SpiState& s, unsigned long request, void* arg) {
    // Counted before any check, so rejected and empty messages are included.
    ++s.requests;
    uint32_t size = _IOC_SIZE(request);
    if (size % sizeof(spi_ioc_transfer) != 0) return fail(EINVAL);
    uint32_t count = size / sizeof(spi_ioc_transfer);
    // Returns before last_count changes, so the log still shows the message before this one.
    if (count == 0) return 0;  // spidev sends nothing and reports success

    auto* xfer = static_cast<spi_ioc_transfer*>(arg);
    // The sums are 64 bits wide, so adding up to 511 lengths of 32 bits cannot wrap and slip under
    // the limit below.
    uint64_t tx_total = 0, rx_total = 0, total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        total += xfer[i].len;
        if (xfer[i].tx_buf) tx_total += xfer[i].len;
        if (xfer[i].rx_buf) rx_total += xfer[i].len;
    }
    // Sending and receiving are limited separately, as totals over the whole message. A message
    // that is too long leaves the script and the last record as they were.
    if (tx_total > spi::kBufSize || rx_total > spi::kBufSize) return fail(EMSGSIZE);

    s.last_count = count;
    s.last_tx_len = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const spi_ioc_transfer& t = xfer[i];
        const auto* tx = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(t.tx_buf));
        auto* rx = reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(t.rx_buf));
        s.last[i] = {t.len, t.cs_change, uint8_t(tx != nullptr), uint8_t(rx != nullptr)};
        for (uint32_t k = 0; k < t.len; ++k) {
            // A transfer without a send buffer clocks out zeros, so with no script left a pure
            // read returns zeros.
            uint8_t out = tx ? tx[k] : 0;
            // The cap is needed although tx_total is limited, because receive-only transfers add
            // their zeros too: a full send followed by a full receive would need twice the space.
            if (s.last_tx_len < sizeof s.last_tx) s.last_tx[s.last_tx_len++] = out;
            // Each clocked byte consumes a script byte, even when there is no receive buffer. With
            // the script A B C, a one-byte send uses up A and a two-byte read then gets B C. Once
            // the script runs out, the sent byte is echoed.
            uint8_t in = s.script_pos < s.script_len ? s.script[s.script_pos++] : out;
            if (rx) rx[k] = in;
        }
    }
    return static_cast<int>(total);
}

}  // namespace

void create_spi_device(const BoardConfig&) {
    SpiState s{};
    spi::Settings defaults;
    s.mode = defaults.mode;
    s.bits = defaults.bits;
    s.speed = defaults.speed;
    State::create(spi::kDevice, s);
}

bool spi_ioctl(int, unsigned long request, void* arg, int* ret) {
    uint32_t kind = request_kind(request);
    if (kind == 0) return false;
    State st(spi::kDevice);
    if (!st.ok()) return false;
    SpiState& s = *st;

    // An injected failure comes before the request is carried out, so settings, script and the
    // caller's buffer stay unchanged. A failed message still counts in requests.
    if (s.fail_mask & kind) {
        if (kind == spi::kMessage) {
            ++s.requests;
            st.save();
        }
        *ret = fail(s.fail_errno);
        return true;
    }
    auto* byte = static_cast<uint8_t*>(arg);
    auto* word = static_cast<uint32_t*>(arg);
    switch (kind) {
        case spi::kRdMode: *byte = s.mode; break;
        case spi::kRdLsbFirst: *byte = (s.mode & kLsbFirstBit) ? 1 : 0; break;
        case spi::kRdBits: *byte = s.bits; break;
        case spi::kRdSpeed: *word = s.speed; break;
        // Replaces the whole byte, including the LSB-first bit that kWrLsbFirst sets.
        case spi::kWrMode: s.mode = *byte; break;
        // Bit order lives inside the mode byte: with mode 0x03, writing 1 gives 0x0B and writing 0
        // gives 0x03 again.
        case spi::kWrLsbFirst: s.mode = static_cast<uint8_t>(*byte ? (s.mode | kLsbFirstBit) : (s.mode & ~kLsbFirstBit)); break;
        case spi::kWrBits: s.bits = *byte; break;
        case spi::kWrSpeed: s.speed = *word; break;
        // Returns directly because *ret is the byte count from transfer(), which the common ending
        // would replace with 0.
        case spi::kMessage: *ret = transfer(s, request, arg); st.save(); return true;
        default: return false;
    }
    st.save();
    *ret = 0;
    return true;
}

namespace spi {

Settings settings() {
    State st(kDevice, false);
    SpiState& s = st.require();
    return Settings{s.mode, s.bits, s.speed};
}

void set_settings(const Settings& v) {
    State st(kDevice);
    SpiState& s = st.require();
    s.mode = v.mode;
    s.bits = v.bits;
    s.speed = v.speed;
    st.save();
}

// A new call replaces the earlier mask and errno; a mask of 0 ends the failures.
void fail_requests(uint32_t mask, int err) {
    State st(kDevice);
    SpiState& s = st.require();
    s.fail_mask = mask;
    s.fail_errno = err;
    st.save();
}

void script_rx(const std::vector<uint8_t>& bytes) {
    State st(kDevice);
    SpiState& s = st.require();
    // Checked before the copy, so a script that is too long leaves the previous one in force.
    if (bytes.size() > sizeof s.script) throw std::runtime_error("boardsim: SPI script too long");
    std::copy(bytes.begin(), bytes.end(), s.script);
    s.script_len = static_cast<uint32_t>(bytes.size());
    // The new script replaces any unread rest of the old one. An empty vector brings back the
    // plain loopback.
    s.script_pos = 0;
    st.save();
}

Log log() {
    State st(kDevice, false);
    SpiState& s = st.require();
    Log l;
    l.requests = s.requests;
    // The list describes the last message that passed the checks, while requests counts all of
    // them, so the two can differ after a failure.
    for (uint32_t i = 0; i < s.last_count; ++i)
        l.last.push_back({s.last[i].len, s.last[i].cs_change != 0, s.last[i].has_tx != 0, s.last[i].has_rx != 0});
    l.last_tx.assign(s.last_tx, s.last_tx + s.last_tx_len);
    return l;
}

}  // namespace spi

}  // namespace boardsim
