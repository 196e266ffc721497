// Readers of the on-chip sample memories: raw codes and volts from a position, between
// two positions, the oldest samples and the latest ones.
#include "acq_data.h"

#include "acq_control.h"
#include "acq_data_convert.h"
#include "acq_data_calib.h"
#include "common.h"
#include "log.h"
#include "osc.h"

namespace {

// Copies samples out of a channel's on-chip memory, as calibrated or plain codes and as volts. Two
// functions do the work, acq_GetDataRaw for codes and acq_GetDataVEx for volts; the others turn a
// position pair or the write pointer into a start and a count and hand over to them. Both check
// the channel first, then fetch the memory, width, sign and calibration once, and only then loop,
// so a failure leaves the sample buffer untouched. Positions may run past the end, since this mask
// folds them back, which needs ACQ_BUFFER_SIZE to be a power of two.
constexpr uint32_t kPosMask = ACQ_BUFFER_SIZE - 1;

void clamp_size(uint32_t* size) {
    if (*size > ACQ_BUFFER_SIZE) *size = ACQ_BUFFER_SIZE;
}

// Samples from start to end inclusive, the range wrapping at the memory's end.
uint32_t span_length(uint32_t start, uint32_t end) {
    // Both ends are folded before they are compared. Equal ends give 1 sample; start
    // ACQ_BUFFER_SIZE - 2 with end 1 gives 4; a start just after the end gives the whole memory,
    // so the result stays within 1 and ACQ_BUFFER_SIZE.
    const uint32_t s = start & kPosMask;
    const uint32_t e = end & kPosMask;
    return e >= s ? e - s + 1 : e + ACQ_BUFFER_SIZE - s + 1;
}

}  // namespace

int acq_GetDataRaw(tn_channel_t channel, uint32_t pos, uint32_t* size, int16_t* buffer, bool use_calib) {
    int status = acq_checkChannel(channel);
    if (status != TN_SUCCESS) return status;
    clamp_size(size);
    const volatile uint32_t* memory = acq_getRawBuffer(channel);
    if (memory == nullptr) return TN_ERR_OUT_OF_RANGE;
    acq_reader_setup_t setup;
    status = acq_readerSetup(channel, &setup, __PRETTY_FUNCTION__);
    if (status != TN_SUCCESS) return status;
    acq_calib_triple_t calib = ACQ_CALIB_IDENTITY;
    // Plain codes are requested as uncorrected, so a channel corrected in the FPGA refuses them
    // unless that correction is neutral. The triple is fetched even when it is not applied, and a
    // failed fetch still ends the call.
    status = acq_readerCalibration(channel, setup, !use_calib, &calib, __PRETTY_FUNCTION__);
    if (status != TN_SUCCESS) return status;
    const acq_calib_triple_t t = use_calib ? calib : ACQ_CALIB_IDENTITY;
    const uint32_t mask = acq_codeMask(setup.bits);
    const uint32_t count = *size;
    for (uint32_t i = 0; i < count; ++i) {
        // The sum may wrap past 2^32 without harm, because the mask keeps only the low bits.
        const uint32_t code = memory[(pos + i) & kPosMask] & mask;
        buffer[i] = acq_toInt16(acq_calibratedCode(code, setup.bits, setup.is_signed, t));
    }
    return TN_SUCCESS;
}

int acq_GetDataVEx(tn_channel_t channel, uint32_t pos, uint32_t* size, void* buffer, bool is_float) {
    int status = acq_checkChannel(channel);
    if (status != TN_SUCCESS) return status;
    clamp_size(size);
    const volatile uint32_t* memory = acq_getRawBuffer(channel);
    if (memory == nullptr) return TN_ERR_OUT_OF_RANGE;
    acq_volt_setup_t volts;
    if (acq_voltSetup(channel, &volts) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    acq_reader_setup_t setup;
    status = acq_readerSetup(channel, &setup, __PRETTY_FUNCTION__);
    if (status != TN_SUCCESS) return status;
    acq_calib_triple_t t = ACQ_CALIB_IDENTITY;
    // Volts take the corrected samples, so the check for a neutral FPGA correction is skipped
    // here.
    status = acq_readerCalibration(channel, setup, false, &t, __PRETTY_FUNCTION__);
    if (status != TN_SUCCESS) return status;
    const uint32_t mask = acq_codeMask(setup.bits);
    const uint32_t count = *size;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t code = memory[(pos + i) & kPosMask] & mask;
        // Volts are taken as signed whatever the converter.
        const float v = volts.offset + cmn_convertToVoltSigned(code, setup.bits, volts.full_scale, t.gain, t.base,
                                                               t.offset) * volts.range_gain;
        if (is_float) {
            static_cast<float*>(buffer)[i] = v;
        } else {
            // The double holds the value already computed in single precision, so it adds no
            // accuracy.
            static_cast<double*>(buffer)[i] = static_cast<double>(v);
        }
    }
    return TN_SUCCESS;
}

