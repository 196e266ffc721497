// Model value to profile record.
#include <array>

#include "hp_models.h"

namespace {

using Accessor = tn_HPProfile_t* (*)();

constexpr std::array<Accessor, kHpModelCount> kAccessors = {
    getProfile_LUMO_M00,
    getProfile_LUMO_M01,
    getProfile_LUMO_M02,
    getProfile_LUMO_M03,
    getProfile_LUMO_M04,
    getProfile_LUMO_M05,
    getProfile_LUMO_M06,
    getProfile_LUMO_M07,
    getProfile_LUMO_M08,
    getProfile_LUMO_M09,
    getProfile_LUMO_M10,
    getProfile_LUMO_M11,
    getProfile_LUMO_M12,
    getProfile_LUMO_M13,
    getProfile_LUMO_M14,
    getProfile_LUMO_M15,
    getProfile_LUMO_M16,
    getProfile_LUMO_M17,
    getProfile_LUMO_M18,
    getProfile_LUMO_M19,
    getProfile_LUMO_M20,
    getProfile_LUMO_M21,
    getProfile_LUMO_M22,
    getProfile_LUMO_M23,
    getProfile_LUMO_M24,
    getProfile_LUMO_M25,
    getProfile_LUMO_M26,
    getProfile_LUMO_M27,
    getProfile_LUMO_M28,
    getProfile_LUMO_M29,
};

}  // namespace

tn_HPProfile_t* hp_cmn_getProfile(int model) {
    if (model < 0 || model >= kHpModelCount) return nullptr;
    return kAccessors[static_cast<size_t>(model)]();
}
