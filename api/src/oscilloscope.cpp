/*
 * Reads and writes the acquisition registers through two mapped windows that osc_Init sets up and
 * osc_Release takes down. The public operations are mostly one-line calls: a helper turns the
 * channel into a block and a position in it, a constexpr table entry or member pointer names the
 * register, and a masked access follows. Three addressing schemes exist: word registers present
 * once per channel, byte lanes that exist in block 1 alone, and registers named by channel letter.
 * An operation whose block is not mapped returns an error status instead of touching memory. The
 * window pointers are plain shared globals without locking, and lane writes are read-modify-write.
 */
#include "osc.h"

#include <cstdio>
#include <source_location>

#include "common.h"
#include "log.h"
#include "saturate.h"

// Set by osc_Init and cleared by osc_Release; the mapped checks below test these two pointers
// before a register is touched.
volatile osc_control_s* osc_reg = nullptr;
volatile osc_control_s* osc_reg_4ch = nullptr;
// Defined here, but no function below reads or changes it, so osc_Release leaves the reservations
// as they are.
uint64_t osc_axi_mem_reserved_index[4] = {0, 0, 0, 0};

namespace {

// Addresses inside the two windows, derived in osc_Init. They are valid only as long as the window
// is mapped, which is why osc_Release clears them together with the block pointers.
const volatile uint32_t* osc_cha = nullptr;
const volatile uint32_t* osc_chb = nullptr;
const volatile uint32_t* osc_chc = nullptr;
const volatile uint32_t* osc_chd = nullptr;

using RegMember = uint32_t osc_control_s::*;

using Where = std::source_location;

// The do/while form makes the macro a single statement, usable after an if without braces.
// Arguments are evaluated only while register echo is on, so they must not have side effects the
// operation needs.
#define OSC_ECHO(...)                                      \
    do {                                                   \
        if (cmn_isEnableDebugReg()) TN_LOG_W(__VA_ARGS__); \
    } while (0)

// Lines logged by a helper name the operation that called it.
#define OSC_LOG_AT(where, level, ...) \
    ::tn_log::line(level, (where).file_name(), (where).function_name(), static_cast<int>((where).line()), __VA_ARGS__)
#define OSC_ERR_AT(where, ...) OSC_LOG_AT(where, 'E', __VA_ARGS__)
#define OSC_ECHO_AT(where, ...)                                    \
    do {                                                           \
        if (cmn_isEnableDebugReg()) OSC_LOG_AT(where, 'W', __VA_ARGS__); \
    } while (0)

bool block1_mapped() { return cmn_isMapped(osc_reg); }
bool block2_mapped() { return cmn_isMapped(osc_reg_4ch); }

// The offset is in bytes, so it is added to a byte pointer; added to a uint32_t pointer, 0x10000
// would move by 0x40000 bytes.
const volatile uint32_t* sample_memory(void* window, uint32_t offset) {
    return reinterpret_cast<const volatile uint32_t*>(static_cast<uint8_t*>(window) + offset);
}

// Where a channel's registers are: its block, that block's name in the echoes, and
// whether it is the block's second channel.
struct ChannelBlock {
    volatile osc_control_s* regs;
    // Text for the log only; accesses go through regs.
    const char* name;
    bool second;
};

// Channel check of the per-channel operations: above 3 (a negative value included)
// is 6 with a message; channels 2 and 3 without block 2 give the message and
// missing_block2; block 1 not mapped gives TN_ERR_API_NOT_INIT.
int resolve(tn_channel_t channel, ChannelBlock* out, int missing_block2 = TN_ERR_COMMAND_NOT_SUPPORTED,
            Where where = Where::current()) {
    // The unsigned conversion folds both range checks into one: -1 becomes 0xFFFFFFFF and fails
    // the comparison below.
    const uint32_t ch = static_cast<uint32_t>(channel);
    if (ch > 3) {
        OSC_ERR_AT(where, "Wrong channel %d", static_cast<int>(channel));
        return TN_ERR_OUT_OF_RANGE;
    }
    // For channels 2 and 3 only block 2 is checked; the state of block 1 plays no part.
    if (ch >= 2) {
        if (!block2_mapped()) {
            OSC_ERR_AT(where, "Registers for channels 3 and 4 are not initialized");
            // The caller picks this status because the write pointer reads report a different one
            // than the other operations.
            return missing_block2;
        }
        *out = {osc_reg_4ch, "osc_reg_4ch", ch == 3};
        return TN_SUCCESS;
    }
    if (!block1_mapped()) return TN_ERR_API_NOT_INIT;
    *out = {osc_reg, "osc_reg", ch == 1};
    return TN_SUCCESS;
}

// The letter-named operations: ChC and ChD fail silently without block 2.
int resolve_letter(int index, ChannelBlock* out) {
    // The index is a literal from 0 to 3 in each caller, so it is not range-checked here.
    if (index >= 2) {
        if (!block2_mapped()) return TN_ERR_COMMAND_NOT_SUPPORTED;
        *out = {osc_reg_4ch, "osc_reg_4ch", index == 3};
        return TN_SUCCESS;
    }
    if (!block1_mapped()) return TN_ERR_API_NOT_INIT;
    *out = {osc_reg, "osc_reg", index == 1};
    return TN_SUCCESS;
}

// The byte-lane registers of block 1: every board, channels 0 to 3.
int resolve_lane(tn_channel_t channel, uint32_t* shift, Where where) {
    // Unlike resolve, this never looks at block 2: channels 2 and 3 use bytes 2 and 3 of the block
    // 1 register, so their shifts are 16 and 24.
    const uint32_t ch = static_cast<uint32_t>(channel);
    if (ch > 3) {
        OSC_ERR_AT(where, "Wrong channel %d", static_cast<int>(channel));
        return TN_ERR_OUT_OF_RANGE;
    }
    if (!block1_mapped()) return TN_ERR_API_NOT_INIT;
    *shift = ch * 8;
    return TN_SUCCESS;
}

// A register that exists once per channel of a block.
struct WordReg {
    // Pointers to members rather than addresses, so that one entry serves both blocks; the block
    // is chosen at run time by ChannelBlock::regs.
    RegMember first;
    RegMember second;
    // The names appear only in the echo of set_word. Registers that are only read through get_word
    // leave them empty.
    const char* first_name;
    const char* second_name;
    uint32_t mask;
};

constexpr WordReg kDecimation{&osc_control_s::data_dec, &osc_control_s::data_dec_ch2, "data_dec", "data_dec_ch2",
                              OSC_DEC_MASK};
constexpr WordReg kTriggerDelay{&osc_control_s::trigger_delay, &osc_control_s::trigger_delay_ch2, "trigger_delay",
                                "trigger_delay_ch2", OSC_FULL_MASK};
constexpr WordReg kPreTrigger{&osc_control_s::pre_trigger_counter, &osc_control_s::pre_trigger_counter_ch2, "", "",
                              OSC_FULL_MASK};
// 0x3FFF is 16383, the last index of a sample memory of ADC_BUFFER_SIZE words.
constexpr WordReg kWritePointer{&osc_control_s::write_pointer, &osc_control_s::write_pointer_ch2, "", "",
                                OSC_WP_MASK};
constexpr WordReg kTriggerWritePointer{&osc_control_s::trigger_write_pointer,
                                       &osc_control_s::trigger_write_pointer_ch2, "", "", OSC_WP_MASK};

// Combines block and position: channel 3 with kDecimation gives data_dec_ch2 of osc_reg_4ch,
// channel 2 gives data_dec of the same block.
volatile uint32_t* word(const ChannelBlock& b, const WordReg& r) { return &(b.regs->*(b.second ? r.second : r.first)); }

// The default argument is evaluated at the call site, so where names the public operation. It has
// to be handed on explicitly to resolve, or errors would be logged under set_word.
int set_word(tn_channel_t channel, const WordReg& r, uint32_t value, Where where = Where::current()) {
    ChannelBlock b;
    int status = resolve(channel, &b, TN_ERR_COMMAND_NOT_SUPPORTED, where);
    if (status != TN_SUCCESS) return status;
    OSC_ECHO_AT(where, "[Ch%d] cmn_SetValue(&%s->%s) mask 0x%X <- 0x%X", static_cast<int>(channel), b.name,
             b.second ? r.second_name : r.first_name, r.mask, value);
    // Only there to satisfy the last parameter of cmn_SetValue; its content is not used.
    uint32_t current;
    return cmn_SetValue(word(b, r), value, r.mask, &current);
}

// No echo here. The mask limits the result to the register's field, and when resolve fails the
// caller's value is left as it was.
int get_word(tn_channel_t channel, const WordReg& r, uint32_t* value, int missing_block2 = TN_ERR_COMMAND_NOT_SUPPORTED,
             Where where = Where::current()) {
    ChannelBlock b;
    int status = resolve(channel, &b, missing_block2, where);
    if (status != TN_SUCCESS) return status;
    return cmn_GetValue(word(b, r), value, r.mask);
}

// One read of a byte-lane register, the field of the channel's byte changed, one write.
int set_lane(tn_channel_t channel, RegMember reg, const char* name, uint32_t field, uint32_t bits,
             Where where = Where::current()) {
    uint32_t shift;
    int status = resolve_lane(channel, &shift, where);
    if (status != TN_SUCCESS) return status;
    // Always block 1, whatever the channel, because the lanes of all four channels share this
    // word.
    volatile uint32_t* r = &(osc_reg->*reg);
    uint32_t w = *r;
    // With channel 2, field 0xF, bits 5 and a word of 0x11111111, the shift is 16: clearing gives
    // 0x11101111 and the result is 0x11151111. Masking bits with field keeps an oversized value
    // out of neighbouring lanes, so 0x15 is stored as 5 without an error.
    w = (w & ~(field << shift)) | ((bits & field) << shift);
    *r = w;
    // Echoes the word that was written, not a fresh read of the register.
    OSC_ECHO_AT(where, "[Ch%d] [Write] osc_reg->%s <- 0x%X", static_cast<int>(channel), name, w);
    return TN_SUCCESS;
}

// One read of a byte-lane register; the field of the channel's byte, shifted down.
int get_lane(tn_channel_t channel, RegMember reg, uint32_t field, uint32_t* value, const char* echo_name = nullptr,
             Where where = Where::current()) {
    uint32_t shift;
    int status = resolve_lane(channel, &shift, where);
    if (status != TN_SUCCESS) return status;
    const uint32_t w = osc_reg->*reg;
    // The whole word is echoed, before the channel's field is taken out of it. Callers that pass
    // no name get no echo.
    if (echo_name != nullptr) OSC_ECHO_AT(where, "[Ch%d] [Read] osc_reg->%s -> 0x%X", static_cast<int>(channel), echo_name, w);
    *value = (w >> shift) & field;
    return TN_SUCCESS;
}

int get_lane_flag(tn_channel_t channel, RegMember reg, uint32_t field, bool* flag, const char* echo_name = nullptr,
                  Where where = Where::current()) {
    uint32_t v;
    int status = get_lane(channel, reg, field, &v, echo_name, where);
    // The field stays at its position within the byte, so a set flag may be 0x10 rather than 1;
    // hence the comparison with zero. On failure the caller's flag is not touched.
    if (status == TN_SUCCESS) *flag = v != 0;
    return status;
}

// ---- Letter-named registers ---------------------------------------------------

struct LetterReg {
    // Same idea as WordReg, with a separate mask for the log text; accesses use mask and never
    // echo_mask.
    RegMember first;
    RegMember second;
    const char* first_name;
    const char* second_name;
    uint32_t mask;
    uint32_t echo_mask;  // the mask the echo names
};

constexpr LetterReg kThreshold{&osc_control_s::cha_thr, &osc_control_s::chb_thr, "cha_thr", "chb_thr", OSC_THR_MASK,
                               0x3FFF};
constexpr LetterReg kHysteresis{&osc_control_s::cha_hystersis, &osc_control_s::chb_hystersis, "cha_hystersis",
                                "chb_hystersis", OSC_HYST_MASK, 0x3FFF};
// The order aa, bb, kk, pp is relied on by set_filters and get_filters, which pair entry i with
// element i of their own arrays.
constexpr LetterReg kFilter[4] = {
    {&osc_control_s::cha_filt_aa, &osc_control_s::chb_filt_aa, "cha_filt_aa", "chb_filt_aa", OSC_FILT_AA_MASK,
     0x3FFF},
    {&osc_control_s::cha_filt_bb, &osc_control_s::chb_filt_bb, "cha_filt_bb", "chb_filt_bb", OSC_FILT_BB_MASK,
     OSC_FILT_BB_MASK},
    {&osc_control_s::cha_filt_kk, &osc_control_s::chb_filt_kk, "cha_filt_kk", "chb_filt_kk", OSC_FILT_KK_MASK,
     OSC_FILT_KK_MASK},
    {&osc_control_s::cha_filt_pp, &osc_control_s::chb_filt_pp, "cha_filt_pp", "chb_filt_pp", OSC_FILT_PP_MASK,
     OSC_FILT_PP_MASK},
};

// Takes a block that is already resolved, so that set_filters can check once and then write four
// registers.
int write_letter(const ChannelBlock& b, const LetterReg& r, uint32_t value, Where where) {
    OSC_ECHO_AT(where, "cmn_SetValue(&%s->%s) mask 0x%X <- 0x%X", b.name, b.second ? r.second_name : r.first_name,
             r.echo_mask, value);
    uint32_t current;
    return cmn_SetValue(&(b.regs->*(b.second ? r.second : r.first)), value, r.mask, &current);
}

// resolve_letter logs nothing, so where is needed only for the echo.
int set_letter(int index, const LetterReg& r, uint32_t value, Where where = Where::current()) {
    ChannelBlock b;
    int status = resolve_letter(index, &b);
    if (status != TN_SUCCESS) return status;
    return write_letter(b, r, value, where);
}

int get_letter(int index, const LetterReg& r, uint32_t* value) {
    ChannelBlock b;
    int status = resolve_letter(index, &b);
    if (status != TN_SUCCESS) return status;
    return cmn_GetValue(&(b.regs->*(b.second ? r.second : r.first)), value, r.mask);
}

// All four coefficients are attempted in register order; a refused one keeps its old
// value and its status is the one returned (the first refusal).
int set_filters(int index, uint32_t aa, uint32_t bb, uint32_t kk, uint32_t pp, Where where = Where::current()) {
    // If the block is missing, none of the four registers is attempted.
    ChannelBlock b;
    int status = resolve_letter(index, &b);
    if (status != TN_SUCCESS) return status;
    const uint32_t values[4] = {aa, bb, kk, pp};
    int first_failure = TN_SUCCESS;
    for (int i = 0; i < 4; ++i) {
        int s = write_letter(b, kFilter[i], values[i], where);
        // If aa and kk are both refused, bb and pp are still written and the status of aa is
        // returned.
        if (s != TN_SUCCESS && first_failure == TN_SUCCESS) first_failure = s;
    }
    return first_failure;
}

int get_filters(int index, uint32_t* aa, uint32_t* bb, uint32_t* kk, uint32_t* pp) {
    ChannelBlock b;
    int status = resolve_letter(index, &b);
    if (status != TN_SUCCESS) return status;
    uint32_t* out[4] = {aa, bb, kk, pp};
    for (int i = 0; i < 4; ++i) {
        cmn_GetValue(&(b.regs->*(b.second ? kFilter[i].second : kFilter[i].first)), out[i], kFilter[i].mask);
    }
    return TN_SUCCESS;
}

}  // namespace

