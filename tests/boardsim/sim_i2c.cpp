// The simulated I2C adapter: answers the i2c-dev requests on "/dev/i2c-0" from chip
// models kept in that file. SMBus transfers are broken down into plain I2C messages the
// way the kernel emulates them on a plain I2C controller, so every chip model only has
// to answer a message write and a message read.
#include "sim_i2c.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "board.h"
#include "sim_devices.h"

namespace boardsim::i2c {

namespace {

constexpr uint32_t kMagic = 0x32494953;  // "SII2"
constexpr size_t kAddrCount = 128;
constexpr size_t kLogCap = 4096;
constexpr size_t kLogData = 40;
constexpr uint32_t kRdwrMaxMsgs = 42;  // the kernel's limits
constexpr uint16_t kRdwrMaxLen = 8192;
constexpr int kBlockMax = 32;

struct LogRec {
    uint64_t t_ns;
    // Full length of the transfer, while data holds only its first kLogData bytes: a 100-byte read
    // is logged with len 100 and 40 data bytes.
    uint16_t len;
    uint8_t addr;
    uint8_t op;
    uint8_t cmd;
    uint8_t pad[3];
    int32_t err;
    uint8_t data[kLogData];
};

// The whole bus, as laid in the adapter file. Register slot of a chip: address x 256.
struct BusState {
    uint32_t magic;
    uint32_t log_count;
    // These arrays are indexed by 7-bit address, and a zero kind is Chip::None, so a zeroed file
    // is a bus without chips. The struct holds no pointers because processes may map the file at
    // different addresses.
    uint8_t kind[kAddrCount];
    uint8_t held[kAddrCount];
    uint8_t ptr[kAddrCount];  // register pointer of register chips
    uint8_t fail_wr[kAddrCount];
    int32_t budget[kAddrCount];  // transfers left before injected failures, -1 none
    uint8_t ext[kAddrCount][2];  // expander input levels driven from outside
    uint8_t regs[kAddrCount][256];
    LogRec log[kLogCap];
};

// Runs f on the mapped bus state while holding the file's lock.
template <class F>
auto with_state(int fd, F&& f) {
    // The lock belongs to the open file description. A nested call on the same descriptor would
    // get the lock at once, and its guard would then release it while the outer call still runs.
    if (::flock(fd, LOCK_EX) != 0) throw std::runtime_error("sim_i2c: flock");
    struct stat st {};
    // Touching mapped pages past the end of the file raises SIGBUS, so a file too short for
    // BusState is refused before it is mapped.
    if (::fstat(fd, &st) != 0 || st.st_size < off_t(sizeof(BusState))) {
        ::flock(fd, LOCK_UN);
        throw std::runtime_error("sim_i2c: not a simulated bus");
    }
    // MAP_SHARED carries changes into the file, where other processes find them. Mapping also
    // leaves the file offset alone, which matters because claimed() keeps the claimed address
    // there.
    void* p = ::mmap(nullptr, sizeof(BusState), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        ::flock(fd, LOCK_UN);
        throw std::runtime_error("sim_i2c: mmap");
    }
    struct Unmap {
        void* p;
        int fd;
        ~Unmap() {
            ::munmap(p, sizeof(BusState));
            ::flock(fd, LOCK_UN);
        }
    } guard{p, fd};
    // The guard unmaps and then unlocks after f's result has been built. The plain auto return
    // type makes that result a value, and it must hold no pointer into the mapping.
    return f(*static_cast<BusState*>(p));
}

// The test side opens the adapter file on its own.
template <class F>
auto with_bus(F&& f) {
    // A fresh open has its own lock owner, so f must not call with_bus or any function built on
    // it: the inner flock would wait forever for the outer one, even within one thread.
    int fd = ::open(kAdapter, O_RDWR);
    if (fd < 0) throw std::runtime_error("sim_i2c: no simulated I2C bus (make_board first)");
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } guard{fd};
    return with_state(fd, std::forward<F>(f));
}

uint64_t now_ns() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

bool is_dac(uint8_t kind) {
    return kind == uint8_t(Chip::Mcp4706) || kind == uint8_t(Chip::Mcp4716) || kind == uint8_t(Chip::Mcp4726);
}

int dac_bits(uint8_t kind) { return kind == uint8_t(Chip::Mcp4706) ? 8 : kind == uint8_t(Chip::Mcp4716) ? 10 : 12; }

// ---- MCP47x6 memory in its slot: [0] volatile config, [1..2] volatile level (LE),
//      [3] EEPROM config, [4..5] EEPROM level.
uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
// Goes byte by byte because levels start at odd offsets in the slot (m + 1), where a uint16_t
// access could be misaligned.
void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// Handles one message to the DAC. The top bits of the first byte select the command, and a command
// that is unknown or too short for its data changes nothing.
void dac_write(BusState& s, uint8_t a, const uint8_t* b, size_t n) {
    uint8_t* m = s.regs[a];
    const int bits = dac_bits(s.kind[a]);
    const uint16_t max = uint16_t((1u << bits) - 1);
    if (n == 0) return;
    const uint8_t c = b[0];
    if ((c & 0xC0) == 0x00) {
        // Volatile DAC register (fast write): power-down bits and the level; a command
        // that stops after its first byte does nothing.
        if (n < 2) return;
        // The upper level bits ride in the low nibble of the command byte. On the 10-bit chip the
        // bytes 0x02 0xA4 give (2 << 6) | (0xA4 >> 2) = 128 + 41 = 169.
        uint16_t level = 0;
        if (bits == 8)
            level = b[1];
        else if (bits == 10)
            level = uint16_t(((c & 0x0F) << 6) | (b[1] >> 2));
        else
            level = uint16_t(((c & 0x0F) << 8) | b[1]);
        // Power-down bits sit at 5..4 of the command but at 2..1 of the configuration, so 0x30
        // becomes 0x06. The gain and reference bits keep their values, and the EEPROM half is
        // untouched.
        m[0] = uint8_t((m[0] & ~0x06) | ((c >> 3) & 0x06));
        put16(m + 1, uint16_t(level & max));
    } else if ((c >> 5) == 2 || (c >> 5) == 3) {
        // Volatile memory, or all memory: configuration bits and a left-justified level.
        if (n < 3) return;
        // The level fills the 16-bit word from the top: on the 10-bit chip the bytes 0x80 0x00
        // give 0x8000 >> 6 = 512.
        uint16_t level = uint16_t(((b[1] << 8) | b[2]) >> (16 - bits));
        m[0] = c & 0x1F;
        put16(m + 1, level);
        // Only command 3 reaches the EEPROM half as well; command 2 stops at the volatile
        // registers.
        if ((c >> 5) == 3) {
            m[3] = c & 0x1F;
            put16(m + 4, level);
        }
    } else if ((c >> 5) == 4) {
        m[0] = c & 0x1F;  // volatile configuration bits
    }
}

// Builds the whole readout and copies from its start. The DAC keeps no read pointer, so each read
// message begins again at the volatile status byte.
void dac_read(const BusState& s, uint8_t a, uint8_t* out, size_t n) {
    const uint8_t* m = s.regs[a];
    const int bits = dac_bits(s.kind[a]);
    uint8_t image[6];
    size_t len = 0;
    auto add_level = [&](uint16_t level) {
        if (bits == 8) {
            image[len++] = uint8_t(level);
        } else {
            // Inverse of the shift in dac_write: level 512 on the 10-bit chip goes out as 0x80
            // 0x00.
            uint16_t j = uint16_t(level << (16 - bits));
            image[len++] = uint8_t(j >> 8);
            image[len++] = uint8_t(j);
        }
    };
    image[len++] = uint8_t(0xC0 | (m[0] & 0x1F));  // ready, power-on reset done
    add_level(get16(m + 1));
    image[len++] = uint8_t(0xC0 | (m[3] & 0x1F));
    add_level(get16(m + 4));
    // The image is 4 bytes long on the 8-bit chip and 6 on the others; a longer read repeats it
    // from the first byte.
    for (size_t i = 0; i < n; ++i) out[i] = image[i % len];
}

// ---- MAX7311: the register pointer toggles within its register pair.
uint8_t max_next(uint8_t r) { return r < 8 ? uint8_t(r ^ 1) : r; }

// Computes what an input register reads; port is 0 or 1. Output pins return their latch, input
// pins the outside level, and polarity then inverts the result. With out 0xA5, cfg 0x0F, ext 0x3C
// and polarity 0 this is 0xA0 | 0x0C = 0xAC; with polarity 0xFF it is 0x53.
uint8_t max_input(const BusState& s, uint8_t a, int port) {
    const uint8_t* m = s.regs[a];
    uint8_t out = m[kMaxOutput1 + port], cfg = m[kMaxConfig1 + port], pol = m[kMaxPolarity1 + port];
    return uint8_t(((out & ~cfg) | (s.ext[a][port] & cfg)) ^ pol);
}

void max_write(BusState& s, uint8_t a, const uint8_t* b, size_t n) {
    if (n == 0) return;
    // The first byte sets the pointer and the rest is data. A message of one byte therefore only
    // selects a register, which is how the SMBus reads in smbus() choose where to read.
    uint8_t r = b[0];
    for (size_t i = 1; i < n; ++i) {
        // Data for the input registers or for addresses above the timeout register is dropped, but
        // the pointer still moves. The message 02 AA 55 sets output 1 to 0xAA and output 2 to 0x55
        // and leaves the pointer at 2.
        if (r >= kMaxOutput1 && r <= kMaxTimeout) s.regs[a][r] = b[i];
        r = max_next(r);
    }
    s.ptr[a] = r;
}

void max_read(BusState& s, uint8_t a, uint8_t* out, size_t n) {
    uint8_t r = s.ptr[a];
    for (size_t i = 0; i < n; ++i) {
        // Input registers are computed at read time, so their bytes in the slot are never used
        // here.
        out[i] = r <= kMaxInput2 ? max_input(s, a, r) : r <= kMaxTimeout ? s.regs[a][r] : 0xFF;
        r = max_next(r);
    }
    s.ptr[a] = r;
}

// ---- Plain register chip with an auto-incrementing pointer.
void regs_write(BusState& s, uint8_t a, const uint8_t* b, size_t n) {
    if (n == 0) return;
    uint8_t r = b[0];
    // The uint8_t pointer wraps from 255 to 0 and so stays inside the slot: FF 01 02 stores 1 in
    // register 255 and 2 in register 0, leaving the pointer at 1.
    for (size_t i = 1; i < n; ++i) s.regs[a][r++] = b[i];
    s.ptr[a] = r;
}

void regs_read(BusState& s, uint8_t a, uint8_t* out, size_t n) {
    // Starts where the last message left the pointer, so consecutive reads run on through the
    // registers.
    uint8_t r = s.ptr[a];
    for (size_t i = 0; i < n; ++i) out[i] = s.regs[a][r++];
    s.ptr[a] = r;
}

void msg_write(BusState& s, uint8_t a, const uint8_t* b, size_t n) {
    uint8_t k = s.kind[a];
    if (is_dac(k))
        dac_write(s, a, b, n);
    else if (k == uint8_t(Chip::Max7311))
        max_write(s, a, b, n);
    else
        regs_write(s, a, b, n);
}

void msg_read(BusState& s, uint8_t a, uint8_t* out, size_t n) {
    uint8_t k = s.kind[a];
    if (is_dac(k))
        dac_read(s, a, out, n);
    else if (k == uint8_t(Chip::Max7311))
        max_read(s, a, out, n);
    else
        regs_read(s, a, out, n);
}

// Wipes registers, pointer, injected failures and outside pin levels, whatever chip was there
// before. The held flag and the log stay as they are.
void reset_chip(BusState& s, uint8_t a, Chip kind) {
    s.kind[a] = uint8_t(kind);
    s.ptr[a] = 0;
    s.fail_wr[a] = 0;
    s.budget[a] = -1;
    s.ext[a][0] = s.ext[a][1] = 0;
    std::memset(s.regs[a], 0, sizeof s.regs[a]);
    if (kind == Chip::Max7311) {
        // Power-up: all pins inputs, output latches high, timeout enabled.
        s.regs[a][kMaxOutput1] = s.regs[a][kMaxOutput2] = 0xFF;
        s.regs[a][kMaxConfig1] = s.regs[a][kMaxConfig2] = 0xFF;
        s.regs[a][kMaxTimeout] = 0x01;
    } else if (kind == Chip::Registers) {
        std::memset(s.regs[a], 0xFF, sizeof s.regs[a]);
    }
}

// Decides both which transfers fail_writes() refuses and which entries count as writes in the log.
// Quick counts as a write in either direction.
bool op_writes(Op op) {
    switch (op) {
        case Op::SendByte:
        case Op::WriteByteData:
        case Op::WriteWordData:
        case Op::WriteBlock:
        case Op::WriteI2cBlock:
        case Op::PlainWrite:
        case Op::Quick:
            return true;
        default:
            return false;
    }
}

void add_log(BusState& s, uint8_t a, Op op, uint8_t cmd, int err, const uint8_t* data, size_t n) {
    // Once the log is full, further transfers still run but leave no record until clear_log().
    if (s.log_count >= kLogCap) return;
    LogRec& r = s.log[s.log_count++];
    std::memset(&r, 0, sizeof r);
    r.t_ns = now_ns();
    r.addr = a;
    r.op = uint8_t(op);
    r.cmd = cmd;
    r.err = err;
    r.len = uint16_t(n);
    if (data) std::memcpy(r.data, data, n < kLogData ? n : kLogData);
}

// Whether the chip takes this transfer; logs a refused one and returns its errno.
int admit(BusState& s, uint8_t a, Op op, uint8_t cmd) {
    // Callers run this before they touch the chip, so a refused transfer changes no register. A
    // missing chip gives ENXIO even when failures are injected at its address. An accepted
    // transfer uses one unit of a positive budget, and a budget of 0 stays 0, so the failure
    // lasts.
    int err = 0;
    if (a >= kAddrCount || s.kind[a] == uint8_t(Chip::None))
        err = ENXIO;
    else if (s.budget[a] == 0 || (s.fail_wr[a] && op_writes(op)))
        err = EREMOTEIO;
    else if (s.budget[a] > 0)
        --s.budget[a];
    if (err) add_log(s, a < kAddrCount ? a : 0, op, cmd, err, nullptr, 0);
    return err;
}

// The address claimed on this open file. The file offset belongs to the open file
// description exactly as the kernel's per-open client address does, so it is kept
// there (offset = address + 1; 0 = nothing claimed).
int claimed(int fd) {
    // An offset of 0, or a descriptor that cannot seek, yields address 0.
    off_t off = ::lseek(fd, 0, SEEK_CUR);
    return off > 0 ? int(off - 1) : 0;
}

int fail(int* ret, int err) {
    errno = err;
    *ret = -1;
    return -1;
}

// Runs one SMBus request and returns 0 or a positive errno. However many messages a request breaks
// into, it is admitted and logged once, so it costs one unit of the fail_after() budget.
int smbus(BusState& s, uint8_t a, const i2c_smbus_ioctl_data& rq) {
    // Quick and send byte never dereference d, so the caller may leave the data pointer null for
    // those two.
    i2c_smbus_data* d = rq.data;
    const bool rd = rq.read_write == I2C_SMBUS_READ;
    const uint8_t cmd = rq.command;
    // Sized for the longest message, a block write: command byte, count byte and kBlockMax data
    // bytes.
    uint8_t buf[kBlockMax + 2];
    switch (rq.size) {
        case I2C_SMBUS_QUICK:
            if (int e = admit(s, a, Op::Quick, 0)) return e;
            add_log(s, a, Op::Quick, 0, 0, nullptr, 0);
            return 0;
        case I2C_SMBUS_BYTE:
            if (rd) {
                if (int e = admit(s, a, Op::ReceiveByte, 0)) return e;
                msg_read(s, a, buf, 1);
                d->byte = buf[0];
                add_log(s, a, Op::ReceiveByte, 0, 0, buf, 1);
            } else {
                if (int e = admit(s, a, Op::SendByte, cmd)) return e;
                msg_write(s, a, &cmd, 1);
                add_log(s, a, Op::SendByte, cmd, 0, &cmd, 1);
            }
            return 0;
        case I2C_SMBUS_BYTE_DATA:
            if (rd) {
                if (int e = admit(s, a, Op::ReadByteData, cmd)) return e;
                // Selects the register with a one-byte write, then reads from there. The chip
                // model sees a real write: on the DAC, command 0x00 does nothing, but 0x80 to 0x9F
                // replaces the volatile configuration.
                msg_write(s, a, &cmd, 1);
                msg_read(s, a, buf, 1);
                d->byte = buf[0];
                add_log(s, a, Op::ReadByteData, cmd, 0, buf, 1);
            } else {
                if (int e = admit(s, a, Op::WriteByteData, cmd)) return e;
                buf[0] = cmd;
                buf[1] = d->byte;
                msg_write(s, a, buf, 2);
                add_log(s, a, Op::WriteByteData, cmd, 0, buf + 1, 1);
            }
            return 0;
        case I2C_SMBUS_WORD_DATA:
            if (rd) {
                if (int e = admit(s, a, Op::ReadWordData, cmd)) return e;
                msg_write(s, a, &cmd, 1);
                msg_read(s, a, buf, 2);
                // SMBus words travel low byte first: registers holding 0x34 and then 0x12 read as
                // 0x1234.
                d->word = uint16_t(buf[0] | (buf[1] << 8));
                add_log(s, a, Op::ReadWordData, cmd, 0, buf, 2);
            } else {
                if (int e = admit(s, a, Op::WriteWordData, cmd)) return e;
                buf[0] = cmd;
                buf[1] = uint8_t(d->word);
                buf[2] = uint8_t(d->word >> 8);
                msg_write(s, a, buf, 3);
                add_log(s, a, Op::WriteWordData, cmd, 0, buf + 1, 2);
            }
            return 0;
        case I2C_SMBUS_BLOCK_DATA:
            if (rd) {
                if (int e = admit(s, a, Op::ReadBlock, cmd)) return e;
                msg_write(s, a, &cmd, 1);
                msg_read(s, a, buf, 1);
                // The count comes from the chip, so it is checked before it sizes the read into
                // the caller's block. The DAC's status byte is at least 0xC0, so a block read from
                // it ends here.
                if (buf[0] == 0 || buf[0] > kBlockMax) return EPROTO;
                // A register chip has moved its pointer past the count by now. With 3 in register
                // 0x10, the data comes from 0x11 to 0x13.
                msg_read(s, a, d->block + 1, buf[0]);
                d->block[0] = buf[0];
                add_log(s, a, Op::ReadBlock, cmd, 0, d->block + 1, buf[0]);
            } else {
                // Checked ahead of admit(), so a malformed request uses no budget and leaves no
                // log entry.
                if (d->block[0] > kBlockMax) return EINVAL;
                if (int e = admit(s, a, Op::WriteBlock, cmd)) return e;
                buf[0] = cmd;
                // Takes the count byte along with the data, because an SMBus block write sends it
                // on the wire: two data bytes make a four-byte message. A register chip stores the
                // count at cmd and the data after it.
                std::memcpy(buf + 1, d->block, size_t(d->block[0]) + 1);
                msg_write(s, a, buf, size_t(d->block[0]) + 2);
                add_log(s, a, Op::WriteBlock, cmd, 0, d->block + 1, d->block[0]);
            }
            return 0;
        case I2C_SMBUS_I2C_BLOCK_BROKEN:
        case I2C_SMBUS_I2C_BLOCK_DATA: {
            // A read in this form brings no count from the caller and returns a full 32 bytes, so
            // the count is filled in here.
            if (rd && rq.size == I2C_SMBUS_I2C_BLOCK_BROKEN) d->block[0] = kBlockMax;
            const uint8_t n = d->block[0];
            if (n > kBlockMax) return EINVAL;
            if (rd) {
                if (int e = admit(s, a, Op::ReadI2cBlock, cmd)) return e;
                msg_write(s, a, &cmd, 1);
                msg_read(s, a, d->block + 1, n);
                add_log(s, a, Op::ReadI2cBlock, cmd, 0, d->block + 1, n);
            } else {
                if (int e = admit(s, a, Op::WriteI2cBlock, cmd)) return e;
                buf[0] = cmd;
                // Unlike the SMBus block write, this form leaves the count off the wire, so the
                // first data byte lands in register cmd.
                std::memcpy(buf + 1, d->block + 1, n);
                msg_write(s, a, buf, size_t(n) + 1);
                add_log(s, a, Op::WriteI2cBlock, cmd, 0, d->block + 1, n);
            }
            return 0;
        }
        default:
            return EOPNOTSUPP;
    }
}

int rdwr(BusState& s, const i2c_rdwr_ioctl_data& rq) {
    if (rq.nmsgs == 0 || rq.nmsgs > kRdwrMaxMsgs) return EINVAL;
    // The whole request is checked before its first message runs, so EINVAL means that no chip was
    // touched.
    for (uint32_t i = 0; i < rq.nmsgs; ++i)
        if (rq.msgs[i].len > kRdwrMaxLen || (rq.msgs[i].flags & I2C_M_TEN)) return EINVAL;
    for (uint32_t i = 0; i < rq.nmsgs; ++i) {
        const i2c_msg& m = rq.msgs[i];
        const uint8_t a = uint8_t(m.addr & 0x7F);
        const bool rd = (m.flags & I2C_M_RD) != 0;
        const Op op = rd ? Op::PlainRead : Op::PlainWrite;
        // Each message is admitted by itself. After fail_after(a, 1), a register-select write
        // succeeds and the read behind it fails, with the pointer already moved.
        if (int e = admit(s, a, op, 0)) return e;
        if (rd)
            msg_read(s, a, m.buf, m.len);
        else
            msg_write(s, a, m.buf, m.len);
        add_log(s, a, op, 0, 0, m.buf, m.len);
    }
    return 0;
}

}  // namespace

