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

// The bytes that arrive before the sender has been quiet for kQuietTime, at most
// `room`; 0 once it paused, or when the stream ended or failed (the next receive
// reports that).
size_t receive_more(int client, unsigned char* into, size_t room) {
    for (;;) {
        if (!more_before_pause(client)) return 0;
        const ssize_t got = recv(client, into, room, MSG_DONTWAIT);
        if (got > 0) return static_cast<size_t>(got);
        // Woken with nothing to read: the rest is still awaited.
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        return 0;
    }
}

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
        // A pause, or an end within the message: taken as it is.
        const size_t got = receive_more(client, message + length, receive_size - length);
        if (got == 0) break;
        length += got;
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

namespace {

// Copies `count` samples from the wire into `to`.
void copy_samples(float* to, const unsigned char* from, uint32_t count) {
    // The wire's little-endian singles are the board's own float layout.
    static_assert(std::endian::native == std::endian::little && std::numeric_limits<float>::is_iec559);
    if (count > 0) std::memcpy(to, from, size_t{count} * sizeof(float));
}

}  // namespace

uint32_t take_chunk(int client, unsigned char* message, size_t length, size_t receive_size, float* samples,
                    uint32_t total, uint32_t stored) {
    const uint32_t announced = wire_u32(message, length, 1);
    const uint32_t room = stored < total ? total - stored : 0;
    uint32_t copied = chunk_take(announced, length, room);
    copy_samples(samples + stored, message + kChunkHeaderSize, copied);
    // A chunk that fits the receive size ends with its message, and so does one whose
    // sender paused before the receive size was full.
    if (announced <= chunk_capacity(receive_size) ||
        length < announced_size(MessageKind::Chunk, message, length, receive_size))
        return copied;

    // The rest of a longer chunk comes through the same buffer, a piece at a time; the
    // bytes of a sample cut between two pieces move to the front.
    uint32_t left = announced - chunk_capacity(length);
    size_t have = (length - kChunkHeaderSize) % 4;
    std::memmove(message, message + length - have, have);
    while (left > 0) {
        // A pause, or an end within the chunk: taken as it is. The receive that
        // completes the chunk has also taken whatever came beyond it, which belongs to
        // the chunk too, as in a chunk that fits.
        const size_t got = receive_more(client, message + have, receive_size - have);
        if (got == 0) break;
        have += got;
        const uint32_t whole = static_cast<uint32_t>(std::min<size_t>(have / 4, left));
        const uint32_t take = std::min(whole, room - copied);  // beyond the room: dropped
        copy_samples(samples + stored + copied, message, take);
        copied += take;
        left -= whole;
        have -= size_t{whole} * 4;
        if (left > 0) std::memmove(message, message + size_t{whole} * 4, have);
    }
    return copied;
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
        take_chunk(client, message, static_cast<size_t>(count), receive_size, nullptr, 0, 0);
        reply(client, message, kAckChunk);
    }
}
