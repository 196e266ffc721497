// MAX7311 16-bit I2C port expander: pin and pin-group access, and the relay pulses of
// the board's front-end relays built on it.
#pragma once

#include <cstdint>

class max7311 {
public:
    // Bits 0..7 of a pin mask are port 1, bits 8..15 port 2.
    static bool initController(const char* path, uint8_t addr);
    static bool initControllerDefault();
    // The board's expander address (0x21 on LUMO_M13..M16, else 0x20), chosen once; 0
    // when the board model cannot be determined.
    static uint8_t getDefaultAddress();

    static int setPIN_EX(const char* path, uint8_t addr, uint16_t mask, bool state);
    static int setPIN(uint16_t mask, bool state);
    static int getPIN_EX(const char* path, uint8_t addr, uint16_t mask);
    static int getPIN(uint16_t mask);
    // Pattern of a relay pair: state 0 drives the higher pin (0xAA), 1 the lower (0x55),
    // any other state clears both.
    static int setPIN_GROUP_EX(const char* path, uint8_t addr, uint16_t mask, int state);
    static int setPIN_GROUP(uint16_t mask, int state);
    // One register byte, or -1 on failure.
    static int getRegister_EX(const char* path, uint8_t addr, uint8_t reg);
    static void setSleepTime(unsigned long ms);
    static uint32_t sleepTime();
};

class tn_max7311 {
public:
    static bool tn_initController();
    // Input or output 1 or 2; state 1 for AC, 1:1 and x5, 0 for DC, 1:20 and x1.
    static int tn_setAC_DC(uint8_t channel, uint8_t state);
    static int tn_setAttenuator(uint8_t channel, uint8_t state);
    static int tn_setGainOut(uint8_t channel, uint8_t state);
    static void tn_setSleepTime(unsigned long ms);
    // Bus timeout register of the board's expander (0 on a 0x21 board, 0xFF on failure).
    static uint8_t tn_check();
};
