// Command handler of the third build: silent, chunks received 1024 bytes at a time
// (the main loop's buffer). Samples announced but not sent play as 0.0, as in the
// other builds.
#include <cstdint>
#include <cstdlib>

#include "protocol.h"
#include "service.h"
#include "wave_driver.h"

namespace {

constexpr size_t kChunkReceive = 1024;

void upload(int client, unsigned char* message, unsigned length) {
    const uint32_t total = wire_u32(message, length, 1);
    const uint32_t decimation = wire_u32(message, length, 5);
    reply(client, message, kAckChunk);

    float* samples = alloc_samples(total);
    if (samples == nullptr) {
        const ssize_t end = drain_upload(client, message, kChunkReceive);
        if (end > 0) reply_played(client, message, static_cast<size_t>(end));
        return;
    }
    uint32_t stored = 0;
    size_t end_length = 0;
    for (;;) {
        const ssize_t count = receive_message(client, message, kChunkReceive, MessageKind::Chunk);
        if (count <= 0) {
            std::free(samples);  // the client has gone: nothing is played
            return;
        }
        const size_t got = static_cast<size_t>(count);
        if (is_end_marker(message[0])) {
            end_length = got;
            break;
        }
        const uint32_t copied = take_chunk(client, message, got, kChunkReceive, samples, total, stored);
        reply(client, message, kAckChunk);
        stored += copied;
    }
    genSignal(samples, total, decimation, kSizeDecimation);
    reply_played(client, message, end_length);
}

}  // namespace

void serviceHandler(int client, unsigned char* message, unsigned length) {
    if (length == 0) return;
    if (message[0] == kCmdUpload) {
        upload(client, message, length);
    } else if (message[0] == kCmdSetPins) {
        setGPIO(wire_u8(message, length, 1));
        reply(client, message, kAckPins);
    }
}