bool Entry::is_write() const { return op_writes(op); }

// The mask keeps the index inside the arrays, so 0xD0 and 0x50 name the same chip.
void add_chip(uint8_t addr, Chip kind) {
    with_bus([&](BusState& s) { reset_chip(s, addr & 0x7F, kind); });
}

void remove_chip(uint8_t addr) { add_chip(addr, Chip::None); }

Chip chip(uint8_t addr) {
    return with_bus([&](BusState& s) { return Chip(s.kind[addr & 0x7F]); });
}

// The flag affects only the I2C_SLAVE claim; transfers do not look at it, and I2C_RDWR needs no
// claim.
void set_held(uint8_t addr, bool held) {
    with_bus([&](BusState& s) { s.held[addr & 0x7F] = held; });
}

// Returns the stored byte without moving the pointer or logging. For an expander's input registers
// that is not the pin state; pin_levels() computes it.
uint8_t reg(uint8_t addr, uint8_t r) {
    return with_bus([&](BusState& s) { return s.regs[addr & 0x7F][r]; });
}

void set_reg(uint8_t addr, uint8_t r, uint8_t value) {
    with_bus([&](BusState& s) { s.regs[addr & 0x7F][r] = value; });
}

void set_external_pins(uint8_t addr, uint16_t levels) {
    with_bus([&](BusState& s) {
        s.ext[addr & 0x7F][0] = uint8_t(levels);
        s.ext[addr & 0x7F][1] = uint8_t(levels >> 8);
    });
}

