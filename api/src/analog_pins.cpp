// Slow analog pins: the outputs' codes in the analog mixed-signal block, the inputs'
// codes in their XADC files, conversions to and from volts by the board profile's
// slow converter channels (input 4, the supply monitor, by the monitor's divider),
// and one numbering of both kinds (0-3 out, 4-7 in).
#include <cmath>
#include <cstdio>

#include "ams.h"
#include "common.h"
#include "convert.h"
#include "log.h"
#include "sensors.h"
#include "tn_api.h"

namespace {

constexpr unsigned kOutputs = 4;
constexpr unsigned kInputs = 5;  // input 4 only through the tn_AIpin functions
// Input 4 is the supply input monitor: its code is read behind the monitor's divider,
// not as slow ADC channel 0.
constexpr unsigned kSupplyMonitorInput = 4;
constexpr unsigned kPins = 8;

#define XADC_DIR "/sys/devices/soc0/axi/83c00000.xadc_wiz/iio:device1/"
// Input n is read from kInputFiles[n]; the XADC channels are not in pin order.
constexpr const char* kInputFiles[kInputs] = {
    XADC_DIR "in_voltage9_raw",
    XADC_DIR "in_voltage11_raw",
    XADC_DIR "in_voltage10_raw",
    XADC_DIR "in_voltage8_raw",
    XADC_DIR "in_voltage12_raw",
};
#undef XADC_DIR

// Profile channel of an output, input or pin number 0..7.
uint32_t channel_of(unsigned index) { return convertPINCh(static_cast<tn_apin_t>(index)); }

// 2^bits without overflowing a 32-bit shift.
uint64_t code_limit(uint8_t bits) { return bits >= 64 ? ~uint64_t{0} : uint64_t{1} << bits; }

// The unsigned counterpart of cmn_convertToVoltSigned, with the identity calibration
// 1000/1000. The product is taken in 64 bits: in 32 bits it wraps for codes above
// 4294967 and gives a wrong voltage.
float unsigned_volts(uint32_t code, uint8_t bits, float full_scale) {
    const uint64_t calibrated = uint64_t{code} * 1000u / 1000u;
    return static_cast<float>(calibrated) * full_scale / static_cast<float>(code_limit(bits));
}

struct Converter {
    float full_scale;
    bool is_signed;
    uint8_t bits;
};

// The profile queries of one kind of slow converter, with their error lines.
struct ConverterQueries {
    int (*full_scale)(uint32_t, float*);
    int (*is_signed)(uint32_t, bool*);
    int (*bits)(uint32_t, uint8_t*);
    const char* full_scale_msg;
    const char* sign_msg;
    const char* bits_msg;
};

constexpr ConverterQueries kDacQueries = {tn_HPGetSlowDACFullScale, tn_HPGetSlowDACIsSigned, tn_HPGetSlowDACBits,
                                          "Can't get slow DAC full scale", "Can't get slow DAC sign state",
                                          "Can't get slow DAC bits"};
constexpr ConverterQueries kAdcQueries = {tn_HPGetSlowADCFullScale, tn_HPGetSlowADCIsSigned, tn_HPGetSlowADCBits,
                                          "Can't get slow ADC full scale", "Can't get slow ADC sign state",
                                          "Can't get slow ADC bits"};

// Asks full scale, signedness and bits in that order; the first that fails names
// itself (logged by the caller, whose signature the line carries).
const char* query_converter(const ConverterQueries& q, uint32_t channel, Converter* c) {
    if (q.full_scale(channel, &c->full_scale) != 0) return q.full_scale_msg;
    if (q.is_signed(channel, &c->is_signed) != 0) return q.sign_msg;
    if (q.bits(channel, &c->bits) != 0) return q.bits_msg;
    return nullptr;
}

float to_volts(uint32_t code, const Converter& c) {
    return c.is_signed ? cmn_convertToVoltSigned(code, c.bits, c.full_scale, 1000, 1000, 0)
                       : unsigned_volts(code, c.bits, c.full_scale);
}

}  // namespace

extern "C" int tn_AOpinSetValueRaw(unsigned int pin, uint32_t value) {
    if (pin >= kOutputs) return TN_ERR_INVALID_PIN;
    uint8_t bits = 0;
    if (tn_HPGetSlowDACBits(channel_of(pin), &bits) != 0) {
        TN_LOG_E("Can't get slow DAC bits");
        return TN_ERR_OUT_OF_RANGE;
    }
    if (value >= code_limit(bits)) return TN_ERR_OUT_OF_RANGE;
    if (!cmn_isMapped(ams)) return TN_ERR_API_NOT_INIT;
    // One whole-word store: the low half is written as 0.
    ams->dac[pin] = value << AMS_DAC_SHIFT;
    return TN_SUCCESS;
}

extern "C" int tn_AOpinGetValueRaw(unsigned int pin, uint32_t* value) {
    if (pin >= kOutputs) return TN_ERR_INVALID_PIN;
    uint8_t bits = 0;
    if (tn_HPGetSlowDACBits(channel_of(pin), &bits) != 0) {
        TN_LOG_E("Can't get slow DAC bits");
        return TN_ERR_OUT_OF_RANGE;
    }
    if (!cmn_isMapped(ams)) return TN_ERR_API_NOT_INIT;
    *value = static_cast<uint32_t>((ams->dac[pin] >> AMS_DAC_SHIFT) & (code_limit(bits) - 1));
    return TN_SUCCESS;
}

