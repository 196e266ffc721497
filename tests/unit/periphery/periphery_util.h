// Small helpers shared by the board-peripheral tests.
#pragma once

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "board.h"
#include "sim_devices.h"

namespace periphery {

// Runs fn and returns what it wrote to standard error.
template <class F>
std::string stderr_of(F&& fn) {
    ::testing::internal::CaptureStderr();
    fn();
    return ::testing::internal::GetCapturedStderr();
}

// The descriptor this process holds on path, or -1.
inline int fd_of(const std::string& path) {
    DIR* d = ::opendir("/proc/self/fd");
    if (!d) return -1;
    int found = -1;
    while (dirent* e = ::readdir(d)) {
        int fd = std::atoi(e->d_name);
        if (e->d_name[0] != '.' && fd != ::dirfd(d) && boardsim::fd_path(fd) == path) found = fd;
    }
    ::closedir(d);
    return found;
}

}  // namespace periphery
