// Register layer of the fast ADC acquisition: block 1 (map number 1) holds channels 1
// and 2, block 2 (map number 2, four-input boards only) channels 3 and 4; both have the
// layout below. One operation per register or field, and the print of both blocks.
// Channel arguments: 0 and 1 are the first and second channel of block 1, 2 and 3 those
// of block 2; the letters ChA..ChD follow the same order. No locks: callers serialise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tn_api.h"

struct osc_control_s {
    uint32_t config;                    // 0x000: block 1 only, one config byte per channel
    uint32_t trig_source;               // 0x004: block 1 only, per channel byte
    uint32_t cha_thr;                   // 0x008
    uint32_t chb_thr;                   // 0x00C
    uint32_t trigger_delay;             // 0x010
    uint32_t data_dec;                  // 0x014
    uint32_t write_pointer;             // 0x018
    uint32_t trigger_write_pointer;     // 0x01C
    uint32_t cha_hystersis;             // 0x020
    uint32_t chb_hystersis;             // 0x024
    uint32_t average;                   // 0x028: block 1 only, per channel byte
    uint32_t pre_trigger_counter;       // 0x02C
    uint32_t cha_filt_aa;               // 0x030
    uint32_t cha_filt_bb;               // 0x034
    uint32_t cha_filt_kk;               // 0x038
    uint32_t cha_filt_pp;               // 0x03C
    uint32_t chb_filt_aa;               // 0x040
    uint32_t chb_filt_bb;               // 0x044
    uint32_t chb_filt_kk;               // 0x048
    uint32_t chb_filt_pp;               // 0x04C
    uint32_t cha_axi_addr_low;          // 0x050
    uint32_t cha_axi_addr_high;         // 0x054: last 8-byte word of the DMA buffer
    uint32_t cha_axi_delay;             // 0x058
    uint32_t cha_axi_enable;            // 0x05C
    uint32_t cha_axi_wp_trigger;        // 0x060
    uint32_t cha_axi_wp_current;        // 0x064
    uint32_t reserved_068[2];
    uint32_t chb_axi_addr_low;          // 0x070
    uint32_t chb_axi_addr_high;         // 0x074
    uint32_t chb_axi_delay;             // 0x078
    uint32_t chb_axi_enable;            // 0x07C
    uint32_t chb_axi_wp_trigger;        // 0x080
    uint32_t chb_axi_wp_current;        // 0x084
    uint32_t axi_state;                 // 0x088
    uint32_t reserved_08C;
    uint32_t ext_trig_dbc;              // 0x090
    uint32_t trigger_lock_ctr;          // 0x094: block 1 only, per channel byte
    uint32_t filter_bypass;             // 0x098
    uint32_t reserved_09C[29];
    uint32_t trigger_delay_ch2;         // 0x110
    uint32_t data_dec_ch2;              // 0x114
    uint32_t write_pointer_ch2;         // 0x118
    uint32_t trigger_write_pointer_ch2; // 0x11C
    uint32_t reserved_120[3];
    uint32_t pre_trigger_counter_ch2;   // 0x12C
    uint32_t reserved_130[52];
    uint32_t calib_offset_ch1;          // 0x200
    uint32_t calib_gain_ch1;            // 0x204
    uint32_t calib_offset_ch2;          // 0x208
    uint32_t calib_gain_ch2;            // 0x20C
};

static_assert(offsetof(osc_control_s, cha_thr) == 0x008);
static_assert(offsetof(osc_control_s, average) == 0x028);
static_assert(offsetof(osc_control_s, cha_filt_aa) == 0x030);
static_assert(offsetof(osc_control_s, chb_filt_pp) == 0x04C);
static_assert(offsetof(osc_control_s, cha_axi_wp_current) == 0x064);
static_assert(offsetof(osc_control_s, chb_axi_addr_low) == 0x070);
static_assert(offsetof(osc_control_s, axi_state) == 0x088);
static_assert(offsetof(osc_control_s, ext_trig_dbc) == 0x090);
static_assert(offsetof(osc_control_s, filter_bypass) == 0x098);
static_assert(offsetof(osc_control_s, trigger_delay_ch2) == 0x110);
static_assert(offsetof(osc_control_s, pre_trigger_counter_ch2) == 0x12C);
static_assert(offsetof(osc_control_s, calib_offset_ch1) == 0x200);
static_assert(offsetof(osc_control_s, calib_gain_ch2) == 0x20C);

