/*
 * Starts a server program in a child process, watches its console and its port, and talks to it
 * over TCP as a client would. A start goes through spawn(), which forks and executes the program;
 * a reader thread then gathers console output into a buffer behind a mutex, while standard error
 * goes to a temporary file that is read on demand. Starting counts as done when the listening line
 * appears, or the port shows as listening if there is no console. Clients retry until they
 * connect, send messages whole or in timed pieces, and take replies one byte at a time.
 */
#include "server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#ifndef WAVE_SERVER_LAUNCHER
#define WAVE_SERVER_LAUNCHER ""
#endif

namespace servertest {

namespace {

// Splits the launcher text at white space, so a launcher word cannot itself hold a space. With no
// words the program itself comes first in the argument list.
std::vector<std::string> launcher() {
    std::vector<std::string> words;
    std::istringstream in(WAVE_SERVER_LAUNCHER);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A file that cannot be opened reads as an empty string, so a server started without descriptors,
// which gets no error file, has an empty err().
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Forks and execs launcher + program + args with stdout on `out_fd` and stderr into
// `err_path`; with `out_fd` -1, with no descriptor open at all. `before_exec` runs in
// the child once its descriptors are set.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, int out_fd, const std::string& err_path,
            void (*before_exec)() = nullptr) {
    // The argument list is built before the fork because a reader thread of another server may
    // hold the allocator's lock at that moment, and the child would inherit it locked. The
    // pointers are taken only once `words` is complete, as a growing vector moves its strings.
    std::vector<std::string> words = launcher();
    words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        // A server never ends by itself: it must die with the test, however the test
        // ends, or it would hold the port for every later run.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the test died between the fork and the prctl call, the death signal would never come;
        // a changed parent shows that case.
        if (getppid() != parent) _exit(127);
        if (out_fd < 0) {
            for (int fd = 0; fd < 1024; fd++) close(fd);
        } else {
            const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // dup2 gives a copy without close-on-exec, so descriptor 1 survives the exec even when
            // `out_fd` is a pipe end marked O_CLOEXEC.
            dup2(out_fd, 1);
            dup2(err, 2);
            // Without this the server would inherit the test's client sockets and console ends,
            // and closing them in the test would no longer end the connection or the pipe.
            for (int fd = 3; fd < 1024; fd++) close(fd);
        }
        if (before_exec) before_exec();
        execvp(argv[0], argv.data());
        // Reached only if the exec failed. _exit skips the exit handlers and the stdio buffers
        // copied from the test.
        _exit(127);
    }
    return pid;
}

// A reaped child's status as a shell gives it.
int exit_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// The process id keeps test programs running side by side apart, and the serial, shared by all
// tags, keeps calls apart: process 4321 asking first for "err" gets /tmp/wave_server_4321_err1.
std::string temp_path(const char* tag) {
    static int serial = 0;
    return "/tmp/wave_server_" + std::to_string(getpid()) + "_" + tag + std::to_string(++serial);
}

// The port is fixed, and other test programs on this machine may use it at the same
// time: this test program and its servers get a network of their own, with only the
// loopback interface, brought up. Without the rights for it they share the host's.
bool own_network() {
    // This moves the calling thread only; sockets it opens later and children it forks follow it
    // into the new network.
    if (unshare(CLONE_NEWNET) != 0) {
        std::fprintf(stderr, "note: no private network (%s); port %u is shared\n", std::strerror(errno),
                     static_cast<unsigned>(kPort));
        return false;
    }
    // The socket is just a handle for the interface requests; nothing is sent through it.
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq lo{};
    std::strncpy(lo.ifr_name, "lo", IFNAMSIZ - 1);
    if (fd < 0 || ioctl(fd, SIOCGIFFLAGS, &lo) != 0) {
        std::fprintf(stderr, "note: loopback flags unreadable (%s)\n", std::strerror(errno));
    } else {
        lo.ifr_flags = static_cast<short>(lo.ifr_flags | IFF_UP | IFF_RUNNING);
        if (ioctl(fd, SIOCSIFFLAGS, &lo) != 0)
            std::fprintf(stderr, "note: loopback not brought up (%s)\n", std::strerror(errno));
    }
    if (fd >= 0) ::close(fd);
    // The new network is in place by now, so the answer is true even if loopback stayed down; the
    // note on standard error tells of that.
    return true;
}

}  // namespace

