// External trigger threshold through the MCP4716 trigger-level DAC: the threshold is set
// as a DAC output of a third of it, with the 3.3 V supply as reference.
#include <cmath>

#include "mcp47x6.h"
#include "tn_api.h"

namespace {

constexpr const char* kBus = "/dev/i2c-0";
constexpr uint8_t kDacAddress = 0x60;
constexpr float kDivider = 3.0f;
constexpr double kReference = 3.3;

constexpr int kOk = 0;
constexpr int kReadFailed = 2;
constexpr int kWriteFailed = 3;

using TN_MCP47X6::mcp47x6;

// DAC code of a DAC output voltage. The sign is dropped; beyond the reference it
// saturates at the top code, decided in floating point so that no voltage wraps.
uint16_t code_of(float v, int16_t max) {
    const double x = static_cast<double>(std::fabs(v)) / kReference * max;
    if (x >= max) return static_cast<uint16_t>(max);
    return static_cast<uint16_t>(static_cast<int>(x));
}

}  // namespace

extern "C" {

int tn_setExtTriggerLevel(float volts) {
    if (std::isnan(volts)) return kWriteFailed;  // no code stands for it
    mcp47x6 dac(TN_MCP47X6::MCP4716, kBus, kDacAddress);
    if (!dac.readConfig()) return kReadFailed;
    const float v = volts / kDivider;
    dac.setGain(0);
    dac.setPowerDown(0);
    dac.setVReference(0);
    dac.setOutputLevel(code_of(v, dac.getMaxLevel()));
    return dac.writeConfig() ? kOk : kWriteFailed;
}

int tn_getExtTriggerLevel(float* volts) {
    mcp47x6 dac(TN_MCP47X6::MCP4716, kBus, kDacAddress);
    if (!dac.readConfig()) return kReadFailed;
    if (dac.getPowerDown() != 0) {
        *volts = 0.0f;
        return kOk;
    }
    const double g = dac.getGain() == 1 ? 2.0 : 1.0;
    const float r = static_cast<float>(dac.getOutputLevel()) / static_cast<float>(dac.getMaxLevel());
    *volts = static_cast<float>(static_cast<double>(r) * kReference / g) * kDivider;
    return kOk;
}

}  // extern "C"
