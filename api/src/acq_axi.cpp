// DMA acquisition operations: ring placement, switching, decimation, trigger delay,
// fill state, write pointers, the user volt offset and the three ring readers.
#include "acq_axi.h"

#include <cinttypes>
#include <new>

#include "acq_control.h"
#include "acq_data_convert.h"
#include "axi_manager.h"
#include "common.h"
#include "convert.h"
#include "log.h"
#include "osc.h"

uint32_t axi_ch_buffer_size_in_samples[4] = {0, 0, 0, 0};
float ch_offset_input_axi[4] = {0.0f, 0.0f, 0.0f, 0.0f};

namespace {

constexpr int (*kSetStart[4])(uint32_t) = {osc_axi_SetAddressStartChA, osc_axi_SetAddressStartChB,
                                           osc_axi_SetAddressStartChC, osc_axi_SetAddressStartChD};
constexpr int (*kSetEnd[4])(uint32_t) = {osc_axi_SetAddressEndChA, osc_axi_SetAddressEndChB,
                                         osc_axi_SetAddressEndChC, osc_axi_SetAddressEndChD};
constexpr int (*kSetDelay[4])(uint32_t) = {osc_axi_SetTriggerDelayChA, osc_axi_SetTriggerDelayChB,
                                           osc_axi_SetTriggerDelayChC, osc_axi_SetTriggerDelayChD};
constexpr int (*kGetDelay[4])(uint32_t*) = {osc_axi_GetTriggerDelayChA, osc_axi_GetTriggerDelayChB,
                                            osc_axi_GetTriggerDelayChC, osc_axi_GetTriggerDelayChD};
constexpr int (*kGetWritePointer[4])(uint32_t*) = {osc_axi_GetWritePointerChA, osc_axi_GetWritePointerChB,
                                                   osc_axi_GetWritePointerChC, osc_axi_GetWritePointerChD};
constexpr int (*kGetWritePointerAtTrig[4])(uint32_t*) = {
    osc_axi_GetWritePointerAtTrigChA, osc_axi_GetWritePointerAtTrigChB, osc_axi_GetWritePointerAtTrigChC,
    osc_axi_GetWritePointerAtTrigChD};
constexpr int (*kGetFillState[4])(bool*) = {osc_axi_GetBufferFillStateChA, osc_axi_GetBufferFillStateChB,
                                            osc_axi_GetBufferFillStateChC, osc_axi_GetBufferFillStateChD};
constexpr int (*kEnable[4])(bool) = {osc_axi_EnableChA, osc_axi_EnableChB, osc_axi_EnableChC, osc_axi_EnableChD};

constexpr uint32_t kTailWord = 8;
constexpr uint64_t kAddressSpaceEnd = uint64_t{1} << 32;

// The count test compares signed, so a negative channel passes it; it then names no
// register or table entry.
#define AXI_CHECK_CHANNEL_COUNT(channel)                               \
    do {                                                               \
        uint8_t count_ = 0;                                            \
        if (tn_HPGetFastADCChannelsCount(&count_) != 0) {              \
            TN_LOG_E("Can't get fast ADC channels count");             \
            return TN_ERR_COMMAND_NOT_SUPPORTED;                       \
        }                                                              \
        if (!(static_cast<int>(channel) < static_cast<int>(count_))) { \
            TN_LOG_E("Channel is larger than allowed");                \
            return TN_ERR_COMMAND_NOT_SUPPORTED;                       \
        }                                                              \
    } while (0)

#define AXI_CHECK_CHANNEL(channel)                                           \
    do {                                                                     \
        AXI_CHECK_CHANNEL_COUNT(channel);                                    \
        if (static_cast<uint32_t>(channel) > 3) return TN_ERR_INVALID_PARAM; \
    } while (0)

bool is_accepted_factor(uint32_t factor) {
    return factor == 1 || factor == 2 || factor == 4 || factor == 8 || (factor >= 16 && factor <= 65536);
}

// The reservation maps the ring minus its last 8-byte word, in whole pages from a
// page-aligned start, so the pages hold the whole ring it was made for.
bool fits_mapping(uint32_t samples, uint32_t mapped_bytes) {
    return uint64_t{samples} * 2 <= uint64_t{mapped_bytes} + kTailWord;
}

// Whether the channel's DMA may stay on with a ring placed at address: it holds no
// reservation, or the reservation starts there and maps the whole (non-empty) ring.
bool reservation_holds(tn_channel_t channel, uint32_t address, uint32_t samples) {
    const uint64_t index = osc_axi_mem_reserved_index[channel];
    if (index == 0) return true;
    uint32_t start = 0;
    uint32_t bytes = 0;
    if (axi_getReserved(index, &start, &bytes) != TN_SUCCESS) return false;
    return address == start && samples > 0 && fits_mapping(samples, bytes);
}

// The channel's ring and its length in samples. A ring longer than the memory its
// reservation maps is refused: the readers would run past the mapping. (Placement
// switches DMA off before that can happen; the readers do not rely on it.)
int ring_of(tn_channel_t channel, const uint16_t** ring, uint32_t* samples) {
    const uint32_t ch = static_cast<uint32_t>(channel);
    if (ch > 3) {
        TN_LOG_E("Channel is larger than allowed");
        return TN_ERR_OUT_OF_RANGE;
    }
    uint32_t mapped_bytes = 0;
    const uint16_t* buffer = osc_axi_GetDataBufferCh(channel, &mapped_bytes);
    const uint32_t n = axi_ch_buffer_size_in_samples[ch];
    if (buffer == nullptr || n == 0) return TN_ERR_OUT_OF_RANGE;
    if (!fits_mapping(n, mapped_bytes)) {
        TN_LOG_E("Buffer for channel %d is longer than its mapped memory. Switch DMA on again",
                 static_cast<int>(ch) + 1);
        return TN_ERR_OUT_OF_RANGE;
    }
    *ring = buffer;
    *samples = n;
    return TN_SUCCESS;
}

}  // namespace

