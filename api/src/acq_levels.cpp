// Trigger level and hysteresis, input range and coupling, equalisation filters and the
// calibration the FPGA applies. Levels are kept in volts so that a range or calibration
// change can convert them again.
#include <cmath>
#include <cstdio>

#include "acq_levels.h"
#include "common.h"
#include "convert.h"
#include "log.h"
#include "osc.h"
#include "tn_api.h"

namespace {

// Calibration record versions up to this one carry no FPGA correction.
constexpr uint8_t kLastVersionWithoutFpgaCalib = 5;
// A hysteresis may exceed the full scale by this much (rounding of the volts given).
constexpr float kHysteresisSlack = 1e-5f;

uint8_t relayInput(tn_channel_t channel) { return channel == TN_CH_1 ? ACQ_RELAY_INPUT_1 : ACQ_RELAY_INPUT_2; }

// Converter format and the floating calibration of one path, as the level conversions
// use them.
struct LevelFormat {
    uint8_t bits = 0;
    bool is_signed = false;
    double gain = 1.0;
    int offset = 0;
};

// The calibration of the given range and coupling. Only channels the check accepted
// reach here, so convertCh cannot refuse them; the coupling is stored as 0 or 1.
int rangeCalibration(tn_channel_t channel, tn_pinState_t range, tn_acq_ac_dc_mode_t coupling, double* gain,
                     int* offset) {
    int status = TN_SUCCESS;
    switch (range) {
        case TN_LOW:
            status = tn_CalibGetFastADCCalibValue(convertCh(channel), convertPower(coupling), gain, offset);
            break;
        case TN_HIGH:
            status = tn_CalibGetFastADCCalibValue_1_20(convertCh(channel), convertPower(coupling), gain, offset);
            break;
        default:
            TN_LOG_E("Unknown mode: %d", static_cast<int>(range));
            return TN_ERR_OUT_OF_RANGE;
    }
    if (status != TN_SUCCESS) {
        TN_LOG_E("Get calibaration: %d", status);
        return TN_ERR_OUT_OF_RANGE;
    }
    return TN_SUCCESS;
}

// The converter width the FPGA offset register is written for.
int fpgaBits(uint8_t* bits) {
    const int status = tn_HPGetFastADCBits(bits);
    if (status != TN_HP_SUCCESS) {
        TN_LOG_E("Get calibaration: %d", status);
        return TN_ERR_OUT_OF_RANGE;
    }
    return TN_SUCCESS;
}

// Gain, then offset; 0, or the OR of the two write statuses when either fails.
int writeFpgaCorrection(tn_channel_t channel, uint8_t bits, double gain, int offset) {
    const int gain_status = osc_SetCalibGainInFPGA(channel, gain);
    const int offset_status = osc_SetCalibOffsetInFPGA(channel, bits, offset);
    return gain_status | offset_status;
}

// Bit width, sign and the calibration pair: gain 1.0 and offset 0 while the FPGA
// corrects the samples itself, else the record's pair for the stored range.
int levelFormat(tn_channel_t channel, tn_pinState_t range, tn_acq_ac_dc_mode_t coupling, LevelFormat* f) {
    int status = tn_HPGetFastADCBits(&f->bits);
    if (status == TN_HP_SUCCESS) status = tn_HPGetFastADCIsSigned(&f->is_signed);
    if (status != TN_HP_SUCCESS) {
        TN_LOG_E("Get calibaration: %d", status);
        return TN_ERR_OUT_OF_RANGE;
    }
    f->gain = 1.0;
    f->offset = 0;
    if (is_calib_fpga_ch[channel]) return TN_SUCCESS;
    return rangeCalibration(channel, range, coupling, &f->gain, &f->offset);
}

// Range gain (1.0 or 20.0) and converter full scale; both must be usable divisors.
int rangeScale(tn_channel_t channel, float* range_gain, float* full_scale) {
    if (acq_GetGainV(channel, range_gain) != TN_SUCCESS || *range_gain == 0.0f) return TN_ERR_OUT_OF_RANGE;
    if (tn_HPGetHWADCFullScale(full_scale) != TN_HP_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    return TN_SUCCESS;
}

int writeThreshold(tn_channel_t channel, uint32_t code) {
    switch (channel) {
        case TN_CH_1: return osc_SetThresholdChA(code);
        case TN_CH_2: return osc_SetThresholdChB(code);
        case TN_CH_3: return osc_SetThresholdChC(code);
        case TN_CH_4: return osc_SetThresholdChD(code);
    }
    return TN_ERR_OUT_OF_RANGE;
}

int writeHysteresis(tn_channel_t channel, uint32_t code) {
    switch (channel) {
        case TN_CH_1: return osc_SetHysteresisChA(code);
        case TN_CH_2: return osc_SetHysteresisChB(code);
        case TN_CH_3: return osc_SetHysteresisChC(code);
        case TN_CH_4: return osc_SetHysteresisChD(code);
    }
    return TN_ERR_OUT_OF_RANGE;
}

int writeFilters(tn_channel_t channel, const channel_filter_t& f) {
    switch (channel) {
        case TN_CH_1: return osc_SetEqFiltersChA(f.aa, f.bb, f.kk, f.pp);
        case TN_CH_2: return osc_SetEqFiltersChB(f.aa, f.bb, f.kk, f.pp);
        case TN_CH_3: return osc_SetEqFiltersChC(f.aa, f.bb, f.kk, f.pp);
        case TN_CH_4: return osc_SetEqFiltersChD(f.aa, f.bb, f.kk, f.pp);
    }
    return TN_ERR_OUT_OF_RANGE;
}

// The attenuator relay of the range: true selects 1:1.
int switchAttenuator(tn_channel_t channel, tn_pinState_t range) {
    return tn_setAttenuator_C(relayInput(channel), range == TN_LOW ? 1 : 0);
}

}  // namespace

int acq_SetChannelThreshold(tn_channel_t channel, float voltage) {
    if (const int s = acq_checkChannel(channel)) return s;
    float range_gain = 0.0f;
    float fs = 0.0f;
    if (rangeScale(channel, &range_gain, &fs) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    tn_pinState_t range = TN_LOW;
    tn_acq_ac_dc_mode_t coupling = TN_DC;
    if (acq_GetGain(channel, &range) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    if (acq_GetAC_DC(channel, &coupling) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    LevelFormat f;
    if (const int s = levelFormat(channel, range, coupling, &f)) return s;

    // The level cannot leave the converter's span at this range.
    if (voltage / range_gain > fs) voltage = fs * range_gain;
    if (f.is_signed) {
        if (voltage / range_gain < -fs) voltage = -fs * range_gain;
    } else if (voltage < 0.0f) {
        voltage = 0.0f;
    }
    const uint32_t code = cmn_convertToCnt(voltage / range_gain, f.bits, fs, f.is_signed, f.gain, f.offset);
    ch_trash[channel] = voltage;
    return writeThreshold(channel, code);
}

int acq_SetTriggerLevel(tn_channel_trigger_t channel, float voltage) {
    switch (channel) {
        case TN_TRIG_CH_1: return acq_SetChannelThreshold(TN_CH_1, voltage);
        case TN_TRIG_CH_2: return acq_SetChannelThreshold(TN_CH_2, voltage);
        case TN_TRIG_CH_3: return acq_SetChannelThreshold(TN_CH_3, voltage);
        case TN_TRIG_CH_4: return acq_SetChannelThreshold(TN_CH_4, voltage);
    }
    TN_LOG_E("Channel is larger than allowed: %d", static_cast<int>(channel));
    return TN_ERR_COMMAND_NOT_SUPPORTED;
}

int acq_SetChannelThresholdHyst(tn_channel_t channel, float voltage) {
    if (const int s = acq_checkChannel(channel)) return s;
    float range_gain = 0.0f;
    float fs = 0.0f;
    tn_pinState_t range = TN_LOW;
    if (acq_GetGainV(channel, &range_gain) != TN_SUCCESS || range_gain == 0.0f) return TN_ERR_OUT_OF_RANGE;
    if (acq_GetGain(channel, &range) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    if (tn_HPGetHWADCFullScale(&fs) != TN_HP_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    // A width, not a level: refused rather than clamped.
    if (std::fabs(voltage / range_gain) - std::fabs(fs) > kHysteresisSlack) return TN_ERR_OUT_OF_RANGE;
    tn_acq_ac_dc_mode_t coupling = TN_DC;
    if (acq_GetAC_DC(channel, &coupling) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    LevelFormat f;
    if (const int s = levelFormat(channel, range, coupling, &f)) return s;
    // The calibration offset shifts levels, not widths.
    const uint32_t code = cmn_convertToCnt(voltage / range_gain, f.bits, fs, f.is_signed, f.gain, 0);
    ch_hyst[channel] = voltage;
    return writeHysteresis(channel, code);
}

int acq_SetTriggerHyst(float voltage) {
    uint8_t count = 0;
    if (tn_HPGetFastADCChannelsCount(&count) != TN_HP_SUCCESS) return TN_SUCCESS;
    if (count > ACQ_TABLE_CHANNELS) count = ACQ_TABLE_CHANNELS;
    int first = TN_SUCCESS;
    for (uint8_t i = 0; i < count; ++i) {
        const int s = acq_SetChannelThresholdHyst(static_cast<tn_channel_t>(i), voltage);
        if (first == TN_SUCCESS) first = s;
    }
    return first;
}

int acq_SetGain(tn_channel_t channel, tn_pinState_t state) {
    if (const int s = acq_checkChannel(channel)) return s;
    const tn_pinState_t old_range = gain_ch[channel];
    float level = 0.0f;
    float hysteresis = 0.0f;
    int status = acq_GetChannelThreshold(channel, &level);
    if (status != TN_SUCCESS) {
        TN_LOG_E("Error get threshhold err: %d", status);
        return status;
    }
    status = acq_GetChannelThresholdHyst(channel, &hysteresis);
    if (status != TN_SUCCESS) {
        std::fprintf(stderr, "[Error:acq_SetGain] Error get threshhold hysteresis err: %d", status);
        return status;
    }
    bool attenuator = false;
    if (tn_HPGetIsAttenuatorControllerPresent(&attenuator) != TN_HP_SUCCESS) {
        TN_LOG_E("Error getting attenuator presence");
        return TN_ERR_OUT_OF_RANGE;
    }
    if (attenuator) {
        const int relay = switchAttenuator(channel, state);
        if (relay != 0) return relay;
    }

    gain_ch[channel] = state;
    status = acq_SetChannelThreshold(channel, level);
    if (status == TN_SUCCESS) status = acq_SetChannelThresholdHyst(channel, hysteresis);
    if (status != TN_SUCCESS) {
        // Back to the old range, relay included, so that the relay, the stored range and
        // the level registers agree again.
        gain_ch[channel] = old_range;
        if (attenuator && old_range != state) switchAttenuator(channel, old_range);
        if (acq_SetChannelThreshold(channel, level) != TN_SUCCESS) TN_LOG_E("Error setting threshold");
        if (acq_SetChannelThresholdHyst(channel, hysteresis) != TN_SUCCESS) {
            TN_LOG_E("Error setting threshold hysteresis");
        }
        acq_SetCalibInFPGA(channel);
        return status;
    }

    const int filters = setEqFilters(channel);
    // The FPGA correction belongs to the range, so it follows the range change on boards
    // without the filter as well.
    acq_SetCalibInFPGA(channel);
    return filters == TN_ERR_UNSUPPORTED_FEATURE ? TN_SUCCESS : filters;
}

int acq_SetAC_DC(tn_channel_t channel, tn_acq_ac_dc_mode_t mode) {
    if (const int s = acq_checkChannel(channel)) return s;
    if (!tn_HPGetFastADCIsAC_DCOrDefault()) {
        power_mode_ch[channel] = TN_DC;
        acq_SetCalibInFPGA(channel);
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    const bool ac = mode != TN_DC;
    const int relay = tn_setAC_DC_C(relayInput(channel), ac ? 1 : 0);
    // Every mode other than DC switches to AC, and is kept as AC: the calibration
    // selectors know only the two.
    power_mode_ch[channel] = (relay == 0 && ac) ? TN_AC : TN_DC;
    acq_SetCalibInFPGA(channel);
    return relay;
}

int setEqFilters(tn_channel_t channel) {
    bool present = false;
    if (tn_HPGetFastADCIsFilterPresent(&present) != TN_HP_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    if (!present) return TN_ERR_UNSUPPORTED_FEATURE;
    tn_pinState_t range = TN_LOW;
    if (acq_GetGain(channel, &range) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    channel_filter_t f{};
    int status = TN_SUCCESS;
    switch (range) {
        case TN_LOW: status = tn_CalibGetFastADCFilter(convertCh(channel), &f); break;
        case TN_HIGH: status = tn_CalibGetFastADCFilter_1_20(convertCh(channel), &f); break;
        default: return TN_ERR_OUT_OF_RANGE;
    }
    if (status != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    return writeFilters(channel, f);
}

int acq_UpdateAcqFilter(tn_channel_t channel) {
    if (const int s = acq_checkChannel(channel)) return s;
    return setEqFilters(channel);
}

int acq_SetCalibInFPGA(tn_channel_t channel) {
    if (const int s = acq_checkChannel(channel)) return s;
    bool in_fpga = false;
    uint8_t version = 0;
    if (tn_HPGetIsCalibInFPGA(&in_fpga) != TN_HP_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    if (tn_GetCalibrationVersion(&version) != TN_CALIB_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    if (!in_fpga) {
        is_calib_fpga_ch[channel] = false;
        return TN_SUCCESS;
    }
    uint8_t bits = 0;
    if (version <= kLastVersionWithoutFpgaCalib) {
        // The software applies this record, so the FPGA must not correct as well: a
        // universal record loaded earlier leaves its correction there until reloaded.
        int status = fpgaBits(&bits);
        if (status == TN_SUCCESS) status = writeFpgaCorrection(channel, bits, 1.0, 0);
        is_calib_fpga_ch[channel] = false;
        return status;
    }
    tn_pinState_t range = TN_LOW;
    tn_acq_ac_dc_mode_t coupling = TN_DC;
    if (acq_GetGain(channel, &range) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    if (acq_GetAC_DC(channel, &coupling) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    if (const int s = fpgaBits(&bits)) return s;
    double gain = 1.0;
    int offset = 0;
    if (const int s = rangeCalibration(channel, range, coupling, &gain, &offset)) return s;
    const int status = writeFpgaCorrection(channel, bits, gain, offset);
    is_calib_fpga_ch[channel] = status == TN_SUCCESS;
    return status;
}
