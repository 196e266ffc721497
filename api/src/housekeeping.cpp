// Housekeeping block: window lifecycle, layout version, whole-word registers and the
// version-dependent bits.
#include "housekeeping.h"

#include "common.h"
#include "hk_regs.h"
#include "log.h"

namespace {

volatile uint32_t* hk = nullptr;

constexpr uint32_t bit(uint32_t n) { return 1u << n; }

// A register read; TN_ERR_API_NOT_INIT while the block is unmapped.
int read(uint32_t offset, uint32_t* value) {
    volatile uint32_t* r = hk_Reg(offset);
    if (r == nullptr) return TN_ERR_API_NOT_INIT;
    *value = *r;
    return TN_SUCCESS;
}

int write(uint32_t offset, uint32_t value) {
    volatile uint32_t* r = hk_Reg(offset);
    if (r == nullptr) return TN_ERR_API_NOT_INIT;
    *r = value;
    return TN_SUCCESS;
}

int get_bit(uint32_t offset, uint32_t n, bool* value) {
    uint32_t w = 0;
    if (int st = read(offset, &w)) return st;
    *value = (w >> n) & 1u;
    return TN_SUCCESS;
}

// Replaces one bit with the lowest bit of the value: read the word, change it, write it.
int set_bit(uint32_t offset, uint32_t n, uint32_t value) {
    uint32_t w = 0;
    if (int st = read(offset, &w)) return st;
    w = (w & ~bit(n)) | ((value & 1u) << n);
    return write(offset, w);
}

bool has_pll() {
    const hk_version_t v = house_getHKVersion();
    return tn_HPGetIsPLLControlEnableOrDefault() && (v == HK_V1 || v == HK_V2);
}

bool has_ext_trigger_register() { return house_getHKVersion() != HK_V3; }

}  // namespace

volatile uint32_t* hk_Reg(uint32_t offset) {
    if (!cmn_isMapped(hk)) return nullptr;
    return hk + offset / sizeof(uint32_t);
}

int hk_Init() {
    void* window = nullptr;
    const int st = cmn_Map(HOUSEKEEPING_BASE_SIZE, HOUSEKEEPING_BASE_ADDR, &window);
    hk = static_cast<volatile uint32_t*>(window);
    return st;
}

int hk_Release() {
    void* window = const_cast<uint32_t*>(hk);
    cmn_Unmap(HOUSEKEEPING_BASE_SIZE, &window);
    hk = nullptr;
    return TN_SUCCESS;
}

volatile uint32_t* hk_GetHK() { return hk; }

hk_version_t house_getHKVersion() {
    tn_HPeModels_t model = LUMO_M01;
    if (tn_HPGetModel(&model) != TN_HP_SUCCESS) {
        TN_LOG_E("Can't get board model");
        model = LUMO_M01;
    }
    const int m = static_cast<int>(model);
    if (m < 0 || m > LUMO_M29) {
        TN_LOG_E("Can't get board model");
        return HK_V0;
    }
    if (m >= LUMO_M08 && m <= LUMO_M10) return HK_V1;
    if (m >= LUMO_M11 && m <= LUMO_M16) return HK_V2;
    if (m >= LUMO_M25) return HK_V3;
    return HK_V0;
}

int hk_Reset() {
    if (tn_HPGetIsPLLControlEnableOrDefault()) return house_SetPllControlEnable(false);
    return TN_SUCCESS;
}