int acq_axi_GetMemoryRegion(uint32_t* start, uint32_t* size) { return axi_getOSReservedRegion(start, size); }

int acq_axi_SetBufferSamples(tn_channel_t channel, uint32_t address, uint32_t samples) {
    AXI_CHECK_CHANNEL(channel);
    uint32_t start = 0;
    uint32_t size = 0;
    axi_getOSReservedRegion(&start, &size);  // unreadable: start and size 0, refused below
    if (address <= 7) {
        TN_LOG_E("The address must be greater than 8 bytes. Address: 0x%X", address);
        return TN_ERR_OUT_OF_RANGE;
    }
    if (address < start) {
        TN_LOG_E("Start address lower than reserved. Address: 0x%X reserved 0x%X", address, start);
        return TN_ERR_OUT_OF_RANGE;
    }
    // Ends in 64 bits: a large sample count must not wrap the end below the region's.
    const uint64_t end = uint64_t{address} + uint64_t{samples} * 2;
    const uint64_t reserved_end = uint64_t{start} + size;
    if (end > reserved_end || end > kAddressSpaceEnd) {
        TN_LOG_E("The specified buffer size is greater than the reserved memory - 8 bytes. End address: 0x%" PRIX64
                 " End reserved 0x%" PRIX64,
                 end, reserved_end);
        return TN_ERR_OUT_OF_RANGE;
    }
    if (samples % 8 != 0) {
        TN_LOG_E("Buffer samples must be a multiple of 8");
        return TN_ERR_OUT_OF_RANGE;
    }
    // A running DMA would write the new ring into memory nobody reserved for it, and
    // the readers would take the old mapping for it: DMA goes off first, and the next
    // switch-on reserves the new ring.
    if (!reservation_holds(channel, address, samples)) {
        const int off = kEnable[channel](false);
        if (off != TN_SUCCESS) return off;
    }
    // The length is kept only once both registers hold the ring it describes.
    int status = kSetStart[channel](address);
    if (status == TN_SUCCESS) status = kSetEnd[channel](static_cast<uint32_t>(end));
    if (status != TN_SUCCESS) return status;
    axi_ch_buffer_size_in_samples[channel] = samples;
    return TN_SUCCESS;
}

int acq_axi_SetBufferBytes(tn_channel_t channel, uint32_t address, uint32_t bytes) {
    if (bytes % 16 != 0) {
        TN_LOG_E("Buffer size must be a multiple of 16");
        return TN_ERR_OUT_OF_RANGE;
    }
    return acq_axi_SetBufferSamples(channel, address, bytes / 2);
}

