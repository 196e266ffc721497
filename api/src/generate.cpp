/*
 * Drives the two-output waveform generator through memory-mapped registers. generate_Init maps the
 * block and sets the register pointer and both sample-memory pointers, and the calls guarded by
 * GEN_REQUIRE_MAPPED return TN_ERR_API_NOT_INIT until that has happened. Settings then reach the
 * hardware in three ways: as bit fields in a config word shared by both outputs, as whole
 * registers of one output, or as volts converted to DAC codes with the board's full scale and
 * calibration. Sample tables are converted to codes and written rotated into an output's memory.
 * The register print is separate and maps its own window.
 */
#include "generate.h"

#include <cmath>
#include <cstdio>

#include "common.h"
#include "convert.h"
#include "log.h"
#include "saturate.h"

namespace {

// Null while the block is not mapped. It is volatile because each access must really reach the
// hardware: registers can change on their own, and a clear followed by a set must not be merged
// into one write.
volatile generate_regset_t* generate = nullptr;
// Both point into the same window as generate, so they are valid only as long as that mapping. The
// channel value is used directly as the index, which requires TN_CH_1 to be 0 and TN_CH_2 to be 1.
volatile uint32_t* data_ch[2] = {nullptr, nullptr};

// Used only for the addresses shown in the register print. Accesses go through the mapped pointer,
// never through this number.
constexpr uint32_t kPhysBase = 0x40000000 + GENERATE_BASE_ADDR;
// The config word has output 1 in its low 16 bits and output 2 in its high 16 bits. This mask
// covers the trigger selector, the lowest four bits of each half; the next two constants cover bit
// 7 and bit 6 of each half.
constexpr uint32_t kCfgMaskBoth = 0x000F000F;
constexpr uint32_t kOutputTo0Both = 0x00800080;
constexpr uint32_t kSmResetBoth = 0x00400040;

// The arguments are evaluated only while register debugging is on, so they must not have side
// effects. The do/while wrapper makes the macro a single statement, which keeps it usable in an
// unbraced if.
#define GEN_ECHO(...)                                  \
    do {                                               \
        if (cmn_isEnableDebugReg()) TN_LOG_W(__VA_ARGS__); \
    } while (0)

// Gate for the two-way choices below: props, pick and cfg_shift treat anything other than TN_CH_1
// as output 2, so an unchecked channel would silently address output 2.
bool is_output(tn_channel_t channel) { return channel == TN_CH_1 || channel == TN_CH_2; }

// Bit position of an output's half of the config word.
uint32_t cfg_shift(tn_channel_t channel) { return channel == TN_CH_1 ? 0 : 16; }

// Must be called only while mapped, since it takes an address inside the block without checking
// the pointer.
volatile asg_ch_properties_t* props(tn_channel_t channel) {
    return channel == TN_CH_1 ? &generate->properties_chA : &generate->properties_chB;
}

// Picks the output 1 or output 2 member of a register pair.
volatile uint32_t* pick(tn_channel_t channel, volatile uint32_t& cha, volatile uint32_t& chb) {
    return channel == TN_CH_1 ? &cha : &chb;
}

// One config-half field: whole-word read, change, write.
int set_cfg(tn_channel_t channel, uint32_t field, bool on) {
    uint32_t current;
    // Fields are given as they sit in the low half and moved here. A field 0x80 stays 0x00000080
    // for output 1 and becomes 0x00800000 for output 2.
    const uint32_t bits = field << cfg_shift(channel);
    // The mask is the field itself, so the other fields and the other output's half keep their
    // values. current is an output the call requires and is not used here.
    return cmn_SetValue(&generate->config, on ? bits : 0, bits, &current);
}

// Suits one-bit fields: a wider field would read as true when any of its bits is set. The trigger
// selector is therefore read with cmn_GetShiftedValue instead.
bool get_cfg(tn_channel_t channel, uint32_t field) {
    return (generate->config & (field << cfg_shift(channel))) != 0;
}

// The callers pass their own messages so that the log text stays specific to them. Either failure
// gives TN_ERR_COMMAND_NOT_SUPPORTED, and the sign query is skipped when the bits query fails.
int query_bits_sign(uint8_t* bits, bool* is_signed, const char* bits_msg, const char* sign_msg) {
    if (tn_HPGetFastDACBits(bits) != 0) {
        TN_LOG_E("%s", bits_msg);
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    if (tn_HPGetFastDACIsSigned(is_signed) != 0) {
        TN_LOG_E("%s", sign_msg);
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    return TN_SUCCESS;
}

}  // namespace

bool generate_isMapped() { return cmn_isMapped(generate); }

// Every operation below that touches the block returns this while it is not mapped.
#define GEN_REQUIRE_MAPPED() \
    do {                     \
        if (!generate_isMapped()) return TN_ERR_API_NOT_INIT; \
    } while (0)

int generate_Init() {
    // Mapping goes into a local first, so a failed map leaves the three global pointers as they
    // were.
    void* window = nullptr;
    int status = cmn_Map(GENERATE_BASE_SIZE, GENERATE_BASE_ADDR, &window);
    if (status != TN_SUCCESS) return status;
    generate = static_cast<volatile generate_regset_t*>(window);
    auto* base = static_cast<volatile uint8_t*>(window);
    // The sample memories lie at byte offsets from the window start, hence the arithmetic on a
    // byte pointer before the cast to 32-bit words.
    data_ch[0] = reinterpret_cast<volatile uint32_t*>(base + DATA_OFFSET_CHA);
    data_ch[1] = reinterpret_cast<volatile uint32_t*>(base + DATA_OFFSET_CHB);
    return TN_SUCCESS;
}

// Calling it while nothing is mapped is allowed and returns success.
int generate_Release() {
    int status = TN_SUCCESS;
    if (generate_isMapped()) {
        // The unmap call works on this local copy, with volatile cast away to fit its parameter,
        // so the global has to be cleared separately.
        void* window = const_cast<generate_regset_t*>(generate);
        status = cmn_Unmap(GENERATE_BASE_SIZE, &window);
        // Cleared only after a successful unmap; otherwise the address would be lost and a later
        // call could not try the unmap again.
        if (status == TN_SUCCESS) generate = nullptr;
    } else {
        generate = nullptr;
    }
    data_ch[0] = nullptr;
    data_ch[1] = nullptr;
    return status;
}

// ---- Config-half fields -------------------------------------------------------

int generate_setOutputDisable(tn_channel_t channel, bool disable) {
    // The register bit means "force to 0", so disable is written as it is, while
    // generate_getOutputEnabled has to invert what it reads.
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    GEN_ECHO("generate->config[%d]->setOutputTo0 <- 0x%X", channel, disable ? 1 : 0);
    return set_cfg(channel, GEN_CFG_SET_OUTPUT_TO_0, disable);
}

int generate_getOutputEnabled(tn_channel_t channel, bool* enabled) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    *enabled = !get_cfg(channel, GEN_CFG_SET_OUTPUT_TO_0);
    return TN_SUCCESS;
}

int generate_setTriggerSource(tn_channel_t channel, uint16_t value) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    // Bits outside the selector field are dropped rather than reported, so an oversized value
    // selects whatever its low bits say and cannot spill into neighbouring fields.
    const uint32_t selector = value & GEN_CFG_TRIGGER_SELECTOR;
    GEN_ECHO("[Ch%d] generate->_triggerSelector <- 0x%X", channel, selector);
    uint32_t current;
    // Value and mask are passed unshifted together with the shift, unlike set_cfg, which shifts
    // both before its call.
    return cmn_SetShiftedValue(&generate->config, selector, GEN_CFG_TRIGGER_SELECTOR, cfg_shift(channel), &current);
}