// The static makes the switch happen once per test program. Servers and clients must share one
// network, so a second switch would cut them off from each other.
bool private_network() {
    static const bool own = own_network();
    return own;
}

ServerProcess::ServerProcess(const std::string& program, std::vector<std::string> args, Console console,
                             int attempts)
    : console_(console) {
    private_network();
    // The port stays held a while after an earlier server; try again until it is free.
    for (int attempt = 0; attempt < attempts && !listening_; attempt++) {
        if (attempt > 0) std::this_thread::sleep_for(500ms);
        listening_ = start(program, args);
        // stop() must come before the next attempt: start() assigns a new thread to `reader_`, and
        // assigning over a running one terminates the program.
        if (!listening_) stop();
    }
}

ServerProcess::~ServerProcess() { stop(); }

// The server's end of its console: a raw pty (progress lines come line by line
// whatever the server's buffering) or a pipe (the server's own buffering decides).
// -1 on failure; `reader` is the test's end.
int open_console(Console console, int* reader) {
    // A closed console still gets a pipe, so the reader thread has a valid descriptor to poll; the
    // server never receives its other end.
    if (console == Console::Pipe || console == Console::Closed) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return -1;
        *reader = ends[0];
        return ends[1];
    }
    *reader = posix_openpt(O_RDWR | O_NOCTTY);
    // On failure the master stays in `*reader`; start() passes `master_` there, so the stop() that
    // follows closes it.
    if (*reader < 0 || grantpt(*reader) != 0 || unlockpt(*reader) != 0) return -1;
    const int slave = open(ptsname(*reader), O_RDWR | O_NOCTTY);
    if (slave < 0) return -1;
    termios raw{};
    tcgetattr(slave, &raw);
    // Raw mode keeps the terminal from turning "\n" into "\r\n", which would break the searches
    // for whole lines.
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    return slave;
}

// Returns false if the server ends early or is not listening within 60 s. In the second case the
// child still runs, and the caller has to stop() it.
bool ServerProcess::start(const std::string& program, const std::vector<std::string>& args) {
    const int slave = open_console(console_, &master_);
    if (slave < 0) return false;
    err_path_ = temp_path("err");
    {
        std::lock_guard<std::mutex> lock(mutex_);
        out_.clear();
    }
    done_ = false;
    pid_ = spawn(program, args, console_ == Console::Closed ? -1 : slave, err_path_);
    // Only the server may hold this end, or the reader would never see the console close.
    close(slave);
    reader_ = std::thread([this] {
        char buf[4096];
        while (!done_) {
            pollfd p{master_, POLLIN, 0};
            // The 50 ms limit lets the thread notice `done_` while the server is silent, so
            // stop_reader() joins soon.
            if (poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = read(master_, buf, sizeof buf);
            // A pipe gives 0 and a pty an error once the server's end is closed. poll then returns
            // at once each time, so the sleep keeps the loop from spinning until `done_` is set.
            if (n <= 0) {
                std::this_thread::sleep_for(20ms);
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            out_.append(buf, static_cast<size_t>(n));
        }
    });
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (console_ == Console::Closed ? port_listening()
                                        : out().find("Binded socket. Listen...\n") != std::string::npos)
            return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child is reaped here, so its number may be given to another process; -1 keeps
            // stop() from killing that one.
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// May be called repeatedly: a reaped child and a closed console are skipped. The child is waited
// for, so it is gone on return.
void ServerProcess::stop() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    stop_reader();
}

// The thread must be joined before `master_` is closed, or it could poll a descriptor number
// already reused for something else.
void ServerProcess::stop_reader() {
    done_ = true;
    if (reader_.joinable()) reader_.join();
    if (master_ >= 0) close(master_);
    master_ = -1;
}

// Closes the test's reading end while the server keeps running. Output gathered so far stays
// available through out().
void ServerProcess::close_console() { stop_reader(); }

// Returns a copy made under the lock, because the reader thread may be appending at the same time.
std::string ServerProcess::out() {
    std::lock_guard<std::mutex> lock(mutex_);
    return out_;
}

std::string ServerProcess::err() { return slurp(err_path_); }

// Counts matches in all output since the start, not since the last call, so waiting for a second
// occurrence needs `times` 2. The text is looked for before the deadline is checked, so a limit of
// zero still gives one look.
bool ServerProcess::wait_out(const std::string& text, int times, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const std::string s = out();
        int found = 0;
        for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + text.size())) found++;
        if (found >= times) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
}

