// The command handler of a server build: one received message in, replies on the
// client's socket. Each build links exactly one of service_a/b/c.cpp.
#pragma once

#include <cstddef>

void serviceHandler(int client, unsigned char* message, unsigned length);

// The main loop: socket on port 5005, one client at a time, every received message to
// serviceHandler. `buffer` of `size` bytes is the receive buffer of every message.
int server_main(int argc, char** argv, unsigned char* buffer, size_t size);
