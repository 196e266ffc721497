// Relay pulses on the board's IO expander and their C entry points.
#include <unistd.h>

#include <mutex>

#include "max7311.h"
#include "tn_api.h"

namespace {

constexpr const char* kBus = "/dev/i2c-0";
constexpr uint8_t kTimeoutReg = 0x08;
constexpr uint8_t kAddrNoCheck = 0x21;

// Pin pairs of each relay, for input or output 1 and 2.
struct RelayPairs {
    uint16_t first;
    uint16_t second;
};
constexpr RelayPairs kAcDc{0x000C, 0x0003};
constexpr RelayPairs kAttenuator{0x00C0, 0x0030};
constexpr RelayPairs kGainOut{0x0C00, 0x0300};

// Whole pulses are serialised, so two callers cannot interleave their coil times.
std::mutex g_pulse_mutex;

int pulse(const RelayPairs& pairs, uint8_t channel, uint8_t state) {
    uint16_t mask = 0;
    if (channel == 1)
        mask = pairs.first;
    else if (channel == 2)
        mask = pairs.second;
    else
        return -1;
    std::lock_guard<std::mutex> lock(g_pulse_mutex);
    if (max7311::setPIN_GROUP(mask, state) != 0) return -1;
    usleep(max7311::sleepTime());
    return max7311::setPIN_GROUP(mask, -1) != 0 ? -1 : 0;
}

}  // namespace

bool tn_max7311::tn_initController() { return max7311::initControllerDefault(); }

int tn_max7311::tn_setAC_DC(uint8_t channel, uint8_t state) { return pulse(kAcDc, channel, state); }

int tn_max7311::tn_setAttenuator(uint8_t channel, uint8_t state) { return pulse(kAttenuator, channel, state); }

int tn_max7311::tn_setGainOut(uint8_t channel, uint8_t state) { return pulse(kGainOut, channel, state); }

void tn_max7311::tn_setSleepTime(unsigned long ms) { max7311::setSleepTime(ms); }

uint8_t tn_max7311::tn_check() {
    const uint8_t addr = max7311::getDefaultAddress();
    if (addr == 0) return 0xFF;
    if (addr == kAddrNoCheck) return 0;
    const int v = max7311::getRegister_EX(kBus, addr, kTimeoutReg);
    return v < 0 ? 0xFF : static_cast<uint8_t>(v);
}

extern "C" {

bool tn_initController_C(void) { return tn_max7311::tn_initController(); }
int tn_setAC_DC_C(uint8_t channel, uint8_t state) { return tn_max7311::tn_setAC_DC(channel, state); }
int tn_setAttenuator_C(uint8_t channel, uint8_t state) { return tn_max7311::tn_setAttenuator(channel, state); }
int tn_setGainOut_C(uint8_t channel, uint8_t state) { return tn_max7311::tn_setGainOut(channel, state); }
void tn_setSleepTime_C(unsigned long ms) { tn_max7311::tn_setSleepTime(ms); }

}  // extern "C"