// ---- Lifecycle ------------------------------------------------------------------

int osc_Init(int channels) {
    void* window = nullptr;
    int status = cmn_Map(OSC_BASE_SIZE, OSC_BASE_ADDR, &window);
    if (status != TN_SUCCESS) {
        TN_LOG_E("%s returned \"%s\"\n", "cmn_Map(OSC_BASE_SIZE, OSC_BASE_ADDR, (void**)&osc_reg)",
                 tn_GetError(status));
        return status;
    }
    // Registers and both sample memories lie in one window, so a single mapping provides all three
    // pointers.
    osc_reg = static_cast<volatile osc_control_s*>(window);
    osc_cha = sample_memory(window, OSC_DATA_OFFSET_CHA);
    osc_chb = sample_memory(window, OSC_DATA_OFFSET_CHB);
    // With any other count osc_reg_4ch and the sample pointers of channels C and D are not
    // assigned here.
    if (channels == 4) {
        void* window2 = nullptr;
        status = cmn_Map(OSC_BASE_SIZE, OSC_CH34_BASE_ADDR, &window2);
        if (status != TN_SUCCESS) {
            TN_LOG_E("%s returned \"%s\"\n", "cmn_Map(OSC_BASE_SIZE, base_addr, (void**)&osc_reg_4ch)",
                     tn_GetError(status));
            return status;
        }
        osc_reg_4ch = static_cast<volatile osc_control_s*>(window2);
        // Both blocks have the same layout, so channel C uses the ChA offset and channel D the ChB
        // offset, in the second window.
        osc_chc = sample_memory(window2, OSC_DATA_OFFSET_CHA);
        osc_chd = sample_memory(window2, OSC_DATA_OFFSET_CHB);
    }
    return TN_SUCCESS;
}

