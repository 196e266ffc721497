// The servers' console: standard output for progress lines, standard error for errors.
#pragma once

#include <cstddef>

// Ignores SIGPIPE, so a console reader that goes away cannot end the server. Then makes
// sure descriptors 0, 1 and 2 are open (on "/dev/null" where a launcher closed them),
// so no socket or device the server opens later can become a standard stream, and
// buffers standard output fully in kConsoleBuffer bytes of its own. False when a closed
// one cannot be opened: the server must not go on.
bool console_init();
inline constexpr size_t kConsoleBuffer = 65536;

// Writes out what standard output holds; a failed write is simply lost. The servers
// call it before every reply, so a command's lines are out before its client sees the
// reply, and before every wait for the network.
void console_flush();