int acq_GetDataV(tn_channel_t channel, uint32_t pos, uint32_t* size, float* buffer) {
    return acq_GetDataVEx(channel, pos, size, buffer, true);
}

int acq_GetDataPosRaw(tn_channel_t channel, uint32_t start_pos, uint32_t end_pos, int16_t* buffer,
                      uint32_t* size) {
    const int status = acq_checkChannel(channel);
    if (status != TN_SUCCESS) return status;
    const uint32_t n = span_length(start_pos, end_pos);
    // On this return *size keeps the caller's length; the count needed is not reported.
    if (*size < n) return TN_ERR_BUFFER_TOO_SMALL;
    *size = n;
    return acq_GetDataRaw(channel, start_pos, size, buffer, false);
}

int acq_GetDataPosV(tn_channel_t channel, uint32_t start_pos, uint32_t end_pos, float* buffer, uint32_t* size) {
    const int status = acq_checkChannel(channel);
    if (status != TN_SUCCESS) return status;
    const uint32_t n = span_length(start_pos, end_pos);
    if (*size < n) return TN_ERR_BUFFER_TOO_SMALL;
    *size = n;
    return acq_GetDataV(channel, start_pos, size, buffer);
}

int acq_GetOldestDataRaw(tn_channel_t channel, uint32_t* size, int16_t* buffer) {
    int status = acq_checkChannel(channel);
    if (status != TN_SUCCESS) return status;
    uint32_t wp = 0;
    status = acq_GetWritePointer(channel, &wp);
    if (status != TN_SUCCESS) return status;
    // The slot after the write pointer is the next to be overwritten, hence the oldest in a full
    // memory. A pointer on the last slot gives ACQ_BUFFER_SIZE, which the reader folds to 0.
    return acq_GetDataRaw(channel, wp + 1, size, buffer, false);
}

int acq_GetOldestDataV(tn_channel_t channel, uint32_t* size, float* buffer) {
    int status = acq_checkChannel(channel);
    if (status != TN_SUCCESS) return status;
    uint32_t wp = 0;
    status = acq_GetWritePointer(channel, &wp);
    if (status != TN_SUCCESS) return status;
    return acq_GetDataV(channel, wp + 1, size, buffer);
}

int acq_GetLatestDataRaw(tn_channel_t channel, uint32_t* size, int16_t* buffer) {
    int status = acq_checkChannel(channel);
    if (status != TN_SUCCESS) return status;
    // The clamp has to come before the start is worked out, as the start is counted back from
    // *size.
    clamp_size(size);
    uint32_t wp = 0;
    status = acq_GetWritePointer(channel, &wp);
    if (status != TN_SUCCESS) return status;
    // The last sample delivered is the one at wp. With wp 2 and *size 4 the subtraction wraps
    // below zero and folds to ACQ_BUFFER_SIZE - 1, so the slots read are the last one, then 0, 1
    // and 2.
    return acq_GetDataRaw(channel, (wp + 1 - *size) & kPosMask, size, buffer, false);
}

int acq_GetLatestDataV(tn_channel_t channel, uint32_t* size, float* buffer) {
    int status = acq_checkChannel(channel);
    if (status != TN_SUCCESS) return status;
    clamp_size(size);
    uint32_t wp = 0;
    status = acq_GetWritePointer(channel, &wp);
    if (status != TN_SUCCESS) return status;
    return acq_GetDataV(channel, (wp + 1 - *size) & kPosMask, size, buffer);
}