int osc_Release() {
    // Walks over the addresses of the two globals, so that each pointer can be both unmapped and
    // cleared in the loop.
    for (volatile osc_control_s** block : {&osc_reg, &osc_reg_4ch}) {
        if (cmn_isMapped(*block)) {
            // The unmap call takes the address of a void pointer, so volatile is cast away into a
            // local copy; the global is cleared separately.
            void* window = const_cast<osc_control_s*>(*block);
            cmn_Unmap(OSC_BASE_SIZE, &window);
        }
        *block = nullptr;
    }
    // These pointed into the windows just unmapped. Pointers handed out earlier by the
    // osc_GetDataBuffer functions are not recalled and must no longer be used.
    osc_cha = osc_chb = osc_chc = osc_chd = nullptr;
    return TN_SUCCESS;
}

// ---- Word registers by channel --------------------------------------------------

int osc_SetDecimation(tn_channel_t channel, uint32_t decimation) { return set_word(channel, kDecimation, decimation); }
int osc_GetDecimation(tn_channel_t channel, uint32_t* decimation) { return get_word(channel, kDecimation, decimation); }
int osc_SetTriggerDelay(tn_channel_t channel, uint32_t delay) { return set_word(channel, kTriggerDelay, delay); }
int osc_GetTriggerDelay(tn_channel_t channel, uint32_t* delay) { return get_word(channel, kTriggerDelay, delay); }
int osc_GetPreTriggerCounter(tn_channel_t channel, uint32_t* value) { return get_word(channel, kPreTrigger, value); }

