#include "sim_uart.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace boardsim {

SerialPeer::SerialPeer() {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        throw std::runtime_error("boardsim: cannot create the serial port's pty");
    char name[64];
    if (::ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("boardsim: no pty slave name");
    slave_ = name;
    ::unlink(kPort);
    if (::symlink(slave_.c_str(), kPort) != 0) throw std::runtime_error("boardsim: cannot link /dev/ttyPS1");
}

SerialPeer::~SerialPeer() {
    ::unlink(kPort);
    if (master_ >= 0) ::close(master_);
}

termios SerialPeer::line() const {
    termios t{};
    // On a pty master the terminal requests act on the slave's settings.
    if (::tcgetattr(master_, &t) != 0) throw std::runtime_error("boardsim: cannot read the port's settings");
    return t;
}

bool SerialPeer::port_configured(int bound_ms) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
    while (std::chrono::steady_clock::now() < end) {
        if ((line().c_lflag & ICANON) == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void SerialPeer::send(const std::vector<uint8_t>& bytes) const {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("boardsim: cannot write to the serial port");
        done += static_cast<size_t>(n);
    }
}

std::vector<uint8_t> SerialPeer::receive(size_t n, int bound_ms) const {
    std::vector<uint8_t> got;
    while (got.size() < n) {
        pollfd p{master_, POLLIN, 0};
        int r = ::poll(&p, 1, bound_ms);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0 || !(p.revents & POLLIN)) break;
        uint8_t buf[4096];
        ssize_t k = ::read(master_, buf, std::min(sizeof buf, n - got.size()));
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) break;
        got.insert(got.end(), buf, buf + k);
    }
    return got;
}

}  // namespace boardsim
