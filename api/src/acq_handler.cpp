// Acquisition control: stored per-channel settings, the profile channel check, timing
// conversions and the single-bit controls.
#include <cmath>

#include "acq_control.h"
#include "log.h"
#include "osc.h"
#include "saturate.h"

// Keeps the per-channel acquisition settings in plain tables and passes the other controls on to
// the osc layer. Getters of stored settings check the channel and then read a table, while the
// thin forwarders leave the channel to the osc call. Delays in nanoseconds are converted through
// the sample period and the channel's decimation, so they depend on the decimation at the time of
// the call. One flag shared by all channels remembers whether the last delay was given as time,
// and a change of decimation uses it to restore that duration. No locking protects the tables or
// the flag.
tn_pinState_t gain_ch[ACQ_TABLE_CHANNELS] = {TN_LOW, TN_LOW, TN_LOW, TN_LOW};
tn_acq_ac_dc_mode_t power_mode_ch[ACQ_TABLE_CHANNELS] = {TN_DC, TN_DC, TN_DC, TN_DC};
bool is_calib_fpga_ch[ACQ_TABLE_CHANNELS] = {false, false, false, false};
float ch_trash[ACQ_TABLE_CHANNELS] = {0.005f, 0.005f, 0.005f, 0.005f};
float ch_hyst[ACQ_TABLE_CHANNELS] = {0.005f, 0.005f, 0.005f, 0.005f};
// In volts; acq_voltSetup reads it at each volt read, so a new value applies from the next read
// on.
float ch_offset_input[ACQ_TABLE_CHANNELS] = {0.0f, 0.0f, 0.0f, 0.0f};

// Set by the two nanosecond setters and cleared by the two that take samples; write_decimation
// reads it.
bool triggerDelayInNs = false;

