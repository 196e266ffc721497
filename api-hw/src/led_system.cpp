#include "led_system.h"

#include <cstdio>
#include <cstring>

#include "log.h"
#include "tn_api.h"

namespace {

struct led_t {
    const char* dir;
    const char* trigger;          // what the LED shows while it is on
    const char* active_marker;    // how the trigger file marks it as selected
};

constexpr led_t mmc_Led = {"/sys/devices/platform/led-system/leds/led8", "mmc0", "[mmc0]"};
constexpr led_t heartbeat_Led = {"/sys/devices/soc0/led-system-red/leds/led9", "heartbeat", "[heartbeat]"};

constexpr uint16_t kEthLedsOn = 0x0F00;
constexpr size_t kLinePath = 255;
constexpr size_t kLineBuffer = 512;

// The first line of a file, at most kLineBuffer - 1 characters.
bool GetValueFromFile(const char* path, char* buffer) {
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) return false;
    bool ok = std::fgets(buffer, static_cast<int>(kLineBuffer), f) != nullptr;
    std::fclose(f);
    return ok;
}

// sysfs answers a rejected value only when the buffered text is flushed, so the
// close counts as much as the write.
bool SetValueToFile(const char* path, const char* text) {
    FILE* f = std::fopen(path, "w");
    if (f == nullptr) return false;
    bool ok = std::fputs(text, f) >= 0;
    if (std::fclose(f) != 0) ok = false;
    return ok;
}

void trigger_path(const led_t& led, char (&path)[kLinePath]) { std::snprintf(path, sizeof path, "%s/%s", led.dir, "trigger"); }

int get_led(const led_t& led, bool* on) {
    char path[kLinePath];
    trigger_path(led, path);
    char line[kLineBuffer];
    if (!GetValueFromFile(path, line)) return TN_HW_ERR_UNSUPPORTED;
    *on = std::strstr(line, led.active_marker) != nullptr;
    return TN_HW_SUCCESS;
}

int set_led(const led_t& led, bool on) {
    char path[kLinePath];
    trigger_path(led, path);
    return SetValueToFile(path, on ? led.trigger : "none") ? TN_HW_SUCCESS : TN_HW_ERR_UNSUPPORTED;
}

}  // namespace

int led_GetMMCState(bool* on) { return get_led(mmc_Led, on); }
int led_SetMMCState(bool on) { return set_led(mmc_Led, on); }
int led_GetHeartBeatState(bool* on) { return get_led(heartbeat_Led, on); }
int led_SetHeartBeatState(bool on) { return set_led(heartbeat_Led, on); }

int led_GetEthState(bool* on) {
    uint16_t value = 0;
    if (phy_read(&value) < 0) return TN_HW_ERR_UNSUPPORTED;
    *on = value != 0;
    return TN_HW_SUCCESS;
}

int led_SetEthState(bool on) {
    return phy_write(on ? kEthLedsOn : 0) < 0 ? TN_HW_ERR_UNSUPPORTED : TN_HW_SUCCESS;
}