uint16_t pin_levels(uint8_t addr) {
    return with_bus([&](BusState& s) {
        uint8_t a = addr & 0x7F;
        uint16_t v = 0;
        for (int port = 0; port < 2; ++port) {
            uint8_t out = s.regs[a][kMaxOutput1 + port], cfg = s.regs[a][kMaxConfig1 + port];
            // Port 0 fills bits 0..7 and port 1 bits 8..15, so pin 9 is 0x0200. Polarity is left
            // out, since it changes what the chip reports and not the pins.
            v = uint16_t(v | (((out & ~cfg) | (s.ext[a][port] & cfg)) & 0xFF) << (8 * port));
        }
        return v;
    });
}

Dac dac(uint8_t addr) {
    return with_bus([&](BusState& s) {
        const uint8_t* m = s.regs[addr & 0x7F];
        return Dac{m[0], get16(m + 1), m[3], get16(m + 4)};
    });
}

// Stores levels as given, without clipping them to the chip's width; for Mcp4716 the caller keeps
// them within 0..1023.
void set_dac(const Dac& d, uint8_t addr) {
    with_bus([&](BusState& s) {
        uint8_t* m = s.regs[addr & 0x7F];
        m[0] = d.config & 0x1F;
        put16(m + 1, d.level);
        m[3] = d.eeprom_config & 0x1F;
        put16(m + 4, d.eeprom_level);
    });
}