// The location passed in is what the log line shows, so the message points at that place and not
// at this function.
int acq_checkChannel(tn_channel_t channel, std::source_location where) {
    uint8_t count = 0;
    if (tn_HPGetFastADCChannelsCount(&count) != TN_HP_SUCCESS) {
        ::tn_log::line('E', where.file_name(), where.function_name(), static_cast<int>(where.line()),
                       "Can't get fast ADC channels count");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    // The tables hold four channels whatever a profile claims.
    const uint32_t ch = static_cast<uint32_t>(channel);
    // The cast to unsigned turns a negative channel into a huge number, so this one test covers
    // both ends of the range. The second limit protects the tables on a board that reports more
    // than four channels.
    if (ch >= count || ch >= ACQ_TABLE_CHANNELS) {
        ::tn_log::line('E', where.file_name(), where.function_name(), static_cast<int>(where.line()),
                       "Channel is larger than allowed");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    return TN_SUCCESS;
}

// The macro returns from the function that uses it, so that function must return an int status.
// The do-while makes it a single statement, which keeps it correct under an unbraced if.
#define ACQ_GUARD(channel)                                  \
    do {                                                    \
        const int guard_status = acq_checkChannel(channel); \
        if (guard_status != TN_SUCCESS) return guard_status; \
    } while (0)

// ---- Thin forwarders ----------------------------------------------------------------

int acq_SetArmKeep(tn_channel_t channel, bool enable) { return osc_SetArmKeep(channel, enable); }
int acq_GetArmKeep(tn_channel_t channel, bool* state) { return osc_GetArmKeep(channel, state); }
int acq_GetBufferFillState(tn_channel_t channel, bool* state) { return osc_GetBufferFillState(channel, state); }
int acq_SetAveraging(tn_channel_t channel, bool enable) { return osc_SetAveraging(channel, enable); }
int acq_GetAveraging(tn_channel_t channel, bool* enable) { return osc_GetAveraging(channel, enable); }

int acq_SetTriggerSrc(tn_channel_t channel, tn_acq_trig_src_t source) {
    return osc_SetTriggerSource(channel, static_cast<uint32_t>(source));
}

int acq_GetTriggerSrc(tn_channel_t channel, tn_acq_trig_src_t* source) {
    uint32_t value;
    int status = osc_GetTriggerSource(channel, &value);
    // The output is written only on success; on failure the caller's variable keeps its old value.
    if (status == TN_SUCCESS) *source = static_cast<tn_acq_trig_src_t>(value);
    return status;
}

int acq_GetDecimationFactor(tn_channel_t channel, uint32_t* decimation) { return osc_GetDecimation(channel, decimation); }
int acq_SetUnlockTrigger(tn_channel_t channel) { return osc_SetUnlockTrigger(channel); }
int acq_GetUnlockTrigger(tn_channel_t channel, bool* state) { return osc_GetUnlockTrigger(channel, state); }
int acq_Stop(tn_channel_t channel) { return osc_WriteDataIntoMemory(channel, false); }
// The reset takes no channel and goes through the first one.
int acq_ResetFpga() { return osc_ResetWriteStateMachine(TN_CH_1); }
int acq_SetSplitTriggerMode(bool enable) { return osc_SetSplitTriggerMode(enable); }
int acq_GetSplitTriggerMode(bool* enable) { return osc_GetSplitTriggerMode(enable); }

// ---- Timing -------------------------------------------------------------------------

int acq_GetADCSamplePeriod(double* value) {
    *value = 0.0;
    uint32_t rate = 0;
    // The output is already 0.0 at this point, so a failed query leaves 0.0 behind. A rate of
    // 125000000 Hz gives a period of 8 ns.
    int status = tn_HPGetBaseFastADCSpeedHz(&rate);
    if (status != TN_HP_SUCCESS) return status;
    *value = 1e9 / static_cast<double>(rate);
    return TN_SUCCESS;
}

int acq_GetSamplingRateHz(tn_channel_t channel, float* sampling_rate) {
    uint32_t rate = 0;
    if (tn_HPGetBaseFastADCSpeedHz(&rate) != TN_HP_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    uint32_t factor = 0;
    // The base rate is divided by this factor: 125 MHz with factor 8 gives 15.625 MHz.
    int status = acq_GetDecimationFactor(channel, &factor);
    if (status != TN_SUCCESS) return status;
    *sampling_rate = static_cast<float>(rate) / static_cast<float>(factor);
    return TN_SUCCESS;
}

int acq_ConvertFactorToDecimation(uint32_t factor, tn_acq_decimation_t* decimation) {
    // A power of two has a single bit set, so clearing its lowest bit leaves 0: 8 & 7 is 0, while
    // 12 & 11 is 8 and is refused. Zero needs its own test because it would pass the bit test.
    const bool power_of_two = factor != 0 && (factor & (factor - 1)) == 0;
    if (!power_of_two || factor > 65536) return TN_ERR_OUT_OF_RANGE;
    *decimation = static_cast<tn_acq_decimation_t>(factor);
    return TN_SUCCESS;
}

namespace {

bool factor_accepted(uint32_t factor) {
    // Below 16 only the powers of two are taken; from 16 on every whole number up to 65536 is. So
    // 17 is accepted here although acq_ConvertFactorToDecimation refuses it.
    return factor == 1 || factor == 2 || factor == 4 || factor == 8 || (factor >= 16 && factor <= 65536);
}

// The write of a decimation; a delay kept in nanoseconds keeps its duration.
int write_decimation(tn_channel_t channel, uint32_t factor, bool check) {
    const bool keep_ns = triggerDelayInNs;
    int64_t delay_ns = 0;
    // The duration must be read before the new factor is written, as the conversion uses the
    // factor in force. At 8 ns, 1000 samples with factor 1 are 8000 ns; with factor 8 the same
    // time takes 125 samples.
    if (keep_ns) acq_GetTriggerDelayNs(channel, &delay_ns);
    if (check && !factor_accepted(factor)) return TN_ERR_OUT_OF_RANGE;
    // Whatever status the osc call gives, the caller sees TN_ERR_OUT_OF_RANGE, and the delay is
    // not rewritten.
    if (osc_SetDecimation(channel, factor) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    // This converts the saved time with the new factor and sets the flag again, so later changes
    // of decimation keep the duration too.
    if (keep_ns) acq_SetTriggerDelayNs(channel, delay_ns);
    return TN_SUCCESS;
}

}  // namespace

int acq_SetDecimationFactor(tn_channel_t channel, uint32_t decimation) {
    return write_decimation(channel, decimation, true);
}

int acq_SetDecimation(tn_channel_t channel, tn_acq_decimation_t decimation) {
    // The factor comes from the enumeration and skips the test that acq_SetDecimationFactor
    // applies to plain numbers.
    return write_decimation(channel, static_cast<uint32_t>(decimation), false);
}

int acq_GetDecimation(tn_channel_t channel, tn_acq_decimation_t* decimation) {
    uint32_t value;
    int status = osc_GetDecimation(channel, &value);
    if (status == TN_SUCCESS) *decimation = static_cast<tn_acq_decimation_t>(value);
    return status;
}

// ---- Trigger delay ------------------------------------------------------------------

int acq_SetTriggerDelay(tn_channel_t channel, int32_t decimated_data_num) {
    // Relative to the buffer middle; 64-bit so that a delay near the int32 limit does
    // not overflow, and the register takes it modulo 2^32 as before.
    const int64_t value = decimated_data_num < -ACQ_TRIGGER_DELAY_MIDDLE
                              ? 0
                              : int64_t{decimated_data_num} + ACQ_TRIGGER_DELAY_MIDDLE;
    // The register counts from ACQ_TRIGGER_DELAY_MIDDLE samples before the middle: a delay of 0
    // writes the middle value, a delay of minus that value writes 0, and anything lower is held at
    // 0.
    int status = osc_SetTriggerDelay(channel, static_cast<uint32_t>(value));
    // The flag is cleared whether or not the write succeeded.
    triggerDelayInNs = false;
    return status;
}

int acq_GetTriggerDelay(tn_channel_t channel, int32_t* decimated_data_num) {
    uint32_t value;
    int status = osc_GetTriggerDelay(channel, &value);
    // The inverse of the setter: a register of 0 reads back as minus ACQ_TRIGGER_DELAY_MIDDLE, the
    // cast giving the signed result.
    if (status == TN_SUCCESS) *decimated_data_num = static_cast<int32_t>(value - ACQ_TRIGGER_DELAY_MIDDLE);
    return status;
}

int acq_SetTriggerDelayDirect(tn_channel_t channel, uint32_t decimated_data_num) {
    // The register value is written as given, with no shift by the buffer middle, so it must be
    // read back with acq_GetTriggerDelayDirect to get the same number.
    int status = osc_SetTriggerDelay(channel, decimated_data_num);
    triggerDelayInNs = false;
    return status;
}

int acq_GetTriggerDelayDirect(tn_channel_t channel, uint32_t* decimated_data_num) {
    return osc_GetTriggerDelay(channel, decimated_data_num);
}

// Returns 0 when the period or the factor cannot be read, which the caller cannot tell from a true
// result of 0.
int32_t cnvTimeToSmpls(tn_channel_t channel, int64_t time_ns) {
    double period = 0;
    uint32_t factor = 0;
    if (acq_GetADCSamplePeriod(&period) != TN_SUCCESS) return 0;
    if (acq_GetDecimationFactor(channel, &factor) != TN_SUCCESS) return 0;
    // The exact period, as cnvSmplsToTime uses it: a step truncated to whole
    // nanoseconds makes delays run long where the period is not whole (8.138 ns).
    const double step = static_cast<double>(factor) * period;
    const double samples = static_cast<double>(time_ns) / step;
    // Rounds to the nearest sample, halves away from zero: at 8 ns and factor 1, 1003 ns is
    // 125.375 and gives 125, while 1004 ns is 125.5 and gives 126. A time too long for int32_t is
    // limited by sat_cast instead of overflowing.
    return sat_cast<int32_t>(std::round(samples));
}

int64_t cnvSmplsToTime(tn_channel_t channel, int32_t samples) {
    double period = 0;
    uint32_t factor = 0;
    if (acq_GetADCSamplePeriod(&period) != TN_SUCCESS) return 0;
    if (acq_GetDecimationFactor(channel, &factor) != TN_SUCCESS) return 0;
    // Working in double avoids overflow in the product; an int32_t count is held exactly. At 8 ns
    // and factor 8, 125 samples give 8000 ns.
    return sat_cast<int64_t>(static_cast<double>(samples) * period * static_cast<double>(factor));
}

int acq_SetTriggerDelayNs(tn_channel_t channel, int64_t time_ns) {
    const int32_t samples = cnvTimeToSmpls(channel, time_ns);
    int status = acq_SetTriggerDelay(channel, samples);
    // This must follow acq_SetTriggerDelay, which clears the flag; in the other order the delay
    // would be treated as a sample count at the next change of decimation.
    triggerDelayInNs = true;
    return status;
}

int acq_GetTriggerDelayNs(tn_channel_t channel, int64_t* time_ns) {
    int32_t samples;
    int status = acq_GetTriggerDelay(channel, &samples);
    // The time comes from the whole number of samples in the register, so it can differ from the
    // time set: 1003 ns at 8 ns and factor 1 reads back as 1000.
    if (status == TN_SUCCESS) *time_ns = cnvSmplsToTime(channel, samples);
    return status;
}

int acq_SetTriggerDelayNsDirect(tn_channel_t channel, uint64_t time_ns) {
    const int32_t samples = cnvTimeToSmpls(channel, static_cast<int64_t>(time_ns));
    int status = acq_SetTriggerDelayDirect(channel, static_cast<uint32_t>(samples));
    // Set after the direct setter for the same reason as in acq_SetTriggerDelayNs, as that call
    // clears the flag as well.
    triggerDelayInNs = true;
    return status;
}

int acq_GetTriggerDelayNsDirect(tn_channel_t channel, uint64_t* time_ns) {
    uint32_t raw;
    int status = acq_GetTriggerDelayDirect(channel, &raw);
    if (status == TN_SUCCESS) *time_ns = static_cast<uint64_t>(cnvSmplsToTime(channel, static_cast<int32_t>(raw)));
    return status;
}

// ---- Trigger and run state, pointers ----------------------------------------------

int acq_GetTriggerState(tn_channel_t channel, tn_acq_trig_state_t* state) {
    bool status_bit;
    int status = osc_GetTriggerState(channel, &status_bit);
    if (status == TN_SUCCESS) *state = status_bit ? TN_TRIG_STATE_STATUS_SET : TN_TRIG_STATE_STATUS_CLEAR;
    return status;
}

int acq_Start(tn_channel_t channel) {
    const int start = osc_WriteDataIntoMemory(channel, true);
    // The unlock is tried even when the start failed; if both fail, the status of the start is
    // returned.
    const int unlock = acq_SetUnlockTrigger(channel);
    return start != TN_SUCCESS ? start : unlock;
}

namespace {

// Without split trigger all channels share the first channel's acquisition.
tn_channel_t acquisition_channel(tn_channel_t channel) {
    bool split = false;
    // A mode that cannot be read counts as not split, so the first channel is used and no error
    // reaches the caller.
    if (acq_GetSplitTriggerMode(&split) != TN_SUCCESS) split = false;
    return split ? channel : TN_CH_1;
}

}  // namespace

int acq_GetPreTriggerCounter(tn_channel_t channel, uint32_t* value) {
    // Outside split mode the channel argument is replaced by the first channel, so any value
    // yields the same counter.
    return osc_GetPreTriggerCounter(acquisition_channel(channel), value);
}

int acq_GetWritePointer(tn_channel_t channel, uint32_t* pos) {
    // The oldest and latest readers place their range by this pointer, so without split mode they
    // use the first channel's position for whichever memory they read.
    return osc_GetWritePointer(acquisition_channel(channel), pos);
}

int acq_GetWritePointerAtTrig(tn_channel_t channel, uint32_t* pos) {
    return osc_GetWritePointerAtTrig(acquisition_channel(channel), pos);
}

// ---- Buffer geometry ----------------------------------------------------------------

int acq_GetBufferSize(uint32_t* size) {
    *size = ACQ_BUFFER_SIZE;
    return TN_SUCCESS;
}

// Keeps the low bits, the same as a modulo for a power-of-two length: ACQ_BUFFER_SIZE + 3 becomes
// 3.
uint32_t acq_GetNormalizedDataPos(uint32_t pos) { return pos & (ACQ_BUFFER_SIZE - 1); }

// ---- External trigger debouncer -------------------------------------------------------

int acq_SetExtTriggerDebouncerUs(double value) {
    // NaN is no time: it would pass the sign test and write 0 ticks.
    if (std::isnan(value) || value < 0) return TN_ERR_INVALID_PARAM;
    double period = 0;
    int status = acq_GetADCSamplePeriod(&period);
    if (status != TN_SUCCESS) return status;
    // Microseconds become nanoseconds and then sample periods: 1 us at 8 ns is 125 ticks.
    // Decimation plays no part. A value too large for the 32-bit count is limited by sat_cast.
    const uint32_t ticks = sat_cast<uint32_t>(value * 1000.0 / period);
    return osc_SetExtTriggerDebouncer(ticks);
}

int acq_GetExtTriggerDebouncerUs(double* value) {
    double period = 0;
    int status = acq_GetADCSamplePeriod(&period);
    if (status != TN_SUCCESS) return status;
    uint32_t ticks = 0;
    // The reverse conversion follows: 125 ticks at 8 ns are 1.0 us. The output is written only
    // after both queries succeed.
    status = osc_GetExtTriggerDebouncer(&ticks);
    if (status != TN_SUCCESS) return status;
    *value = static_cast<double>(ticks) * period / 1000.0;
    return TN_SUCCESS;
}

// ---- Stored settings ----------------------------------------------------------------

int acq_GetGain(tn_channel_t channel, tn_pinState_t* state) {
    // The guard has to stand before the table access, since the channel is used directly as an
    // index.
    ACQ_GUARD(channel);
    *state = gain_ch[channel];
    return TN_SUCCESS;
}

int acq_GetGainV(tn_channel_t channel, float* voltage) {
    ACQ_GUARD(channel);
    tn_HPADCGainMode_t mode;
    // The factor follows the stored range and is not read from the input hardware. A stored value
    // other than the two known ones ends the call before mode is used.
    switch (gain_ch[channel]) {
        case TN_LOW: mode = TN_HP_ADC_GAIN_NORMAL; break;
        case TN_HIGH: mode = TN_HP_ADC_GAIN_HIGH; break;
        default: return TN_ERR_OUT_OF_RANGE;
    }
    return tn_HPGetFastADCGain(static_cast<uint32_t>(channel), mode, voltage);
}

int acq_GetAC_DC(tn_channel_t channel, tn_acq_ac_dc_mode_t* mode) {
    ACQ_GUARD(channel);
    *mode = power_mode_ch[channel];
    return TN_SUCCESS;
}

int acq_GetChannelThreshold(tn_channel_t channel, float* voltage) {
    ACQ_GUARD(channel);
    *voltage = ch_trash[channel];
    return TN_SUCCESS;
}

int acq_GetChannelThresholdHyst(tn_channel_t channel, float* voltage) {
    ACQ_GUARD(channel);
    *voltage = ch_hyst[channel];
    return TN_SUCCESS;
}

int acq_SetOffset(tn_channel_t channel, float value) {
    ACQ_GUARD(channel);
    // Nothing is written to the FPGA: the offset shifts volts when they are computed and leaves
    // raw codes as they are. The value is stored without a range check.
    ch_offset_input[channel] = value;
    return TN_SUCCESS;
}

int acq_GetOffset(tn_channel_t channel, float* value) {
    ACQ_GUARD(channel);
    *value = ch_offset_input[channel];
    return TN_SUCCESS;
}

int acq_GetTriggerLevel(tn_channel_trigger_t channel, float* voltage) {
    const uint32_t sel = static_cast<uint32_t>(channel);
    // This only rules out selectors that name no table entry. On a board with two channels,
    // selector 2 passes here and is refused by the guard in acq_GetChannelThreshold, with the same
    // status.
    if (sel > 3) {
        TN_LOG_E("Channel is larger than allowed: %d", static_cast<int>(channel));
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    return acq_GetChannelThreshold(static_cast<tn_channel_t>(sel), voltage);
}

// The hysteresis reported is the first channel's, whatever the trigger source.
int acq_GetTriggerHyst(float* voltage) { return acq_GetChannelThresholdHyst(TN_CH_1, voltage); }

// ---- Equalisation filter --------------------------------------------------------------

int acq_SetEqFilterBypass(tn_channel_t channel, bool enable) {
    ACQ_GUARD(channel);
    return osc_SetEqFilterBypass(channel, enable);
}

int acq_GetEqFilterBypass(tn_channel_t channel, bool* enable) {
    ACQ_GUARD(channel);
    return osc_GetEqFilterBypass(channel, enable);
}

int acq_GetFilterCalibValue(tn_channel_t channel, uint32_t* aa, uint32_t* bb, uint32_t* kk, uint32_t* pp) {
    ACQ_GUARD(channel);
    using Getter = int (*)(uint32_t*, uint32_t*, uint32_t*, uint32_t*);
    // The order must match the channel numbers, because the channel is the index. The guard above
    // keeps it below ACQ_TABLE_CHANNELS, so the call never goes through a missing entry.
    static constexpr Getter kGetters[ACQ_TABLE_CHANNELS] = {osc_GetEqFiltersChA, osc_GetEqFiltersChB,
                                                            osc_GetEqFiltersChC, osc_GetEqFiltersChD};
    return kGetters[channel](aa, bb, kk, pp);
}
