// State of the fast DAC generator outputs: the process-wide per-output settings
// tables and the channel check. The settings, the burst logic and the defaults write
// the tables and the synthesis reads them; this unit calls none of those, so they all
// include it and it includes none of them. No locks: callers serialise.
#pragma once

#include <cstdint>

#include "generate.h"
#include "log.h"
#include "tn_api.h"

// Process-wide per-output tables, indexed by channel (0 output 1, 1 output 2). They
// outlive tn_Release; tn_GenReset restores most of them.
inline constexpr int GEN_TABLE_CHANNELS = 4;

extern float ch_amplitude[GEN_TABLE_CHANNELS];   // volts as passed (before the load factor)
extern float ch_offset[GEN_TABLE_CHANNELS];      // volts as passed
extern float ch_frequency[GEN_TABLE_CHANNELS];   // Hz
extern float ch_sweepStartFrequency[GEN_TABLE_CHANNELS];
extern float ch_sweepEndFrequency[GEN_TABLE_CHANNELS];
extern float ch_phase[GEN_TABLE_CHANNELS];       // degrees, -360..360
extern tn_waveform_t ch_waveform[GEN_TABLE_CHANNELS];
extern tn_gen_sweep_mode_t ch_sweepMode[GEN_TABLE_CHANNELS];
extern tn_gen_sweep_dir_t ch_sweepDir[GEN_TABLE_CHANNELS];
extern float ch_dutyCycle[GEN_TABLE_CHANNELS];   // fraction of the period
extern float ch_riseTime[GEN_TABLE_CHANNELS];    // microseconds
extern float ch_fallTime[GEN_TABLE_CHANNELS];
extern float ch_riseFallMin[GEN_TABLE_CHANNELS];
extern float ch_riseFallMax[GEN_TABLE_CHANNELS];
extern float ch_arbitraryData[GEN_TABLE_CHANNELS][DAC_BUFFER_SIZE];
extern uint32_t ch_arb_size[GEN_TABLE_CHANNELS];
extern tn_gen_gain_t ch_gain[GEN_TABLE_CHANNELS];
extern tn_gen_load_mode_t ch_load_mode[GEN_TABLE_CHANNELS];
extern tn_gen_mode_t ch_mode[GEN_TABLE_CHANNELS];
extern int ch_burstCount[GEN_TABLE_CHANNELS];
extern int ch_burstRepetition[GEN_TABLE_CHANNELS];
extern uint32_t ch_burstPeriod[GEN_TABLE_CHANNELS];  // microseconds
extern float ch_burstLastValue[GEN_TABLE_CHANNELS];  // volts
extern float ch_initValue[GEN_TABLE_CHANNELS];       // volts

// The channel check every per-output operation starts with. A macro so that the log
// line names the operation that refused the channel.
#define GEN_CHECK_CHANNEL(channel)                                            \
    do {                                                                      \
        uint8_t gen_channels_ = 0;                                            \
        if (tn_HPGetFastDACChannelsCount(&gen_channels_) != TN_HP_SUCCESS) {  \
            TN_LOG_E("Can't get fast DAC channels count");                    \
            return TN_ERR_COMMAND_NOT_SUPPORTED;                              \
        }                                                                     \
        if (static_cast<int>(channel) < 0 || static_cast<int>(channel) >= gen_channels_) { \
            TN_LOG_E("Channel is larger than allowed");                       \
            return TN_ERR_COMMAND_NOT_SUPPORTED;                              \
        }                                                                     \
    } while (0)
