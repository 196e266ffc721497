// libFuzzer target: one input is a client's byte stream cut into pieces, sent over a
// real loopback TCP connection to the server's per-client loop (message assembly and
// command handler) of each of the three builds in turn. The waveform driver is a stub
// that checks what a handler hands it.
//
// Input: byte 0 modulo 16 is the number of cuts, then one little-endian u16 per cut,
// the length of that piece; the rest of the input is the stream. Each piece is sent
// once the server has read everything before it, so the assembly sees the pieces as a
// slow link delivers them; after the last piece the stream ends, which completes any
// message still short, so no input waits for the quiet time.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sanitizer/allocator_interface.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "protocol.h"
#include "service.h"
#include "wave_driver.h"

// The builds' handlers, each compiled under its own name (CMakeLists.txt).
void serviceHandler_a(int client, unsigned char* message, unsigned length);
void serviceHandler_b(int client, unsigned char* message, unsigned length);
void serviceHandler_c(int client, unsigned char* message, unsigned length);

namespace {

using Handler = void (*)(int, unsigned char*, unsigned);

struct Build {
    Handler handler;
    size_t receive_buffer;  // the main loop's buffer of that build
};

const Build kBuilds[] = {{serviceHandler_a, 4096}, {serviceHandler_b, 4096}, {serviceHandler_c, 1024}};

Handler g_handler = nullptr;
unsigned g_played = 0;
unsigned g_pins = 0;
volatile float g_sink = 0;

void require(bool condition) {
    if (!condition) __builtin_trap();
}

int g_listener = -1;
sockaddr_in g_address{};

void open_listener() {
    g_listener = socket(AF_INET, SOCK_STREAM, 0);
    g_address.sin_family = AF_INET;
    g_address.sin_port = 0;  // any free port
    g_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof g_address;
    require(g_listener >= 0 && bind(g_listener, reinterpret_cast<sockaddr*>(&g_address), sizeof g_address) == 0 &&
            listen(g_listener, 4) == 0 &&
            getsockname(g_listener, reinterpret_cast<sockaddr*>(&g_address), &length) == 0);
}

void send_all(int fd, const uint8_t* bytes, size_t size) {
    while (size > 0) {
        const ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
        require(sent > 0);
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
}

// Takes the replies that have come so far.
void take_replies(int client, std::vector<uint8_t>& replies) {
    uint8_t bytes[4096];
    for (ssize_t got; (got = recv(client, bytes, sizeof bytes, MSG_DONTWAIT)) > 0;) replies.insert(replies.end(), bytes, bytes + got);
}

// Until the server has read every byte sent so far (bounded: a handler may be busy).
void wait_read(int server, int client, std::vector<uint8_t>& replies) {
    for (int spin = 0; spin < 20000; spin++) {
        int waiting = 0;
        if (ioctl(server, FIONREAD, &waiting) != 0 || waiting == 0) return;
        take_replies(client, replies);
        std::this_thread::yield();
    }
}

struct Input {
    std::vector<size_t> pieces;
    const uint8_t* stream;
    size_t size;
};

Input parse(const uint8_t* data, size_t size) {
    Input in{{}, data, size};
    if (size == 0) return in;
    const size_t cuts = data[0] % 16;
    size_t at = 1;
    for (size_t i = 0; i < cuts && at + 2 <= size; i++, at += 2) in.pieces.push_back(data[at] | (data[at + 1] << 8));
    in.stream = data + std::min(at, size);
    in.size = size - std::min(at, size);
    return in;
}

// libFuzzer checks for timeouts on SIGALRM, in the fuzzing thread. That thread only
// waits for the session's threads, which block the signal, so no socket call of the
// server or the client sees an EINTR (the servers install no handler: on a board they
// never do).
class AlarmBlocked {
public:
    AlarmBlocked() {
        sigemptyset(&alarm_);
        sigaddset(&alarm_, SIGALRM);
        pthread_sigmask(SIG_BLOCK, &alarm_, &before_);
    }
    ~AlarmBlocked() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
    AlarmBlocked(const AlarmBlocked&) = delete;
    AlarmBlocked& operator=(const AlarmBlocked&) = delete;

private:
    sigset_t alarm_;
    sigset_t before_;
};

// The client's side of a session: the pieces, each once the server has read what came
// before, then the end of the stream; the replies until the server is done.
void send_stream(int client, int server, const Input& in, std::vector<uint8_t>& replies) {
    size_t at = 0;
    for (size_t piece : in.pieces) {
        const size_t n = std::min(piece, in.size - at);
        send_all(client, in.stream + at, n);
        at += n;
        wait_read(server, client, replies);
    }
    send_all(client, in.stream + at, in.size - at);
    // The end of the stream as the server's loop sees a client hang up: what was sent
    // is still read first. The client itself stays open for the replies.
    shutdown(server, SHUT_RD);
    uint8_t bytes[4096];
    for (ssize_t got; (got = recv(client, bytes, sizeof bytes, 0)) > 0;) replies.insert(replies.end(), bytes, bytes + got);
}

// One session of a build: the stream to serve_client, its replies back.
std::vector<uint8_t> session(const Build& build, const Input& in) {
    std::vector<uint8_t> replies;
    std::vector<unsigned char> buffer(build.receive_buffer);  // exact size: overruns are caught
    g_handler = build.handler;
    int client = -1;
    int server = -1;
    std::thread writer;
    std::thread reader;
    {
        const AlarmBlocked blocked;  // inherited by both threads
        client = socket(AF_INET, SOCK_STREAM, 0);
        require(client >= 0 && connect(client, reinterpret_cast<sockaddr*>(&g_address), sizeof g_address) == 0);
        server = accept(g_listener, nullptr, nullptr);
        require(server >= 0);
        const int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        writer = std::thread([&] { send_stream(client, server, in, replies); });
        reader = std::thread([&] {
            serve_client(server, buffer.data(), buffer.size());
            shutdown(server, SHUT_WR);  // after the last reply: the client reads up to here
        });
    }
    reader.join();
    writer.join();
    // A reset ends the connection, so thousands of sessions leave no TIME_WAIT behind
    // to use up the loopback's ports.
    const linger reset{1, 0};
    setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    close(client);
    close(server);
    return replies;
}

}  // namespace

// serve_client (main_loop.cpp) hands every message here.
void serviceHandler(int client, unsigned char* message, unsigned length) { g_handler(client, message, length); }

// The driver's contract as the handlers use it: a buffer of exactly the announced
// samples (one float for none), readable throughout, owned by the driver from here;
// the size check counts no decimation.
bool genSignal(float* samples, unsigned count, unsigned /*decimation*/, unsigned size_decimation) {
    require(samples != nullptr && __sanitizer_get_ownership(samples));
    require(__sanitizer_get_allocated_size(samples) == size_t{count == 0 ? 1u : count} * sizeof(float));
    require(size_decimation == 1);
    float sum = 0;
    for (unsigned k = 0; k < count; k++) sum += samples[k];
    g_sink = sum;
    std::free(samples);
    g_played++;
    return false;
}

int setGPIO(unsigned char) {
    g_pins++;
    return 0;
}

// Buffers beyond 64 MiB are refused here as a board's heap refuses them, so the upload
// that cannot be allocated is fuzzed too.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1:max_allocation_size_mb=64"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_listener < 0) open_listener();
    const Input in = parse(data, size);
    for (const Build& build : kBuilds) {
        const unsigned played = g_played;
        const unsigned pins = g_pins;
        const std::vector<uint8_t> replies = session(build, in);
        // Every reply is one of the protocol's bytes; every pin command and every
        // playback is answered (a drained upload is answered 1 without one).
        for (uint8_t r : replies) require(r == kAckChunk || r == kAckPlayed || r == kAckPins);
        require(static_cast<size_t>(std::count(replies.begin(), replies.end(), kAckPins)) == g_pins - pins);
        require(static_cast<size_t>(std::count(replies.begin(), replies.end(), kAckPlayed)) >= g_played - played);
    }
    return 0;
}
