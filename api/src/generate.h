// Register layer of the fast DAC generator (register block at map number 2): one
// operation per register or field, volts-to-code conversion of the level registers
// and the sample memories, trigger and state-machine pulses, and the block print.
// Channel 0 is output 1, channel 1 output 2. No locks: callers serialise.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tn_api.h"

// Per-output word registers (output 1 at 0x004, output 2 at 0x024).
struct asg_ch_properties_t {
    uint32_t amplitudeScaleOffset;          // asg_ch_amp_scale_t below
    uint32_t counterWrap;                   // (table length << 16) - 1
    uint32_t startOffset;                   // printed only
    uint32_t counterStep;                   // whole part of the phase step
    uint32_t counterStepLower;              // fraction of the phase step * 0xFFFFFFFF
    uint32_t cyclesInOneBurst;
    uint32_t burstRepetitions;
    uint32_t delayBetweenBurstRepetitions;
};

struct generate_regset_t {
    uint32_t config;                        // 0x000: one asg_config_control_t half per output
    asg_ch_properties_t properties_chA;     // 0x004
    asg_ch_properties_t properties_chB;     // 0x024
    uint32_t BurstFinalValue_chA;           // 0x044
    uint32_t BurstFinalValue_chB;           // 0x048
    uint32_t reserved_04C[2];
    uint32_t trig_dbc_t;                    // 0x054: external trigger debouncer
    uint32_t reserved_058[4];
    uint32_t initGenValue_chA;              // 0x068
    uint32_t initGenValue_chB;              // 0x06C
    uint32_t lengthLastValueState_chA;      // 0x070, printed only
    uint32_t lengthLastValueState_chB;      // 0x074, printed only
    uint32_t randomSeed_chA;                // 0x078
    uint32_t randomSeed_chB;                // 0x07C
    uint32_t enableNoise_chA;               // 0x080
    uint32_t enableNoise_chB;               // 0x084
    uint32_t reserved_088[30];
    uint32_t axi_state;                     // 0x100, printed only
    uint32_t enableAXI_ChA;                 // 0x104
    uint32_t axi_start_address_ChA;         // 0x108
    uint32_t axi_end_address_ChA;           // 0x10C: last 8-byte word of the window
    uint32_t reserved_110;
    uint32_t enableAXI_ChB;                 // 0x114
    uint32_t axi_start_address_ChB;         // 0x118
    uint32_t axi_end_address_ChB;           // 0x11C
    uint32_t axi_error_read_count_ChA;      // 0x120, printed only
    uint32_t axi_transfer_count_ChA;        // 0x124, printed only
    uint32_t axi_error_read_count_ChB;      // 0x128, printed only
    uint32_t axi_transfer_count_ChB;        // 0x12C, printed only
    uint32_t axi_decimation_ChA;            // 0x130
    uint32_t axi_decimation_ChB;            // 0x134
};

static_assert(offsetof(generate_regset_t, properties_chB) == 0x024);
static_assert(offsetof(generate_regset_t, BurstFinalValue_chA) == 0x044);
static_assert(offsetof(generate_regset_t, trig_dbc_t) == 0x054);
static_assert(offsetof(generate_regset_t, initGenValue_chA) == 0x068);
static_assert(offsetof(generate_regset_t, enableNoise_chB) == 0x084);
static_assert(offsetof(generate_regset_t, axi_state) == 0x100);
static_assert(offsetof(generate_regset_t, enableAXI_ChB) == 0x114);
static_assert(offsetof(generate_regset_t, axi_decimation_ChB) == 0x134);

// Sample memories: 16384 words each, at these offsets in the block.
inline constexpr uint32_t DATA_OFFSET_CHA = 0x10000;
inline constexpr uint32_t DATA_OFFSET_CHB = 0x20000;
inline constexpr uint32_t DAC_BUFFER_SIZE = 16384;

// Fields of one output's config half (output 2: shifted left by 16).
inline constexpr uint32_t GEN_CFG_TRIGGER_SELECTOR = 0x000F;
inline constexpr uint32_t GEN_CFG_SM_WRAP_POINTER = 0x0010;
inline constexpr uint32_t GEN_CFG_SM_RESET = 0x0040;
inline constexpr uint32_t GEN_CFG_SET_OUTPUT_TO_0 = 0x0080;
inline constexpr uint32_t GEN_CFG_GATED_BURSTS = 0x0100;
inline constexpr uint32_t GEN_CFG_TEMP_PROTECTED = 0x0200;
inline constexpr uint32_t GEN_CFG_LATCHED_TEMP_ALARM = 0x0400;
inline constexpr uint32_t GEN_CFG_RUNTIME_TEMP_ALARM = 0x0800;

