/*
 * Translates a stored line setting into a termios record through constant tables, indexed by
 * selector or searched by rate. uart_BuildTermios checks the selectors and speed code first, then
 * edits a copy and hands it back only on success. No device is touched, and bits it does not name
 * survive from the record passed in.
 */
#include <termios.h>

#include <array>
#include <cstddef>

#include "uart.h"

namespace {

struct SpeedEntry {
    int rate;
    speed_t code;
};

constexpr std::array<SpeedEntry, 19> kSpeeds = {{
    {1200, B1200},       {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},
    {38400, B38400},     {57600, B57600},     {115200, B115200},   {230400, B230400},   {576000, B576000},
    {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
    {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
}};

struct ParityFlags {
    tcflag_t set;
    tcflag_t clear;
};

// By parity selector: none, even, odd, space, mark.
constexpr std::array<ParityFlags, 5> kParity = {{
    {0, PARENB | PARODD | CMSPAR},
    {PARENB, PARODD | CMSPAR},
    {PARENB | PARODD, CMSPAR},
    {PARENB | CMSPAR, PARODD},
    {PARENB | PARODD | CMSPAR, 0},
}};

// By character size selector: 6, 7, 8 bits.
constexpr std::array<tcflag_t, 3> kCharSize = {CS6, CS7, CS8};

template <class Table>
bool in_table(int selector, const Table& table) {
    // Selector 3 passes for the five parity entries but fails for the three sizes.
    return selector >= 0 && static_cast<std::size_t>(selector) < table.size();
}

}  // namespace

int uart_GetSpeedType(int speed) {
    for (const SpeedEntry& e : kSpeeds)
        if (e.rate == speed) return static_cast<int>(e.code);
    return -1;
}

int uart_ConvertSpeed(int speed_code) {
    for (const SpeedEntry& e : kSpeeds)
        if (speed_code >= 0 && e.code == static_cast<speed_t>(speed_code)) return e.rate;
    return -1;
}

bool uart_BuildTermios(const uart_line_t& line, termios* settings) {
    if (!in_table(line.bit_size, kCharSize) || !in_table(line.parity, kParity)) return false;
    // The reverse lookup serves as validation: the -1 stored for an unsupported rate stops here.
    if (uart_ConvertSpeed(line.speed_code) < 0) return false;

    // Work on a copy so that a cfsetspeed failure below leaves the caller's record unchanged.
    termios t = *settings;
    const ParityFlags& parity = kParity[static_cast<std::size_t>(line.parity)];
    t.c_cflag |= parity.set;
    t.c_cflag &= ~parity.clear;
    t.c_cflag &= ~CSTOPB;
    if (line.stop_bit == 1) t.c_cflag |= CSTOPB;
    // The size is a multi-bit field, so clear it before setting: on Linux, CS6 ORed onto a
    // leftover CS7 would read as CS8.
    t.c_cflag &= ~CSIZE;
    t.c_cflag |= kCharSize[static_cast<std::size_t>(line.bit_size)];
    t.c_cflag &= ~CRTSCTS;
    // CLOCAL ignores the modem control lines; without CREAD nothing is received.
    t.c_cflag |= CREAD | CLOCAL;

    t.c_lflag = 0;
    t.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | INPCK | ICRNL | IXON | IXANY | IXOFF);
    t.c_oflag &= ~OPOST;

    // A read returns as soon as any byte is there and waits at most the timeout.
    t.c_cc[VTIME] = line.timeout;
    t.c_cc[VMIN] = 0;

    if (cfsetspeed(&t, static_cast<speed_t>(line.speed_code)) != 0) return false;
    *settings = t;
    return true;
}
