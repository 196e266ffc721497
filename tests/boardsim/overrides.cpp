// libc overrides for the simulated board, linked only into test and simulation
// executables. They turn UIO map numbers into offsets of the register-space file and
// hand device requests to the device models; everything else goes to the kernel.
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>

#include "sim_devices.h"

namespace boardsim {

std::string fd_path(int fd) {
    char link[64];
    char target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) return {};
    return std::string(target, static_cast<size_t>(n));
}

}  // namespace boardsim

namespace {

constexpr long kUioBlock = 0x100000;

void* real_mmap(void* addr, size_t len, int prot, int flags, int fd, long long off) {
#ifdef SYS_mmap2
    return reinterpret_cast<void*>(::syscall(SYS_mmap2, addr, len, prot, flags, fd, static_cast<long>(off >> 12)));
#else
    return reinterpret_cast<void*>(::syscall(SYS_mmap, addr, len, prot, flags, fd, static_cast<long>(off)));
#endif
}

void* sim_mmap(void* addr, size_t len, int prot, int flags, int fd, long long off) {
    if (fd >= 0 && boardsim::fd_path(fd) == "/dev/uio/api") {
        long page = ::sysconf(_SC_PAGESIZE);
        if (off % page != 0) {
            errno = EINVAL;
            return MAP_FAILED;
        }
        off = (off / page) * kUioBlock;
    }
    return real_mmap(addr, len, prot, flags, fd, off);
}

bool is_socket(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

extern "C" {

void* mmap(void* addr, size_t len, int prot, int flags, int fd, off_t off) {
    return sim_mmap(addr, len, prot, flags, fd, off);
}

void* mmap64(void* addr, size_t len, int prot, int flags, int fd, off64_t off) {
    return sim_mmap(addr, len, prot, flags, fd, off);
}

int ioctl(int fd, unsigned long request, ...) {
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);

    int ret = 0;
    if (is_socket(fd)) {
        if (boardsim::phy_ioctl(fd, request, arg, &ret)) return ret;
    } else {
        std::string path = boardsim::fd_path(fd);
        if (path == "/dev/i2c-0" && boardsim::i2c_ioctl(fd, request, arg, &ret)) return ret;
        if (path == "/dev/spidev2.0" && boardsim::spi_ioctl(fd, request, arg, &ret)) return ret;
    }
    return static_cast<int>(::syscall(SYS_ioctl, fd, request, arg));
}

}  // extern "C"
