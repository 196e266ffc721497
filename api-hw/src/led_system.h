// System LEDs (Linux LED class triggers in sysfs) and the Ethernet connector LEDs
// (a register of the Ethernet PHY).
#pragma once

#include <cstdint>

int led_GetMMCState(bool* on);
int led_SetMMCState(bool on);
int led_GetHeartBeatState(bool* on);
int led_SetHeartBeatState(bool on);
int led_GetEthState(bool* on);
int led_SetEthState(bool on);

// The PHY's LED register; 0, or minus errno (with the error logged).
int phy_read(uint16_t* value);
int phy_write(uint16_t value);
