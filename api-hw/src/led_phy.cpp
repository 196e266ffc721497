// The Ethernet connector LEDs sit behind register 27 of PHY 1 on eth0, reached with
// the MII requests on a datagram socket that lives for the rest of the process.
#include <linux/mii.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "led_system.h"
#include "log.h"

namespace {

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
