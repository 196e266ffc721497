// A waveform server started as a child process on the simulated board, and a client
// that talks to it over 127.0.0.1:5005. The server's standard output goes to a pty,
// or to a pipe as under a service manager, drained by a reader thread; its standard
// error goes to a file. Or it starts with no standard descriptors at all, as some
// launchers start it. The first server moves this test program into a network of its
// own, and every server dies with the test program.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace servertest {

using namespace std::chrono_literals;

enum class Console { Pty, Pipe, Closed };

// The port the servers listen on.
inline constexpr uint16_t kPort = 5005;

class ServerProcess {
public:
    // Starts `program` (a path; through the emulator prefix on cross builds) with the
    // given arguments and waits until it listens. Starts it again, up to `attempts`
    // times, while the port is still held.
    explicit ServerProcess(const std::string& program, std::vector<std::string> args = {"run"},
                           Console console = Console::Pty, int attempts = 40);
    ~ServerProcess();  // kills and reaps the child
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool listening() const { return listening_; }
    pid_t pid() const { return pid_; }  // the emulator's on cross builds, which runs the server in-process
    // The console reader goes away: the read end of the server's standard output is
    // closed (what was read so far stays in out()).
    void close_console();
    // Kills the server now, whatever its clients do.
    void kill_now() { stop(); }
    std::string out();  // standard output so far
    std::string err();  // standard error so far
    // Waits until standard output holds `text` `times` times; true once it does.
    bool wait_out(const std::string& text, int times = 1, std::chrono::milliseconds limit = 20s);

    // Runs a program to its end; its exit status, with the outputs collected.
    static int run_to_end(const std::string& program, std::vector<std::string> args, std::string* out,
                          std::string* err);
    // Runs a program where "/dev/null" is missing (a mount namespace of its own with an
    // empty /dev), with descriptors 0 to 2 closed, or only 0 closed and standard error
    // collected in *err when `keep_output`. Waits until it ends, or kills it once it
    // listens (*listened); its exit status.
    static int run_without_dev_null(const std::string& program, std::vector<std::string> args, bool keep_output,
                                    std::string* err, bool* listened);

private:
    bool start(const std::string& program, const std::vector<std::string>& args);
    void stop();
    void stop_reader();

    Console console_;

    pid_t pid_ = -1;
    int master_ = -1;
    std::string err_path_;
    std::thread reader_;
    std::mutex mutex_;
    std::string out_;
    std::atomic<bool> done_{false};
    bool listening_ = false;
};

// Moves this test program into a network of its own, once; true when it is in one.
// The first server does it too.
bool private_network();

// True while a socket of this network listens on the port.
bool port_listening();

class Client {
public:
    // Connects to `address` with bounded retries. Without `no_delay`, small writes wait
    // as Nagle's algorithm holds them, as in a client that leaves the socket as it is.
    explicit Client(const char* address = "127.0.0.1", bool no_delay = true);
    ~Client();
    bool connected() const { return fd_ >= 0; }
    void send_bytes(const std::vector<uint8_t>& message);
    // Sends a message cut before each of the offsets in `cuts` (offsets at or past its
    // end are dropped), pausing between the pieces, as a slow link delivers it.
    void send_pieces(const std::vector<uint8_t>& message, const std::vector<size_t>& cuts,
                     std::chrono::milliseconds pause = 30ms);
    // The next reply byte, or -1 when none came in time or the connection ended.
    int reply(std::chrono::milliseconds limit = 20s);
    // Bytes sent and not yet acknowledged by the server's side.
    int unacknowledged() const;
    int fd() const { return fd_; }
    void close();

private:
    int fd_ = -1;
};

// Messages of the protocol.
std::vector<uint8_t> upload_header(uint32_t samples, uint32_t decimation);
std::vector<uint8_t> chunk(const std::vector<float>& samples, uint32_t announced);
std::vector<uint8_t> end_marker(uint8_t marker = 33);
std::vector<uint8_t> set_pins(uint8_t bits);

}  // namespace servertest