// Sample memories: 16384 words each, at these offsets in the block.
inline constexpr uint32_t OSC_DATA_OFFSET_CHA = 0x10000;
inline constexpr uint32_t OSC_DATA_OFFSET_CHB = 0x20000;
inline constexpr uint32_t ADC_BUFFER_SIZE = 16384;

// Fields of one config byte (channel k: shifted left by 8k).
inline constexpr uint32_t OSC_CFG_START_WRITE = 0x01;
inline constexpr uint32_t OSC_CFG_RESET_STATE_MACHINE = 0x02;
inline constexpr uint32_t OSC_CFG_TRIGGER_STATUS = 0x04;
inline constexpr uint32_t OSC_CFG_ARM_KEEP = 0x08;
inline constexpr uint32_t OSC_CFG_ALL_DATA_WRITTEN = 0x10;
inline constexpr uint32_t OSC_CFG_ENABLE_SPLIT_TRIGGER = 0x20;

// Fields of one trig_source byte.
inline constexpr uint32_t OSC_TRIG_SOURCE_MASK = 0x0F;
inline constexpr uint32_t OSC_TRIG_LOCK = 0x10;

// Bits of axi_state ("ch1"/"ch2": first/second channel of the block).
inline constexpr uint32_t OSC_AXI_TRIG_ARMED_CH1 = 1u << 0;
inline constexpr uint32_t OSC_AXI_TRIG_HAS_ARRIVED_CH1 = 1u << 2;
inline constexpr uint32_t OSC_AXI_TRIG_REMINES_ARMED_CH1 = 1u << 3;
inline constexpr uint32_t OSC_AXI_ACQ_DELAY_PASSED_CH1 = 1u << 4;
inline constexpr uint32_t OSC_AXI_TRIG_ARMED_CH2 = 1u << 16;
inline constexpr uint32_t OSC_AXI_TRIG_HAS_ARRIVED_CH2 = 1u << 18;
inline constexpr uint32_t OSC_AXI_TRIG_REMINES_ARMED_CH2 = 1u << 19;
inline constexpr uint32_t OSC_AXI_ACQ_DELAY_PASSED_CH2 = 1u << 20;

// Field masks of the word registers.
inline constexpr uint32_t OSC_DEC_MASK = 0x1FFFF;
inline constexpr uint32_t OSC_WP_MASK = 0x3FFF;
inline constexpr uint32_t OSC_THR_MASK = 0xFFFF;
inline constexpr uint32_t OSC_HYST_MASK = 0xFFFF;
inline constexpr uint32_t OSC_FILT_AA_MASK = 0x3FFFF;
inline constexpr uint32_t OSC_FILT_BB_MASK = 0x1FFFFFF;
inline constexpr uint32_t OSC_FILT_KK_MASK = 0x1FFFFFF;
inline constexpr uint32_t OSC_FILT_PP_MASK = 0x1FFFFFF;
inline constexpr uint32_t OSC_CALIB_GAIN_MASK = 0xFFFF;
inline constexpr uint32_t OSC_FULL_MASK = 0xFFFFFFFF;
inline constexpr uint32_t OSC_EXT_TRIG_DBC_LIMIT = 0x100000;

// The mapped blocks (null while unmapped; block 2 stays null on boards with fewer than
// four inputs). The DMA operations of the acquisition use their DMA registers.
extern volatile osc_control_s* osc_reg;
extern volatile osc_control_s* osc_reg_4ch;
// Reservation index of each channel's DMA buffer (0: none); owned by the DMA operations.
extern uint64_t osc_axi_mem_reserved_index[4];

// Lifecycle and print.
int osc_Init(int channels);
int osc_Release();
int osc_printRegset();

// Word registers by channel.
int osc_SetDecimation(tn_channel_t channel, uint32_t decimation);
int osc_GetDecimation(tn_channel_t channel, uint32_t* decimation);
int osc_SetTriggerDelay(tn_channel_t channel, uint32_t delay);
int osc_GetTriggerDelay(tn_channel_t channel, uint32_t* delay);
int osc_GetPreTriggerCounter(tn_channel_t channel, uint32_t* value);
int osc_GetWritePointer(tn_channel_t channel, uint32_t* pos);
int osc_GetWritePointerAtTrig(tn_channel_t channel, uint32_t* pos);

