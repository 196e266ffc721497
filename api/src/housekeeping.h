// The housekeeping register block: its window, its layout version by board model, the
// version-dependent bits, the register print and the board reset of this block.
#pragma once

#include <cstdint>

#include "tn_api.h"

// Register layouts of the board families.
typedef enum {
    HK_V0 = 0,  // LUMO_M00..M07, LUMO_M17..M24
    HK_V1 = 1,  // LUMO_M08..M10
    HK_V2 = 2,  // LUMO_M11..M16
    HK_V3 = 3,  // LUMO_M25..M29
} hk_version_t;

int hk_Init();
int hk_Release();
volatile uint32_t* hk_GetHK();
hk_version_t house_getHKVersion();
int hk_Reset();
int hk_printRegset();

int house_GetPllControlEnable(bool* enable);
int house_SetPllControlEnable(bool enable);
int house_GetPllControlLocked(bool* locked);
int house_SetDpinEnableTrigOutput(bool enable);
int house_GetDpinEnableTrigOutput(bool* enable);
int house_SetSourceTrigOutput(tn_outTiggerMode_t mode);
int house_GetSourceTrigOutput(tn_outTiggerMode_t* mode);
int house_SetEnableDaisyChainSync(bool enable);
int house_GetEnableDaisyChainSync(bool* enable);
int house_SetCANModeEnable(bool enable);
int house_GetCANModeEnable(bool* enable);
