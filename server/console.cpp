#include "console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

char buffer[kConsoleBuffer];

// A closed descriptor takes the lowest free number, so opening "/dev/null" in order
// fills exactly the closed ones. False, naming the cause on standard error where that
// is open, when one cannot be filled.
bool open_standard_descriptors() {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        if (open("/dev/null", O_RDWR) >= 0) continue;
        const int cause = errno;
        if (fcntl(2, F_GETFD) != -1)
            std::fprintf(stderr, "Cannot open /dev/null for descriptor %d: %s\n", fd, std::strerror(cause));
        return false;
    }
    return true;
}

}  // namespace

bool console_init() {
    std::signal(SIGPIPE, SIG_IGN);
    if (!open_standard_descriptors()) return false;
    // With a null buffer glibc ignores the size and keeps a page of its own.
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    return true;
}

void console_flush() { (void)std::fflush(stdout); }