// Without block 2, channels 2 and 3 give TN_ERR_OUT_OF_RANGE here, where the decimation and delay
// operations give TN_ERR_COMMAND_NOT_SUPPORTED.
int osc_GetWritePointer(tn_channel_t channel, uint32_t* pos) {
    return get_word(channel, kWritePointer, pos, TN_ERR_OUT_OF_RANGE);
}

int osc_GetWritePointerAtTrig(tn_channel_t channel, uint32_t* pos) {
    return get_word(channel, kTriggerWritePointer, pos, TN_ERR_OUT_OF_RANGE);
}

// ---- Byte-lane fields of block 1 ---------------------------------------------------

int osc_SetAveraging(tn_channel_t channel, bool enable) {
    return set_lane(channel, &osc_control_s::average, "average", 0x1, enable ? 1 : 0);
}

int osc_GetAveraging(tn_channel_t channel, bool* enable) {
    return get_lane_flag(channel, &osc_control_s::average, 0x1, enable);
}

int osc_SetTriggerSource(tn_channel_t channel, uint32_t source) {
    // Only the low four bits of source are kept. The lock bit in the same byte is written back as
    // it was read.
    return set_lane(channel, &osc_control_s::trig_source, "trig_source", OSC_TRIG_SOURCE_MASK, source);
}

