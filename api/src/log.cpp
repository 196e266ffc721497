/*
 * Formats printf-style messages into a fixed stack buffer and writes each as one tagged line, with
 * the source path cut to its last component; the fatal variant then exits.
 */
#include "log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tn_log {

namespace {

const char* base_name(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

}  // namespace

void line(char level, const char* file, const char* func, int lineno, const char* fmt, ...) {
    char msg[1024];
    va_list ap;
    va_start(ap, fmt);
    // Text beyond 1023 characters is cut here, the last byte being the terminating zero.
    std::vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    std::fprintf(stderr, "[%c] {%s:%s}(%d) %s\n", level, base_name(file), func, lineno, msg);
}

void fatal(const char* file, const char* func, int lineno, const char* fmt, ...) {
    char msg[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    std::fprintf(stderr, "Fatal error at line %d, file %s:%s %s\n", lineno, base_name(file), func, msg);
    std::exit(1);
}

}  // namespace tn_log