// Waits without a time limit, so it suits only runs that end by themselves. Output goes to files
// rather than pipes, since nobody reads while waitpid blocks and a full pipe would stall the
// child.
int ServerProcess::run_to_end(const std::string& program, std::vector<std::string> args, std::string* out,
                              std::string* err) {
    const std::string out_path = temp_path("out");
    const std::string err_path = temp_path("err");
    const int out_fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const pid_t pid = spawn(program, args, out_fd, err_path);
    close(out_fd);
    int status = 0;
    waitpid(pid, &status, 0);
    *out = slurp(out_path);
    *err = slurp(err_path);
    unlink(out_path.c_str());
    unlink(err_path.c_str());
    return exit_status(status);
}

namespace {

// Exit status of a child whose "/dev/null" could not be hidden.
constexpr int kNotHidden = 125;

// In the child: a mount namespace of its own whose /dev is empty, so "/dev/null" is
// missing for it alone.
void hide_dev() {
    // The mounts are made private first; otherwise the empty /dev could spread to the namespace
    // the test runs in.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/dev", "tmpfs", 0, "mode=0755") != 0)
        _exit(kNotHidden);
}

}  // namespace

// Gives the status of a server that ended by itself. One that listens, or still runs after 60 s,
// is killed and gives 128 + 9 = 137, while 125 means the child could not hide /dev.
int ServerProcess::run_without_dev_null(const std::string& program, std::vector<std::string> args, bool keep_output,
                                        std::string* err, bool* listened) {
    private_network();
    const std::string err_path = temp_path("err");
    pid_t pid = -1;
    if (keep_output) {
        // Opened here, where "/dev/null" is still there.
        const int out_fd = open("/dev/null", O_WRONLY);
        pid = spawn(program, args, out_fd, err_path, [] {
            hide_dev();
            // Done after spawn() has set up descriptors 1 and 2, so the program starts with only 0
            // closed.
            close(0);
        });
        close(out_fd);
    } else {
        pid = spawn(program, args, -1, err_path, hide_dev);
    }
    *listened = false;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (;;) {
        // Checked before the port: a server that has ended leaves `*listened` false, because a
        // true value leaves the loop at once.
        if (waitpid(pid, &status, WNOHANG) == pid) break;
        *listened = port_listening();
        if (*listened || std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(20ms);
    }
    *err = keep_output ? slurp(err_path) : "";
    unlink(err_path.c_str());
    return exit_status(status);
}

bool port_listening() {
    std::ifstream tcp("/proc/net/tcp");
    char local[32];
    // The table writes ports as four upper-case hex digits, so 8080 would be ":1F90 ". The colon
    // and the space bound the match to the whole port field.
    std::snprintf(local, sizeof local, ":%04X ", static_cast<unsigned>(kPort));
    for (std::string line; std::getline(tcp, line);) {
        // "sl local_address rem_address st ...": state 0A is LISTEN.
        std::istringstream fields(line);
        std::string sl, local_address, remote_address, state;
        // The heading line is parsed too, but its fourth word is "st", so it cannot match.
        fields >> sl >> local_address >> remote_address >> state;
        if ((local_address + " ").find(local) != std::string::npos && state == "0A") return true;
    }
    return false;
}

// Tries for about 10 s, 100 times with 100 ms between, with a new socket each time. If none
// connects, `fd_` is left at -1.
Client::Client(const char* host, bool no_delay) {
    for (int attempt = 0; attempt < 100; attempt++) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(kPort);
        inet_pton(AF_INET, host, &address.sin_addr);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            // Each send leaves at once, so pieces of a message arrive as pieces.
            const int on = 1;
            if (no_delay) setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return;
        }
        ::close(fd_);
        fd_ = -1;
        std::this_thread::sleep_for(100ms);
    }
}

