// Raw records for calibration tools, conversion to the per-model form, printing.
#pragma once

#include <cstdint>
#include <cstdio>

#include "tn_api.h"

int calib_GetEEPROM(uint8_t** data, uint16_t* size, bool factory);
int calib_ConvertEEPROM(const uint8_t* data, uint16_t size, tn_calib_params_t* out);
int calib_ConvertToOld(tn_calib_params_t* params);
int calib_PrintEx(FILE* stream, const tn_calib_params_t* params);
int calib_Print(const tn_calib_params_t* params);
