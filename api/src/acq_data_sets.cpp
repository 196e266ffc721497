// Readers into caller-owned buffer sets: one channel, or every channel of the board.
#include <cstdint>

#include "acq_control.h"
#include "acq_data.h"
#include "acq_data_calib.h"
#include "acq_data_convert.h"
#include "log.h"

namespace {

// Fills buffer sets from the sample memories, where a set may hold codes, floats and doubles for
// each channel. acq_GetDataInBuffer does the work for one channel and writes just the arrays whose
// pointers are not null; the two board-wide functions clamp the set's size and call it channel by
// channel. The first channel to fail ends such a call, with the channels before it already
// written.
constexpr uint32_t kPosMask = ACQ_BUFFER_SIZE - 1;

// Index of the sample at pos + k in a set of `size` samples: k modulo size, negative
// k included.
uint32_t set_index(int32_t k, uint32_t size) {
    // The 64-bit operands keep a negative k signed; with a uint32_t divisor it would turn into a
    // large positive number. For k -3 and size 10 the remainder is -3 and the index 7. The size
    // must not be 0.
    const int64_t r = int64_t{k} % int64_t{size};
    return static_cast<uint32_t>(r < 0 ? r + size : r);
}

uint8_t board_channels() {
    uint8_t count = 0;
    // A failed query looks like a board with no channels, which the callers report as
    // TN_ERR_OUT_OF_RANGE.
    if (tn_HPGetFastADCChannelsCount(&count) != 0) return 0;
    return count;
}

void clamp_set(buffers_t* data) {
    if (data->size > ACQ_BUFFER_SIZE) data->size = ACQ_BUFFER_SIZE;
}

}  // namespace

int acq_GetDataInBuffer(tn_channel_t channel, uint32_t pos, uint32_t* size, int32_t offset, buffers_t* data) {
    int status = acq_checkChannel(channel);
    if (status != TN_SUCCESS) return status;
    if (*size > ACQ_BUFFER_SIZE) *size = ACQ_BUFFER_SIZE;
    const volatile uint32_t* memory = acq_getRawBuffer(channel);
    if (memory == nullptr) return TN_ERR_OUT_OF_RANGE;
    acq_volt_setup_t volts;
    if (acq_voltSetup(channel, &volts) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    acq_reader_setup_t setup;
    status = acq_readerSetup(channel, &setup, __PRETTY_FUNCTION__);
    if (status != TN_SUCCESS) return status;
    int16_t* raw = data->raw[channel];
    float* as_float = data->volts_float[channel];
    double* as_double = data->volts_double[channel];
    // One output that is present and not to be calibrated is enough to need uncorrected samples,
    // even if the others want correction.
    const bool uncorrected =
        (raw != nullptr && !data->calibrate_raw) ||
        ((as_float != nullptr || as_double != nullptr) && !data->calibrate_volts);
    acq_calib_triple_t calib = ACQ_CALIB_IDENTITY;
    status = acq_readerCalibration(channel, setup, uncorrected, &calib, __PRETTY_FUNCTION__);
    if (status != TN_SUCCESS) return status;
    const acq_calib_triple_t raw_t = data->calibrate_raw ? calib : ACQ_CALIB_IDENTITY;
    const acq_calib_triple_t volt_t = data->calibrate_volts ? calib : ACQ_CALIB_IDENTITY;
    const uint32_t count = *size;
    const uint32_t set_size = data->size;
    // A set without room takes no sample (the index below is taken modulo its size).
    if (count > 0 && set_size == 0) return TN_ERR_BUFFER_TOO_SMALL;
    const uint32_t mask = acq_codeMask(setup.bits);
    // A negative offset becomes a large unsigned number, and the wrapping sum still lands right:
    // pos 100 with offset -3 reads from 97. With a set of 10, that sample goes to index 7 and the
    // one at 100 to index 0.
    uint32_t src = pos + static_cast<uint32_t>(offset);
    uint32_t dst = count > 0 ? set_index(offset, set_size) : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t code = memory[src & kPosMask] & mask;
        if (raw != nullptr) raw[dst] = acq_toInt16(acq_calibratedCode(code, setup.bits, setup.is_signed, raw_t));
        if (as_float != nullptr || as_double != nullptr) {
            // The user offset is not scaled by the range: 0.1 V at the converter with range gain
            // 20 and offset 0.5 gives 2.5 V.
            const float v =
                volts.offset +
                acq_codeToVolts(code, setup.bits, volts.full_scale, setup.is_signed, volt_t) * volts.range_gain;
            if (as_float != nullptr) as_float[dst] = v;
            if (as_double != nullptr) as_double[dst] = static_cast<double>(v);
        }
        ++src;
        // Wrapping by comparison avoids a division per sample. A count above the set's size goes
        // round again and overwrites the earliest samples.
        if (++dst == set_size) dst = 0;
    }
    return TN_SUCCESS;
}

int acq_GetData(uint32_t pos, buffers_t* data) {
    const uint8_t count = board_channels();
    clamp_set(data);
    for (uint8_t ch = 0; ch < count; ++ch) {
        // The reader takes the count as in and out, so each channel starts from a fresh copy and
        // data->size stays as it is.
        uint32_t n = data->size;
        const int status = acq_GetDataInBuffer(static_cast<tn_channel_t>(ch), pos, &n, 0, data);
        if (status != TN_SUCCESS) return status;
    }
    return count == 0 ? TN_ERR_OUT_OF_RANGE : TN_SUCCESS;
}

int acq_GetDataWithCorrection(uint32_t pos, uint32_t* size, int32_t offset, buffers_t* data) {
    const uint8_t count = board_channels();
    clamp_set(data);
    // Limiting the count to the set's size keeps the index from going round onto samples of the
    // same call.
    if (*size > data->size) *size = data->size;
    for (uint8_t ch = 0; ch < count; ++ch) {
        const int status = acq_GetDataInBuffer(static_cast<tn_channel_t>(ch), pos, size, offset, data);
        if (status != TN_SUCCESS) return status;
    }
    return count == 0 ? TN_ERR_OUT_OF_RANGE : TN_SUCCESS;
}
