// The analog mixed-signal block (map number 4): the codes of the four slow analog
// outputs, and its register print. The slow analog inputs are read from the XADC
// files in sysfs instead (analog_pins.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

struct ams_regset_t {
    uint32_t aif[4];       // 0x00: printed only
    uint32_t reserved[4];  // 0x10: printed only
    uint32_t dac[4];       // 0x20: output code in bits 16 and up, bits 0-15 written as 0
};

static_assert(offsetof(ams_regset_t, reserved) == 0x10);
static_assert(offsetof(ams_regset_t, dac) == 0x20);
static_assert(sizeof(ams_regset_t) == 0x30);

inline constexpr uint32_t AMS_DAC_SHIFT = 16;

// The block's window: null until ams_Init maps it, null again after ams_Release.
extern volatile ams_regset_t* ams;

// Maps the window through the open API device (cmn_Init first): 0, or 4.
int ams_Init();
// Unmaps the window without first asking whether it is mapped, so a release of an
// unmapped window reports TN_ERR_MEM_UNMAP; the pointer is null afterwards either way.
int ams_Release();
// Prints the twelve words through a private mapping; works without ams_Init.
int ams_printRegset();
