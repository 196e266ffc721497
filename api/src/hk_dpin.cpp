// Digital pins: the LEDs (0..7) and both GPIO banks (P from 8, N from 19) in one range.
#include "hk_regs.h"
#include "housekeeping.h"
#include "log.h"

namespace {

constexpr int kLedLast = 7;
constexpr int kPFirst = 8;
constexpr int kNFirst = 19;
constexpr int kWordBits = 32;

enum class Bank { Led, P, N };

struct Pin {
    Bank bank;
    uint32_t bit;
};

// Resolves a pin number against the profile's bank sizes; the status is non-zero for a
// failing profile query (its own status, logged under the calling operation), a
// negative pin or a pin beyond its bank.
int resolve(const char* func, tn_dpin_t pin, Pin* out) {
    uint8_t n_count = 0, p_count = 0;
    if (int st = tn_HPGetGPIO_N_Count(&n_count)) {
        ::tn_log::line('E', __FILE__, func, __LINE__, "Get GPIO N count %d", st);
        return st;
    }
    if (int st = tn_HPGetGPIO_P_Count(&p_count)) {
        ::tn_log::line('E', __FILE__, func, __LINE__, "Get GPIO P count %d", st);
        return st;
    }
    const int number = static_cast<int>(pin);
    if (number < 0) return TN_ERR_INVALID_PIN;
    if (number <= kLedLast) {
        *out = {Bank::Led, static_cast<uint32_t>(number)};
        return TN_SUCCESS;
    }
    const bool p_side = number < kNFirst;
    const int i = number - (p_side ? kPFirst : kNFirst);
    if (i >= (p_side ? p_count : n_count) || i >= kWordBits) return TN_ERR_UNSUPPORTED_FEATURE;
    *out = {p_side ? Bank::P : Bank::N, static_cast<uint32_t>(i)};
    return TN_SUCCESS;
}

int read(uint32_t offset, uint32_t* value) {
    volatile uint32_t* r = hk_Reg(offset);
    if (r == nullptr) return TN_ERR_API_NOT_INIT;
    *value = *r;
    return TN_SUCCESS;
}

// Replaces one bit of a word with the lowest bit of the value, building the new word
// from the register written (never from the sensed input levels).
int replace_bit(uint32_t offset, uint32_t bit, uint32_t value) {
    volatile uint32_t* r = hk_Reg(offset);
    if (r == nullptr) return TN_ERR_API_NOT_INIT;
    *r = (*r & ~(1u << bit)) | ((value & 1u) << bit);
    return TN_SUCCESS;
}

int read_bit(uint32_t offset, uint32_t bit, uint32_t* value) {
    uint32_t w = 0;
    if (int st = read(offset, &w)) return st;
    *value = (w >> bit) & 1u;
    return TN_SUCCESS;
}

}  // namespace

extern "C" {

int tn_DpinSetDirection(tn_dpin_t pin, tn_pinDirection_t direction) {
    Pin p{};
    if (int st = resolve(__PRETTY_FUNCTION__, pin, &p)) return st;
    switch (p.bank) {
        case Bank::Led:
            return direction == TN_OUT ? TN_SUCCESS : TN_ERR_LED_INPUT_DIRECTION;
        case Bank::P:
            return replace_bit(hk_reg::DIRECTION_P, p.bit, static_cast<uint32_t>(direction));
        case Bank::N:
            return replace_bit(hk_reg::DIRECTION_N, p.bit, static_cast<uint32_t>(direction));
    }
    return TN_ERR_INVALID_PIN;
}

int tn_DpinGetDirection(tn_dpin_t pin, tn_pinDirection_t* direction) {
    Pin p{};
    if (int st = resolve(__PRETTY_FUNCTION__, pin, &p)) return st;
    if (p.bank == Bank::Led) {
        *direction = TN_OUT;
        return TN_SUCCESS;
    }
    uint32_t v = 0;
    if (int st = read_bit(p.bank == Bank::P ? hk_reg::DIRECTION_P : hk_reg::DIRECTION_N, p.bit, &v)) return st;
    *direction = v ? TN_OUT : TN_IN;
    return TN_SUCCESS;
}

int tn_DpinSetState(tn_dpin_t pin, tn_pinState_t state) {
    Pin p{};
    if (int st = resolve(__PRETTY_FUNCTION__, pin, &p)) return st;
    const uint32_t offset = p.bank == Bank::Led ? hk_reg::LED_CONTROL
                            : p.bank == Bank::P ? hk_reg::OUTPUT_P
                                                : hk_reg::OUTPUT_N;
    return replace_bit(offset, p.bit, static_cast<uint32_t>(state));
}

int tn_DpinGetState(tn_dpin_t pin, tn_pinState_t* state) {
    Pin p{};
    if (int st = resolve(__PRETTY_FUNCTION__, pin, &p)) return st;
    const uint32_t offset = p.bank == Bank::Led ? hk_reg::LED_CONTROL
                            : p.bank == Bank::P ? hk_reg::INPUT_P
                                                : hk_reg::INPUT_N;
    uint32_t v = 0;
    if (int st = read_bit(offset, p.bit, &v)) return st;
    *state = v ? TN_HIGH : TN_LOW;
    return TN_SUCCESS;
}

}  // extern "C"
