// What every sample reader of the on-chip memories fetches once per call: the memory
// of the channel, the stored range and coupling, the converter's width and sign, the
// volt scaling, and the calibration triple the channel's samples need.
#pragma once

#include <cstdint>

#include "acq_data_convert.h"
#include "tn_api.h"

struct acq_reader_setup_t {
    tn_pinState_t range = TN_LOW;
    tn_acq_ac_dc_mode_t coupling = TN_DC;
    uint8_t bits = 0;
    bool is_signed = false;
};

struct acq_volt_setup_t {
    float offset = 0.0f;      // user volt offset, added last
    float range_gain = 0.0f;  // 1.0 for 1:1, 20.0 for 1:20
    float full_scale = 0.0f;
};

// The channel's sample memory after the guarded channel check; null when the check
// fails or the channel's block is not mapped.
const volatile uint32_t* acq_getRawBuffer(tn_channel_t channel);

// Range and coupling (TN_ERR_OUT_OF_RANGE, silent), then width and sign
// ("Get calibaration: %d", TN_ERR_OUT_OF_RANGE). sig: the reader's signature for the
// log line.
int acq_readerSetup(tn_channel_t channel, acq_reader_setup_t* setup, const char* sig);

// User offset, range gain and full scale; TN_ERR_OUT_OF_RANGE, silent, when one fails.
int acq_voltSetup(tn_channel_t channel, acq_volt_setup_t* volts);

// The triple that corrects the channel's samples: the identity when the FPGA corrects
// them already, else the integer calibration of the stored range and coupling.
// uncorrected: the caller also needs uncorrected samples, which a channel the FPGA
// corrects can give only while the FPGA's gain is 1.0 and its offset 0 (else
// TN_ERR_COMMAND_NOT_SUPPORTED).
int acq_readerCalibration(tn_channel_t channel, const acq_reader_setup_t& setup, bool uncorrected,
                          acq_calib_triple_t* triple, const char* sig);
