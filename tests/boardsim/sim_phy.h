// Test side of the simulated Ethernet PHY of "eth0" (PHY address 1), reached by the
// MII requests on a socket.
#pragma once

#include <cstdint>

namespace boardsim::phy {

inline constexpr const char* kStateFile = "/dev/boardsim-phy";
inline constexpr uint16_t kPhyId = 1;

uint16_t reg(unsigned reg_num);
void set_reg(unsigned reg_num, uint16_t value);

// MII requests seen so far (reads and writes).
uint32_t requests();

// A board without the PHY: every MII request fails with ENODEV.
void remove();

}  // namespace boardsim::phy
