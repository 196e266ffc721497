// One bus sequence of a chip driver: holds the driver's own lock and the chip-sequence
// lock of the I2C layer, and points the I2C target at the chip (forced: the chips sit
// behind kernel drivers on some boards).
#pragma once

#include <cstdint>
#include <mutex>

#include "i2c.h"
#include "tn_api.h"

class ChipSession {
public:
    ChipSession(std::mutex& driver, const char* path, uint8_t addr) : own_(driver), bus_(i2c_chipSequenceMutex()) {
        ok_ = tn_I2C_InitDevice(path, addr) == TN_HW_SUCCESS;
        if (ok_) tn_I2C_setForceMode(true);
    }
    bool ok() const { return ok_; }

private:
    std::lock_guard<std::mutex> own_;
    std::lock_guard<std::mutex> bus_;
    bool ok_ = false;
};