// Per channel byte fields of block 1 (channels 0 to 3 on every board).
int osc_SetAveraging(tn_channel_t channel, bool enable);
int osc_GetAveraging(tn_channel_t channel, bool* enable);
int osc_SetTriggerSource(tn_channel_t channel, uint32_t source);
int osc_GetTriggerSource(tn_channel_t channel, uint32_t* source);
int osc_GetUnlockTrigger(tn_channel_t channel, bool* locked);
int osc_SetUnlockTrigger(tn_channel_t channel);
int osc_WriteDataIntoMemory(tn_channel_t channel, bool enable);
int osc_ResetWriteStateMachine(tn_channel_t channel);
int osc_SetArmKeep(tn_channel_t channel, bool enable);
int osc_GetArmKeep(tn_channel_t channel, bool* enable);
int osc_GetBufferFillState(tn_channel_t channel, bool* state);
int osc_GetTriggerState(tn_channel_t channel, bool* received);
int osc_SetSplitTriggerMode(bool enable);
int osc_GetSplitTriggerMode(bool* enable);

// Registers by channel letter; ChC and ChD return TN_ERR_COMMAND_NOT_SUPPORTED without
// block 2.
int osc_SetThresholdChA(uint32_t threshold);
int osc_SetThresholdChB(uint32_t threshold);
int osc_SetThresholdChC(uint32_t threshold);
int osc_SetThresholdChD(uint32_t threshold);
int osc_GetThresholdChA(uint32_t* threshold);
int osc_GetThresholdChB(uint32_t* threshold);
int osc_GetThresholdChC(uint32_t* threshold);
int osc_GetThresholdChD(uint32_t* threshold);
int osc_SetHysteresisChA(uint32_t hysteresis);
int osc_SetHysteresisChB(uint32_t hysteresis);
int osc_SetHysteresisChC(uint32_t hysteresis);
int osc_SetHysteresisChD(uint32_t hysteresis);
int osc_GetHysteresisChA(uint32_t* hysteresis);
int osc_GetHysteresisChB(uint32_t* hysteresis);
int osc_GetHysteresisChC(uint32_t* hysteresis);
int osc_GetHysteresisChD(uint32_t* hysteresis);
int osc_SetEqFiltersChA(uint32_t aa, uint32_t bb, uint32_t kk, uint32_t pp);
int osc_SetEqFiltersChB(uint32_t aa, uint32_t bb, uint32_t kk, uint32_t pp);
int osc_SetEqFiltersChC(uint32_t aa, uint32_t bb, uint32_t kk, uint32_t pp);
int osc_SetEqFiltersChD(uint32_t aa, uint32_t bb, uint32_t kk, uint32_t pp);
int osc_GetEqFiltersChA(uint32_t* aa, uint32_t* bb, uint32_t* kk, uint32_t* pp);
int osc_GetEqFiltersChB(uint32_t* aa, uint32_t* bb, uint32_t* kk, uint32_t* pp);
int osc_GetEqFiltersChC(uint32_t* aa, uint32_t* bb, uint32_t* kk, uint32_t* pp);
int osc_GetEqFiltersChD(uint32_t* aa, uint32_t* bb, uint32_t* kk, uint32_t* pp);

// Other registers by channel.
int osc_SetEqFilterBypass(tn_channel_t channel, bool enable);
int osc_GetEqFilterBypass(tn_channel_t channel, bool* enable);
// bits: the ADC code width; above 16 ends the process.
int osc_SetCalibOffsetInFPGA(tn_channel_t channel, uint8_t bits, int32_t offset);
int osc_GetCalibOffsetInFPGA(tn_channel_t channel, uint8_t bits, int32_t* offset);
int osc_SetCalibGainInFPGA(tn_channel_t channel, double gain);
int osc_GetCalibGainInFPGA(tn_channel_t channel, double* gain);

// External trigger debouncer, in ADC clock periods, below OSC_EXT_TRIG_DBC_LIMIT.
int osc_SetExtTriggerDebouncer(uint32_t value);
int osc_GetExtTriggerDebouncer(uint32_t* value);

// Sample memories (ADC_BUFFER_SIZE words), null while unmapped.
const volatile uint32_t* osc_GetDataBufferChA();
const volatile uint32_t* osc_GetDataBufferChB();
const volatile uint32_t* osc_GetDataBufferChC();
const volatile uint32_t* osc_GetDataBufferChD();