int generate_getTriggerSource(tn_channel_t channel, uint32_t* value) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    return cmn_GetShiftedValue(&generate->config, value, GEN_CFG_TRIGGER_SELECTOR, cfg_shift(channel));
}

// Only bit 0 of the value counts: 2 turns gating off and 3 turns it on. The getter accordingly
// returns just 0 or 1.
int generate_setGatedBurst(tn_channel_t channel, uint32_t value) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    GEN_ECHO("[Ch%d] generate->_gatedBursts <- 0x%X", channel, value & 1);
    return set_cfg(channel, GEN_CFG_GATED_BURSTS, (value & 1) != 0);
}

int generate_getGatedBurst(tn_channel_t channel, uint32_t* value) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    *value = get_cfg(channel, GEN_CFG_GATED_BURSTS) ? 1 : 0;
    return TN_SUCCESS;
}

int generate_setEnableTempProtection(tn_channel_t channel, bool enable) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    return set_cfg(channel, GEN_CFG_TEMP_PROTECTED, enable);
}

int generate_getEnableTempProtection(tn_channel_t channel, bool* enable) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    *enable = get_cfg(channel, GEN_CFG_TEMP_PROTECTED);
    return TN_SUCCESS;
}

int generate_setLatchTempAlarm(tn_channel_t channel, bool state) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    return set_cfg(channel, GEN_CFG_LATCHED_TEMP_ALARM, state);
}

int generate_getLatchTempAlarm(tn_channel_t channel, bool* state) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    *state = get_cfg(channel, GEN_CFG_LATCHED_TEMP_ALARM);
    return TN_SUCCESS;
}

int generate_getRuntimeTempAlarm(tn_channel_t channel, bool* state) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    *state = get_cfg(channel, GEN_CFG_RUNTIME_TEMP_ALARM);
    return TN_SUCCESS;
}

// ---- Pulses and bits of both outputs ------------------------------------------

int generate_setOutputEnableSync(bool enable) {
    // The bits force the outputs to 0, so enabling clears them and disabling sets them. Passing
    // both bits in one call switches the two outputs together, which two calls of
    // generate_setOutputDisable would do one after the other.
    GEN_REQUIRE_MAPPED();
    if (enable) {
        GEN_ECHO("cmn_UnsetBits((uint32_t *) generate) mask 0x00800080 <- 0x%X", kOutputTo0Both);
        return cmn_UnsetBits(&generate->config, kOutputTo0Both, kOutputTo0Both);
    }
    GEN_ECHO("cmn_SetBits((uint32_t *) generate) mask 0x00800080 <- 0x%X", kOutputTo0Both);
    return cmn_SetBits(&generate->config, kOutputTo0Both, kOutputTo0Both);
}

