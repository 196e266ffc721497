// The command handler of a server build: one assembled message in, replies on the
// client's socket. Each build links exactly one of service_a/b/c.cpp.
#pragma once

#include <cstddef>

void serviceHandler(int client, unsigned char* message, unsigned length);

// The size decimation the handlers give genSignal: a sample takes 2 bytes of the region
// whatever the decimation, so the size check counts only the waveform's bytes.
inline constexpr unsigned kSizeDecimation = 1;

// One client until it disconnects: the first message of every command (at most 1024
// bytes of `buffer`) to serviceHandler.
void serve_client(int client, unsigned char* buffer, size_t size);

// The main loop: socket on port 5005, one client at a time, served by serve_client.
// `buffer` of `size` bytes is the receive buffer of every message.
int server_main(int argc, char** argv, unsigned char* buffer, size_t size);
