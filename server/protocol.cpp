#include "protocol.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

float wire_sample(const unsigned char* message, size_t k) {
    const uint32_t bits = wire_u32(message, kChunkHeaderSize + 4 * (k + 1), kChunkHeaderSize + 4 * k);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t chunk_capacity(size_t length) {
    return length < kChunkHeaderSize ? 0 : static_cast<uint32_t>((length - kChunkHeaderSize) / 4);
}

uint32_t chunk_take(uint32_t announced, size_t length, uint32_t room) {
    return std::min({announced, chunk_capacity(length), room});
}

void reply(int client, unsigned char* message, unsigned char byte) {
    message[0] = byte;
    (void)send(client, message, 1, MSG_NOSIGNAL);
}

uint32_t store_chunk(float* samples, uint32_t total, uint32_t stored, const unsigned char* message, size_t length) {
    const uint32_t room = stored < total ? total - stored : 0;
    const uint32_t take = chunk_take(wire_u32(message, length, 1), length, room);
    for (uint32_t k = 0; k < take; k++) samples[stored + k] = wire_sample(message, k);
    return take;
}

float* alloc_samples(uint32_t count, bool clear) {
    const size_t n = count == 0 ? 1 : count;
    // calloc checks n * sizeof(float) for overflow, which matters with a 32-bit size_t.
    if (clear) return static_cast<float*>(std::calloc(n, sizeof(float)));
    if (n > SIZE_MAX / sizeof(float)) return nullptr;
    return static_cast<float*>(std::malloc(n * sizeof(float)));
}

bool drain_upload(int client, unsigned char* message, size_t receive_size) {
    std::fprintf(stderr, "Error allocate sample buffer!\n");
    for (;;) {
        const ssize_t count = recv(client, message, receive_size, 0);
        if (count <= 0) return false;
        if (is_end_marker(message[0])) return true;
        reply(client, message, kAckChunk);
    }
}