int osc_GetTriggerSource(tn_channel_t channel, uint32_t* source) {
    return get_lane(channel, &osc_control_s::trig_source, OSC_TRIG_SOURCE_MASK, source);
}

int osc_GetUnlockTrigger(tn_channel_t channel, bool* locked) {
    // Reads the lock bit in trig_source, a different register from the one osc_SetUnlockTrigger
    // writes; true means the bit is set.
    return get_lane_flag(channel, &osc_control_s::trig_source, OSC_TRIG_LOCK, locked);
}

int osc_SetUnlockTrigger(tn_channel_t channel) {
    return set_lane(channel, &osc_control_s::trigger_lock_ctr, "trigger_lock_ctr", 0x1, 1);
}

int osc_WriteDataIntoMemory(tn_channel_t channel, bool enable) {
    // Changes bit 0 of the channel's byte alone; the other config bits of all channels are written
    // back as read.
    return set_lane(channel, &osc_control_s::config, "config", OSC_CFG_START_WRITE, enable ? OSC_CFG_START_WRITE : 0);
}

int osc_ResetWriteStateMachine(tn_channel_t channel) {
    // Sets the reset bit and returns; nothing here clears it again or waits for it.
    return set_lane(channel, &osc_control_s::config, "config", OSC_CFG_RESET_STATE_MACHINE,
                    OSC_CFG_RESET_STATE_MACHINE);
}

