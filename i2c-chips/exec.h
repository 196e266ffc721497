// Runs a shell command and returns what it printed on standard output.
#pragma once

#include <string>

// Throws std::runtime_error("popen() failed!") when the pipe cannot be opened.
std::string exec(const char* cmd);
