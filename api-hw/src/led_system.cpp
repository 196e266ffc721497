// System LEDs through the LED class triggers in sysfs, and the Ethernet connector LEDs
// behind register 27 of PHY 1 on eth0, reached with the MII requests on a datagram
// socket that lives for the rest of the process.
#include "led_system.h"

#include <linux/mii.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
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

constexpr const char* kEthInterface = "eth0";
constexpr uint16_t kPhyId = 1;
constexpr uint16_t kLedRegister = 27;

int phy_socket = -1;

// One MII request on the LED register; 0, or minus errno.
int phy_op(struct ifreq* ifr, uint16_t* value, unsigned long request) {
    if (phy_socket < 0) {
        phy_socket = socket(AF_INET, SOCK_DGRAM, 0);
        if (phy_socket < 0) return -errno;
    }
    std::memset(ifr, 0, sizeof *ifr);
    std::memcpy(ifr->ifr_name, kEthInterface, std::strlen(kEthInterface));  // zero-padded by the memset
    auto* mii = reinterpret_cast<struct mii_ioctl_data*>(&ifr->ifr_ifru);
    mii->phy_id = kPhyId;
    mii->reg_num = kLedRegister;
    mii->val_in = *value;
    mii->val_out = 0;
    if (ioctl(phy_socket, request, ifr) < 0) return -errno;
    *value = mii->val_out;
    return 0;
}

}  // namespace

int phy_read(uint16_t* value) {
    struct ifreq ifr;
    uint16_t v = 0;
    int rc = phy_op(&ifr, &v, SIOCGMIIREG);
    if (rc < 0) {
        TN_HW_LOG_E("phy_read (%d)", rc);
        return rc;
    }
    *value = v;
    return 0;
}

int phy_write(uint16_t value) {
    struct ifreq ifr;
    uint16_t v = value;
    int rc = phy_op(&ifr, &v, SIOCSMIIREG);
    if (rc < 0) {
        TN_HW_LOG_E("phy_write (%d)", rc);
        return rc;
    }
    return 0;
}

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
