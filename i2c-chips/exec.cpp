#include "exec.h"

#include <cstdio>
#include <stdexcept>

std::string exec(const char* cmd) {
    FILE* pipe = popen(cmd, "r");
    if (pipe == nullptr) throw std::runtime_error("popen() failed!");
    std::string out;
    char line[128];
    while (std::fgets(line, sizeof line, pipe) != nullptr) out += line;
    pclose(pipe);
    return out;
}
