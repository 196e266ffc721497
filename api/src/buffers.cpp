// Sample buffer sets: created on the heap for the caller, who owns them.
#include <cstdint>
#include <cstdlib>

#include "log.h"
#include "tn_api.h"

namespace {

constexpr uint8_t kMaxChannels = 4;

// size * sizeof(T) is checked first: on a 32-bit target it would wrap and hand out a
// short array the readers then overrun.
template <class T>
bool allocate(T** slot, uint32_t size) {
    if (size > SIZE_MAX / sizeof(T)) return false;
    *slot = static_cast<T*>(std::malloc(size_t{size} * sizeof(T)));
    return *slot != nullptr;
}

void free_arrays(buffers_t* set) {
    for (uint8_t k = 0; k < kMaxChannels; ++k) {
        std::free(set->volts_double[k]);
        std::free(set->volts_float[k]);
        std::free(set->raw[k]);
    }
}

}  // namespace

extern "C" buffers_t* tn_createBuffer(uint8_t channels, uint32_t size, bool raw, bool volts_double, bool volts_float) {
    if (channels > kMaxChannels) {
        TN_LOG_E("The number of channels is more than allowed");
        return nullptr;
    }
    auto* set = static_cast<buffers_t*>(std::malloc(sizeof(buffers_t)));
    if (set == nullptr) return nullptr;
    set->channels = channels;
    set->size = size;
    set->calibrate_raw = true;
    set->calibrate_volts = true;
    for (uint8_t k = 0; k < kMaxChannels; ++k) {
        set->raw[k] = nullptr;
        set->volts_double[k] = nullptr;
        set->volts_float[k] = nullptr;
    }
    bool ok = true;
    for (uint8_t k = 0; k < channels && ok; ++k) {
        if (raw) ok = allocate(&set->raw[k], size);
        if (ok && volts_double) ok = allocate(&set->volts_double[k], size);
        if (ok && volts_float) ok = allocate(&set->volts_float[k], size);
    }
    if (!ok) {
        free_arrays(set);
        std::free(set);
        return nullptr;
    }
    return set;
}

extern "C" void tn_deleteBuffer(buffers_t* buffer) {
    if (buffer == nullptr) return;
    free_arrays(buffer);
    buffer->size = 0;
}
