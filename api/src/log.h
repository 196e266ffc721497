// Log lines on standard error, shared by every subsystem:
//   "[E] {file:function}(line) message"   errors
//   "[W] {file:function}(line) message"   warnings and register echoes
// The instrument API names the function by its signature, the board peripherals by
// its bare name. A fatal line ends the process with status 1.
#pragma once

#include <cstdarg>

namespace tn_log {

void line(char level, const char* file, const char* func, int lineno, const char* fmt, ...)
    __attribute__((format(printf, 5, 6)));
[[noreturn]] void fatal(const char* file, const char* func, int lineno, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace tn_log

#define TN_LOG_E(...) ::tn_log::line('E', __FILE__, __PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
#define TN_LOG_W(...) ::tn_log::line('W', __FILE__, __PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)
#define TN_HW_LOG_E(...) ::tn_log::line('E', __FILE__, __func__, __LINE__, __VA_ARGS__)
#define TN_HW_LOG_W(...) ::tn_log::line('W', __FILE__, __func__, __LINE__, __VA_ARGS__)
#define TN_FATAL(...) ::tn_log::fatal(__FILE__, __PRETTY_FUNCTION__, __LINE__, __VA_ARGS__)

// A failed inner call: "<call> returned \"<text of status>\"".
#define TN_LOG_CALL_E(call, status) TN_LOG_E("%s returned \"%s\"", call, tn_GetError(status))
