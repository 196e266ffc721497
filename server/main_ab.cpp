// Entry of the first and second builds: a 4096-byte receive buffer.
#include "service.h"

namespace {
unsigned char buffer[4096];
}

int main(int argc, char** argv) { return server_main(argc, argv, buffer, sizeof buffer); }
