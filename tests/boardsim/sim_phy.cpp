#include "board.h"
#include "sim_devices.h"

namespace boardsim {

void create_phy(const BoardConfig&) {}

bool phy_ioctl(int, unsigned long, void*, int*) { return false; }

}  // namespace boardsim