// With ok = 2, two transfers take the budget from 2 to 0 and the third fails. Reads and writes
// both count; a negative value or a fresh add_chip() ends the failures.
void fail_after(uint8_t addr, int ok) {
    with_bus([&](BusState& s) { s.budget[addr & 0x7F] = ok < 0 ? -1 : ok; });
}

void fail_writes(uint8_t addr, bool fail) {
    with_bus([&](BusState& s) { s.fail_wr[addr & 0x7F] = fail; });
}

std::vector<Entry> log() {
    return with_bus([&](BusState& s) {
        std::vector<Entry> out;
        for (uint32_t i = 0; i < s.log_count && i < kLogCap; ++i) {
            const LogRec& r = s.log[i];
            Entry e;
            e.t_ns = r.t_ns;
            e.addr = r.addr;
            e.op = Op(r.op);
            e.cmd = r.cmd;
            e.err = r.err;
            e.data.assign(r.data, r.data + (r.len < kLogData ? r.len : kLogData));
            out.push_back(std::move(e));
        }
        return out;
    });
}

// Includes writes that were refused; their err is not 0.
std::vector<Entry> writes() {
    std::vector<Entry> out;
    for (auto& e : log())
        if (e.is_write()) out.push_back(std::move(e));
    return out;
}

void clear_log() {
    // Old records may stay in place, because add_log() zeroes each one before filling it.
    with_bus([&](BusState& s) { s.log_count = 0; });
}

}  // namespace boardsim::i2c