int house_GetPllControlEnable(bool* enable) {
    if (!has_pll()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    return get_bit(hk_reg::PLL_CONTROL, hk_reg::PLL_ENABLE, enable);
}

int house_SetPllControlEnable(bool enable) {
    if (!has_pll()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    return set_bit(hk_reg::PLL_CONTROL, hk_reg::PLL_ENABLE, enable);
}

int house_GetPllControlLocked(bool* locked) {
    if (!has_pll()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    return get_bit(hk_reg::PLL_CONTROL, hk_reg::PLL_LOCKED, locked);
}

int house_SetDpinEnableTrigOutput(bool enable) {
    if (!has_ext_trigger_register()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    return set_bit(hk_reg::EXT_TRIGGER, hk_reg::EXT_TRIG_GPIO_OUT, enable);
}

int house_GetDpinEnableTrigOutput(bool* enable) {
    if (!has_ext_trigger_register()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    return get_bit(hk_reg::EXT_TRIGGER, hk_reg::EXT_TRIG_GPIO_OUT, enable);
}

int house_SetSourceTrigOutput(tn_outTiggerMode_t mode) {
    if (!has_ext_trigger_register()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    return set_bit(hk_reg::EXT_TRIGGER, hk_reg::EXT_TRIG_OUT_SELECTOR, static_cast<uint32_t>(mode));
}

int house_GetSourceTrigOutput(tn_outTiggerMode_t* mode) {
    if (!has_ext_trigger_register()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    bool b = false;
    if (int st = get_bit(hk_reg::EXT_TRIGGER, hk_reg::EXT_TRIG_OUT_SELECTOR, &b)) return st;
    *mode = b ? TN_OUT_TR_DAC : TN_OUT_TR_ADC;
    return TN_SUCCESS;
}

int house_SetEnableDaisyChainSync(bool enable) {
    if (!has_ext_trigger_register()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    return set_bit(hk_reg::EXT_TRIGGER, hk_reg::EXT_TRIG_DAISY_SYNC, enable);
}

int house_GetEnableDaisyChainSync(bool* enable) {
    if (!has_ext_trigger_register()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    return get_bit(hk_reg::EXT_TRIGGER, hk_reg::EXT_TRIG_DAISY_SYNC, enable);
}

int house_SetCANModeEnable(bool enable) {
    if (house_getHKVersion() == HK_V3) return TN_ERR_COMMAND_NOT_SUPPORTED;
    return set_bit(hk_reg::CAN_CONTROL, hk_reg::CAN_ENABLE, enable);
}

int house_GetCANModeEnable(bool* enable) {
    if (house_getHKVersion() == HK_V3) return TN_ERR_COMMAND_NOT_SUPPORTED;
    return get_bit(hk_reg::CAN_CONTROL, hk_reg::CAN_ENABLE, enable);
}

// Whole-word registers, present on every layout.
extern "C" {

int tn_IdGetID(uint32_t* id) { return read(hk_reg::ID, id); }

int tn_IdGetDNA(uint64_t* dna) {
    uint32_t high = 0, low = 0;
    if (int st = read(hk_reg::DNA_HIGH, &high)) return st;
    read(hk_reg::DNA_LOW, &low);
    *dna = (static_cast<uint64_t>(high) << 32) | low;
    return TN_SUCCESS;
}

int tn_GetFreqCounter(uint32_t* value) { return read(hk_reg::FREQ_METER, value); }
int tn_LEDSetState(uint32_t state) { return write(hk_reg::LED_CONTROL, state); }
int tn_LEDGetState(uint32_t* state) { return read(hk_reg::LED_CONTROL, state); }
int tn_GPIOpSetDirection(uint32_t direction) { return write(hk_reg::DIRECTION_P, direction); }
int tn_GPIOpGetDirection(uint32_t* direction) { return read(hk_reg::DIRECTION_P, direction); }
int tn_GPIOnSetDirection(uint32_t direction) { return write(hk_reg::DIRECTION_N, direction); }
int tn_GPIOnGetDirection(uint32_t* direction) { return read(hk_reg::DIRECTION_N, direction); }
int tn_GPIOpSetState(uint32_t state) { return write(hk_reg::OUTPUT_P, state); }
int tn_GPIOpGetState(uint32_t* state) { return read(hk_reg::INPUT_P, state); }
int tn_GPIOnSetState(uint32_t state) { return write(hk_reg::OUTPUT_N, state); }
int tn_GPIOnGetState(uint32_t* state) { return read(hk_reg::INPUT_N, state); }
int tn_EnableDigitalLoop(bool enable) { return write(hk_reg::DIGITAL_LOOP, enable ? 1u : 0u); }

int tn_DpinReset(void) {
    for (uint32_t off : {hk_reg::DIRECTION_P, hk_reg::DIRECTION_N, hk_reg::OUTPUT_P, hk_reg::OUTPUT_N,
                         hk_reg::LED_CONTROL, hk_reg::DIGITAL_LOOP})
        if (int st = write(off, 0)) return st;
    return TN_SUCCESS;
}

int tn_GetPllControlEnable(bool* enable) { return house_GetPllControlEnable(enable); }
int tn_SetPllControlEnable(bool enable) { return house_SetPllControlEnable(enable); }
int tn_GetPllControlLocked(bool* locked) { return house_GetPllControlLocked(locked); }
int tn_SetDpinEnableTrigOutput(bool enable) { return house_SetDpinEnableTrigOutput(enable); }
int tn_GetDpinEnableTrigOutput(bool* enable) { return house_GetDpinEnableTrigOutput(enable); }
int tn_SetSourceTrigOutput(tn_outTiggerMode_t mode) { return house_SetSourceTrigOutput(mode); }
int tn_GetSourceTrigOutput(tn_outTiggerMode_t* mode) { return house_GetSourceTrigOutput(mode); }
int tn_SetCANModeEnable(bool enable) { return house_SetCANModeEnable(enable); }
int tn_GetCANModeEnable(bool* enable) { return house_GetCANModeEnable(enable); }

}  // extern "C"
