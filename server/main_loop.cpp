#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "console.h"
#include "protocol.h"
#include "service.h"

namespace {

// A client whose network vanished (no FIN) is dropped after this long without an
// answer, while an idle but live client answers the probes and stays.
constexpr int kKeepIdle = 10;     // seconds of silence before the first probe
constexpr int kKeepInterval = 5;  // seconds between probes
constexpr int kKeepProbes = 3;
// Probes only run while nothing awaits an acknowledgement; a reply that a vanished
// client never acknowledges is given up after the same time.
constexpr unsigned kUnacknowledgedLimit = (kKeepIdle + kKeepInterval * kKeepProbes) * 1000;  // ms

void drop_when_vanished(int client) {
    const int on = 1;
    (void)setsockopt(client, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    (void)setsockopt(client, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdle, sizeof kKeepIdle);
    (void)setsockopt(client, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepInterval, sizeof kKeepInterval);
    (void)setsockopt(client, IPPROTO_TCP, TCP_KEEPCNT, &kKeepProbes, sizeof kKeepProbes);
    (void)setsockopt(client, IPPROTO_TCP, TCP_USER_TIMEOUT, &kUnacknowledgedLimit, sizeof kUnacknowledgedLimit);
}

}  // namespace

void serve_client(int client, unsigned char* buffer, size_t size) {
    const size_t first = size < kFirstMessageSize ? size : kFirstMessageSize;
    for (;;) {
        console_flush();
        const ssize_t count = receive_message(client, buffer, first, MessageKind::Command);
        if (count <= 0) break;
        serviceHandler(client, buffer, static_cast<unsigned>(count));
    }
}

int server_main(int argc, char** argv, unsigned char* buffer, size_t size) {
    (void)argv;
    // First of all: a launcher may have closed the standard descriptors.
    if (!console_init()) return 255;
    if (argc < 2) {
        std::fprintf(stderr, "Invalid argc!\n");
        return 255;
    }
    std::printf("argc: %d\n", argc);

    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) {
        std::fprintf(stderr, "Socket error!\n");
        return 255;
    }
    std::printf("Socket created.\n");

    // A server restarted after a crash with a client connected finds the port in
    // TIME_WAIT: without this the bind fails for a minute.
    const int reuse = 1;
    (void)setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kServerPort);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
        std::fprintf(stderr, "Bind error!\n");
        return 255;
    }
    std::printf("Binded socket. Listen...\n");
    listen(listener, 1);

    for (;;) {
        console_flush();
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0) {
            std::fprintf(stderr, "Accept error!\n");
            return 255;
        }
        std::printf("Accepted!\n");
        drop_when_vanished(client);
        serve_client(client, buffer, size);
        std::printf("Disconnected!\n");
        close(client);
    }
}
