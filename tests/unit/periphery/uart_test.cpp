#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "board.h"
#include "periphery_util.h"
#include "sim_uart.h"
#include "tn_api.h"
#include "uart.h"

namespace {

using periphery::stderr_of;
constexpr int kBoundMs = 10000;  // only a bound on waiting for bytes that should come

// Every test runs its body in a child: the line setting lives for the whole process.
class Uart : public ::testing::Test {
protected:
    void SetUp() override { boardsim::make_board(); }
    void TearDown() override { tn_UartRelease(); }
};

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// The whole terminal record as the port holds it: flags, control characters, speeds.
void expect_same_line(const termios& was, const termios& now, const char* what) {
    EXPECT_EQ(was.c_iflag, now.c_iflag) << what;
    EXPECT_EQ(was.c_oflag, now.c_oflag) << what;
    EXPECT_EQ(was.c_cflag, now.c_cflag) << what;
    EXPECT_EQ(was.c_lflag, now.c_lflag) << what;
    for (size_t i = 0; i < NCCS; ++i) EXPECT_EQ(was.c_cc[i], now.c_cc[i]) << what << " c_cc[" << i << "]";
    EXPECT_EQ(cfgetospeed(&was), cfgetospeed(&now)) << what;
    EXPECT_EQ(cfgetispeed(&was), cfgetispeed(&now)) << what;
}

// Line settings the port refuses, each with the setter call that puts it back.
struct RefusedLine {
    const char* what;
    void (*set)();
    void (*restore)();
};
const RefusedLine kRefusedLines[] = {
    {"size 3", [] { tn_UartSetBits(3); }, [] { tn_UartSetBits(2); }},
    {"size -1", [] { tn_UartSetBits(-1); }, [] { tn_UartSetBits(2); }},
    {"parity 5", [] { tn_UartSetParityMode(5); }, [] { tn_UartSetParityMode(0); }},
    {"parity -1", [] { tn_UartSetParityMode(-1); }, [] { tn_UartSetParityMode(0); }},
    {"speed 460800", [] { tn_UartSetSpeed(460800); }, [] { tn_UartSetSpeed(38400); }},
    {"speed 500000", [] { tn_UartSetSpeed(500000); }, [] { tn_UartSetSpeed(38400); }},
};

TEST_F(Uart, FreshProcessHasTheDefaultLine) {
    EXPECT_IN_CHILD({
        int v = -1;
        uint8_t t = 99;
        EXPECT_EQ(0, tn_UartGetSpeed(&v));
        EXPECT_EQ(9600, v);
        EXPECT_EQ(0, tn_UartGetBits(&v));
        EXPECT_EQ(2, v);
        EXPECT_EQ(0, tn_UartGetParityMode(&v));
        EXPECT_EQ(0, v);
        EXPECT_EQ(0, tn_UartGetStopBits(&v));
        EXPECT_EQ(0, v);
        EXPECT_EQ(0, tn_UartGetTimeout(&t));
        EXPECT_EQ(0, t);
    });
}

TEST_F(Uart, SpeedsOutsideTheTableAreStoredAsUnsupported) {
    struct Case {
        int rate;
        int stored;
    };
    const Case cases[] = {{1200, 1200}, {115200, 115200}, {576000, 576000}, {4000000, 4000000},
                          {460800, -1}, {500000, -1},     {1800, -1},       {600, -1},
                          {0, -1},      {-9600, -1}};
    EXPECT_IN_CHILD({
        for (const Case& c : cases) {
            EXPECT_EQ(0, tn_UartSetSpeed(c.rate)) << c.rate;
            int v = 0;
            tn_UartGetSpeed(&v);
            EXPECT_EQ(c.stored, v) << c.rate;
        }
    });
}

TEST(UartTermios, LineSettingBecomesTheTerminalFlags) {
    struct Case {
        int bits, parity, stop;
        tcflag_t size, parity_flags;
        bool two_stop;
    };
    const Case cases[] = {
        {0, 0, 0, CS6, 0, false},
        {1, 1, 1, CS7, PARENB, true},
        {2, 2, 2, CS8, PARENB | PARODD, false},
        {2, 3, -1, CS8, PARENB | CMSPAR, false},
        {2, 4, 1, CS8, PARENB | PARODD | CMSPAR, true},
    };
    for (const Case& c : cases) {
        termios t{};
        // Start from a record full of what raw mode must remove.
        t.c_cflag = CRTSCTS | PARENB | PARODD | CMSPAR | CSTOPB | CS5;
        t.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
        t.c_iflag = IGNBRK | BRKINT | PARMRK | INPCK | ICRNL | IXON | IXANY | IXOFF | IGNPAR;
        t.c_oflag = OPOST | ONLCR;
        ASSERT_TRUE(uart_BuildTermios({B19200, c.bits, c.parity, c.stop, 25}, &t)) << c.bits << c.parity;
        EXPECT_EQ(c.size, t.c_cflag & CSIZE);
        EXPECT_EQ(c.parity_flags, t.c_cflag & (PARENB | PARODD | CMSPAR));
        EXPECT_EQ(c.two_stop, (t.c_cflag & CSTOPB) != 0);
        EXPECT_EQ(0u, t.c_cflag & CRTSCTS);
        EXPECT_EQ(CREAD | CLOCAL, t.c_cflag & (CREAD | CLOCAL));
        EXPECT_EQ(0u, t.c_lflag);
        EXPECT_EQ(static_cast<tcflag_t>(IGNPAR), t.c_iflag);  // the rest of the input flags stay
        EXPECT_EQ(static_cast<tcflag_t>(ONLCR), t.c_oflag);
        EXPECT_EQ(25, t.c_cc[VTIME]);
        EXPECT_EQ(0, t.c_cc[VMIN]);
        EXPECT_EQ(static_cast<speed_t>(B19200), cfgetospeed(&t));
        EXPECT_EQ(static_cast<speed_t>(B19200), cfgetispeed(&t));
    }
}

TEST(UartTermios, SelectorsOutsideTheirTablesAndUnsupportedRatesChangeNothing) {
    struct Case {
        int speed, bits, parity;
    };
    const Case cases[] = {{B9600, 3, 0}, {B9600, -1, 0}, {B9600, 2, 5}, {B9600, 2, -1}, {-1, 2, 0}, {B9600 + 1000, 2, 0}};
    for (const Case& c : cases) {
        termios t{};
        t.c_cflag = CS7 | PARENB;
        t.c_lflag = ICANON;
        termios before = t;
        EXPECT_FALSE(uart_BuildTermios({c.speed, c.bits, c.parity, 0, 0}, &t)) << c.speed << " " << c.bits << " " << c.parity;
        EXPECT_EQ(before.c_cflag, t.c_cflag);
        EXPECT_EQ(before.c_lflag, t.c_lflag);
    }
}

TEST_F(Uart, InitAndApplySetTheLineOfThePort) {
    EXPECT_IN_CHILD({
        boardsim::SerialPeer peer;
        tn_UartSetSpeed(115200);
        tn_UartSetStopBits(1);
        tn_UartSetParityMode(2);
        tn_UartSetTimeout(7);
        ASSERT_EQ(0, tn_UartInit());
        termios t = peer.line();
        EXPECT_EQ(static_cast<speed_t>(B115200), cfgetospeed(&t));
        EXPECT_NE(0u, t.c_cflag & CSTOPB);
        // A pty keeps no PARENB or CSIZE of its own, and the emulator drops CMSPAR: the
        // full flag set is checked on the record itself (UartTermios).
        EXPECT_NE(0u, t.c_cflag & PARODD);
        EXPECT_EQ(CREAD | CLOCAL, t.c_cflag & (CREAD | CLOCAL));
        EXPECT_EQ(0u, t.c_cflag & CRTSCTS);
        EXPECT_EQ(0u, t.c_lflag & (ICANON | ECHO | ISIG));
        EXPECT_EQ(0u, t.c_iflag & (ICRNL | IXON | IXOFF | BRKINT));
        EXPECT_EQ(0u, t.c_oflag & OPOST);
        EXPECT_EQ(7, t.c_cc[VTIME]);
        EXPECT_EQ(0, t.c_cc[VMIN]);

        // Setters take effect only when applied.
        tn_UartSetSpeed(57600);
        tn_UartSetStopBits(2);  // any value but 1 is one stop bit
        tn_UartSetParityMode(0);
        t = peer.line();
        EXPECT_EQ(static_cast<speed_t>(B115200), cfgetospeed(&t));
        ASSERT_EQ(0, tn_UartSetSettings());
        t = peer.line();
        EXPECT_EQ(static_cast<speed_t>(B57600), cfgetospeed(&t));
        EXPECT_EQ(0u, t.c_cflag & CSTOPB);
        EXPECT_EQ(0u, t.c_cflag & PARODD);
    });
}

TEST_F(Uart, InvalidLineSettingIsRefusedAndLeavesThePortAsItWas) {
    EXPECT_IN_CHILD({
        boardsim::SerialPeer peer;
        tn_UartSetSpeed(38400);
        tn_UartSetTimeout(3);
        ASSERT_EQ(0, tn_UartInit());
        const termios good = peer.line();
        for (const RefusedLine& c : kRefusedLines) {
            c.set();
            tn_UartSetStopBits(1);
            tn_UartSetTimeout(9);
            EXPECT_EQ(TN_HW_ERR_UART_SET, tn_UartSetSettings()) << c.what;
            expect_same_line(good, peer.line(), c.what);
            c.restore();
            tn_UartSetStopBits(0);
            tn_UartSetTimeout(3);
        }
        // Still open and still raw with the old timeout: a read on the silent line ends.
        uint8_t buf[4];
        int n = sizeof buf;
        EXPECT_EQ(TN_HW_ERR_UART_TIMEOUT, tn_UartRead(buf, &n));
        EXPECT_EQ(0, tn_UartSetSettings());
    });
}

TEST_F(Uart, InitWithARefusedLineSettingLeavesThePortClosed) {
    EXPECT_IN_CHILD({
        boardsim::SerialPeer peer;
        const termios untouched = peer.line();
        tn_UartSetSpeed(38400);
        tn_UartSetTimeout(5);
        for (const RefusedLine& c : kRefusedLines) {
            c.set();
            EXPECT_EQ(TN_HW_ERR_UART_SET, tn_UartInit()) << c.what;
            // Checked first: a port left open on a cooked line would block the read below.
            ASSERT_EQ(-1, periphery::fd_of(peer.slave())) << c.what;
            expect_same_line(untouched, peer.line(), c.what);
            // Nothing half-open is left to write to or to wait on.
            const uint8_t b = 'x';
            EXPECT_EQ(TN_HW_ERR_UART_WRITE, tn_UartWrite(&b, 1)) << c.what;
            uint8_t buf[4];
            int n = sizeof buf;
            EXPECT_EQ(TN_HW_ERR_UART_INIT, tn_UartRead(buf, &n)) << c.what;
            EXPECT_EQ(TN_HW_ERR_UART_INIT, tn_UartSetSettings()) << c.what;
            c.restore();
        }
        // An open port is closed by a failing re-init too.
        ASSERT_EQ(0, tn_UartInit());
        EXPECT_NE(-1, periphery::fd_of(peer.slave()));
        tn_UartSetSpeed(460800);
        EXPECT_EQ(TN_HW_ERR_UART_SET, tn_UartInit());
        EXPECT_EQ(-1, periphery::fd_of(peer.slave()));
        const uint8_t b = 'x';
        EXPECT_EQ(TN_HW_ERR_UART_WRITE, tn_UartWrite(&b, 1));
    });
}

TEST_F(Uart, PortThatIsNotATerminalFailsToOpen) {
    EXPECT_IN_CHILD({
        boardsim::write_file("/dev/not-a-tty", "plain file\n");
        ::unlink(boardsim::SerialPeer::kPort);
        ASSERT_EQ(0, ::symlink("/dev/not-a-tty", boardsim::SerialPeer::kPort));
        std::string err = stderr_of([] { EXPECT_EQ(TN_HW_ERR_UART_INIT, tn_UartInit()); });
        EXPECT_NE(std::string::npos, err.find("Failed to open UART."));
        const uint8_t b = 1;
        EXPECT_EQ(TN_HW_ERR_UART_WRITE, tn_UartWrite(&b, 1));  // nothing was left open
        EXPECT_EQ(TN_HW_ERR_UART_INIT, tn_UartSetSettings());

        ::unlink(boardsim::SerialPeer::kPort);
        err = stderr_of([] { EXPECT_EQ(TN_HW_ERR_UART_INIT, tn_UartInit()); });
        EXPECT_NE(std::string::npos, err.find("Failed to open UART."));
    });
}

TEST_F(Uart, WriteAndReadRoundTrip) {
    EXPECT_IN_CHILD({
        boardsim::SerialPeer peer;
        tn_UartSetSpeed(115200);
        tn_UartSetTimeout(100);  // a bound: the bytes are already there
        ASSERT_EQ(0, tn_UartInit());

        const std::vector<uint8_t> out = bytes("ping\n\r\x03\x11\x00\xff");
        ASSERT_EQ(0, tn_UartWrite(out.data(), static_cast<int>(out.size())));
        EXPECT_EQ(out, peer.receive(out.size(), kBoundMs));  // raw: no CR/LF mapping

        const std::vector<uint8_t> in = bytes("pong\r\x13\x7f");
        peer.send(in);
        std::vector<uint8_t> got;
        while (got.size() < in.size()) {
            uint8_t buf[64];
            int n = sizeof buf;
            ASSERT_EQ(0, tn_UartRead(buf, &n));
            ASSERT_GT(n, 0);
            got.insert(got.end(), buf, buf + n);
        }
        EXPECT_EQ(in, got);

        // A read takes no more than it is asked for.
        peer.send(bytes("abcdef"));
        uint8_t buf[2];
        int n = 2;
        ASSERT_EQ(0, tn_UartRead(buf, &n));
        EXPECT_EQ(2, n);
        EXPECT_EQ('a', buf[0]);
    });
}

TEST_F(Uart, ReadOnASilentLineTimesOut) {
    EXPECT_IN_CHILD({
        boardsim::SerialPeer peer;
        tn_UartSetTimeout(1);
        ASSERT_EQ(0, tn_UartInit());
        uint8_t buf[8];
        int n = sizeof buf;
        EXPECT_EQ(TN_HW_ERR_UART_TIMEOUT, tn_UartRead(buf, &n));
        EXPECT_EQ(8, n);
    });
}

TEST_F(Uart, ReadWithoutTimeoutWaitsForTheFirstByte) {
    EXPECT_IN_CHILD({
        boardsim::SerialPeer peer;
        tn_UartSetTimeout(0);
        ASSERT_EQ(0, tn_UartInit());
        std::thread late([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            peer.send(bytes("z"));
        });
        uint8_t buf[4];
        int n = sizeof buf;
        EXPECT_EQ(0, tn_UartRead(buf, &n));
        EXPECT_EQ(1, n);
        EXPECT_EQ('z', buf[0]);
        late.join();
    });
}

// Read system calls that thread `tid` of this process has made so far; -1 when unknown.
long reads_made(pid_t tid) {
    std::ifstream io("/proc/self/task/" + std::to_string(tid) + "/io");
    for (std::string line; std::getline(io, line);) {
        if (line.rfind("syscr: ", 0) == 0) return std::stol(line.substr(7));
    }
    return -1;
}

TEST_F(Uart, ReleaseEndsAPollingRead) {
    EXPECT_IN_CHILD({
        boardsim::SerialPeer peer;
        tn_UartSetTimeout(0);
        ASSERT_EQ(0, tn_UartInit());
        const pid_t reader = static_cast<pid_t>(syscall(SYS_gettid));
        ASSERT_GE(reads_made(reader), 0);
        std::thread closer([reader] {
            // Released only once the read polls: a read made after the release would
            // find no port at all.
            const long before = reads_made(reader);
            for (int spin = 0; spin < 10000 && reads_made(reader) <= before; spin++)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            tn_UartRelease();
        });
        uint8_t buf[4];
        int n = sizeof buf;
        EXPECT_EQ(TN_HW_ERR_UART_READ, tn_UartRead(buf, &n));
        closer.join();
    });
}

TEST_F(Uart, BadArgumentsAndAClosedPort) {
    EXPECT_IN_CHILD({
        uint8_t buf[4] = {};
        int n = 0;
        std::string err = stderr_of([&] { EXPECT_EQ(TN_HW_ERR_INVALID_VALUE, tn_UartRead(buf, &n)); });
        EXPECT_NE(std::string::npos, err.find("Failed read from UART. Buffer is null"));
        n = -3;
        EXPECT_EQ(TN_HW_ERR_INVALID_VALUE, tn_UartRead(buf, &n));
        n = 4;
        EXPECT_EQ(TN_HW_ERR_INVALID_VALUE, tn_UartRead(nullptr, &n));
        err = stderr_of([&] { EXPECT_EQ(TN_HW_ERR_UART_INIT, tn_UartRead(buf, &n)); });
        EXPECT_NE(std::string::npos, err.find("Failed read from UART."));

        EXPECT_EQ(TN_HW_ERR_INVALID_VALUE, tn_UartWrite(nullptr, 4));
        err = stderr_of([&] { EXPECT_EQ(TN_HW_ERR_INVALID_VALUE, tn_UartWrite(buf, 0)); });
        EXPECT_NE(std::string::npos, err.find("Failed write to UART."));
        err = stderr_of([&] { EXPECT_EQ(TN_HW_ERR_UART_WRITE, tn_UartWrite(buf, 4)); });
        EXPECT_NE(std::string::npos, err.find("Failed write to UART."));
        err = stderr_of([] { EXPECT_EQ(TN_HW_ERR_UART_INIT, tn_UartSetSettings()); });
        EXPECT_NE(std::string::npos, err.find("Failed setup settings to UART."));
        EXPECT_EQ(0, tn_UartRelease());
    });
}

void on_alarm(int) {}

TEST_F(Uart, WriteInterruptedPartwayIsCompleted) {
    EXPECT_IN_CHILD({
        boardsim::SerialPeer peer;
        ASSERT_EQ(0, tn_UartInit());
        // Far more than the pty holds, so the write blocks until the peer drains it;
        // the timer signal then breaks the blocked write off partway.
        std::vector<uint8_t> data(1 << 18);
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 251);

        sigset_t alrm;
        sigemptyset(&alrm);
        sigaddset(&alrm, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alrm, nullptr);
        std::vector<uint8_t> got;
        std::thread reader([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            got = peer.receive(data.size(), kBoundMs);
        });
        pthread_sigmask(SIG_UNBLOCK, &alrm, nullptr);
        struct sigaction sa {};
        sa.sa_handler = on_alarm;  // no SA_RESTART: the write returns early
        sigaction(SIGALRM, &sa, nullptr);
        itimerval every{{0, 20000}, {0, 20000}};
        setitimer(ITIMER_REAL, &every, nullptr);

        int status = tn_UartWrite(data.data(), static_cast<int>(data.size()));

        itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        reader.join();
        EXPECT_EQ(0, status);
        EXPECT_EQ(data.size(), got.size());
        EXPECT_TRUE(data == got);
    });
}

}  // namespace
