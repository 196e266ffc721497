// The wire protocol of the waveform server on TCP port 5005: command and reply bytes,
// little-endian field access and the bounds of a data chunk.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

inline constexpr uint16_t kServerPort = 5005;

// First byte of a client message.
inline constexpr unsigned char kCmdUpload = 1;
inline constexpr unsigned char kCmdSetPins = 2;
inline constexpr unsigned char kEndMarker = 33;
inline constexpr unsigned char kEndMarkerAlt = 255;

// Reply bytes.
inline constexpr unsigned char kAckChunk = 17;  // upload header or data chunk taken
inline constexpr unsigned char kAckPlayed = 1;  // upload handed to the driver
inline constexpr unsigned char kAckPins = 2;    // pins set

// The first message of a command is received with at most this many bytes.
inline constexpr size_t kFirstMessageSize = 1024;
// Upload header: command byte, u32 sample count, u32 decimation.
inline constexpr size_t kUploadHeaderSize = 9;
// Pin command: command byte, pin bits.
inline constexpr size_t kSetPinsSize = 2;
// A data chunk: command byte, u32 sample count, then the samples.
inline constexpr size_t kChunkHeaderSize = 5;

// A message that has not reached the size its first bytes announce is taken as it is
// once the sender has paused this long: a client that sends less than it announces is
// still answered. It is well above the pauses a TCP stream makes while it retransmits
// a lost segment (200 ms at the least, then 400 ms, 800 ms, ...), which must not cut a
// message in two.
inline constexpr std::chrono::milliseconds kQuietTime{3000};

// The end of an upload is its marker byte and this many ignored bytes.
inline constexpr size_t kEndPadding = 8;

inline bool is_end_marker(unsigned char b) { return b == kEndMarker || b == kEndMarkerAlt; }

// The u32 at `offset` of a message of `length` bytes; bytes the message did not carry
// read as 0, so a short header never picks up what an earlier message left behind.
uint32_t wire_u32(const unsigned char* message, size_t length, size_t offset);
// Byte `offset` of the message, 0 when the message is shorter.
unsigned char wire_u8(const unsigned char* message, size_t length, size_t offset);

// Where a message arrives decides what its first byte announces: outside an upload
// it is a command (upload header, pin command, or an unknown byte that announces
// only itself), inside one a data chunk or an end marker.
enum class MessageKind { Command, Chunk };

// Bytes the first `length` bytes of a message announce, at most `receive_size`: a
// chunk's samples are cut to what the receive size holds (take_chunk reads the rest),
// and a chunk whose count has not arrived yet announces at least its header.
size_t announced_size(MessageKind kind, const unsigned char* message, size_t length, size_t receive_size);

// Assembles one message of at most `receive_size` bytes from the client's byte stream,
// however TCP has cut it: it waits for the announced size or for a pause of kQuietTime,
// and bytes that have already arrived beyond the announced size, up to the receive
// size, belong to the message too. A command first takes the end padding that
// reply_played left owed on this client. The byte count; 0 or less when the stream
// ended (or failed) before the first byte. An end within a message completes it; the
// next call reports the end.
ssize_t receive_message(int client, unsigned char* message, size_t receive_size, MessageKind kind);

// Whole samples a chunk message of `length` bytes carries after its header.
uint32_t chunk_capacity(size_t length);
// Samples to take from a chunk: the announced count, cut to what the message holds
// and to the room left in the sample buffer.
uint32_t chunk_take(uint32_t announced, size_t length, uint32_t room);

// Writes out the console, then writes the reply over byte 0 of the message and sends
// it. The result is ignored, and a client that has gone must not end the server (no
// SIGPIPE).
void reply(int client, unsigned char* message, unsigned char byte);

// Replies 1 to an upload whose end message (`end_length` bytes, marker included) has
// been received. A client may send the marker and its padding in two writes, so the
// padding that has already arrived is taken first, without waiting; what is still owed
// is taken by the client's next receive_message of a command, from arriving bytes
// whose first byte is not a command (1 or 2), up to the eighth padding byte.
void reply_played(int client, unsigned char* message, size_t end_length);

// Takes one chunk whose first `length` bytes receive_message assembled in `message`
// (of `receive_size` bytes): its samples go behind the `stored` samples of the buffer
// of `total`, and those beyond the room left are dropped. A chunk longer than the
// receive size is read on to its announced end through `message`, or until the sender
// pauses for kQuietTime. Returns how many samples were copied.
uint32_t take_chunk(int client, unsigned char* message, size_t length, size_t receive_size, float* samples,
                    uint32_t total, uint32_t stored);

// Allocates the sample buffer of an upload (at least one float, so an empty upload has
// a buffer too), cleared to 0.0; null when it cannot be allocated.
float* alloc_samples(uint32_t count);

// An upload whose sample buffer could not be allocated: every chunk is read to its end,
// acknowledged and dropped until the end marker, so the client stays in step. The
// length of the end message, or 0 or less when the client went away.
ssize_t drain_upload(int client, unsigned char* message, size_t receive_size);