namespace {

// bits selects the outputs to reset, 0x40 for output 1 and 0x00400000 for output 2, and the mask
// limits the change to those two positions. The set must come before the clear, so that the bit is
// left at 0 after the pulse.
int pulse_sm_reset(uint32_t bits) {
    GEN_ECHO("cmn_SetBits((uint32_t *) generate) mask 0x00400040 <- 0x%X", bits);
    cmn_SetBits(&generate->config, bits, kSmResetBoth);
    GEN_ECHO("cmn_UnsetBits((uint32_t *) generate) mask 0x00400040 <- 0x%X", bits);
    cmn_UnsetBits(&generate->config, bits, kSmResetBoth);
    return TN_SUCCESS;
}

// Clears the trigger selectors under the mask and sets them again, which restarts
// the outputs they belong to.
int retrigger(uint32_t mask) {
    // The selectors must be saved before the clear, because the register is their only copy. With
    // config selectors 0x00020003 and the full mask, v is 0x00020003, the first call leaves both
    // selectors 0 and the second restores 3 and 2. An output whose selector is 0 adds no bits and
    // so sees no change.
    const uint32_t v = generate->config & mask;
    GEN_ECHO("cmn_UnsetBits((uint32_t *) generate) mask 0x000F000F <- 0x%X", v);
    cmn_UnsetBits(&generate->config, v, kCfgMaskBoth);
    GEN_ECHO("cmn_SetBits((uint32_t *) generate) mask 0x000F000F <- 0x%X", v);
    return cmn_SetBits(&generate->config, v, kCfgMaskBoth);
}

}  // namespace

int generate_ResetSM() {
    GEN_REQUIRE_MAPPED();
    return pulse_sm_reset(kSmResetBoth);
}

// Pulses the reset bit of a single output and leaves the other one's bit alone, whereas
// generate_ResetSM pulses both in the same writes.
int generate_ResetChannelSM(tn_channel_t channel) {
    GEN_REQUIRE_MAPPED();
    return pulse_sm_reset(channel == TN_CH_1 ? 0x00000040 : 0x00400000);
}

int generate_Trigger(tn_channel_t channel) {
    GEN_REQUIRE_MAPPED();
    // A bad channel is reported here as TN_ERR_OUT_OF_RANGE, not as the TN_ERR_INVALID_PIN used by
    // the config-field calls, which matters to callers that compare codes.
    if (!is_output(channel)) return TN_ERR_OUT_OF_RANGE;
    // Same clear-and-restore sequence as retrigger, limited to one output's selector, so the other
    // output keeps running undisturbed.
    const uint32_t v = generate->config & (channel == TN_CH_1 ? 0x0000000F : 0x000F0000);
    GEN_ECHO("[Ch%d] cmn_UnsetBits((uint32_t *) generate) mask 0x000F000F <- 0x%X", channel, v);
    cmn_UnsetBits(&generate->config, v, kCfgMaskBoth);
    GEN_ECHO("[Ch%d] cmn_SetBits((uint32_t *) generate) mask 0x000F000F <- 0x%X", channel, v);
    return cmn_SetBits(&generate->config, v, kCfgMaskBoth);
}

// Restarts both outputs without looking at whether they are enabled; generate_simultaneousTrigger
// is the variant that leaves disabled outputs out.
int generate_TriggerBoth() {
    GEN_REQUIRE_MAPPED();
    return retrigger(kCfgMaskBoth);
}

int generate_simultaneousTrigger() {
    GEN_REQUIRE_MAPPED();
    // Both flags start as false, so an output whose state could not be read would count as
    // disabled and not be restarted.
    bool enabled1 = false;
    bool enabled2 = false;
    generate_getOutputEnabled(TN_CH_1, &enabled1);
    generate_getOutputEnabled(TN_CH_2, &enabled2);
    // Subtraction removes a nibble cleanly because each one is fully set and is removed at most
    // once: 0x000F000F less 0x0000000F is 0x000F0000. With both outputs disabled the mask is 0 and
    // retrigger changes no selector.
    uint32_t mask = kCfgMaskBoth;
    if (!enabled1) mask -= 0x0000000F;
    if (!enabled2) mask -= 0x000F0000;
    return retrigger(mask);
}

// ---- Word registers of one output ---------------------------------------------

int generate_setWrapCounter(tn_channel_t channel, uint32_t samples) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_SUCCESS;
    // The counter runs in 1/65536 sample, the unit also used by the frequency step, and wraps
    // after its last value. A full table of 16384 samples gives 0x40000000 - 1 = 0x3FFFFFFF. A
    // length of 0 would underflow to 0xFFFFFFFF.
    const uint32_t wrap = (samples << 16) - 1;
    GEN_ECHO("[Ch%d] generate->properties_ch_.counterWrap <- 0x%X", channel, wrap);
    props(channel)->counterWrap = wrap;
    return TN_SUCCESS;
}

int generate_setBurstCount(tn_channel_t channel, uint32_t num) {
    GEN_REQUIRE_MAPPED();
    // For a channel that is not an output, the burst setters write nothing and still return
    // success, so the status does not prove that a register was written.
    if (!is_output(channel)) return TN_SUCCESS;
    GEN_ECHO("[Ch%d] ch_properties->cyclesInOneBurs <- 0x%X", channel, num);
    props(channel)->cyclesInOneBurst = num;
    return TN_SUCCESS;
}

int generate_getBurstCount(tn_channel_t channel, uint32_t* num) {
    GEN_REQUIRE_MAPPED();
    // For a channel that is not an output, *num stays untouched although the call returns success,
    // so callers should initialise it. The repetitions and delay getters behave alike.
    if (is_output(channel)) *num = props(channel)->cyclesInOneBurst;
    return TN_SUCCESS;
}

int generate_setBurstRepetitions(tn_channel_t channel, uint32_t repetitions) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_SUCCESS;
    GEN_ECHO("[Ch%d] ch_properties->burstRepetitions <- 0x%X", channel, repetitions);
    props(channel)->burstRepetitions = repetitions;
    return TN_SUCCESS;
}

