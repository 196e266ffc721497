// The far end of the simulated serial port: a pty whose slave "/dev/ttyPS1" points to.
// Opening the port discards whatever was sent before, so a peer answers only after the
// port is open (tn_UartInit has returned, or port_configured() saw the raw setting).
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

namespace boardsim {

class SerialPeer {
public:
    static constexpr const char* kPort = "/dev/ttyPS1";

    SerialPeer();   // creates the pty and links the port to its slave
    ~SerialPeer();  // closes the master and removes the link
    SerialPeer(const SerialPeer&) = delete;
    SerialPeer& operator=(const SerialPeer&) = delete;

    const std::string& slave() const { return slave_; }

    // The port's current terminal settings.
    termios line() const;

    // Waits, at most bound_ms, until the port is in raw mode (ICANON off), the sign
    // that a program has opened and set it.
    bool port_configured(int bound_ms) const;

    void send(const std::vector<uint8_t>& bytes) const;
    // Reads until n bytes have arrived or bound_ms passed without a byte; returns what came.
    std::vector<uint8_t> receive(size_t n, int bound_ms) const;

private:
    int master_ = -1;
    std::string slave_;
};

}  // namespace boardsim
