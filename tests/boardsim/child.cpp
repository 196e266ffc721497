#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

#include "board.h"

namespace boardsim {

namespace {

// Failures recorded so far in the running test; the child inherits the parent's, so it
// judges itself only by the ones it adds.
int failed_parts() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return ::testing::Test::HasFailure() ? 1 : 0;
    const ::testing::TestResult* result = info->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        if (result->GetTestPartResult(i).failed()) ++failed;
    return failed;
}

}  // namespace

int in_child_impl(void (*fn)(void*), void* ctx) {
    std::fflush(stdout);
    std::fflush(stderr);
    const int failed_before = failed_parts();
    pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        fn(ctx);
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(failed_parts() > failed_before ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace boardsim
