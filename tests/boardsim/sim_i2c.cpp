#include "board.h"
#include "sim_devices.h"

namespace boardsim {

void create_i2c_bus(const BoardConfig&) {}

bool i2c_ioctl(int, unsigned long, void*, int*) { return false; }

}  // namespace boardsim