int generate_getBurstRepetitions(tn_channel_t channel, uint32_t* repetitions) {
    GEN_REQUIRE_MAPPED();
    if (is_output(channel)) *repetitions = props(channel)->burstRepetitions;
    return TN_SUCCESS;
}

int generate_setBurstDelay(tn_channel_t channel, uint32_t delay) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_SUCCESS;
    GEN_ECHO("[Ch%d] ch_properties->delayBetweenBurstRepetitions <- 0x%X", channel, delay);
    props(channel)->delayBetweenBurstRepetitions = delay;
    return TN_SUCCESS;
}

int generate_getBurstDelay(tn_channel_t channel, uint32_t* delay) {
    GEN_REQUIRE_MAPPED();
    if (is_output(channel)) *delay = props(channel)->delayBetweenBurstRepetitions;
    return TN_SUCCESS;
}

int generate_setRandomSeed(tn_channel_t channel, uint32_t seed) {
    GEN_REQUIRE_MAPPED();
    // From here on the per-output registers report a bad channel as TN_ERR_INVALID_PIN, unlike the
    // burst registers above.
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    GEN_ECHO("[Ch%d] generate->randomSeed_ch <- 0x%X", channel, seed);
    *pick(channel, generate->randomSeed_chA, generate->randomSeed_chB) = seed;
    return TN_SUCCESS;
}

int generate_getRandomSeed(tn_channel_t channel, uint32_t* seed) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    *seed = *pick(channel, generate->randomSeed_chA, generate->randomSeed_chB);
    return TN_SUCCESS;
}

int generate_setEnableRandom(tn_channel_t channel, bool enable) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    GEN_ECHO("[Ch%d] generate->enableNoise_ch <- 0x%X", channel, enable ? 1 : 0);
    *pick(channel, generate->enableNoise_chA, generate->enableNoise_chB) = enable ? 1 : 0;
    return TN_SUCCESS;
}

int generate_getEnableRandom(tn_channel_t channel, bool* enable) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    *enable = *pick(channel, generate->enableNoise_chA, generate->enableNoise_chB) != 0;
    return TN_SUCCESS;
}

// Switches only the enable word. Start address, end address and decimation are separate registers
// with their own calls, and this call does not touch them.
int generate_axi_SetEnable(tn_channel_t channel, bool enable) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    GEN_ECHO("[Ch%d] generate->enableAXI_Ch <- 0x%X", channel, enable ? 1 : 0);
    *pick(channel, generate->enableAXI_ChA, generate->enableAXI_ChB) = enable ? 1 : 0;
    return TN_SUCCESS;
}

int generate_axi_GetEnable(tn_channel_t channel, bool* enable) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    *enable = *pick(channel, generate->enableAXI_ChA, generate->enableAXI_ChB) != 0;
    return TN_SUCCESS;
}

int generate_axi_SetStartAddress(tn_channel_t channel, uint32_t address) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    GEN_ECHO("[Ch%d] generate->axi_start_address_Ch <- 0x%X", channel, address);
    *pick(channel, generate->axi_start_address_ChA, generate->axi_start_address_ChB) = address;
    return TN_SUCCESS;
}

int generate_axi_SetEndAddress(tn_channel_t channel, uint32_t address) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    GEN_ECHO("[Ch%d] generate->axi_end_address_Ch <- 0x%X", channel, address);
    *pick(channel, generate->axi_end_address_ChA, generate->axi_end_address_ChB) = address;
    return TN_SUCCESS;
}

int generate_axi_SetDecimation(tn_channel_t channel, uint32_t decimation) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    GEN_ECHO("[Ch%d] generate->axi_decimation_Ch <- 0x%X", channel, decimation);
    *pick(channel, generate->axi_decimation_ChA, generate->axi_decimation_ChB) = decimation;
    return TN_SUCCESS;
}

int generate_axi_GetDecimation(tn_channel_t channel, uint32_t* decimation) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    *decimation = *pick(channel, generate->axi_decimation_ChA, generate->axi_decimation_ChB);
    return TN_SUCCESS;
}

// ---- Block-wide words ----------------------------------------------------------

int generate_SetTriggerDebouncer(uint32_t value) {
    GEN_REQUIRE_MAPPED();
    // The limit itself is already rejected, and a rejected value leaves the register as it was.
    if (value >= GEN_TRIG_DBC_LIMIT) {
        GEN_ECHO("[generate_SetTriggerDebouncer] Error: osc_reg.trig_dbc_t <- 0x%X", value);
        return TN_ERR_INVALID_PARAM;
    }
    GEN_ECHO("[generate_SetTriggerDebouncer] osc_reg.trig_dbc_t <- 0x%X", value);
    generate->trig_dbc_t = value;
    return TN_SUCCESS;
}

int generate_GetTriggerDebouncer(uint32_t* value) {
    GEN_REQUIRE_MAPPED();
    *value = generate->trig_dbc_t;
    GEN_ECHO("[generate_GetTriggerDebouncer] osc_reg.trig_dbc_t -> 0x%X", *value);
    return TN_SUCCESS;
}

// ---- Frequency -------------------------------------------------------------------

