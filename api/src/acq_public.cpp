// The public acquisition functions: gates in front of the acquisition layers. Each
// picks the channel (the common forms act on channel 0), asks the board profile for its
// feature where it needs one, and returns the inner status unchanged. The channel is
// passed on unchecked: the layers below check it.
#include <span>
#include <vector>

#include "acq_axi.h"
#include "acq_control.h"
#include "acq_data.h"
#include "acq_levels.h"
#include "log.h"
#include "tn_api.h"

namespace {

// Lets a per-channel function on a board without split trigger act as its common form.
bool g_split_trig_function_pass = false;

// Common forms pass this constant whatever the split trigger mode is, so they go through the same
// inner functions, with the same checks and status codes, as a per-channel call for channel 0.
constexpr tn_channel_t kCommon = TN_CH_1;

// Turns a profile flag into a status, so that callers can write "if (const int s = gate(...))
// return s;". That idiom, used throughout, needs TN_SUCCESS to stay 0: any other value would make
// each gate return early.
int gate(bool present) { return present ? TN_SUCCESS : TN_ERR_COMMAND_NOT_SUPPORTED; }

// Per-channel form: the channel itself with split trigger, else the common form while
// the pass flag is set, else refused.
template <class PerChannel, class Common>
int chForm(PerChannel per_channel, Common common) {
    // This asks whether the board can split the trigger, not whether split mode is switched on. On
    // such a board the per-channel form runs even while the mode is off, and the pass flag is not
    // looked at.
    if (tn_HPGetFastADCIsSplitTriggerOrDefault()) return per_channel();
    // The channel is dropped here: with the flag set, tn_AcqStartCh(TN_CH_2) starts channel 0,
    // just as tn_AcqStart() does. The common callables do not take the channel number, so it is
    // not checked on this path either.
    if (g_split_trig_function_pass) return common();
    // Neither callable has run at this point, so no register was written and a getter's output
    // still holds what the caller put there.
    return TN_ERR_COMMAND_NOT_SUPPORTED;
}

// Size by value: the inner reader gets a local copy with the same bit pattern, so an
// on-chip reader clamps a negative length like any other count above its memory.
template <class Read>
int byValue(int size, Read read) {
    // A size of -1 becomes 4294967295 here, which the clamp then cuts down. The count is a local,
    // so anything the reader stores back in it is lost: a caller that needs the adjusted count
    // must use the form that takes a size pointer.
    uint32_t n = static_cast<uint32_t>(size);
    // The pointer is valid only during this call, so a reader passed in here must not keep it.
    return read(&n);
}

// The DMA readers do not clamp: a negative length would be a count of billions.
template <class Read>
int dmaByValue(int size, Read read) {
    // Tested while the value is still signed; after the conversion in byValue, -1 could not be
    // told from a very large request. Zero passes and is left to the reader.
    if (size < 0) return TN_ERR_INVALID_PARAM;
    return byValue(size, read);
}

// DMA functions call this before anything else, so on a board without the feature they return
// TN_ERR_COMMAND_NOT_SUPPORTED whatever the other arguments are.
int gateDma() { return gate(tn_HPGetIsDMAinv0_94OrDefault()); }

}  // namespace

