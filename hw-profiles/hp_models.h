// The 30 board profile records, one source file per model. The accessors are the only
// way to reach a record; detection writes the EEPROM id and MAC into the one it selects.
#pragma once

#include "tn_api.h"

inline constexpr int kHpModelCount = 30;

tn_HPProfile_t* getProfile_LUMO_M00();
tn_HPProfile_t* getProfile_LUMO_M01();
tn_HPProfile_t* getProfile_LUMO_M02();
tn_HPProfile_t* getProfile_LUMO_M03();
tn_HPProfile_t* getProfile_LUMO_M04();
tn_HPProfile_t* getProfile_LUMO_M05();
tn_HPProfile_t* getProfile_LUMO_M06();
tn_HPProfile_t* getProfile_LUMO_M07();
tn_HPProfile_t* getProfile_LUMO_M08();
tn_HPProfile_t* getProfile_LUMO_M09();
tn_HPProfile_t* getProfile_LUMO_M10();
tn_HPProfile_t* getProfile_LUMO_M11();
tn_HPProfile_t* getProfile_LUMO_M12();
tn_HPProfile_t* getProfile_LUMO_M13();
tn_HPProfile_t* getProfile_LUMO_M14();
tn_HPProfile_t* getProfile_LUMO_M15();
tn_HPProfile_t* getProfile_LUMO_M16();
tn_HPProfile_t* getProfile_LUMO_M17();
tn_HPProfile_t* getProfile_LUMO_M18();
tn_HPProfile_t* getProfile_LUMO_M19();
tn_HPProfile_t* getProfile_LUMO_M20();
tn_HPProfile_t* getProfile_LUMO_M21();
tn_HPProfile_t* getProfile_LUMO_M22();
tn_HPProfile_t* getProfile_LUMO_M23();
tn_HPProfile_t* getProfile_LUMO_M24();
tn_HPProfile_t* getProfile_LUMO_M25();
tn_HPProfile_t* getProfile_LUMO_M26();
tn_HPProfile_t* getProfile_LUMO_M27();
tn_HPProfile_t* getProfile_LUMO_M28();
tn_HPProfile_t* getProfile_LUMO_M29();

// The record of a model value; null outside 0 to 29.
tn_HPProfile_t* hp_cmn_getProfile(int model);