int osc_SetArmKeep(tn_channel_t channel, bool enable) {
    return set_lane(channel, &osc_control_s::config, "config", OSC_CFG_ARM_KEEP, enable ? OSC_CFG_ARM_KEEP : 0);
}

int osc_GetArmKeep(tn_channel_t channel, bool* enable) {
    return get_lane_flag(channel, &osc_control_s::config, OSC_CFG_ARM_KEEP, enable, "config");
}

int osc_GetBufferFillState(tn_channel_t channel, bool* state) {
    // A single read of the flag with no waiting, so a caller that needs a full buffer has to poll.
    return get_lane_flag(channel, &osc_control_s::config, OSC_CFG_ALL_DATA_WRITTEN, state, "config");
}

int osc_GetTriggerState(tn_channel_t channel, bool* received) {
    return get_lane_flag(channel, &osc_control_s::config, OSC_CFG_TRIGGER_STATUS, received, "config");
}

namespace {
// The multiplication copies the bit into all four bytes: 0x20 * 0x01010101 = 0x20202020.
constexpr uint32_t kSplitAllLanes = OSC_CFG_ENABLE_SPLIT_TRIGGER * 0x01010101u;
}

int osc_SetSplitTriggerMode(bool enable) {
    if (!block1_mapped()) return TN_ERR_API_NOT_INIT;
    uint32_t w = osc_reg->config;
    // Switches the four channels in one write, which is why this bypasses set_lane and its
    // single-channel shift.
    w = enable ? (w | kSplitAllLanes) : (w & ~kSplitAllLanes);
    osc_reg->config = w;
    OSC_ECHO("[Write] osc_reg->config <- 0x%X", w);
    return TN_SUCCESS;
}

int osc_GetSplitTriggerMode(bool* enable) {
    if (!block1_mapped()) return TN_ERR_API_NOT_INIT;
    // Only the lane of channel 0 is examined below. That stands for all four because the setter
    // gives every lane the same bit.
    const uint32_t w = osc_reg->config;
    OSC_ECHO("[Read] osc_reg->config -> 0x%X", w);
    *enable = (w & OSC_CFG_ENABLE_SPLIT_TRIGGER) != 0;
    return TN_SUCCESS;
}

// ---- Registers by channel letter --------------------------------------------------

int osc_SetThresholdChA(uint32_t threshold) { return set_letter(0, kThreshold, threshold); }
int osc_SetThresholdChB(uint32_t threshold) { return set_letter(1, kThreshold, threshold); }
// Letters C and D go to indices 2 and 3, which resolve to the first and second channel of block 2;
// this therefore writes cha_thr of osc_reg_4ch.
int osc_SetThresholdChC(uint32_t threshold) { return set_letter(2, kThreshold, threshold); }
int osc_SetThresholdChD(uint32_t threshold) { return set_letter(3, kThreshold, threshold); }
int osc_GetThresholdChA(uint32_t* threshold) { return get_letter(0, kThreshold, threshold); }
int osc_GetThresholdChB(uint32_t* threshold) { return get_letter(1, kThreshold, threshold); }
int osc_GetThresholdChC(uint32_t* threshold) { return get_letter(2, kThreshold, threshold); }
int osc_GetThresholdChD(uint32_t* threshold) { return get_letter(3, kThreshold, threshold); }

int osc_SetHysteresisChA(uint32_t hysteresis) { return set_letter(0, kHysteresis, hysteresis); }
int osc_SetHysteresisChB(uint32_t hysteresis) { return set_letter(1, kHysteresis, hysteresis); }
int osc_SetHysteresisChC(uint32_t hysteresis) { return set_letter(2, kHysteresis, hysteresis); }
int osc_SetHysteresisChD(uint32_t hysteresis) { return set_letter(3, kHysteresis, hysteresis); }
int osc_GetHysteresisChA(uint32_t* hysteresis) { return get_letter(0, kHysteresis, hysteresis); }
int osc_GetHysteresisChB(uint32_t* hysteresis) { return get_letter(1, kHysteresis, hysteresis); }
int osc_GetHysteresisChC(uint32_t* hysteresis) { return get_letter(2, kHysteresis, hysteresis); }
int osc_GetHysteresisChD(uint32_t* hysteresis) { return get_letter(3, kHysteresis, hysteresis); }

