// Lays a simulated board and runs a program on it:
//   ns-run boardsim [--model N] [--hw-rev ID] [--ethaddr MAC] [--no-eeprom] [--erased-calib] -- PROGRAM [ARGS...]
// The user and factory zones hold the model's default calibration record unless
// --erased-calib leaves them erased.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board.h"
#include "sim_calib_image.h"

static int usage() {
    std::fprintf(stderr,
                 "usage: boardsim [--model N] [--hw-rev ID] [--ethaddr MAC] [--no-eeprom] [--erased-calib] -- "
                 "PROGRAM [ARGS...]\n");
    return 2;
}

int main(int argc, char** argv) {
    boardsim::BoardConfig cfg;
    bool erased_calib = false;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--") { ++i; break; }
        if (a == "--model" && i + 1 < argc) {
            char* end = nullptr;
            long m = std::strtol(argv[++i], &end, 10);
            if (*end || m < 0 || m > 29) return usage();
            cfg.model = static_cast<int>(m);
        } else if (a == "--hw-rev" && i + 1 < argc) {
            cfg.hw_rev = argv[++i];
        } else if (a == "--ethaddr" && i + 1 < argc) {
            cfg.ethaddr = argv[++i];
        } else if (a == "--no-eeprom") {
            cfg.eeprom = false;
        } else if (a == "--erased-calib") {
            erased_calib = true;
        } else {
            return usage();
        }
    }
    if (i >= argc) return usage();
    if (!erased_calib) {
        cfg.user_zone = boardsim::calib::default_image(cfg.model);
        cfg.factory_zone = cfg.user_zone;
    }
    boardsim::make_board(cfg);
    ::execvp(argv[i], argv + i);
    std::perror(argv[i]);
    return 127;
}
