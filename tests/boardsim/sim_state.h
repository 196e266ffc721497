// A device's shared state kept in one file under flock, so a test and the processes it
// starts see one device. T is a plain record written as it is in memory (the state
// never leaves the machine that made it).
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <type_traits>

namespace boardsim {

template <class T>
class LockedState {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    // Opens and locks the state file; ok() is false when the device is absent.
    explicit LockedState(const char* path, bool exclusive = true) {
        fd_ = ::open(path, exclusive ? O_RDWR : O_RDONLY);
        if (fd_ < 0) return;
        ::flock(fd_, exclusive ? LOCK_EX : LOCK_SH);
        ok_ = ::pread(fd_, &state_, sizeof state_, 0) == static_cast<ssize_t>(sizeof state_);
    }
    ~LockedState() {
        if (fd_ >= 0) ::close(fd_);  // also drops the lock
    }
    LockedState(const LockedState&) = delete;
    LockedState& operator=(const LockedState&) = delete;

    bool ok() const { return ok_; }
    T& operator*() { return state_; }
    T* operator->() { return &state_; }
    void save() {
        if (::pwrite(fd_, &state_, sizeof state_, 0) != static_cast<ssize_t>(sizeof state_))
            throw std::runtime_error("boardsim: cannot write device state");
    }

    // Lays a fresh state file.
    static void create(const char* path, const T& initial) {
        int fd = ::open(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
        if (fd < 0) throw std::runtime_error(std::string("boardsim: cannot create ") + path);
        ::flock(fd, LOCK_EX);
        bool ok = ::pwrite(fd, &initial, sizeof initial, 0) == static_cast<ssize_t>(sizeof initial);
        ::close(fd);
        if (!ok) throw std::runtime_error(std::string("boardsim: cannot write ") + path);
    }

    // For the test-side accessors: the device must be there.
    T& require() {
        if (!ok_) throw std::runtime_error("boardsim: device state missing (make_board first)");
        return state_;
    }

private:
    int fd_ = -1;
    bool ok_ = false;
    T state_{};
};

}  // namespace boardsim
