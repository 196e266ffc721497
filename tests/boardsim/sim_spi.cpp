#include "board.h"
#include "sim_devices.h"

namespace boardsim {

void create_spi_device(const BoardConfig&) {}

bool spi_ioctl(int, unsigned long, void*, int*) { return false; }

}  // namespace boardsim
