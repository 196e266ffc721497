// Command handler of the second build: as the first, without the per-chunk byte-5
// line and the range scan; the greeting shows the first sample.
#include <cstdio>
#include <cstdlib>

#include "console.h"
#include "protocol.h"
#include "service.h"
#include "wave_driver.h"

namespace {

constexpr size_t kChunkReceive = 4096;

void upload(int client, unsigned char* message, unsigned length) {
    const uint32_t total = wire_u32(message, length, 1);
    const uint32_t decimation = wire_u32(message, length, 5);
    std::printf("Params copied\n");
    reply(client, message, kAckChunk);

    float* samples = alloc_samples(total);
    if (samples == nullptr) {
        const ssize_t end = drain_upload(client, message, kChunkReceive);
        if (end > 0) reply_played(client, message, static_cast<size_t>(end));
        return;
    }
    std::printf("Create buffer\n");
    uint32_t stored = 0;
    size_t end_length = 0;
    for (;;) {
        console_flush();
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
        std::printf("datasize copied %d\n", static_cast<int>(wire_u32(message, got, 1)));
        const uint32_t copied = take_chunk(client, message, got, kChunkReceive, samples, total, stored);
        std::printf("data copied %d / %d\n", static_cast<int>(stored), 4);
        reply(client, message, kAckChunk);
        stored += copied;
    }
    // An empty upload still has its one cleared float: it shows as 0.0.
    std::printf("Hello! %f\n", samples[0]);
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
