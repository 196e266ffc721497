// The Ethernet PHY model: the MII requests on "eth0" against 32 registers of PHY 1.
// MII requests never reach the kernel, so no test touches a real interface of the host.
#include <linux/mii.h>
#include <linux/sockios.h>
#include <net/if.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "board.h"
#include "sim_devices.h"
#include "sim_phy.h"
#include "sim_state.h"

namespace boardsim {

namespace {

constexpr uint16_t kAbsent = 0xFFFF;  // what the MDIO bus reads where no PHY answers

struct PhyState {
    uint16_t regs[32];
    uint32_t requests;
};

using State = LockedState<PhyState>;

}  // namespace

void create_phy(const BoardConfig&) {
    PhyState s{};
    s.regs[MII_BMCR] = BMCR_ANENABLE;
    s.regs[MII_BMSR] = BMSR_LSTATUS | BMSR_ANEGCAPABLE | BMSR_ANEGCOMPLETE;
    State::create(phy::kStateFile, s);
}

bool phy_ioctl(int, unsigned long request, void* arg, int* ret) {
    if (request != SIOCGMIIPHY && request != SIOCGMIIREG && request != SIOCSMIIREG) return false;
    auto fail = [&](int err) {
        errno = err;
        *ret = -1;
        return true;
    };
    auto* ifr = static_cast<struct ifreq*>(arg);
    if (std::strncmp(ifr->ifr_name, "eth0", IFNAMSIZ) != 0) return fail(ENODEV);
    State st(phy::kStateFile);
    if (!st.ok()) return fail(ENODEV);

    auto* mii = reinterpret_cast<struct mii_ioctl_data*>(&ifr->ifr_ifru);
    ++st->requests;
    if (request == SIOCGMIIPHY) {
        mii->phy_id = phy::kPhyId;
    } else if (request == SIOCGMIIREG) {
        mii->val_out = mii->phy_id == phy::kPhyId ? st->regs[mii->reg_num & 0x1F] : kAbsent;
    } else if (mii->phy_id == phy::kPhyId) {
        st->regs[mii->reg_num & 0x1F] = mii->val_in;
    }
    st.save();
    *ret = 0;
    return true;
}

namespace phy {

uint16_t reg(unsigned reg_num) {
    State st(kStateFile, false);
    return st.require().regs[reg_num & 0x1F];
}

void set_reg(unsigned reg_num, uint16_t value) {
    State st(kStateFile);
    st.require().regs[reg_num & 0x1F] = value;
    st.save();
}

uint32_t requests() {
    State st(kStateFile, false);
    return st.require().requests;
}

void remove() { std::remove(kStateFile); }

}  // namespace phy

}  // namespace boardsim