int generate_setFrequency(tn_channel_t channel, float frequency, float baseFreq) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    // Phase step per DAC clock in 1/65536 sample, over a 16384-sample table.
    const double step = static_cast<double>(frequency) * 65536.0 / static_cast<double>(baseFreq) * 16384.0;
    // One table period is 65536 * 16384 = 2^30 units, so the step is frequency / baseFreq * 2^30.
    // For 1000 Hz at a baseFreq of 125 MHz that is 8589.93, and the whole part is 8589. The
    // product is formed in double because a float could not hold the fraction needed below.
    const uint32_t whole = sat_cast<uint32_t>(std::floor(step));
    // The remainder is stored as a 32-bit fraction, here 0.9346 of full range, about 4.01e9.
    // Scaling by 2^32 - 1 keeps a remainder just under 1 within 32 bits. Without this word, low
    // frequencies would be badly off: 0.1 Hz at 125 MHz is a step of 0.86, whose whole part is 0.
    const uint32_t fraction = sat_cast<uint32_t>((step - whole) * 4294967295.0);
    volatile asg_ch_properties_t* p = props(channel);
    GEN_ECHO("[Ch%d] ch_properties->counterStep <- 0x%X", channel, whole);
    p->counterStep = whole;
    GEN_ECHO("[Ch%d] ch_properties->counterStepLower <- 0x%X", channel, fraction);
    p->counterStepLower = fraction;
    GEN_ECHO("[Ch%d] generate->_SM_WrapPointer <- 0x%X", channel, 1);
    // The wrap-pointer bit is set on every frequency change. Its status is the result of the call,
    // since the plain register stores before it have none to report.
    return set_cfg(channel, GEN_CFG_SM_WRAP_POINTER, true);
}

// Inverts generate_setFrequency from the whole step alone and rounds to whole hertz, which usually
// hides the dropped fraction: 8589 at 125 MHz is 999.89 Hz and reads as 1000. Fractional settings
// do not survive, and a step below 1 reads as 0. A channel that is not an output also yields 0
// with success.
int generate_getFrequency(tn_channel_t channel, float* frequency, float baseFreq) {
    GEN_REQUIRE_MAPPED();
    const uint32_t step = is_output(channel) ? props(channel)->counterStep : 0;
    *frequency = std::roundf(static_cast<float>(step) * baseFreq * 0x1p-30f);
    return TN_SUCCESS;
}

// ---- Conversions -----------------------------------------------------------------

int generate_writeData(tn_channel_t channel, float* data, int32_t start, uint32_t length) {
    GEN_REQUIRE_MAPPED();
    // Only two sample memories exist; refusing other channels keeps data_ch in bounds.
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    // The code width and sign format come from the board profile and are queried on each call,
    // before the memory or the wrap counter is touched, so a failed query leaves the output
    // unchanged.
    uint8_t bits = 0;
    bool is_signed = false;
    int status = query_bits_sign(&bits, &is_signed, "Can't get fast DAC bits\n", "Can't get fast DAC sign value\n");
    if (status != TN_SUCCESS) return status;
    // The whole table is converted whatever length says, so data must hold DAC_BUFFER_SIZE floats.
    // The array takes 16384 * 4 bytes = 64 KiB of stack, which the calling thread must have to
    // spare.
    uint32_t codes[DAC_BUFFER_SIZE];
    cmn_convertNormalisedToCnt(data, codes, DAC_BUFFER_SIZE, bits, is_signed);
    return generate_writeCodes(channel, codes, start, length);
}

// codes must hold DAC_BUFFER_SIZE entries, because the full memory is written each time; length
// only sets where the counter wraps. Passing ready codes here skips the profile queries and
// conversion of generate_writeData.
int generate_writeCodes(tn_channel_t channel, const uint32_t* codes, int32_t start, uint32_t length) {
    GEN_REQUIRE_MAPPED();
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    generate_setWrapCounter(channel, length);
    // Reduced into 0..16383 whatever the start, so the index stays inside the memory.
    const uint32_t first = static_cast<uint32_t>(((start % int32_t{DAC_BUFFER_SIZE}) + int32_t{DAC_BUFFER_SIZE}) %
                                                 int32_t{DAC_BUFFER_SIZE});
    // Word first + k takes code k: first the words from first to the end, then the
    // ones before it.
    volatile uint32_t* memory = data_ch[channel];
    // Number of words from first to the end of the memory. For start -1, first is 16383 and tail
    // is 1: code 0 goes to word 16383 and codes 1 to 16383 go to words 0 to 16382. For start 0,
    // tail is 16384 and the second loop does not run.
    const uint32_t tail = DAC_BUFFER_SIZE - first;
    for (uint32_t k = 0; k < tail; ++k) memory[first + k] = codes[k];
    for (uint32_t k = tail; k < DAC_BUFFER_SIZE; ++k) memory[k - tail] = codes[k];
    return TN_SUCCESS;
}

