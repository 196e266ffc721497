#include "protocol.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "console.h"

uint32_t wire_u32(const unsigned char* message, size_t length, size_t offset) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; i++) {
        const size_t at = offset + i;
        if (at < length) value |= static_cast<uint32_t>(message[at]) << (8 * i);
    }
    return value;
}

unsigned char wire_u8(const unsigned char* message, size_t length, size_t offset) {
    return offset < length ? message[offset] : 0;
}

uint32_t chunk_capacity(size_t length) {
    return length < kChunkHeaderSize ? 0 : static_cast<uint32_t>((length - kChunkHeaderSize) / 4);
}

uint32_t chunk_take(uint32_t announced, size_t length, uint32_t room) {
    return std::min({announced, chunk_capacity(length), room});
}

size_t announced_size(MessageKind kind, const unsigned char* message, size_t length, size_t receive_size) {
    size_t size = 1;  // an end marker, or a command byte the protocol does not know
    if (kind == MessageKind::Command) {
        if (message[0] == kCmdUpload) size = kUploadHeaderSize;
        if (message[0] == kCmdSetPins) size = kSetPinsSize;
    } else if (!is_end_marker(message[0])) {
        size = kChunkHeaderSize;
        if (length >= kChunkHeaderSize) {
            const uint32_t samples = std::min(wire_u32(message, length, 1), chunk_capacity(receive_size));
            size += size_t{4} * samples;
        }
    }
    return std::min(size, receive_size);
}

namespace {

// True when more bytes (or the end of the stream) arrive before the sender has been
// quiet for kQuietTime.
bool more_before_pause(int client) {
    pollfd p{client, POLLIN, 0};
    for (;;) {
        const int ready = poll(&p, 1, static_cast<int>(kQuietTime.count()));
        if (ready >= 0) return ready > 0;
        if (errno != EINTR) return true;  // let the receive report the failure
    }
}

// End padding that a client still owes after the reply to its upload.
struct OwedPadding {
    int client = -1;
    size_t bytes = 0;
};
OwedPadding owed;

bool is_command(unsigned char b) { return b == kCmdUpload || b == kCmdSetPins; }

// The first piece of a message, blocking. A command first drops the padding owed:
// arriving bytes are padding while their first byte is not a command.
ssize_t receive_first(int client, unsigned char* message, size_t receive_size, MessageKind kind) {
    size_t padding = 0;
    if (kind == MessageKind::Command) {
        if (owed.client == client) padding = owed.bytes;
        owed = {};
    }
    for (;;) {
        const ssize_t got = recv(client, message, receive_size, 0);
        if (got <= 0 || padding == 0 || is_command(message[0])) return got;
        const size_t length = static_cast<size_t>(got);
        const size_t dropped = std::min(padding, length);
        padding -= dropped;
        if (dropped < length) {
            std::memmove(message, message + dropped, length - dropped);
            return static_cast<ssize_t>(length - dropped);
        }
    }
}

}  // namespace

ssize_t receive_message(int client, unsigned char* message, size_t receive_size, MessageKind kind) {
    const ssize_t first = receive_first(client, message, receive_size, kind);
    if (first <= 0) return first;
    size_t length = static_cast<size_t>(first);
    // Every receive takes all the bytes that have arrived, up to the receive size, so
    // the receive that completes a message has also taken whatever came beyond it.
    while (length < announced_size(kind, message, length, receive_size)) {
        if (!more_before_pause(client)) break;  // the sender paused: taken as it is
        const ssize_t got = recv(client, message + length, receive_size - length, MSG_DONTWAIT);
        if (got > 0) {
            length += static_cast<size_t>(got);
            continue;
        }
        // Woken with nothing to read: the rest is still awaited.
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        // The stream ended or failed within the message: the next receive reports it.
        break;
    }
    return static_cast<ssize_t>(length);
}

void reply(int client, unsigned char* message, unsigned char byte) {
    console_flush();
    message[0] = byte;
    (void)send(client, message, 1, MSG_NOSIGNAL);
}

void reply_played(int client, unsigned char* message, size_t end_length) {
    size_t padding = kEndPadding - std::min(kEndPadding, end_length > 0 ? end_length - 1 : 0);
    if (padding > 0) {
        // Before the reply nothing but padding can have come from a client that waits
        // for its replies.
        unsigned char arrived[kEndPadding];
        const ssize_t got = recv(client, arrived, padding, MSG_DONTWAIT);
        if (got > 0) padding -= static_cast<size_t>(got);
    }
    owed = {client, padding};
    reply(client, message, kAckPlayed);
}

uint32_t store_chunk(float* samples, uint32_t total, uint32_t stored, const unsigned char* message, size_t length) {
    const uint32_t room = stored < total ? total - stored : 0;
    const uint32_t take = chunk_take(wire_u32(message, length, 1), length, room);
    // The wire's little-endian singles are the board's own float layout.
    static_assert(std::endian::native == std::endian::little && std::numeric_limits<float>::is_iec559);
    std::memcpy(samples + stored, message + kChunkHeaderSize, size_t{take} * sizeof(float));
    return take;
}

float* alloc_samples(uint32_t count) {
    // calloc checks n * sizeof(float) for overflow, which matters with a 32-bit size_t,
    // and takes large buffers as fresh zero pages: samples never sent cost no memory.
    return static_cast<float*>(std::calloc(count == 0 ? 1 : count, sizeof(float)));
}

ssize_t drain_upload(int client, unsigned char* message, size_t receive_size) {
    std::fprintf(stderr, "Error allocate sample buffer!\n");
    for (;;) {
        const ssize_t count = receive_message(client, message, receive_size, MessageKind::Chunk);
        if (count <= 0 || is_end_marker(message[0])) return count;
        reply(client, message, kAckChunk);
    }
}