int acq_axi_Enable(tn_channel_t channel, bool enable) {
    AXI_CHECK_CHANNEL(channel);
    return kEnable[channel](enable);
}

int acq_axi_SetDecimationFactor(tn_channel_t channel, uint32_t factor) {
    uint8_t count = 0;
    if (tn_HPGetFastADCChannelsCount(&count) != 0) {
        TN_LOG_E("Can't get fast ADC channels count");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    int64_t delay_ns = 0;
    const bool keep_ns = triggerDelayInNs && acq_axi_GetTriggerDelayNs(channel, &delay_ns) == TN_SUCCESS;
    if (!is_accepted_factor(factor)) return TN_ERR_OUT_OF_RANGE;
    const int status = osc_SetDecimation(channel, factor);
    if (status != TN_SUCCESS) return status;
    if (keep_ns) return acq_axi_SetTriggerDelayNs(channel, delay_ns);
    return TN_SUCCESS;
}

int acq_axi_GetDecimationFactor(tn_channel_t channel, uint32_t* factor) { return osc_GetDecimation(channel, factor); }

int acq_axi_SetTriggerDelay(tn_channel_t channel, int32_t samples) {
    AXI_CHECK_CHANNEL(channel);
    const int status = kSetDelay[channel](static_cast<uint32_t>(samples));
    triggerDelayInNs = false;
    return status;
}

int acq_axi_GetTriggerDelay(tn_channel_t channel, int32_t* samples) {
    AXI_CHECK_CHANNEL(channel);
    uint32_t value = 0;
    const int status = kGetDelay[channel](&value);
    if (status == TN_SUCCESS) *samples = static_cast<int32_t>(value);
    return status;
}

int acq_axi_SetTriggerDelayNs(tn_channel_t channel, int64_t ns) {
    AXI_CHECK_CHANNEL(channel);
    const int status = acq_axi_SetTriggerDelay(channel, cnvTimeToSmpls(channel, ns));
    triggerDelayInNs = true;
    return status;
}

int acq_axi_GetTriggerDelayNs(tn_channel_t channel, int64_t* ns) {
    AXI_CHECK_CHANNEL(channel);
    int32_t samples = 0;
    const int status = acq_axi_GetTriggerDelay(channel, &samples);
    if (status != TN_SUCCESS) return status;
    *ns = cnvSmplsToTime(channel, samples);
    return TN_SUCCESS;
}

int acq_axi_GetBufferFillState(tn_channel_t channel, bool* state) {
    AXI_CHECK_CHANNEL(channel);
    return kGetFillState[channel](state);
}

int acq_axi_GetWritePointer(tn_channel_t channel, uint32_t* pos) {
    AXI_CHECK_CHANNEL(channel);
    return kGetWritePointer[channel](pos);
}

int acq_axi_GetWritePointerAtTrig(tn_channel_t channel, uint32_t* pos) {
    AXI_CHECK_CHANNEL(channel);
    return kGetWritePointerAtTrig[channel](pos);
}

int acq_axi_SetOffset(tn_channel_t channel, float value) {
    AXI_CHECK_CHANNEL(channel);
    ch_offset_input_axi[channel] = value;
    return TN_SUCCESS;
}

int acq_axi_GetOffset(tn_channel_t channel, float* value) {
    AXI_CHECK_CHANNEL(channel);
    *value = ch_offset_input_axi[channel];
    return TN_SUCCESS;
}

int acq_axi_GetDataRaw(tn_channel_t channel, uint32_t pos, uint32_t* size, int16_t* buffer) {
    AXI_CHECK_CHANNEL_COUNT(channel);  // the ring lookup refuses the rest
    const uint16_t* ring = nullptr;
    uint32_t n = 0;
    if (ring_of(channel, &ring, &n) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    uint8_t bits = 0;
    bool is_signed = false;
    const int s = tn_HPGetFastADCBits(&bits) | tn_HPGetFastADCIsSigned(&is_signed);
    if (s != 0) {
        TN_LOG_E("Get calibaration: %d", s);
        return TN_ERR_OUT_OF_RANGE;
    }
    const uint32_t mask = acq_codeMask(bits);
    const uint32_t count = *size;
    // Stepping the index and wrapping it at the ring end reads the same ring positions
    // as (pos + k) mod n, also where pos + k would pass 2^32.
    uint32_t idx = pos % n;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t code = ring[idx] & mask;
        buffer[k] = acq_toInt16(is_signed ? cmn_CalibCntsSigned(code, bits, 1, 1, 0) : static_cast<int32_t>(code));
        if (++idx == n) idx = 0;
    }
    return TN_SUCCESS;
}

int acq_axi_GetDataVEx(tn_channel_t channel, uint32_t pos, uint32_t* size, void* buffer, bool is_float) {
    AXI_CHECK_CHANNEL_COUNT(channel);  // the ring lookup refuses the rest
    const uint16_t* ring = nullptr;
    uint32_t n = 0;
    const int ring_status = ring_of(channel, &ring, &n);
    float offset = 0.0f;
    float range_gain = 0.0f;
    float full_scale = 0.0f;
    tn_pinState_t range = TN_LOW;
    tn_acq_ac_dc_mode_t coupling = TN_DC;
    if (acq_axi_GetOffset(channel, &offset) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    if (acq_GetGainV(channel, &range_gain) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    if (tn_HPGetHWADCFullScale(&full_scale) != 0) return TN_ERR_OUT_OF_RANGE;
    if (acq_GetGain(channel, &range) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    if (acq_GetAC_DC(channel, &coupling) != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    if (ring_status != TN_SUCCESS) return TN_ERR_OUT_OF_RANGE;
    uint8_t bits = 0;
    bool is_signed = false;
    int s = tn_HPGetFastADCBits(&bits) | tn_HPGetFastADCIsSigned(&is_signed);
    acq_calib_triple_t calib = ACQ_CALIB_IDENTITY;
    if (!is_calib_fpga_ch[channel]) {
        uint_gain_calib_t c{};
        if (range == TN_LOW) {
            s |= tn_CalibGetFastADCCalibValueI(convertCh(channel), convertPower(coupling), &c);
        } else if (range == TN_HIGH) {
            s |= tn_CalibGetFastADCCalibValue_1_20I(convertCh(channel), convertPower(coupling), &c);
        } else {
            TN_LOG_E("Unknown mode: %d", static_cast<int>(range));
            return TN_ERR_OUT_OF_RANGE;
        }
        calib = {c.gain, c.base, c.offset};
    }
    if (s != 0) {
        TN_LOG_E("Get calibaration: %d", s);
        return TN_ERR_OUT_OF_RANGE;
    }
    const uint32_t mask = acq_codeMask(bits);
    const uint32_t count = *size;
    uint32_t idx = pos % n;
    for (uint32_t k = 0; k < count; ++k) {
        const uint32_t code = ring[idx] & mask;
        const float v =
            offset + cmn_convertToVoltSigned(code, bits, full_scale, calib.gain, calib.base, calib.offset) * range_gain;
        if (is_float) {
            static_cast<float*>(buffer)[k] = v;
        } else {
            static_cast<double*>(buffer)[k] = static_cast<double>(v);
        }
        if (++idx == n) idx = 0;
    }
    return TN_SUCCESS;
}

int acq_axi_GetDataV(tn_channel_t channel, uint32_t pos, uint32_t* size, float* buffer) {
    return acq_axi_GetDataVEx(channel, pos, size, buffer, true);
}

int acq_axi_GetDataRawDirect(tn_channel_t channel, uint32_t pos, uint32_t size,
                             std::vector<std::span<int16_t>>* data) {
    AXI_CHECK_CHANNEL_COUNT(channel);  // the ring lookup refuses the rest
    const uint16_t* ring = nullptr;
    uint32_t n = 0;
    if (ring_of(channel, &ring, &n) != TN_SUCCESS || data == nullptr) return TN_ERR_OUT_OF_RANGE;
    // The spans hand out the mapped ring as the FPGA writes it (int16 and uint16 may
    // alias each other).
    int16_t* base = reinterpret_cast<int16_t*>(const_cast<uint16_t*>(ring));
    data->clear();
    try {
        uint32_t done = 0;
        uint32_t c = pos % n;
        while (done < size) {
            const uint32_t length = (n - c < size - done) ? n - c : size - done;
            data->emplace_back(base + c, length);
            done += length;
            c = 0;
        }
    } catch (const std::bad_alloc&) {
        data->clear();
        return TN_ERR_ALLOC;
    }
    return TN_SUCCESS;
}