int osc_SetEqFiltersChA(uint32_t aa, uint32_t bb, uint32_t kk, uint32_t pp) { return set_filters(0, aa, bb, kk, pp); }
int osc_SetEqFiltersChB(uint32_t aa, uint32_t bb, uint32_t kk, uint32_t pp) { return set_filters(1, aa, bb, kk, pp); }
int osc_SetEqFiltersChC(uint32_t aa, uint32_t bb, uint32_t kk, uint32_t pp) { return set_filters(2, aa, bb, kk, pp); }
int osc_SetEqFiltersChD(uint32_t aa, uint32_t bb, uint32_t kk, uint32_t pp) { return set_filters(3, aa, bb, kk, pp); }
int osc_GetEqFiltersChA(uint32_t* aa, uint32_t* bb, uint32_t* kk, uint32_t* pp) { return get_filters(0, aa, bb, kk, pp); }
int osc_GetEqFiltersChB(uint32_t* aa, uint32_t* bb, uint32_t* kk, uint32_t* pp) { return get_filters(1, aa, bb, kk, pp); }
int osc_GetEqFiltersChC(uint32_t* aa, uint32_t* bb, uint32_t* kk, uint32_t* pp) { return get_filters(2, aa, bb, kk, pp); }
int osc_GetEqFiltersChD(uint32_t* aa, uint32_t* bb, uint32_t* kk, uint32_t* pp) { return get_filters(3, aa, bb, kk, pp); }

// ---- Other registers by channel ---------------------------------------------------

int osc_SetEqFilterBypass(tn_channel_t channel, bool enable) {
    ChannelBlock b;
    int status = resolve(channel, &b);
    if (status != TN_SUCCESS) return status;
    // The bit counts within the block, so channel 3 uses 0x2 of block 2, just as channel 1 uses
    // 0x2 of block 1.
    const uint32_t bit = b.second ? 0x2 : 0x1;
    const uint32_t w = enable ? (b.regs->filter_bypass | bit) : (b.regs->filter_bypass & ~bit);
    OSC_ECHO("[Ch%d] cmn_SetValue(%s->filter_bypass) <- 0x%X", static_cast<int>(channel), b.name, w);
    // The word was computed before the echo, so the logged value is exactly the one stored here.
    b.regs->filter_bypass = w;
    return TN_SUCCESS;
}

int osc_GetEqFilterBypass(tn_channel_t channel, bool* enable) {
    ChannelBlock b;
    int status = resolve(channel, &b);
    if (status != TN_SUCCESS) return status;
    *enable = (b.regs->filter_bypass & (b.second ? 0x2u : 0x1u)) != 0;
    return TN_SUCCESS;
}

int osc_SetCalibOffsetInFPGA(tn_channel_t channel, uint8_t bits, int32_t offset) {
    // Checked before the channel and before any register access. Beyond this limit, bits has no
    // influence on the stored value.
    if (bits > 16) TN_FATAL("%s", "The number of bits for ADC is greater than the allowed limit.");
    ChannelBlock b;
    int status = resolve(channel, &b);
    if (status != TN_SUCCESS) return status;
    // Minus the offset as a 16-bit two's-complement number, sign-extended to the word.
    const auto low = static_cast<uint16_t>(static_cast<uint32_t>(-static_cast<int64_t>(offset)));
    // An offset of 5 gives low = 0xFFFB and w = 0xFFFFFFFB; an offset of -5 gives 0x00000005. The
    // negation above is done in 64 bits because the smallest int32_t has no positive counterpart
    // in 32.
    const auto w = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int16_t>(low)));
    OSC_ECHO("[Ch%d] %s->calib_offset_ch%d <- 0x%X", static_cast<int>(channel), b.name, b.second ? 2 : 1, w);
    (b.second ? b.regs->calib_offset_ch2 : b.regs->calib_offset_ch1) = w;
    return TN_SUCCESS;
}

