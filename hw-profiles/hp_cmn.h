// Board profiles, internal side: detection of the board model and the selected record.
// Other subsystems read the profile through getProfile / hp_cmn_GetLoadedProfile.
#pragma once

#include "tn_api.h"

// Reads the EEPROM key block and selects the record of the model it names.
// Returns a TN_HP_* status. Called only while no record is selected.
int hp_cmn_Init();

// Matches a model id (lower-cased in place) and, on a match, selects its record and
// stores the id as read and the MAC text (may be null) in it.
bool hp_checkModel(char* id, const char* mac);

// ASCII A-Z to a-z, in place; every other byte stays.
void convertToLowerCase(char* text);

// The selected record, or null while no model has been detected.
const tn_HPProfile_t* hp_cmn_GetLoadedProfile();

// The selected record, detecting it first if needed; null with *status set when
// detection fails, else *status is TN_HP_SUCCESS.
const tn_HPProfile_t* getProfile(int* status);

// Never null: the selected (or just detected) record, else the record of LUMO_M00.
const tn_HPProfile_t* getProfileDefualt();

// FPGA image name of a model value; "" and TN_HP_ERR_UNKNOWN_MODEL outside 0 to 29.
int hp_cmn_GetFPGAVersion(int model, const char** name);

// Printing (see hp_print.cpp, hp_keys.cpp, hp_pivot.cpp).
int hp_cmn_Print(const tn_HPProfile_t* profile);
void hp_cmn_PrintKeyHelp();
void hp_cmn_PrintPivotTable(const char* keys);
