#include "gen_channels.h"

float ch_amplitude[GEN_TABLE_CHANNELS] = {1.0f, 1.0f, 1.0f, 1.0f};
float ch_offset[GEN_TABLE_CHANNELS] = {};
float ch_frequency[GEN_TABLE_CHANNELS] = {};
float ch_sweepStartFrequency[GEN_TABLE_CHANNELS] = {};
float ch_sweepEndFrequency[GEN_TABLE_CHANNELS] = {};
float ch_phase[GEN_TABLE_CHANNELS] = {};
tn_waveform_t ch_waveform[GEN_TABLE_CHANNELS] = {};
tn_gen_sweep_mode_t ch_sweepMode[GEN_TABLE_CHANNELS] = {};
tn_gen_sweep_dir_t ch_sweepDir[GEN_TABLE_CHANNELS] = {};
float ch_dutyCycle[GEN_TABLE_CHANNELS] = {};
float ch_riseTime[GEN_TABLE_CHANNELS] = {1.0f, 1.0f, 1.0f, 1.0f};
float ch_fallTime[GEN_TABLE_CHANNELS] = {1.0f, 1.0f, 1.0f, 1.0f};
float ch_riseFallMin[GEN_TABLE_CHANNELS] = {0.1f, 0.1f, 0.1f, 0.1f};
float ch_riseFallMax[GEN_TABLE_CHANNELS] = {1000.0f, 1000.0f, 1000.0f, 1000.0f};
float ch_arbitraryData[GEN_TABLE_CHANNELS][DAC_BUFFER_SIZE] = {};
uint32_t ch_arb_size[GEN_TABLE_CHANNELS] = {DAC_BUFFER_SIZE, DAC_BUFFER_SIZE, DAC_BUFFER_SIZE, DAC_BUFFER_SIZE};
tn_gen_gain_t ch_gain[GEN_TABLE_CHANNELS] = {};
tn_gen_load_mode_t ch_load_mode[GEN_TABLE_CHANNELS] = {};
tn_gen_mode_t ch_mode[GEN_TABLE_CHANNELS] = {};
int ch_burstCount[GEN_TABLE_CHANNELS] = {1, 1, 1, 1};
int ch_burstRepetition[GEN_TABLE_CHANNELS] = {1, 1, 1, 1};
uint32_t ch_burstPeriod[GEN_TABLE_CHANNELS] = {};
float ch_burstLastValue[GEN_TABLE_CHANNELS] = {};
float ch_initValue[GEN_TABLE_CHANNELS] = {};