extern "C" {

// Split trigger.
int tn_AcqSetSplitTriggerPass(bool enable) {
    // One flag for the whole process, not one per channel, and it starts as false. chForm reads it
    // on each call, so a change takes effect from the next per-channel call. It is a plain bool
    // without a lock, so callers must serialise.
    g_split_trig_function_pass = enable;
    return TN_SUCCESS;
}

// Reports the stored flag, not whether it has any effect: on a board with split trigger chForm
// never reads it. The pointer is written without a null test, so it must be valid.
int tn_AcqGetSplitTriggerPass(bool* enable) {
    *enable = g_split_trig_function_pass;
    return TN_SUCCESS;
}

int tn_AcqSetSplitTrigger(bool enable) {
    // The pass flag does not open this function: there is no common form of the mode itself, so a
    // board without split trigger is refused even while the flag is set.
    if (const int s = gate(tn_HPGetFastADCIsSplitTriggerOrDefault())) return s;
    return acq_SetSplitTriggerMode(enable);
}

int tn_AcqGetSplitTrigger(bool* enable) {
    // On refusal the output is not written, so callers should look at the status before using it.
    if (const int s = gate(tn_HPGetFastADCIsSplitTriggerOrDefault())) return s;
    return acq_GetSplitTriggerMode(enable);
}

// Reset.
int tn_AcqReset(void) {
    // A failure here means that the channel count could not be read or that a channel number was
    // refused. acq_SetDefault ignores the status of its single steps, so success does not prove
    // that each default was accepted.
    const int status = acq_SetDefaultAll();
    if (status != TN_SUCCESS) {
        TN_LOG_E("%s returned \"%s\"\n", "acq_SetDefaultAll()", tn_GetError(status));
        return status;
    }
    // Split mode belongs to the whole acquisition: only this reset clears it, and the
    // reset of one channel keeps it.
    if (tn_HPGetFastADCIsSplitTriggerOrDefault()) {
        // An error at this step returns with the channel defaults already written but before the
        // FPGA reset, so the reset is then only partly done.
        if (const int s = acq_SetSplitTriggerMode(false)) return s;
    }
    return acq_ResetFpga();
}

int tn_AcqResetCh(tn_channel_t channel) {
    // The two branches differ in reach. With split trigger, acq_Reset restores the defaults of one
    // channel and resets its write state machine. Through the pass flag the full reset runs
    // instead, so resetting one channel also puts the others back to their defaults.
    return chForm([&] { return acq_Reset(channel); }, [] { return tn_AcqReset(); });
}

// The last step of tn_AcqReset by itself: this call goes through neither acq_SetDefaultAll nor the
// clearing of split mode.
int tn_AcqResetFpga(void) { return acq_ResetFpga(); }

// Run control and trigger state.
int tn_AcqStart(void) { return acq_Start(kCommon); }
int tn_AcqStartCh(tn_channel_t channel) {
    // The callables capture the arguments by reference. That holds because chForm runs one of them
    // before it returns and stores neither; a deferred call would read dead parameters.
    return chForm([&] { return acq_Start(channel); }, [] { return tn_AcqStart(); });
}

int tn_AcqStop(void) { return acq_Stop(kCommon); }
int tn_AcqStopCh(tn_channel_t channel) {
    return chForm([&] { return acq_Stop(channel); }, [] { return tn_AcqStop(); });
}

int tn_AcqUnlockTrigger(void) { return acq_SetUnlockTrigger(kCommon); }
int tn_AcqUnlockTriggerCh(tn_channel_t channel) {
    return chForm([&] { return acq_SetUnlockTrigger(channel); }, [] { return tn_AcqUnlockTrigger(); });
}

int tn_AcqGetUnlockTrigger(bool* state) { return acq_GetUnlockTrigger(kCommon, state); }
int tn_AcqGetUnlockTriggerCh(tn_channel_t channel, bool* state) {
    // Both callables write through the same caller pointer, so the result arrives in one place
    // whichever form runs. The common one needs the capture for that pointer alone.
    return chForm([&] { return acq_GetUnlockTrigger(channel, state); }, [&] { return tn_AcqGetUnlockTrigger(state); });
}

int tn_AcqSetArmKeep(bool enable) { return acq_SetArmKeep(kCommon, enable); }
int tn_AcqGetArmKeep(bool* state) { return acq_GetArmKeep(kCommon, state); }
int tn_AcqSetArmKeepCh(tn_channel_t channel, bool enable) {
    return chForm([&] { return acq_SetArmKeep(channel, enable); }, [&] { return tn_AcqSetArmKeep(enable); });
}
int tn_AcqGetArmKeepCh(tn_channel_t channel, bool* state) {
    return chForm([&] { return acq_GetArmKeep(channel, state); }, [&] { return tn_AcqGetArmKeep(state); });
}

int tn_AcqGetBufferFillState(bool* state) { return acq_GetBufferFillState(kCommon, state); }
int tn_AcqGetBufferFillStateCh(tn_channel_t channel, bool* state) {
    return chForm([&] { return acq_GetBufferFillState(channel, state); },
                  [&] { return tn_AcqGetBufferFillState(state); });
}

int tn_AcqSetTriggerSrc(tn_acq_trig_src_t source) { return acq_SetTriggerSrc(kCommon, source); }
int tn_AcqGetTriggerSrc(tn_acq_trig_src_t* source) { return acq_GetTriggerSrc(kCommon, source); }
int tn_AcqSetTriggerSrcCh(tn_channel_t channel, tn_acq_trig_src_t source) {
    return chForm([&] { return acq_SetTriggerSrc(channel, source); }, [&] { return tn_AcqSetTriggerSrc(source); });
}
int tn_AcqGetTriggerSrcCh(tn_channel_t channel, tn_acq_trig_src_t* source) {
    return chForm([&] { return acq_GetTriggerSrc(channel, source); }, [&] { return tn_AcqGetTriggerSrc(source); });
}

int tn_AcqGetTriggerState(tn_acq_trig_state_t* state) { return acq_GetTriggerState(kCommon, state); }
int tn_AcqGetTriggerStateCh(tn_channel_t channel, tn_acq_trig_state_t* state) {
    return chForm([&] { return acq_GetTriggerState(channel, state); }, [&] { return tn_AcqGetTriggerState(state); });
}

// Decimation and sampling rate.
int tn_AcqSetDecimation(tn_acq_decimation_t decimation) { return acq_SetDecimation(kCommon, decimation); }
int tn_AcqGetDecimation(tn_acq_decimation_t* decimation) { return acq_GetDecimation(kCommon, decimation); }
int tn_AcqSetDecimationCh(tn_channel_t channel, tn_acq_decimation_t decimation) {
    return chForm([&] { return acq_SetDecimation(channel, decimation); },
                  [&] { return tn_AcqSetDecimation(decimation); });
}
int tn_AcqGetDecimationCh(tn_channel_t channel, tn_acq_decimation_t* decimation) {
    return chForm([&] { return acq_GetDecimation(channel, decimation); },
                  [&] { return tn_AcqGetDecimation(decimation); });
}

int tn_AcqSetDecimationFactor(uint32_t decimation) { return acq_SetDecimationFactor(kCommon, decimation); }
int tn_AcqGetDecimationFactor(uint32_t* decimation) { return acq_GetDecimationFactor(kCommon, decimation); }
int tn_AcqSetDecimationFactorCh(tn_channel_t channel, uint32_t decimation) {
    return chForm([&] { return acq_SetDecimationFactor(channel, decimation); },
                  [&] { return tn_AcqSetDecimationFactor(decimation); });
}
int tn_AcqGetDecimationFactorCh(tn_channel_t channel, uint32_t* decimation) {
    return chForm([&] { return acq_GetDecimationFactor(channel, decimation); },
                  [&] { return tn_AcqGetDecimationFactor(decimation); });
}

// Takes no channel and passes no gate here, so it can be called on boards where the per-channel
// decimation functions are refused.
int tn_AcqConvertFactorToDecimation(uint32_t factor, tn_acq_decimation_t* decimation) {
    return acq_ConvertFactorToDecimation(factor, decimation);
}

int tn_AcqGetSamplingRateHz(float* sampling_rate) { return acq_GetSamplingRateHz(kCommon, sampling_rate); }
int tn_AcqGetSamplingRateHzCh(tn_channel_t channel, float* sampling_rate) {
    return chForm([&] { return acq_GetSamplingRateHz(channel, sampling_rate); },
                  [&] { return tn_AcqGetSamplingRateHz(sampling_rate); });
}

// Trigger delay.
int tn_AcqSetTriggerDelay(int32_t decimated_data_num) { return acq_SetTriggerDelay(kCommon, decimated_data_num); }
int tn_AcqGetTriggerDelay(int32_t* decimated_data_num) { return acq_GetTriggerDelay(kCommon, decimated_data_num); }
int tn_AcqSetTriggerDelayCh(tn_channel_t channel, int32_t decimated_data_num) {
    return chForm([&] { return acq_SetTriggerDelay(channel, decimated_data_num); },
                  [&] { return tn_AcqSetTriggerDelay(decimated_data_num); });
}
int tn_AcqGetTriggerDelayCh(tn_channel_t channel, int32_t* decimated_data_num) {
    return chForm([&] { return acq_GetTriggerDelay(channel, decimated_data_num); },
                  [&] { return tn_AcqGetTriggerDelay(decimated_data_num); });
}

// The count is unsigned here but signed in tn_AcqSetTriggerDelay. A -1 given to this function
// converts to 4294967295 instead of arriving as a negative delay, so negative values have to go
// through the signed form.
int tn_AcqSetTriggerDelayDirect(uint32_t decimated_data_num) {
    return acq_SetTriggerDelayDirect(kCommon, decimated_data_num);
}
int tn_AcqGetTriggerDelayDirect(uint32_t* decimated_data_num) {
    return acq_GetTriggerDelayDirect(kCommon, decimated_data_num);
}
int tn_AcqSetTriggerDelayDirectCh(tn_channel_t channel, uint32_t decimated_data_num) {
    return chForm([&] { return acq_SetTriggerDelayDirect(channel, decimated_data_num); },
                  [&] { return tn_AcqSetTriggerDelayDirect(decimated_data_num); });
}
int tn_AcqGetTriggerDelayDirectCh(tn_channel_t channel, uint32_t* decimated_data_num) {
    return chForm([&] { return acq_GetTriggerDelayDirect(channel, decimated_data_num); },
                  [&] { return tn_AcqGetTriggerDelayDirect(decimated_data_num); });
}

// The time is 64 bits wide because nanoseconds outgrow 32 bits quickly: a signed 32-bit value
// would end at about 2.1 seconds.
int tn_AcqSetTriggerDelayNs(int64_t time_ns) { return acq_SetTriggerDelayNs(kCommon, time_ns); }
int tn_AcqGetTriggerDelayNs(int64_t* time_ns) { return acq_GetTriggerDelayNs(kCommon, time_ns); }
int tn_AcqSetTriggerDelayNsCh(tn_channel_t channel, int64_t time_ns) {
    return chForm([&] { return acq_SetTriggerDelayNs(channel, time_ns); },
                  [&] { return tn_AcqSetTriggerDelayNs(time_ns); });
}
int tn_AcqGetTriggerDelayNsCh(tn_channel_t channel, int64_t* time_ns) {
    return chForm([&] { return acq_GetTriggerDelayNs(channel, time_ns); },
                  [&] { return tn_AcqGetTriggerDelayNs(time_ns); });
}

// Unsigned, like the direct sample form: a negative time would turn into a huge positive one
// during the argument conversion.
int tn_AcqSetTriggerDelayNsDirect(uint64_t time_ns) { return acq_SetTriggerDelayNsDirect(kCommon, time_ns); }
int tn_AcqGetTriggerDelayNsDirect(uint64_t* time_ns) { return acq_GetTriggerDelayNsDirect(kCommon, time_ns); }
int tn_AcqSetTriggerDelayNsDirectCh(tn_channel_t channel, uint64_t time_ns) {
    return chForm([&] { return acq_SetTriggerDelayNsDirect(channel, time_ns); },
                  [&] { return tn_AcqSetTriggerDelayNsDirect(time_ns); });
}
int tn_AcqGetTriggerDelayNsDirectCh(tn_channel_t channel, uint64_t* time_ns) {
    return chForm([&] { return acq_GetTriggerDelayNsDirect(channel, time_ns); },
                  [&] { return tn_AcqGetTriggerDelayNsDirect(time_ns); });
}

// Positions.
int tn_AcqGetPreTriggerCounter(uint32_t* value) { return acq_GetPreTriggerCounter(kCommon, value); }
int tn_AcqGetPreTriggerCounterCh(tn_channel_t channel, uint32_t* value) {
    return chForm([&] { return acq_GetPreTriggerCounter(channel, value); },
                  [&] { return tn_AcqGetPreTriggerCounter(value); });
}

int tn_AcqGetWritePointer(uint32_t* pos) { return acq_GetWritePointer(kCommon, pos); }
int tn_AcqGetWritePointerCh(tn_channel_t channel, uint32_t* pos) {
    return chForm([&] { return acq_GetWritePointer(channel, pos); }, [&] { return tn_AcqGetWritePointer(pos); });
}

int tn_AcqGetWritePointerAtTrig(uint32_t* pos) { return acq_GetWritePointerAtTrig(kCommon, pos); }

// With split trigger in the profile the mode itself decides: on, the channel's own
// pointer; off, the common one.
int tn_AcqGetWritePointerAtTrigCh(tn_channel_t channel, uint32_t* pos) {
    // Three things decide in turn: the board profile, then the current split mode, and on boards
    // without split trigger the pass flag. The other per-channel functions stop at the profile and
    // the flag.
    return chForm(
        [&] {
            bool split = false;
            // The gate inside tn_AcqGetSplitTrigger repeats the test chForm has just made. If the
            // mode cannot be read, that status is returned and pos stays unwritten.
            if (const int s = tn_AcqGetSplitTrigger(&split)) return s;
            // With the mode off the channel number is not used: asking for TN_CH_3 gives the
            // trigger position of channel 0, and an out-of-range channel is not refused.
            return split ? acq_GetWritePointerAtTrig(channel, pos) : tn_AcqGetWritePointerAtTrig(pos);
        },
        [&] { return tn_AcqGetWritePointerAtTrig(pos); });
}

int tn_AcqGetBufSize(uint32_t* size) { return acq_GetBufferSize(size); }
// Returns the position itself, not a status like the other functions here, so a nonzero result is
// no error.
uint32_t tn_AcqGetNormalizedDataPos(uint32_t pos) { return acq_GetNormalizedDataPos(pos); }

// Averaging, filter, range, coupling, calibration.
int tn_AcqSetAveraging(bool enable) { return acq_SetAveraging(kCommon, enable); }
int tn_AcqGetAveraging(bool* enable) { return acq_GetAveraging(kCommon, enable); }
int tn_AcqSetAveragingCh(tn_channel_t channel, bool enable) {
    return chForm([&] { return acq_SetAveraging(channel, enable); }, [&] { return tn_AcqSetAveraging(enable); });
}
int tn_AcqGetAveragingCh(tn_channel_t channel, bool* enable) {
    return chForm([&] { return acq_GetAveraging(channel, enable); }, [&] { return tn_AcqGetAveraging(enable); });
}

// The bypass has no feature gate at this level, unlike the two filter functions below, so a board
// without the filter gets whatever status the inner layer gives. The channel goes straight through
// without chForm: filter settings do not depend on split trigger.
int tn_AcqSetBypassFilter(tn_channel_t channel, bool enable) { return acq_SetEqFilterBypass(channel, enable); }
int tn_AcqGetBypassFilter(tn_channel_t channel, bool* enable) { return acq_GetEqFilterBypass(channel, enable); }

int tn_AcqUpdateAcqFilter(tn_channel_t channel) {
    // Without this gate a board lacking the filter would get TN_ERR_UNSUPPORTED_FEATURE from
    // setEqFilters. Callers of the public function see TN_ERR_COMMAND_NOT_SUPPORTED, as for other
    // missing features.
    if (const int s = gate(tn_HPGetFastADCIsFilterPresentOrDefault())) return s;
    return acq_UpdateAcqFilter(channel);
}

int tn_AcqGetFilterCalibValue(tn_channel_t channel, uint32_t* aa, uint32_t* bb, uint32_t* kk, uint32_t* pp) {
    if (const int s = gate(tn_HPGetFastADCIsFilterPresentOrDefault())) return s;
    return acq_GetFilterCalibValue(channel, aa, bb, kk, pp);
}

int tn_AcqSetGain(tn_channel_t channel, tn_pinState_t state) {
    // Applies to the public call only. acq_SetDefault calls acq_SetGain directly, so a reset still
    // sets the range to TN_LOW on boards that are refused here.
    if (const int s = gate(tn_HPGetFastADCIsLV_HVOrDefault())) return s;
    // Level and hysteresis keep their volts across the change and are converted again, which can
    // make it fail. With a 1 V full scale, a 2 V hysteresis is 0.1 V at the converter in the 1:20
    // range but 2 V in 1:1. It is then refused, and the old range is put back along with the
    // error. A level that is too high is clamped instead.
    return acq_SetGain(channel, state);
}

// Reading the range is not gated although setting it is, so code that scales volts can ask on
// boards without switchable ranges too.
int tn_AcqGetGain(tn_channel_t channel, tn_pinState_t* state) { return acq_GetGain(channel, state); }
int tn_AcqGetGainV(tn_channel_t channel, float* voltage) { return acq_GetGainV(channel, voltage); }

int tn_AcqSetAC_DC(tn_channel_t channel, tn_acq_ac_dc_mode_t mode) {
    // A refusal returns before acq_SetAC_DC, so neither the stored coupling nor the FPGA
    // correction is touched.
    if (const int s = gate(tn_HPGetFastADCIsAC_DCOrDefault())) return s;
    return acq_SetAC_DC(channel, mode);
}

int tn_AcqGetAC_DC(tn_channel_t channel, tn_acq_ac_dc_mode_t* mode) {
    if (const int s = gate(tn_HPGetFastADCIsAC_DCOrDefault())) return s;
    return acq_GetAC_DC(channel, mode);
}

int tn_AcqSetCalibInFPGA(tn_channel_t channel) {
    if (const int s = gate(tn_HPGetIsCalibInFPGAOrDefault())) return s;
    // Success does not mean that the FPGA now corrects the samples. For a record of version 5 or
    // lower the inner function writes gain 1.0 and offset 0 and leaves the correction to the
    // software, and still returns TN_SUCCESS.
    return acq_SetCalibInFPGA(channel);
}

// Trigger level and hysteresis.
int tn_AcqSetTriggerLevel(tn_channel_trigger_t channel, float voltage) {
    // A level outside the span is clamped, not refused, so success does not mean that the exact
    // value was taken. With a 1 V full scale in the 1:20 range, 25 V is stored and written as 20
    // V. A converter with unsigned codes also raises negative levels to 0.
    return acq_SetTriggerLevel(channel, voltage);
}
int tn_AcqGetTriggerLevel(tn_channel_trigger_t channel, float* voltage) {
    return acq_GetTriggerLevel(channel, voltage);
}
// There is no channel argument: the width goes to the fast channels one after another. The loop
// carries on after a refusal and returns the first error, so after a failure some channels may
// already have the new hysteresis.
int tn_AcqSetTriggerHyst(float voltage) { return acq_SetTriggerHyst(voltage); }
int tn_AcqGetTriggerHyst(float* voltage) { return acq_GetTriggerHyst(voltage); }

// Debouncer and user offset.
int tn_AcqSetExtTriggerDebouncerUs(double value) { return acq_SetExtTriggerDebouncerUs(value); }
int tn_AcqGetExtTriggerDebouncerUs(double* value) { return acq_GetExtTriggerDebouncerUs(value); }
int tn_AcqSetOffset(tn_channel_t channel, float value) { return acq_SetOffset(channel, value); }
int tn_AcqGetOffset(tn_channel_t channel, float* value) { return acq_GetOffset(channel, value); }

// Readers of the sample memory.
int tn_AcqGetDataRaw(tn_channel_t channel, uint32_t pos, uint32_t* size, int16_t* buffer) {
    // The final false is the only difference from tn_AcqGetDataRawWithCalib, which passes true.
    // The caller's own size pointer goes down, so a count changed by the reader is visible to the
    // caller.
    return acq_GetDataRaw(channel, pos, size, buffer, false);
}
int tn_AcqGetDataRawNP(tn_channel_t channel, uint32_t pos, int16_t* buffer, int size) {
    // The forms taking size by value put the buffer before the size, while the inner reader wants
    // the count pointer first. The lambda reorders them and must pass n, the local copy, not size.
    return byValue(size, [&](uint32_t* n) { return acq_GetDataRaw(channel, pos, n, buffer, false); });
}
int tn_AcqGetDataRawWithCalib(tn_channel_t channel, uint32_t pos, uint32_t* size, int16_t* buffer) {
    return acq_GetDataRaw(channel, pos, size, buffer, true);
}
int tn_AcqGetDataRawWithCalibNP(tn_channel_t channel, uint32_t pos, int16_t* buffer, int size) {
    return byValue(size, [&](uint32_t* n) { return acq_GetDataRaw(channel, pos, n, buffer, true); });
}
int tn_AcqGetDataPosRaw(tn_channel_t channel, uint32_t start_pos, uint32_t end_pos, int16_t* buffer,
                        uint32_t* size) {
    // Here the size pointer follows the buffer, the reverse of the readers that take a single
    // position.
    return acq_GetDataPosRaw(channel, start_pos, end_pos, buffer, size);
}
int tn_AcqGetDataPosRawNP(tn_channel_t channel, uint32_t start_pos, uint32_t end_pos, int16_t* buffer, int size) {
    return byValue(size, [&](uint32_t* n) { return acq_GetDataPosRaw(channel, start_pos, end_pos, buffer, n); });
}
int tn_AcqGetDataPosV(tn_channel_t channel, uint32_t start_pos, uint32_t end_pos, float* buffer, uint32_t* size) {
    return acq_GetDataPosV(channel, start_pos, end_pos, buffer, size);
}
int tn_AcqGetDataPosVNP(tn_channel_t channel, uint32_t start_pos, uint32_t end_pos, float* buffer, int size) {
    return byValue(size, [&](uint32_t* n) { return acq_GetDataPosV(channel, start_pos, end_pos, buffer, n); });
}
int tn_AcqGetOldestDataRaw(tn_channel_t channel, uint32_t* size, int16_t* buffer) {
    // No position is passed, so the starting point is worked out in the layer below; the
    // latest-data readers do the same.
    return acq_GetOldestDataRaw(channel, size, buffer);
}
int tn_AcqGetOldestDataRawNP(tn_channel_t channel, int16_t* buffer, int size) {
    return byValue(size, [&](uint32_t* n) { return acq_GetOldestDataRaw(channel, n, buffer); });
}
int tn_AcqGetLatestDataRaw(tn_channel_t channel, uint32_t* size, int16_t* buffer) {
    return acq_GetLatestDataRaw(channel, size, buffer);
}
int tn_AcqGetLatestDataRawNP(tn_channel_t channel, int16_t* buffer, int size) {
    return byValue(size, [&](uint32_t* n) { return acq_GetLatestDataRaw(channel, n, buffer); });
}
int tn_AcqGetDataV(tn_channel_t channel, uint32_t pos, uint32_t* size, float* buffer) {
    return acq_GetDataV(channel, pos, size, buffer);
}
int tn_AcqGetDataVNP(tn_channel_t channel, uint32_t pos, float* buffer, int size) {
    return byValue(size, [&](uint32_t* n) { return acq_GetDataV(channel, pos, n, buffer); });
}
int tn_AcqGetOldestDataV(tn_channel_t channel, uint32_t* size, float* buffer) {
    return acq_GetOldestDataV(channel, size, buffer);
}
int tn_AcqGetOldestDataVNP(tn_channel_t channel, float* buffer, int size) {
    return byValue(size, [&](uint32_t* n) { return acq_GetOldestDataV(channel, n, buffer); });
}
int tn_AcqGetLatestDataV(tn_channel_t channel, uint32_t* size, float* buffer) {
    return acq_GetLatestDataV(channel, size, buffer);
}
int tn_AcqGetLatestDataVNP(tn_channel_t channel, float* buffer, int size) {
    return byValue(size, [&](uint32_t* n) { return acq_GetLatestDataV(channel, n, buffer); });
}
int tn_AcqGetData(uint32_t pos, buffers_t* out) { return acq_GetData(pos, out); }
// The size is a pointer and the offset is signed, so the offset can shift either way. As in
// tn_AcqGetData, no channel is named: the results go into the buffers of one structure.
int tn_AcqGetDataWithCorrection(uint32_t pos, uint32_t* size, int32_t offset, buffers_t* out) {
    return acq_GetDataWithCorrection(pos, size, offset, out);
}

// DMA acquisition.
int tn_AcqAxiGetMemoryRegion(uint32_t* start, uint32_t* size) {
    if (const int s = gateDma()) return s;
    return acq_axi_GetMemoryRegion(start, size);
}

int tn_AcqAxiSetBufferSamples(tn_channel_t channel, uint32_t address, uint32_t samples) {
    // The length counts samples here and bytes in tn_AcqAxiSetBufferBytes, so the two numbers are
    // not interchangeable.
    if (const int s = gateDma()) return s;
    return acq_axi_SetBufferSamples(channel, address, samples);
}

int tn_AcqAxiSetBufferBytes(tn_channel_t channel, uint32_t address, uint32_t size) {
    if (const int s = gateDma()) return s;
    return acq_axi_SetBufferBytes(channel, address, size);
}

int tn_AcqAxiEnable(tn_channel_t channel, bool enable) {
    // A channel reset disables DMA and then sets a buffer of zero bytes, so after a reset the
    // buffer has to be set again before enabling.
    if (const int s = gateDma()) return s;
    return acq_axi_Enable(channel, enable);
}

int tn_AcqAxiGetBufferFillState(tn_channel_t channel, bool* state) {
    if (const int s = gateDma()) return s;
    return acq_axi_GetBufferFillState(channel, state);
}

int tn_AcqAxiSetDecimationFactor(uint32_t decimation) {
    if (const int s = gateDma()) return s;
    return acq_axi_SetDecimationFactor(kCommon, decimation);
}

int tn_AcqAxiGetDecimationFactor(uint32_t* decimation) {
    if (const int s = gateDma()) return s;
    return acq_axi_GetDecimationFactor(kCommon, decimation);
}

int tn_AcqAxiSetDecimationFactorCh(tn_channel_t channel, uint32_t decimation) {
    // Two conditions apply in order: the board needs DMA, and then either split trigger or the
    // pass flag. The common form repeats the DMA test, which changes nothing.
    if (const int s = gateDma()) return s;
    return chForm([&] { return acq_axi_SetDecimationFactor(channel, decimation); },
                  [&] { return tn_AcqAxiSetDecimationFactor(decimation); });
}

int tn_AcqAxiGetDecimationFactorCh(tn_channel_t channel, uint32_t* decimation) {
    if (const int s = gateDma()) return s;
    return chForm([&] { return acq_axi_GetDecimationFactor(channel, decimation); },
                  [&] { return tn_AcqAxiGetDecimationFactor(decimation); });
}

// Goes to the inner function without chForm, so unlike the DMA decimation it works per channel on
// boards without split trigger, whatever the pass flag says.
int tn_AcqAxiSetTriggerDelay(tn_channel_t channel, int32_t decimated_data_num) {
    if (const int s = gateDma()) return s;
    return acq_axi_SetTriggerDelay(channel, decimated_data_num);
}

int tn_AcqAxiGetTriggerDelay(tn_channel_t channel, int32_t* decimated_data_num) {
    if (const int s = gateDma()) return s;
    return acq_axi_GetTriggerDelay(channel, decimated_data_num);
}

int tn_AcqAxiGetWritePointer(tn_channel_t channel, uint32_t* pos) {
    if (const int s = gateDma()) return s;
    return acq_axi_GetWritePointer(channel, pos);
}

// Split mode is not consulted, in contrast to tn_AcqGetWritePointerAtTrigCh: the pointer of the
// channel named is the one asked for.
int tn_AcqAxiGetWritePointerAtTrig(tn_channel_t channel, uint32_t* pos) {
    if (const int s = gateDma()) return s;
    return acq_axi_GetWritePointerAtTrig(channel, pos);
}

int tn_AcqAxiGetDataRaw(tn_channel_t channel, uint32_t pos, uint32_t* size, int16_t* buffer) {
    // Only the feature is tested. The DMA readers do not clamp, so the count behind size must
    // already fit the buffer.
    if (const int s = gateDma()) return s;
    return acq_axi_GetDataRaw(channel, pos, size, buffer);
}

int tn_AcqAxiGetDataRawNP(tn_channel_t channel, uint32_t pos, int16_t* buffer, int size) {
    if (const int s = gateDma()) return s;
    // The gate above comes first, so a negative size gives TN_ERR_INVALID_PARAM only on boards
    // with DMA; elsewhere the missing feature is reported.
    return dmaByValue(size, [&](uint32_t* n) { return acq_axi_GetDataRaw(channel, pos, n, buffer); });
}

int tn_AcqAxiGetDataV(tn_channel_t channel, uint32_t pos, uint32_t* size, float* buffer) {
    if (const int s = gateDma()) return s;
    return acq_axi_GetDataV(channel, pos, size, buffer);
}

int tn_AcqAxiGetDataVNP(tn_channel_t channel, uint32_t pos, float* buffer, int size) {
    if (const int s = gateDma()) return s;
    return dmaByValue(size, [&](uint32_t* n) { return acq_axi_GetDataV(channel, pos, n, buffer); });
}

// The offsets are plain stored values and need no DMA.
int tn_AcqAxiSetOffset(tn_channel_t channel, float value) { return acq_axi_SetOffset(channel, value); }
int tn_AcqAxiGetOffset(tn_channel_t channel, float* value) { return acq_axi_GetOffset(channel, value); }

}  // extern "C"

// Stands outside the extern "C" block because its parameter is a C++ type that C callers could not
// use. The spans own no memory: they are views that must not outlive the samples behind them, and
// later writes to that memory show through. The result is a vector, so callers should walk all its
// pieces rather than expect one.
int tn_AcqAxiGetDataRawDirect(tn_channel_t channel, uint32_t pos, uint32_t size,
                              std::vector<std::span<int16_t>>* data) {
    // On refusal the vector is left as the caller passed it, including any spans from an earlier
    // call.
    if (const int s = gateDma()) return s;
    return acq_axi_GetDataRawDirect(channel, pos, size, data);
}
