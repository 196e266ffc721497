// Entry of the third build: a 1024-byte receive buffer.
#include "service.h"

namespace {
unsigned char buffer[1024];
}

int main(int argc, char** argv) { return server_main(argc, argv, buffer, sizeof buffer); }
