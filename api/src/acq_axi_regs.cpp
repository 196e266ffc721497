// DMA registers of the oscilloscope blocks, one operation per register and channel
// letter, and the switch that reserves a channel's ring in the reserved memory.
#include <cstdint>

#include "acq_axi.h"
#include "axi_manager.h"
#include "common.h"
#include "log.h"
#include "osc.h"

namespace {

using reg_t = uint32_t osc_control_s::*;

// The six DMA registers of one channel, its block and its fill bit, with the names the
// register echoes use.
struct axi_channel_regs_t {
    bool block2;
    const char* block_name;
    reg_t low, high, delay, enable, wp_trigger, wp_current;
    const char* low_name;
    const char* high_name;
    const char* delay_name;
    const char* enable_name;
    uint32_t fill_bit;
    const char* read_high_call;  // call texts of the switch's failed register reads
    const char* read_low_call;
};

constexpr axi_channel_regs_t kChannels[4] = {
    {false, "osc_reg", &osc_control_s::cha_axi_addr_low, &osc_control_s::cha_axi_addr_high,
     &osc_control_s::cha_axi_delay, &osc_control_s::cha_axi_enable, &osc_control_s::cha_axi_wp_trigger,
     &osc_control_s::cha_axi_wp_current, "cha_axi_addr_low", "cha_axi_addr_high", "cha_axi_delay", "cha_axi_enable",
     OSC_AXI_ACQ_DELAY_PASSED_CH1,
     "cmn_GetValue(&osc_reg->cha_axi_addr_high, &ch_addr_end, FULL_MASK)",
     "cmn_GetValue(&osc_reg->cha_axi_addr_low, &ch_addr_start, FULL_MASK)"},
    {false, "osc_reg", &osc_control_s::chb_axi_addr_low, &osc_control_s::chb_axi_addr_high,
     &osc_control_s::chb_axi_delay, &osc_control_s::chb_axi_enable, &osc_control_s::chb_axi_wp_trigger,
     &osc_control_s::chb_axi_wp_current, "chb_axi_addr_low", "chb_axi_addr_high", "chb_axi_delay", "chb_axi_enable",
     OSC_AXI_ACQ_DELAY_PASSED_CH2,
     "cmn_GetValue(&osc_reg->chb_axi_addr_high, &ch_addr_end, FULL_MASK)",
     "cmn_GetValue(&osc_reg->chb_axi_addr_low, &ch_addr_start, FULL_MASK)"},
    {true, "osc_reg_4ch", &osc_control_s::cha_axi_addr_low, &osc_control_s::cha_axi_addr_high,
     &osc_control_s::cha_axi_delay, &osc_control_s::cha_axi_enable, &osc_control_s::cha_axi_wp_trigger,
     &osc_control_s::cha_axi_wp_current, "cha_axi_addr_low", "cha_axi_addr_high", "cha_axi_delay", "cha_axi_enable",
     OSC_AXI_ACQ_DELAY_PASSED_CH1,
     "cmn_GetValue(&osc_reg_4ch->cha_axi_addr_high, &ch_addr_end, FULL_MASK)",
     "cmn_GetValue(&osc_reg_4ch->cha_axi_addr_low, &ch_addr_start, FULL_MASK)"},
    {true, "osc_reg_4ch", &osc_control_s::chb_axi_addr_low, &osc_control_s::chb_axi_addr_high,
     &osc_control_s::chb_axi_delay, &osc_control_s::chb_axi_enable, &osc_control_s::chb_axi_wp_trigger,
     &osc_control_s::chb_axi_wp_current, "chb_axi_addr_low", "chb_axi_addr_high", "chb_axi_delay", "chb_axi_enable",
     OSC_AXI_ACQ_DELAY_PASSED_CH2,
     "cmn_GetValue(&osc_reg_4ch->chb_axi_addr_high, &ch_addr_end, FULL_MASK)",
     "cmn_GetValue(&osc_reg_4ch->chb_axi_addr_low, &ch_addr_start, FULL_MASK)"},
};

constexpr uint32_t kTailWord = 8;  // the high register names the ring's last 8-byte word
constexpr uint32_t kEnableMask = 0x1;

// Log lines carry the signature of the letter-named operation that was called.
#define AXI_LOG_E(sig, ...) ::tn_log::line('E', __FILE__, sig, __LINE__, __VA_ARGS__)
#define AXI_ECHO(sig, ...)                                                          \
    do {                                                                            \
        if (cmn_isEnableDebugReg()) ::tn_log::line('W', __FILE__, sig, __LINE__, __VA_ARGS__); \
    } while (0)

// The channel's block, or the status its operations return without it: block 2 is
// absent on boards with fewer than four inputs; block 1 only before initialisation.
int block_of(int ch, volatile osc_control_s** block) {
    volatile osc_control_s* b = kChannels[ch].block2 ? osc_reg_4ch : osc_reg;
    if (!cmn_isMapped(b)) return kChannels[ch].block2 ? TN_ERR_COMMAND_NOT_SUPPORTED : TN_ERR_API_NOT_INIT;
    *block = b;
    return TN_SUCCESS;
}

volatile uint32_t* reg_of(volatile osc_control_s* block, reg_t reg) { return &(block->*reg); }

int set_word(int ch, reg_t reg, const char* name, uint32_t value, const char* sig) {
    volatile osc_control_s* block = nullptr;
    const int status = block_of(ch, &block);
    if (status != TN_SUCCESS) return status;
    AXI_ECHO(sig, "cmn_SetValue(&%s->%s) mask 0xFFFFFFFF <- 0x%X", kChannels[ch].block_name, name, value);
    uint32_t current;
    return cmn_SetValue(reg_of(block, reg), value, OSC_FULL_MASK, &current);
}

int get_word(int ch, reg_t reg, uint32_t* value) {
    volatile osc_control_s* block = nullptr;
    const int status = block_of(ch, &block);
    if (status != TN_SUCCESS) return status;
    return cmn_GetValue(reg_of(block, reg), value, OSC_FULL_MASK);
}

int set_start(int ch, uint32_t address, const char* sig) {
    return set_word(ch, kChannels[ch].low, kChannels[ch].low_name, address, sig);
}

int set_end(int ch, uint32_t end, const char* sig) {
    return set_word(ch, kChannels[ch].high, kChannels[ch].high_name, end - kTailWord, sig);
}

int get_start(int ch, uint32_t* address) { return get_word(ch, kChannels[ch].low, address); }

int get_end(int ch, uint32_t* end) {
    uint32_t high = 0;
    const int status = get_word(ch, kChannels[ch].high, &high);
    if (status == TN_SUCCESS) *end = high + kTailWord;
    return status;
}

int set_delay(int ch, uint32_t delay, const char* sig) {
    return set_word(ch, kChannels[ch].delay, kChannels[ch].delay_name, delay, sig);
}

int get_delay(int ch, uint32_t* delay) { return get_word(ch, kChannels[ch].delay, delay); }

// A byte address the DMA wrote, as a ring position in samples (unsigned difference).
int get_position(int ch, reg_t address_reg, uint32_t* pos) {
    uint32_t address = 0;
    uint32_t low = 0;
    int status = get_word(ch, address_reg, &address);
    if (status == TN_SUCCESS) status = get_word(ch, kChannels[ch].low, &low);
    if (status == TN_SUCCESS) *pos = (address - low) >> 1;
    return status;
}

int get_fill_state(int ch, bool* state) {
    volatile osc_control_s* block = nullptr;
    const int status = block_of(ch, &block);
    if (status != TN_SUCCESS) return status;
    return cmn_AreBitsSet(block->axi_state, kChannels[ch].fill_bit, OSC_FULL_MASK, state);
}

int write_enable(int ch, volatile osc_control_s* block, uint32_t value, const char* sig) {
    AXI_ECHO(sig, "cmn_SetValue(&%s->%s) mask 0x1 <- 0x%X", kChannels[ch].block_name, kChannels[ch].enable_name,
             value);
    uint32_t current;
    return cmn_SetValue(reg_of(block, kChannels[ch].enable), value, kEnableMask, &current);
}

// A switch-on refused after the old reservation went: index 0 and the enable bit
// cleared, as a switch-off leaves them; the refusal's status is what the caller gets.
int switch_off_after(int ch, volatile osc_control_s* block, int status, const char* sig) {
    osc_axi_mem_reserved_index[ch] = 0;
    write_enable(ch, block, 0, sig);
    return status;
}

int enable(int ch, bool on, const char* sig) {
    volatile osc_control_s* block = nullptr;
    int status = block_of(ch, &block);
    if (status != TN_SUCCESS) return status;
    const axi_channel_regs_t& r = kChannels[ch];
    uint64_t& index = osc_axi_mem_reserved_index[ch];
    uint32_t ch_addr_end = 0;
    uint32_t ch_addr_start = 0;
    status = cmn_GetValue(reg_of(block, r.high), &ch_addr_end, OSC_FULL_MASK);
    if (status != TN_SUCCESS) {
        AXI_LOG_E(sig, "%s returned \"%s\"\n", r.read_high_call, tn_GetError(status));
        return status;
    }
    status = cmn_GetValue(reg_of(block, r.low), &ch_addr_start, OSC_FULL_MASK);
    if (status != TN_SUCCESS) {
        AXI_LOG_E(sig, "%s returned \"%s\"\n", r.read_low_call, tn_GetError(status));
        return status;
    }
    if (!on) {
        axi_releaseMemory(index);  // index 0 names no block: nothing is released
        index = 0;
        return write_enable(ch, block, 0, sig);
    }
    status = axi_initManager();
    if (status != TN_SUCCESS) {
        AXI_LOG_E(sig, "%s returned \"%s\"\n", "axi_initManager()", tn_GetError(status));
        return status;
    }
    axi_releaseMemory(index);
    // From here the channel holds no memory: a refusal leaves its DMA off, so that the
    // FPGA never writes into memory another ring may now reserve.
    if (ch_addr_start > ch_addr_end) return switch_off_after(ch, block, TN_ERR_OUT_OF_RANGE, sig);
    // The manager maps whole pages from a page-aligned start, so the high - low bytes
    // asked for also cover the ring's last 8-byte word.
    uint64_t new_index = 0;
    status = axi_reserveMemory(ch_addr_start, ch_addr_end - ch_addr_start, &new_index);
    if (status != TN_SUCCESS) {
        AXI_LOG_E(sig, "%s returned \"%s\"\n", "axi_reserveMemory(ch_addr_start, ch_addr_end - ch_addr_start, &index)",
                  tn_GetError(status));
        return switch_off_after(ch, block, status, sig);
    }
    index = new_index;
    return write_enable(ch, block, 1, sig);
}

}  // namespace