namespace boardsim {

void create_i2c_bus(const BoardConfig& cfg) {
    using namespace i2c;
    int fd = ::open(kAdapter, O_RDWR | O_CREAT | O_TRUNC, 0666);
    if (fd < 0 || ::ftruncate(fd, sizeof(BusState)) != 0) throw std::runtime_error("sim_i2c: cannot create bus");
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } guard{fd};
    with_state(fd, [&](BusState& s) {
        std::memset(&s, 0, sizeof s);
        s.magic = kMagic;
        // A budget of 0 would refuse every transfer, so the zeroed state needs -1 at each address,
        // including those that get a chip later.
        for (size_t a = 0; a < kAddrCount; ++a) s.budget[a] = -1;
        reset_chip(s, kEepromAddr, Chip::Registers);
        s.held[kEepromAddr] = 1;  // the EEPROM driver owns it
        // The relay and trigger-level boards carry the expander and the DAC.
        if (cfg.model >= 11 && cfg.model <= 16) {
            // The expander as the board's start-up leaves it: all pins outputs, all low.
            const uint8_t ex = cfg.model >= 13 ? 0x21 : 0x20;
            // The reset comes first because it sets the latches and directions to 0xFF; the two
            // lines below then replace these with the start-up state.
            reset_chip(s, ex, Chip::Max7311);
            s.regs[ex][kMaxOutput1] = s.regs[ex][kMaxOutput2] = 0;
            s.regs[ex][kMaxConfig1] = s.regs[ex][kMaxConfig2] = 0;
            reset_chip(s, kDacAddr, Chip::Mcp4716);
        }
    });
}

