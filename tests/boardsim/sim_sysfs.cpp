#include "board.h"
#include "sim_devices.h"

namespace boardsim {

void create_sysfs_devices(const BoardConfig&) {}

}  // namespace boardsim