namespace {

// The checks shared by amplitude and offset: full scale, code format, gain selection
// and the output's calibration.
struct LevelFormat {
    float fullScale = 0;
    uint8_t bits = 0;
    bool is_signed = false;
    // Gain 1.0 and offset 0 are the neutral calibration, replaced when get_calibration succeeds.
    double calibGain = 1.0;
    int calibOffset = 0;
};

// The board query runs even for TN_GAIN_1X, so its failure refuses every gain. A 5x request on a
// board without that stage is reported as not supported, while a value that is neither gain is out
// of range.
int check_gain(tn_gen_gain_t gain) {
    bool x5 = false;
    if (tn_HPGetIsGainDACx5(&x5) != 0) {
        TN_LOG_E("Can't get fast DAC x5 gain");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    if (!x5 && gain == TN_GAIN_5X) {
        TN_LOG_E("Can't set gain on unsupported board");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    if (gain != TN_GAIN_1X && gain != TN_GAIN_5X) {
        TN_LOG_E("Unknown gain: %d", gain);
        return TN_ERR_OUT_OF_RANGE;
    }
    return TN_SUCCESS;
}

// Any failure of the calibration lookup is returned as TN_ERR_OUT_OF_RANGE, and the original
// status appears only in the log. The cast relies on both gain enums using the same values, so
// check_gain runs first in each caller.
int get_calibration(tn_channel_t channel, tn_gen_gain_t gain, LevelFormat* f) {
    int status = tn_CalibGetFastDACCalibValue(convertCh(channel), static_cast<tn_gen_gain_calib_t>(gain),
                                              &f->calibGain, &f->calibOffset);
    if (status != 0) {
        TN_LOG_E("Get calibaration: %d", status);
        return TN_ERR_OUT_OF_RANGE;
    }
    return TN_SUCCESS;
}

// Does not judge the value it gets; both callers reject a full scale of 0 themselves before
// converting with it.
int hw_full_scale(float* fs) {
    if (tn_HPGetHWDACFullScale(fs) != 0) {
        TN_LOG_E("Can't get fast HW DAC full scale");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    return TN_SUCCESS;
}

// Stops at the first failing check, so f may be partly filled on error and must be used only after
// success. No register is touched here, which means a failed amplitude or offset call leaves the
// old level in place.
int level_format(tn_channel_t channel, tn_gen_gain_t gain, LevelFormat* f) {
    int status = hw_full_scale(&f->fullScale);
    if (status != TN_SUCCESS) return status;
    if (f->fullScale == 0.0f) {
        TN_LOG_E("HW DAC Full Scale is zero");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    status = query_bits_sign(&f->bits, &f->is_signed, "Can't get fast DAC bits", "Can't get fast DAC sign value");
    if (status != TN_SUCCESS) return status;
    status = check_gain(gain);
    if (status != TN_SUCCESS) return status;
    return get_calibration(channel, gain, f);
}

}  // namespace

int generate_setAmplitude(tn_channel_t channel, tn_gen_gain_t gain, float amplitude) {
    GEN_REQUIRE_MAPPED();
    LevelFormat f;
    int status = level_format(channel, gain, &f);
    if (status != TN_SUCCESS) return status;
    // The calibration gain is applied to the amplitude itself, in double, and the conversion gets
    // a neutral 1.0 and 0. The calibration offset is left out on purpose: it belongs to the offset
    // field and would otherwise distort the scale. The mask keeps a negative code from spilling
    // into the upper field.
    const uint32_t code = cmn_convertToCnt(static_cast<float>(static_cast<double>(amplitude) * f.calibGain), f.bits,
                                           f.fullScale, f.is_signed, 1.0, 0) &
                          GEN_AMP_SCALE_MASK;
    if (!is_output(channel)) return TN_SUCCESS;
    GEN_ECHO("[Ch%d] ch_properties->amplitudeScale <- 0x%X", channel, code);
    uint32_t current;
    // Scale and offset share one register, and the mask confines this write to the low field, so
    // the offset set earlier survives.
    return cmn_SetValue(&props(channel)->amplitudeScaleOffset, code, GEN_AMP_SCALE_MASK, &current);
}

int generate_setDCOffset(tn_channel_t channel, tn_gen_gain_t gain, float offset) {
    GEN_REQUIRE_MAPPED();
    LevelFormat f;
    int status = level_format(channel, gain, &f);
    if (status != TN_SUCCESS) return status;
    // Unlike the amplitude, the calibration offset is added here, in codes. An offset of 0 volts
    // therefore still writes the board's correction rather than a plain 0.
    const uint32_t code = cmn_convertToCnt(static_cast<float>(static_cast<double>(offset) * f.calibGain), f.bits,
                                           f.fullScale, f.is_signed, 1.0, f.calibOffset) &
                          GEN_AMP_SCALE_MASK;
    if (!is_output(channel)) return TN_SUCCESS;
    GEN_ECHO("[Ch%d] ch_properties->amplitudeOffset <- 0x%X", channel, code);
    uint32_t current;
    return cmn_SetShiftedValue(&props(channel)->amplitudeScaleOffset, code, GEN_AMP_SCALE_MASK, GEN_AMP_OFFSET_SHIFT,
                               &current);
}

// Loads the calibration itself as scale and offset, with no amplitude or volts involved, so it
// needs neither the full scale nor the code format and calls only the two checks it depends on. A
// calibration gain of 1.0 gives 8192 = 0x2000, and 0.5 gives 0x1000.
int generate_setAmplitudeAndOffsetOrigin(tn_channel_t channel, tn_gen_gain_t gain) {
    GEN_REQUIRE_MAPPED();
    int status = check_gain(gain);
    if (status != TN_SUCCESS) return status;
    LevelFormat f;
    status = get_calibration(channel, gain, &f);
    if (status != TN_SUCCESS) return status;
    if (!is_output(channel)) return TN_SUCCESS;
    // 0x2000 is unit scale.
    const uint32_t scale = static_cast<uint32_t>(sat_cast<int32_t>(f.calibGain * 8192.0)) & GEN_AMP_SCALE_MASK;
    // A negative offset becomes its two's complement, cut to the width of the field.
    const uint32_t offset = static_cast<uint32_t>(f.calibOffset) & GEN_AMP_SCALE_MASK;
    // Each use of this reference is a hardware access. The code reads it once and stores it once,
    // so scale and offset change together, and bits outside the two fields are carried over in
    // keep.
    volatile uint32_t& reg = props(channel)->amplitudeScaleOffset;
    const uint32_t keep = reg & ~(GEN_AMP_SCALE_MASK | (GEN_AMP_SCALE_MASK << GEN_AMP_OFFSET_SHIFT));
    GEN_ECHO("[Ch%d] ch_properties->amplitudeScale <- 0x%X", channel, scale);
    GEN_ECHO("[Ch%d] ch_properties->amplitudeOffset <- 0x%X", channel, offset);
    reg = keep | scale | (offset << GEN_AMP_OFFSET_SHIFT);
    return TN_SUCCESS;
}

namespace {

// Levels held before the first trigger and after a burst: relative to the output's
// full scale, no calibration.
int level_code(tn_channel_t channel, float volts, uint32_t* code) {
    float outFs = 0;
    if (tn_HPGetFastDACOutFullScale(static_cast<uint32_t>(channel), &outFs) != 0) {
        TN_LOG_E("Can't get fast HW DAC out full scale");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    float fs = 0;
    int status = hw_full_scale(&fs);
    if (status != TN_SUCCESS) return status;
    // Both full scales are checked for 0 before use: outFs is a divisor below, and fs is the
    // reference of the conversion.
    if (outFs == 0.0f) {
        TN_LOG_E("HW DAC Out Full Scale is zero");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    if (fs == 0.0f) {
        TN_LOG_E("HW DAC Full Scale is zero");
        return TN_ERR_COMMAND_NOT_SUPPORTED;
    }
    // The conversion that follows rescales volts from the output's range to the DAC's. With outFs
    // 2 and volts 1, half of fs is passed against a full scale of fs, so the code is that of half
    // scale whatever fs is.
    uint8_t bits = 0;
    bool is_signed = false;
    status = query_bits_sign(&bits, &is_signed, "Can't get fast DAC bits", "Can't get fast DAC sign value");
    if (status != TN_SUCCESS) return status;
    *code = cmn_convertToCnt(fs * (volts / outFs), bits, fs, is_signed, 1.0, 0);
    return TN_SUCCESS;
}

}  // namespace

// The gain parameter is unnamed because it has no influence; these levels depend only on the
// output's full scale. Callers may pass either gain and get the same code.
int generate_setBurstLastValue(tn_channel_t channel, tn_gen_gain_t, float amplitude) {
    GEN_REQUIRE_MAPPED();
    uint32_t code = 0;
    int status = level_code(channel, amplitude, &code);
    if (status != TN_SUCCESS) return status;
    GEN_ECHO("[Ch%d] generate->BurstFinalValue_ch <- 0x%X", channel, code);
    // The channel is checked only after the conversion, so a bad one may return an error from the
    // full-scale query instead of TN_ERR_INVALID_PIN. In both cases nothing is written.
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    *pick(channel, generate->BurstFinalValue_chA, generate->BurstFinalValue_chB) = code;
    return TN_SUCCESS;
}

// Same conversion and order of checks as generate_setBurstLastValue, stored in the register for
// the level before the first trigger.
int generate_setInitGenValue(tn_channel_t channel, tn_gen_gain_t, float amplitude) {
    GEN_REQUIRE_MAPPED();
    uint32_t code = 0;
    int status = level_code(channel, amplitude, &code);
    if (status != TN_SUCCESS) return status;
    GEN_ECHO("[Ch%d] generate->initGenValue_ch <- 0x%X", channel, code);
    if (!is_output(channel)) return TN_ERR_INVALID_PIN;
    *pick(channel, generate->initGenValue_chA, generate->initGenValue_chB) = code;
    return TN_SUCCESS;
}

// ---- Register print ----------------------------------------------------------------

namespace {

// Tells the print loop which field table, if any, to decode below the raw word of a row.
enum class Extra { None, ConfigFields, AmpFields, AxiStateFields };

// offset counts bytes from the start of the block. It has to stay a multiple of 4 and inside
// GENERATE_BASE_SIZE, because the print loop reads a 32-bit word there without a further check.
struct PrintRow {
    uint32_t offset;
    const char* label;
    Extra extra;
};

// Rows are printed in this order. A new register needs only a new row; one with bit fields also
// needs an Extra value and a case in the print loop.
constexpr PrintRow kPrintRows[] = {
    {0x000, "Config", Extra::ConfigFields},
    {0x004, "Ch1 Amplitude scale & offset", Extra::AmpFields},
    {0x008, "Ch1 Counter Wrap", Extra::None},
    {0x00C, "Ch1 Start offset", Extra::None},
    {0x010, "Ch1 Counter step", Extra::None},
    {0x014, "Ch1 Counter step lower", Extra::None},
    {0x018, "Ch1 Cycles In One Burst", Extra::None},
    {0x01C, "Ch1 Burst Repetitions", Extra::None},
    {0x020, "Ch1 Delay Burst Repetitions", Extra::None},
    {0x024, "Ch2 Amplitude scale & offset", Extra::AmpFields},
    {0x028, "Ch2 Counter Wrap", Extra::None},
    {0x02C, "Ch2 Start offset", Extra::None},
    {0x030, "Ch2 Counter step", Extra::None},
    {0x034, "Ch2 Counter step lower", Extra::None},
    {0x038, "Ch2 Cycles In One Burst", Extra::None},
    {0x03C, "Ch2 Burst Repetitions", Extra::None},
    {0x040, "Ch2 Delay Burst Repetitions", Extra::None},
    {0x044, "Ch1 Burst Final Value", Extra::None},
    {0x048, "Ch2 Burst Final Value", Extra::None},
    {0x054, "Trigger debuncer", Extra::None},
    {0x068, "Ch1 Init Gen Value", Extra::None},
    {0x06C, "Ch2 Init Gen Value", Extra::None},
    {0x070, "Ch1 Length Last Value State", Extra::None},
    {0x074, "Ch2 Length Last Value State", Extra::None},
    {0x078, "Ch1 Random Seed", Extra::None},
    {0x07C, "Ch2 Random Seed", Extra::None},
    {0x080, "Ch1 Enable Noise", Extra::None},
    {0x084, "Ch2 Enable Noise", Extra::None},
    {0x100, "AXI state", Extra::AxiStateFields},
    {0x104, "Ch1 Enable AXI", Extra::None},
    {0x108, "Ch1 Axi Start Address", Extra::None},
    {0x10C, "Ch1 Axi End Address", Extra::None},
    {0x114, "Ch2 Enable AXI", Extra::None},
    {0x118, "Ch2 Axi Start Address", Extra::None},
    {0x11C, "Ch2 Axi End Address", Extra::None},
    {0x120, "Ch1 Axi Error Read Count", Extra::None},
    {0x124, "Ch1 Axi Transfer Count", Extra::None},
    {0x128, "Ch2 Axi Error Read Count", Extra::None},
    {0x12C, "Ch2 Axi Transfer Count", Extra::None},
    {0x130, "Ch1 Axi Decimation", Extra::None},
    {0x134, "Ch2 Axi Decimation", Extra::None},
};

// The mask applies after the shift, so it is written as seen from bit 0: a four-bit field at any
// position has mask 0xF.
struct BitField {
    const char* name;
    uint32_t shift;
    uint32_t mask;
};

// Positions are those of output 1's half; the print loop adds 16 to reach output 2, so each field
// is listed once.
constexpr BitField kConfigFields[] = {
    {"triggerSelector", 0, 0xF}, {"SM_WrapPointer", 4, 1}, {"SM_reset", 6, 1},       {"setOutputTo0", 7, 1},
    {"gatedBursts", 8, 1},       {"tempProtected", 9, 1},  {"latchedTempAlarm", 10, 1},
};

constexpr BitField kAmpFields[] = {
    {"amplitudeScale", 0, GEN_AMP_SCALE_MASK},
    {"amplitudeOffset", GEN_AMP_OFFSET_SHIFT, GEN_AMP_SCALE_MASK},
};

// Holds both outputs with absolute positions, output 2 starting at bit 16, and is therefore
// printed once without an extra shift.
constexpr BitField kAxiStateFields[] = {
    {"trig_recive_read_req_ChA", 0, 1},  {"first_read_out_ChA", 1, 1},  {"fifo_read_enable_ChA", 2, 1},
    {"fifo_being_reset_ChA", 3, 1},      {"trig_recive_read_req_ChB", 16, 1}, {"first_read_out_ChB", 17, 1},
    {"fifo_read_enable_ChB", 18, 1},     {"fifo_being_reset_ChB", 19, 1},
};

void print_field(const char* name, uint32_t value) {
    std::printf(" - %-39s = 0x%08X (%d)\n", name, value, static_cast<int>(value));
}

// Taking the array by reference lets the compiler supply its length, so a table can grow without a
// count to update.
template <size_t N>
void print_fields(const BitField (&fields)[N], uint32_t word, uint32_t extra_shift = 0) {
    // For a config word of 0x00810000 and an extra shift of 16, triggerSelector is (word >> 16) &
    // 0xF = 1 and setOutputTo0 is (word >> 23) & 1 = 1, while a shift of 0 shows both as 0.
    for (const BitField& f : fields) print_field(f.name, (word >> (f.shift + extra_shift)) & f.mask);
}

}  // namespace

int generate_printRegset() {
    // Boards without a fast DAC are refused before any mapping, so the registers are not read
    // there.
    if (!tn_HPIsFastDAC_PresentOrDefault()) return TN_ERR_COMMAND_NOT_SUPPORTED;
    void* window = nullptr;
    int device = -1;
    // Uses a window and device handle of its own, so the print works without generate_Init and
    // does not disturb the pointers the other calls use.
    int status = cmn_InitMap(GENERATE_BASE_SIZE, GENERATE_BASE_ADDR, &window, &device);
    if (status != TN_SUCCESS) return status;
    auto* base = static_cast<volatile uint8_t*>(window);
    for (const PrintRow& row : kPrintRows) {
        // The word is read once and kept, so the raw value and the decoded fields below it
        // describe the same moment even if the register changes meanwhile.
        const uint32_t value = *reinterpret_cast<volatile uint32_t*>(base + row.offset);
        std::printf("%-25s\t0x%X = 0x%08X (%d)\n", row.label, kPhysBase + row.offset, value, static_cast<int>(value));
        switch (row.extra) {
            case Extra::ConfigFields:
                // The same word is decoded twice, at shift 0 and at shift 16, with the channel
                // shown counting from 1.
                for (uint32_t out = 0; out < 2; ++out) {
                    std::printf("Channel %u\n", out + 1);
                    print_fields(kConfigFields, value, out * 16);
                }
                break;
            case Extra::AmpFields: print_fields(kAmpFields, value); break;
            case Extra::AxiStateFields: print_fields(kAxiStateFields, value); break;
            case Extra::None: break;
        }
    }
    // Releases both the window and the device handle opened above. Nothing in the loop returns
    // early, so this line is reached whenever the mapping succeeded, and its status is the result
    // of the print.
    return cmn_ReleaseClose(device, GENERATE_BASE_SIZE, &window);
}
