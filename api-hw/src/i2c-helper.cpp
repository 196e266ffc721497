#include "i2c-helper.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

extern "C" {
#include <i2c/smbus.h>
}

#include "log.h"
#include "tn_api.h"

namespace {

std::mutex i2c_mutex;

// The adapter descriptor of one transfer; closed on every way out.
class Adapter {
public:
    Adapter() = default;
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;
    ~Adapter() {
        if (fd_ >= 0) ::close(fd_);
    }
    int* out() { return &fd_; }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// How a failed transaction is reported: its log line and status.
struct Failure {
    const char* message;  // may hold one %d, the errno of the failed call
    int status;
};
constexpr Failure kReadFailed{"I2C Read operation failed.", TN_HW_ERR_I2C_READ};
constexpr Failure kReadFailedErrno{"I2C Read operation failed - %d.", TN_HW_ERR_I2C_READ};
constexpr Failure kWriteFailed{"I2C Write Operation failed.", TN_HW_ERR_I2C_WRITE};
constexpr Failure kWriteFailedErrno{"I2C Write Operation failed - %d.", TN_HW_ERR_I2C_WRITE};
constexpr Failure kIoctlWriteFailed{"I2C Write operation failed - %d.", TN_HW_ERR_I2C_WRITE};

// Opens and claims under the bus lock, runs the transaction and reports its failure
// under the name of the calling routine. The transaction returns a negative value on
// failure and stores its result only on success.
template <class Transaction>
int transfer(const char* func, const char* path, uint8_t addr, bool force, const Failure& failure, Transaction&& run) {
    std::lock_guard<std::mutex> lock(i2c_mutex);
    Adapter adapter;
    if (int st = openDevice(path, addr, force, adapter.out())) return st;
    if (run(adapter.fd()) < 0) {
        const int err = errno;
        ::tn_log::line('E', __FILE__, func, __LINE__, failure.message, err);
        return failure.status;
    }
    return TN_HW_SUCCESS;
}

bool smbus_block_count_ok(int count) { return count >= 0 && count <= I2C_SMBUS_BLOCK_LIMIT; }
bool msg_count_ok(int count) { return count >= 0 && count <= I2C_MSG_LEN_LIMIT; }

int rdwr(int fd, uint8_t addr, uint16_t flags, uint8_t* buffer, int count) {
    i2c_msg msg{};
    msg.addr = addr;
    msg.flags = flags;
    msg.len = static_cast<uint16_t>(count);
    msg.buf = buffer;
    i2c_rdwr_ioctl_data request{};
    request.msgs = &msg;
    request.nmsgs = 1;
    return ioctl(fd, I2C_RDWR, &request);
}

}  // namespace

int openDevice(const char* path, uint8_t addr, bool force, int* fd) {
    int dev = open(path, O_RDWR);
    if (dev < 0) {
        int err = errno;
        TN_HW_LOG_E("Unable to open device node ERROR: %d: %s", err, strerror(err));
        return TN_HW_ERR_I2C_INIT;
    }
    if (ioctl(dev, force ? I2C_SLAVE_FORCE : I2C_SLAVE, static_cast<unsigned long>(addr)) < 0) {
        TN_HW_LOG_E("Could not set I2C_SLAVE.");
        close(dev);
        return TN_HW_ERR_I2C_SLAVE;
    }
    *fd = dev;
    return TN_HW_SUCCESS;
}

int i2c_SBMUS_read_byte(const char* path, uint8_t addr, uint8_t reg, uint8_t* value, bool force) {
    return transfer(__func__, path, addr, force, kReadFailed, [&](int fd) {
        int r = i2c_smbus_read_byte_data(fd, reg);
        if (r >= 0) *value = static_cast<uint8_t>(r);
        return r;
    });
}

int i2c_SBMUS_read_word(const char* path, uint8_t addr, uint8_t reg, uint16_t* value, bool force) {
    return transfer(__func__, path, addr, force, kReadFailed, [&](int fd) {
        int r = i2c_smbus_read_word_data(fd, reg);
        if (r >= 0) *value = static_cast<uint16_t>(r);
        return r;
    });
}

int i2c_SBMUS_read_command(const char* path, uint8_t addr, uint8_t* value, bool force) {
    return transfer(__func__, path, addr, force, kReadFailed, [&](int fd) {
        int r = i2c_smbus_read_byte(fd);
        if (r >= 0) *value = static_cast<uint8_t>(r);
        return r;
    });
}

int i2c_SBMUS_read_buffer(const char* path, uint8_t addr, uint8_t reg, uint8_t* buffer, int* count, bool force) {
    if (buffer == nullptr || count == nullptr) return TN_HW_ERR_I2C_NULL_BUFFER;
    // A larger request reads one block: the count written back says how much. (Its
    // low 8 bits alone would read nothing for 256 and report success.) A negative
    // count means no request at all.
    if (*count < 0) return TN_HW_ERR_INVALID_VALUE;
    const auto length = static_cast<uint8_t>(std::min(*count, I2C_SMBUS_BLOCK_LIMIT));
    return transfer(__func__, path, addr, force, kReadFailedErrno, [&](int fd) {
        int r = i2c_smbus_read_i2c_block_data(fd, reg, length, buffer);
        if (r >= 0) *count = r;
        return r;
    });
}

int i2c_SBMUS_write_byte(const char* path, uint8_t addr, uint8_t reg, uint8_t value, bool force) {
    return transfer(__func__, path, addr, force, kWriteFailed,
                    [&](int fd) { return i2c_smbus_write_byte_data(fd, reg, value); });
}

int i2c_SBMUS_write_word(const char* path, uint8_t addr, uint8_t reg, uint16_t value, bool force) {
    return transfer(__func__, path, addr, force, kWriteFailed,
                    [&](int fd) { return i2c_smbus_write_word_data(fd, reg, value); });
}

int i2c_SBMUS_write_command(const char* path, uint8_t addr, uint8_t value, bool force) {
    return transfer(__func__, path, addr, force, kWriteFailedErrno,
                    [&](int fd) { return i2c_smbus_write_byte(fd, value); });
}

int i2c_SBMUS_write_buffer(const char* path, uint8_t addr, uint8_t reg, const uint8_t* buffer, int count, bool force) {
    if (buffer == nullptr) return TN_HW_ERR_I2C_NULL_BUFFER;
    // libi2c would silently drop the bytes beyond one block.
    if (!smbus_block_count_ok(count)) return TN_HW_ERR_INVALID_VALUE;
    return transfer(__func__, path, addr, force, kWriteFailedErrno,
                    [&](int fd) { return i2c_smbus_write_block_data(fd, reg, static_cast<uint8_t>(count), buffer); });
}

int i2c_IOCTL_read_buffer(const char* path, uint8_t addr, uint8_t* buffer, int count, bool force) {
    if (buffer == nullptr) return TN_HW_ERR_I2C_NULL_BUFFER;
    // A wrapped 16-bit length would read a different number of bytes than asked.
    if (!msg_count_ok(count)) return TN_HW_ERR_INVALID_VALUE;
    return transfer(__func__, path, addr, force, kReadFailedErrno,
                    [&](int fd) { return rdwr(fd, addr, I2C_M_RD, buffer, count); });
}

int i2c_IOCTL_write_buffer(const char* path, uint8_t addr, const uint8_t* buffer, int count, bool force) {
    if (buffer == nullptr) return TN_HW_ERR_I2C_NULL_BUFFER;
    if (!msg_count_ok(count)) return TN_HW_ERR_INVALID_VALUE;
    // The kernel only reads a write message's buffer.
    return transfer(__func__, path, addr, force, kIoctlWriteFailed,
                    [&](int fd) { return rdwr(fd, addr, 0, const_cast<uint8_t*>(buffer), count); });
}