Client::~Client() { close(); }

void Client::close() {
    if (fd_ >= 0) ::close(fd_);
    // Makes a second close, such as the destructor's after an explicit one, do nothing.
    fd_ = -1;
}

// Cuts are ascending byte offsets; one at or before the last cut, or at or past the end, is
// skipped, so one list serves messages of several lengths. With cuts 5, 9 and 517 a 9-byte header
// goes as 5 bytes, a pause, then 4.
void Client::send_pieces(const std::vector<uint8_t>& message, const std::vector<size_t>& cuts,
                         std::chrono::milliseconds pause) {
    size_t at = 0;
    for (size_t cut : cuts) {
        if (cut <= at || cut >= message.size()) continue;
        send_bytes({message.begin() + static_cast<std::ptrdiff_t>(at), message.begin() + static_cast<std::ptrdiff_t>(cut)});
        std::this_thread::sleep_for(pause);
        at = cut;
    }
    send_bytes({message.begin() + static_cast<std::ptrdiff_t>(at), message.end()});
}

void Client::send_bytes(const std::vector<uint8_t>& message) {
    size_t sent = 0;
    while (sent < message.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a signal that
        // would end the test. The error is not reported; it shows as a missing reply.
        const ssize_t n = send(fd_, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// Bytes in the send queue that the peer has not acknowledged yet, or -1 if the request fails.
int Client::unacknowledged() const {
    int bytes = -1;
    return ioctl(fd_, SIOCOUTQ, &bytes) == 0 ? bytes : -1;
}

// Takes one byte and leaves later replies queued. Timeout, hang-up and error all give -1, which no
// reply byte (0 to 255) can equal.
int Client::reply(std::chrono::milliseconds limit) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(limit.count())) <= 0) return -1;
    uint8_t byte = 0;
    return recv(fd_, &byte, 1, 0) == 1 ? byte : -1;
}

namespace {
// Lowest byte first whatever the host's order: 1088 is 0x440 and goes out as 40 04 00 00.
void put_u32(std::vector<uint8_t>& m, uint32_t v) {
    for (int i = 0; i < 4; i++) m.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> upload_header(uint32_t samples, uint32_t decimation) {
    std::vector<uint8_t> m{1};
    put_u32(m, samples);
    put_u32(m, decimation);
    return m;
}

// `announced` is written as given and not compared with the samples, so a test can promise more
// than it sends. The message takes 5 + 4 bytes per sample: 254 samples make 1021 bytes.
std::vector<uint8_t> chunk(const std::vector<float>& samples, uint32_t announced) {
    std::vector<uint8_t> m{0};
    put_u32(m, announced);
    for (float f : samples) {
        uint32_t bits;
        // Copies the exact bit pattern, so infinities and NaN reach the server unchanged.
        std::memcpy(&bits, &f, sizeof bits);
        put_u32(m, bits);
    }
    return m;
}

std::vector<uint8_t> end_marker(uint8_t marker) { return {marker, 0, 0, 0, 0, 0}; }

std::vector<uint8_t> set_pins(uint8_t bits) { return {2, bits}; }

}  // namespace servertest
