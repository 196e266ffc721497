// Device models of the simulated board. Each device has a file of its own: create_*
// lays its files (called by make_board), *_ioctl answers the requests that a plain
// file cannot, and is called by the ioctl override for descriptors of that device.
#pragma once

#include <string>

namespace boardsim {

struct BoardConfig;

void create_i2c_bus(const BoardConfig& cfg);       // /dev/i2c-0 and its chips
void create_spi_device(const BoardConfig& cfg);    // /dev/spidev2.0
void create_phy(const BoardConfig& cfg);           // Ethernet PHY of eth0
void create_sysfs_devices(const BoardConfig& cfg); // LED and XADC files

// Return true when the request was handled; *ret then holds the result (errno set on -1).
bool i2c_ioctl(int fd, unsigned long request, void* arg, int* ret);
bool spi_ioctl(int fd, unsigned long request, void* arg, int* ret);
bool phy_ioctl(int fd, unsigned long request, void* arg, int* ret);

// Target path of a descriptor ("" when unknown).
std::string fd_path(int fd);

}  // namespace boardsim