#define AXI_LETTER_OPS(L, CH)                                                                             \
    int osc_axi_SetAddressStartCh##L(uint32_t address) { return set_start(CH, address, __PRETTY_FUNCTION__); } \
    int osc_axi_SetAddressEndCh##L(uint32_t end) { return set_end(CH, end, __PRETTY_FUNCTION__); }           \
    int osc_axi_GetAddressStartCh##L(uint32_t* address) { return get_start(CH, address); }                    \
    int osc_axi_GetAddressEndCh##L(uint32_t* end) { return get_end(CH, end); }                                \
    int osc_axi_SetTriggerDelayCh##L(uint32_t delay) { return set_delay(CH, delay, __PRETTY_FUNCTION__); }    \
    int osc_axi_GetTriggerDelayCh##L(uint32_t* delay) { return get_delay(CH, delay); }                        \
    int osc_axi_GetWritePointerCh##L(uint32_t* pos) { return get_position(CH, kChannels[CH].wp_current, pos); } \
    int osc_axi_GetWritePointerAtTrigCh##L(uint32_t* pos) {                                               \
        return get_position(CH, kChannels[CH].wp_trigger, pos);                                           \
    }                                                                                                     \
    int osc_axi_GetBufferFillStateCh##L(bool* state) { return get_fill_state(CH, state); }                \
    int osc_axi_EnableCh##L(bool on) { return enable(CH, on, __PRETTY_FUNCTION__); }

AXI_LETTER_OPS(A, 0)
AXI_LETTER_OPS(B, 1)
AXI_LETTER_OPS(C, 2)
AXI_LETTER_OPS(D, 3)

const uint16_t* osc_axi_GetDataBufferCh(tn_channel_t channel, uint32_t* mapped_bytes) {
    const uint32_t ch = static_cast<uint32_t>(channel);
    if (ch > 3) return nullptr;
    const uint64_t index = osc_axi_mem_reserved_index[ch];
    if (index == 0) TN_LOG_E("Buffer for channel %d not mapped", static_cast<int>(ch) + 1);
    uint16_t* mapped = nullptr;
    uint32_t bytes = 0;
    if (axi_getMapped(index, &mapped, &bytes) != TN_SUCCESS) {
        TN_LOG_E("Buffer for channel %d not mapped", static_cast<int>(ch) + 1);
        return nullptr;
    }
    if (mapped_bytes != nullptr) *mapped_bytes = bytes;
    return mapped;
}
