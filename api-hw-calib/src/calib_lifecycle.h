// Process-wide calibration state: loading a zone, defaults, writing, reset and the
// factory reset.
#pragma once

#include <cstdint>

#include "tn_api.h"

extern bool g_model_loaded;    // a model was detected and recorded by calib_Init
extern tn_HPeModels_t g_model;  // the recorded model; LUMO_M02 after a failed detection
extern tn_calib_params_t g_calib;

// The model an operation works for: the recorded one, else one detection starting
// from LUMO_M02 (not recorded). Returns the detection status; *model is always set.
int calib_OperationModel(tn_HPeModels_t* model);

// Old-form default record of a model: gains 1.0, offsets 0, default or bypass filters.
tn_calib_params_t getDefault(tn_HPeModels_t model, bool bypassFilter);

// Loads a zone into *out. 1 with the model's defaults when it cannot be read; 0 with the
// whole defaults when it is blank (every byte of the model's stored form 0xFF, or every
// one 0x00), and 0 with each unusable gain or filter replaced by its default otherwise.
int calib_InitModelEx(tn_HPeModels_t model, bool factory, tn_calib_params_t* out, bool adjust);
int calib_InitModel(tn_HPeModels_t model, bool factory, bool adjust);
int calib_Init(bool factory);

int calib_WriteParams(tn_HPeModels_t model, tn_calib_params_t* params, bool factory, bool skipRecalc);
int calib_WriteDirectlyParams(tn_calib_params_t* params, bool factory, bool skipRecalc);

int calib_GetVersion(uint8_t* version);
tn_calib_params_t calib_GetParams();
void calib_SetParams(const tn_calib_params_t* params);

tn_calib_params_t calib_GetDefaultCalib(bool bypassFilter);
tn_calib_params_t calib_GetUniversalDefaultCalib(bool bypassFilter, uint8_t version);
int calib_SetToZero(bool universal, bool bypassFilter, uint8_t version);
int calib_Reset(bool factory, bool universal, bool bypassFilter, uint8_t version);
int calib_LoadFromFactoryZone(bool toUniversal, uint8_t version);
