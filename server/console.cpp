#include "console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

char buffer[kConsoleBuffer];

// A closed descriptor takes the lowest free number, so opening "/dev/null" in order
// fills exactly the closed ones.
void open_standard_descriptors() {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) (void)open("/dev/null", O_RDWR);
    }
}

}  // namespace

void console_init() {
    open_standard_descriptors();
    std::signal(SIGPIPE, SIG_IGN);
    // With a null buffer glibc ignores the size and keeps a page of its own.
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
}

void console_flush() { (void)std::fflush(stdout); }
