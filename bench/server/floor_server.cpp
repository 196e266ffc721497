// The floor of the server benchmark: a stop-and-wait server on port 5005 that reads
// each message of the waveform protocol whole, from the sizes the message announces,
// and answers the bytes the waveform servers answer, doing nothing else. Whatever a
// server costs above this is its own work, not the loopback's or the client's.
//
// Sizes: upload header 9 bytes, pin command 2, end marker 1, chunk 5 + 4k with k cut
// to the 1022 samples a 4096-byte receive holds; any other first byte outside an
// upload is one ignored byte. Replies: 17 per header and chunk, 1 after the end
// marker, 2 after a pin command.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t kPort = 5005;
constexpr size_t kReceiveSize = 4096;
constexpr size_t kChunkHeader = 5;
constexpr uint32_t kChunkCapacity = (kReceiveSize - kChunkHeader) / 4;

bool is_end_marker(unsigned char b) { return b == 33 || b == 255; }

// Bytes of the message at the front of `buf`, or 0 while `have` bytes cannot tell yet.
size_t message_size(const unsigned char* buf, size_t have, bool in_upload) {
    if (have == 0) return 0;
    if (!in_upload) return buf[0] == 1 ? 9 : buf[0] == 2 ? 2 : 1;
    if (is_end_marker(buf[0])) return 1;
    if (have < kChunkHeader) return 0;
    uint32_t k = 0;
    for (int i = 0; i < 4; i++) k |= static_cast<uint32_t>(buf[1 + i]) << (8 * i);
    return kChunkHeader + 4 * size_t{k < kChunkCapacity ? k : kChunkCapacity};
}

void answer(int client, unsigned char byte) { (void)send(client, &byte, 1, MSG_NOSIGNAL); }

void serve(int client) {
    unsigned char buf[kReceiveSize];
    size_t have = 0;
    bool in_upload = false;
    for (;;) {
        size_t size = message_size(buf, have, in_upload);
        while (size == 0 || have < size) {
            const ssize_t n = recv(client, buf + have, sizeof buf - have, 0);
            if (n <= 0) return;
            have += static_cast<size_t>(n);
            size = message_size(buf, have, in_upload);
        }
        if (!in_upload && buf[0] == 1) {
            in_upload = true;
            answer(client, 17);
        } else if (!in_upload && buf[0] == 2) {
            answer(client, 2);
        } else if (in_upload && is_end_marker(buf[0])) {
            in_upload = false;
            answer(client, 1);
        } else if (in_upload) {
            answer(client, 17);
        }
        have -= size;
        std::memmove(buf, buf + size, have);
    }
}

}  // namespace

int main() {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(kPort);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 1) != 0) {
        std::perror("floor_server");
        return 1;
    }
    // The line the servers print when they listen; the benchmark waits for it.
    std::printf("Binded socket. Listen...\n");
    std::fflush(stdout);
    for (;;) {
        const int client = accept(listener, nullptr, nullptr);
        if (client < 0) return 1;
        serve(client);
        close(client);
    }
}