bool i2c_ioctl(int fd, unsigned long request, void* arg, int* ret) {
    using namespace i2c;
    *ret = 0;
    // The helpers throw when the file cannot be locked or mapped or is too short. The exception
    // stops here and reaches the ioctl caller as EIO.
    try {
        switch (request) {
            case I2C_SLAVE:
            case I2C_SLAVE_FORCE: {
                // For the claim requests arg is the address itself and not a pointer.
                unsigned long a = reinterpret_cast<unsigned long>(arg);
                if (a > 0x7F) return fail(ret, EINVAL), true;
                bool busy = with_state(fd, [&](BusState& s) { return s.held[a] != 0; });
                if (busy && request == I2C_SLAVE) return fail(ret, EBUSY), true;
                ::lseek(fd, off_t(a) + 1, SEEK_SET);
                return true;
            }
            case I2C_FUNCS:
                *static_cast<unsigned long*>(arg) = I2C_FUNC_I2C | I2C_FUNC_SMBUS_EMUL | I2C_FUNC_SMBUS_READ_BLOCK_DATA;
                return true;
            // Accepted so that callers can go on; the values have no effect on the model.
            case I2C_RETRIES:
            case I2C_TIMEOUT:
            case I2C_PEC:
                return true;
            case I2C_SMBUS: {
                const auto& rq = *static_cast<const i2c_smbus_ioctl_data*>(arg);
                const uint8_t a = uint8_t(claimed(fd));
                int err = with_state(fd, [&](BusState& s) { return smbus(s, a, rq); });
                // errno is set only after with_state() has unmapped and unlocked, so those calls
                // cannot overwrite it.
                if (err) fail(ret, err);
                return true;
            }
            case I2C_RDWR: {
                const auto& rq = *static_cast<const i2c_rdwr_ioctl_data*>(arg);
                int err = with_state(fd, [&](BusState& s) { return rdwr(s, rq); });
                if (err)
                    fail(ret, err);
                else
                    *ret = int(rq.nmsgs);
                return true;
            }
            default:
                return false;
        }
    } catch (const std::exception&) {
        fail(ret, EIO);
        return true;
    }
}

}  // namespace boardsim