int osc_GetCalibOffsetInFPGA(tn_channel_t channel, uint8_t /*bits*/, int32_t* offset) {
    ChannelBlock b;
    int status = resolve(channel, &b);
    if (status != TN_SUCCESS) return status;
    // Undoes the setter: the low 16 bits are read as a signed number and negated, so 0xFFFFFFFB
    // becomes -5 and then 5.
    const uint32_t w = (b.second ? b.regs->calib_offset_ch2 : b.regs->calib_offset_ch1) & 0xFFFF;
    *offset = -static_cast<int32_t>(static_cast<int16_t>(static_cast<uint16_t>(w)));
    return TN_SUCCESS;
}

int osc_SetCalibGainInFPGA(tn_channel_t channel, double gain) {
    // The code has 16 bits with 32768 standing for 1.0, so 2.0 would be 65536 and the mask below
    // would turn it into 0. A gain out of range is logged and clamped rather than refused, and the
    // call goes on.
    if (gain >= 2.0) {
        TN_LOG_E("The gain for channel %d is very large %f. Will be limited to 1.999999", static_cast<int>(channel) + 1,
                 gain);
        gain = 1.999999;
    } else if (gain < 0) {
        TN_LOG_E("The gain for channel %d should not be negative.", static_cast<int>(channel) + 1);
        gain = 0;
    }
    ChannelBlock b;
    int status = resolve(channel, &b);
    if (status != TN_SUCCESS) return status;
    // A gain of 1.0 gives 0x8000 and 0.5 gives 0x4000.
    const uint32_t code = sat_cast<uint32_t>(gain * 32768.0) & 0xFFFF;
    OSC_ECHO("[Ch%d] cmn_SetValue(&%s->calib_gain_ch%d) mask 0xFFFF <- 0x%X", static_cast<int>(channel), b.name,
             b.second ? 2 : 1, code);
    uint32_t current;
    return cmn_SetValue(b.second ? &b.regs->calib_gain_ch2 : &b.regs->calib_gain_ch1, code, OSC_CALIB_GAIN_MASK,
                        &current);
}

int osc_GetCalibGainInFPGA(tn_channel_t channel, double* gain) {
    ChannelBlock b;
    int status = resolve(channel, &b);
    if (status != TN_SUCCESS) return status;
    // The inverse scale of the setter: a word of 0x8000 reads back as 1.0 and 0x4000 as 0.5.
    const uint32_t w = b.second ? b.regs->calib_gain_ch2 : b.regs->calib_gain_ch1;
    *gain = static_cast<double>(w) / 32768.0;
    return TN_SUCCESS;
}

// ---- Both blocks ------------------------------------------------------------------

int osc_SetExtTriggerDebouncer(uint32_t value) {
    // The largest accepted value is 0xFFFFF. The range is tested before the mapping, so a value
    // that is too big gives TN_ERR_INVALID_PARAM even when nothing is mapped.
    if (value >= OSC_EXT_TRIG_DBC_LIMIT) {
        TN_LOG_E("Error value 0x%X very big", value);
        return TN_ERR_INVALID_PARAM;
    }
    if (!block1_mapped()) return TN_ERR_API_NOT_INIT;
    OSC_ECHO("[osc_SetExtTriggerDebouncer] osc_reg.ext_trig_dbc <- 0x%X", value);
    osc_reg->ext_trig_dbc = value;
    // Block 2 is optional: without it the call still succeeds after writing block 1.
    if (block2_mapped()) {
        OSC_ECHO("[osc_SetExtTriggerDebouncer] osc_reg_4ch.ext_trig_dbc <- 0x%X", value);
        osc_reg_4ch->ext_trig_dbc = value;
    }
    return TN_SUCCESS;
}

int osc_GetExtTriggerDebouncer(uint32_t* value) {
    // Reading block 1 is enough, because the setter writes the same value to both blocks.
    if (!block1_mapped()) return TN_ERR_API_NOT_INIT;
    *value = osc_reg->ext_trig_dbc;
    return TN_SUCCESS;
}

// ---- Sample memories --------------------------------------------------------------

const volatile uint32_t* osc_GetDataBufferChA() { return osc_cha; }
const volatile uint32_t* osc_GetDataBufferChB() { return osc_chb; }
// Stays null unless osc_Init was called with four channels and mapped the second block.
const volatile uint32_t* osc_GetDataBufferChC() { return osc_chc; }
const volatile uint32_t* osc_GetDataBufferChD() { return osc_chd; }
