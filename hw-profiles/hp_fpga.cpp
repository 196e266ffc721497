// FPGA image name of each board model (fixed; nothing is read for it).
#include <array>

#include "hp_cmn.h"
#include "hp_models.h"

namespace {

constexpr std::array<const char*, kHpModelCount> kFpgaImage = {
    "fpga_b",  // LUMO_M00
    "fpga_b",  // LUMO_M01
    "fpga_b",  // LUMO_M02
    "fpga_a",  // LUMO_M03
    "fpga_a",  // LUMO_M04
    "fpga_b",  // LUMO_M05
    "fpga_i",  // LUMO_M06
    "fpga_i",  // LUMO_M07
    "fpga_h",  // LUMO_M08
    "fpga_h",  // LUMO_M09
    "fpga_h",  // LUMO_M10
    "fpga_f",  // LUMO_M11
    "fpga_e",  // LUMO_M12
    "fpga_e",  // LUMO_M13
    "fpga_e",  // LUMO_M14
    "fpga_e",  // LUMO_M15
    "fpga_e",  // LUMO_M16
    "fpga_b",  // LUMO_M17
    "fpga_b",  // LUMO_M18
    "fpga_b",  // LUMO_M19
    "fpga_d",  // LUMO_M20
    "fpga_c",  // LUMO_M21
    "fpga_j",  // LUMO_M22
    "fpga_j",  // LUMO_M23
    "fpga_j",  // LUMO_M24
    "fpga_g",  // LUMO_M25
    "fpga_g",  // LUMO_M26
    "fpga_g",  // LUMO_M27
    "fpga_g",  // LUMO_M28
    "fpga_g",  // LUMO_M29
};

}  // namespace

int hp_cmn_GetFPGAVersion(int model, const char** name) {
    // Negative values are as unknown as those above 29.
    if (model < 0 || model >= kHpModelCount) {
        *name = "";
        return TN_HP_ERR_UNKNOWN_MODEL;
    }
    *name = kFpgaImage[static_cast<size_t>(model)];
    return TN_HP_SUCCESS;
}