extern "C" int tn_AOpinSetValue(unsigned int pin, float value) {
    if (pin >= kPins) return TN_ERR_INVALID_PIN;
    Converter c{};
    if (const char* failed = query_converter(kDacQueries, channel_of(pin), &c)) {
        TN_LOG_E("%s", failed);
        return TN_ERR_OUT_OF_RANGE;
    }
    // Pins 4..7 get their code converted and are then refused by the raw write.
    return tn_AOpinSetValueRaw(pin, cmn_convertToCnt(value, c.bits, c.full_scale, c.is_signed, 1.0, 0));
}

extern "C" int tn_AOpinGetValue(unsigned int pin, float* value, uint32_t* raw) {
    uint32_t code = 0;
    const int status = tn_AOpinGetValueRaw(pin, &code);
    if (pin >= kPins) return status;
    Converter c{};
    if (const char* failed = query_converter(kDacQueries, channel_of(pin), &c)) {
        TN_LOG_E("%s", failed);
        return TN_ERR_OUT_OF_RANGE;
    }
    if (status != TN_SUCCESS) return status;
    *value = to_volts(code, c);
    *raw = code;
    return TN_SUCCESS;
}

extern "C" int tn_AOpinGetRange(unsigned int pin, float* min_val, float* max_val) {
    if (pin >= kOutputs) return TN_ERR_INVALID_PIN;
    const uint32_t ch = channel_of(pin);
    const float fs = tn_HPGetSlowDACFullScaleOrDefault(ch);
    *min_val = tn_HPGetSlowDACIsSignedOrDefault(ch) ? -fs : 0.0f;
    *max_val = fs;
    return TN_SUCCESS;
}

extern "C" int tn_AOpinReset(void) {
    for (unsigned pin = 0; pin < kOutputs; ++pin) {
        const int status = tn_AOpinSetValueRaw(pin, 0);
        if (status != TN_SUCCESS) {
            char msg[1024];
            std::snprintf(msg, sizeof msg, "%s returned \"%s\"\n", "tn_AOpinSetValueRaw(pin, 0)", tn_GetError(status));
            TN_LOG_E("%s", msg);
            return status;
        }
    }
    return TN_SUCCESS;
}

extern "C" int tn_AIpinGetValueRaw(unsigned int pin, uint32_t* value) {
    if (pin >= kInputs) return TN_ERR_INVALID_PIN;
    // Opened and closed on every read, so each read gives the current sample.
    FILE* f = std::fopen(kInputFiles[pin], "r");
    if (!f) return TN_ERR_EEPROM_OPEN;
    unsigned code = 0;
    const int got = std::fscanf(f, "%u", &code);
    std::fclose(f);
    if (got != 1) return TN_ERR_EEPROM_OPEN;
    *value = code;
    return TN_SUCCESS;
}

extern "C" int tn_AIpinGetValue(unsigned int pin, float* value, uint32_t* raw) {
    uint32_t code = 0;
    const int status = tn_AIpinGetValueRaw(pin, &code);
    if (pin >= kPins) return status;
    Converter c{};
    if (const char* failed = query_converter(kAdcQueries, channel_of(pin), &c)) {
        TN_LOG_E("%s", failed);
        return TN_ERR_OUT_OF_RANGE;
    }
    if (status != TN_SUCCESS) return status;
    *value = pin == kSupplyMonitorInput ? sens_I4Volts(code) : to_volts(code, c);
    *raw = code;
    return TN_SUCCESS;
}

// ---- One numbering: outputs 0..3, inputs 4..7 ----------------------------------
// The pin is tested as a signed number and handed on unsigned, so a negative pin
// reaches the output operation as an index above 3 and is refused there.

extern "C" int tn_ApinReset(void) { return tn_AOpinReset(); }

extern "C" int tn_ApinSetValueRaw(tn_apin_t pin, uint32_t value) {
    if (pin <= TN_AOUT3) return tn_AOpinSetValueRaw(static_cast<unsigned>(pin), value);
    return TN_ERR_INVALID_PIN;
}

extern "C" int tn_ApinSetValue(tn_apin_t pin, float value) {
    if (pin <= TN_AOUT3) return tn_AOpinSetValue(static_cast<unsigned>(pin), value);
    return TN_ERR_INVALID_PIN;
}

extern "C" int tn_ApinGetValueRaw(tn_apin_t pin, uint32_t* value) {
    if (pin <= TN_AOUT3) return tn_AOpinGetValueRaw(static_cast<unsigned>(pin), value);
    if (pin <= TN_AIN3) return tn_AIpinGetValueRaw(static_cast<unsigned>(pin - TN_AIN0), value);
    return TN_ERR_INVALID_PIN;
}

extern "C" int tn_ApinGetValue(tn_apin_t pin, float* value, uint32_t* raw) {
    if (pin <= TN_AOUT3) return tn_AOpinGetValue(static_cast<unsigned>(pin), value, raw);
    if (pin <= TN_AIN3) return tn_AIpinGetValue(static_cast<unsigned>(pin - TN_AIN0), value, raw);
    return TN_ERR_INVALID_PIN;
}

extern "C" int tn_ApinGetRange(tn_apin_t pin, float* min_val, float* max_val) {
    if (pin < TN_AOUT0 || pin > TN_AIN3) return TN_ERR_INVALID_PIN;
    const uint32_t ch = channel_of(static_cast<unsigned>(pin));
    const bool output = pin <= TN_AOUT3;
    const float fs = output ? tn_HPGetSlowDACFullScaleOrDefault(ch) : tn_HPGetSlowADCFullScaleOrDefault(ch);
    const bool is_signed = output ? tn_HPGetSlowDACIsSignedOrDefault(ch) : tn_HPGetSlowADCIsSignedOrDefault(ch);
    *min_val = is_signed ? -fs : 0.0f;
    *max_val = fs;
    return TN_SUCCESS;
}