// Amplitude scale and offset register: two 14-bit fields.
inline constexpr uint32_t GEN_AMP_SCALE_MASK = 0x3FFF;   // bits 0-13
inline constexpr uint32_t GEN_AMP_OFFSET_SHIFT = 16;     // bits 16-29
inline constexpr uint32_t GEN_TRIG_DBC_LIMIT = 0x100000;

// Lifecycle and print.
int generate_Init();
int generate_Release();
int generate_printRegset();
// True while the block is mapped (between generate_Init and generate_Release).
bool generate_isMapped();

// Config-half fields.
int generate_setOutputDisable(tn_channel_t channel, bool disable);
int generate_getOutputEnabled(tn_channel_t channel, bool* enabled);
int generate_setTriggerSource(tn_channel_t channel, uint16_t value);
int generate_getTriggerSource(tn_channel_t channel, uint32_t* value);
int generate_setGatedBurst(tn_channel_t channel, uint32_t value);
int generate_getGatedBurst(tn_channel_t channel, uint32_t* value);
int generate_setEnableTempProtection(tn_channel_t channel, bool enable);
int generate_getEnableTempProtection(tn_channel_t channel, bool* enable);
int generate_setLatchTempAlarm(tn_channel_t channel, bool state);
int generate_getLatchTempAlarm(tn_channel_t channel, bool* state);
int generate_getRuntimeTempAlarm(tn_channel_t channel, bool* state);

// Pulses and bits of both outputs.
int generate_setOutputEnableSync(bool enable);
int generate_ResetSM();
int generate_ResetChannelSM(tn_channel_t channel);
int generate_Trigger(tn_channel_t channel);
int generate_TriggerBoth();
int generate_simultaneousTrigger();

// Word registers of one output. A channel other than 0 or 1: the first group
// (wrap, burst words) ignores it and returns 0, the rest return TN_ERR_INVALID_PIN.
int generate_setWrapCounter(tn_channel_t channel, uint32_t samples);
int generate_setBurstCount(tn_channel_t channel, uint32_t num);
int generate_getBurstCount(tn_channel_t channel, uint32_t* num);
int generate_setBurstRepetitions(tn_channel_t channel, uint32_t repetitions);
int generate_getBurstRepetitions(tn_channel_t channel, uint32_t* repetitions);
int generate_setBurstDelay(tn_channel_t channel, uint32_t delay);
int generate_getBurstDelay(tn_channel_t channel, uint32_t* delay);
int generate_setRandomSeed(tn_channel_t channel, uint32_t seed);
int generate_getRandomSeed(tn_channel_t channel, uint32_t* seed);
int generate_setEnableRandom(tn_channel_t channel, bool enable);
int generate_getEnableRandom(tn_channel_t channel, bool* enable);
int generate_axi_SetEnable(tn_channel_t channel, bool enable);
int generate_axi_GetEnable(tn_channel_t channel, bool* enable);
int generate_axi_SetStartAddress(tn_channel_t channel, uint32_t address);
int generate_axi_SetEndAddress(tn_channel_t channel, uint32_t address);
int generate_axi_SetDecimation(tn_channel_t channel, uint32_t decimation);
int generate_axi_GetDecimation(tn_channel_t channel, uint32_t* decimation);

// Block-wide: the external trigger debouncer, below GEN_TRIG_DBC_LIMIT.
int generate_SetTriggerDebouncer(uint32_t value);
int generate_GetTriggerDebouncer(uint32_t* value);

// Phase step from the frequency; the base rate is the fast DAC's, as float.
int generate_setFrequency(tn_channel_t channel, float frequency, float baseFreq);
int generate_getFrequency(tn_channel_t channel, float* frequency, float baseFreq);

// Conversions into codes. writeData reads all DAC_BUFFER_SIZE floats of the table and
// rotates them by start (-16384..16384); length only sets the wrap. writeCodes does
// the same with DAC_BUFFER_SIZE codes already converted.
int generate_writeData(tn_channel_t channel, float* data, int32_t start, uint32_t length);
int generate_writeCodes(tn_channel_t channel, const uint32_t* codes, int32_t start, uint32_t length);
int generate_setAmplitude(tn_channel_t channel, tn_gen_gain_t gain, float amplitude);
int generate_setDCOffset(tn_channel_t channel, tn_gen_gain_t gain, float offset);
int generate_setAmplitudeAndOffsetOrigin(tn_channel_t channel, tn_gen_gain_t gain);
int generate_setBurstLastValue(tn_channel_t channel, tn_gen_gain_t gain, float amplitude);
int generate_setInitGenValue(tn_channel_t channel, tn_gen_gain_t gain, float amplitude);
