/*
 * Keeps one mapped window on the daisy-chain registers and reads or changes their fields through
 * it. daisy_Init stores the window pointer, every accessor checks it before touching a register,
 * and daisy_Release clears it. Setters go through set_field, which keeps the rest of the word;
 * getters read their register once and hand back that copy. With register debugging on, setters
 * log the value before the write and getters after the read.
 */
#include "daisy.h"

#include <cstdio>

#include "common.h"
#include "log.h"

namespace {

volatile daisy_regset_t* g_daisy_regset = nullptr;

// Replaces one field of a register word: whole word read, field changed, written back.
void set_field(volatile uint32_t& reg, daisy_field_t f, uint32_t value) {
    // The value is masked before it is shifted, so excess high bits are dropped without an error,
    // unlike in cmn_SetShiftedValue: custom 0x1234 put into 0xABCD0003 gives 0x12340003. The read
    // and the write are separate accesses, so a concurrent change to another field of the same
    // word could be lost.
    reg = (reg & ~(f.mask << f.shift)) | ((value & f.mask) << f.shift);
}

uint32_t get_field(const volatile uint32_t& reg, daisy_field_t f) { return (reg >> f.shift) & f.mask; }

}  // namespace

// Not mapped: the accessor names itself on standard error and touches nothing.
#define DAISY_REQUIRE_MAPPED()                                                \
    do {                                                                      \
        if (!cmn_isMapped(g_daisy_regset)) {                                  \
            std::fprintf(stderr, "[%s] %s", __func__, "regset not init\n");   \
            return TN_ERR_MEM_MAP;                                            \
        }                                                                     \
    } while (0)

// The arguments are evaluated only while the debug switch is on, so an accessor must not rely on
// side effects in them.
#define DAISY_ECHO(...)                                    \
    do {                                                   \
        if (cmn_isEnableDebugReg()) TN_LOG_W(__VA_ARGS__); \
    } while (0)

int daisy_Init() {
    void* window = nullptr;
    const int status = cmn_Map(DAISY_BASE_SIZE, DAISY_BASE_ADDR, &window);
    // Stored on failure too: the pointer is null when the API device is not open and MAP_FAILED
    // when mmap refuses. cmn_isMapped rejects both, so later accessors return an error.
    g_daisy_regset = static_cast<volatile daisy_regset_t*>(window);
    return status;
}

// Runs before cmn_Release, since cmn_Unmap needs the shared descriptor open; the unmap status is
// not passed on.
int daisy_Release() {
    if (g_daisy_regset) {
        void* window = const_cast<daisy_regset_t*>(g_daisy_regset);
        cmn_Unmap(DAISY_BASE_SIZE, &window);  // a failed mapping leaves nothing to unmap
    }
    g_daisy_regset = nullptr;
    return TN_SUCCESS;
}

int daisy_SetTXEnable(bool enable) {
    DAISY_REQUIRE_MAPPED();
    DAISY_ECHO("g_daisy_regset->cotrol.tx_enable <- 0x%X", enable);
    set_field(g_daisy_regset->cotrol, DAISY_TX_ENABLE, enable);
    return TN_SUCCESS;
}

int daisy_GetTXEnable(bool* enable) {
    DAISY_REQUIRE_MAPPED();
    *enable = get_field(g_daisy_regset->cotrol, DAISY_TX_ENABLE) != 0;
    DAISY_ECHO("g_daisy_regset->cotrol.tx_enable -> 0x%X", *enable);
    return TN_SUCCESS;
}

int daisy_SetRXEnable(bool enable) {
    DAISY_REQUIRE_MAPPED();
    DAISY_ECHO("g_daisy_regset->cotrol.rx_enable <- 0x%X", enable);
    set_field(g_daisy_regset->cotrol, DAISY_RX_ENABLE, enable);
    return TN_SUCCESS;
}

int daisy_GetRXEnable(bool* enable) {
    DAISY_REQUIRE_MAPPED();
    *enable = get_field(g_daisy_regset->cotrol, DAISY_RX_ENABLE) != 0;
    DAISY_ECHO("g_daisy_regset->cotrol.rx_enable -> 0x%X", *enable);
    return TN_SUCCESS;
}

int daisy_SetDataMode(daisy_data_source_t mode) {
    DAISY_REQUIRE_MAPPED();
    DAISY_ECHO("g_daisy_regset->transmit.data_source <- 0x%X", static_cast<unsigned>(mode));
    // The echo above shows the mode as passed, while the register takes its lowest 4 bits: 0x13 is
    // logged whole and stored as 0x3.
    set_field(g_daisy_regset->transmit, DAISY_DATA_SOURCE, mode);
    return TN_SUCCESS;
}

int daisy_GetDataMode(daisy_data_source_t* mode) {
    DAISY_REQUIRE_MAPPED();
    *mode = static_cast<daisy_data_source_t>(get_field(g_daisy_regset->transmit, DAISY_DATA_SOURCE));
    DAISY_ECHO("g_daisy_regset->transmit.data_source -> 0x%X", static_cast<unsigned>(*mode));
    return TN_SUCCESS;
}

int daisy_SetDataCustom(uint16_t data) {
    DAISY_REQUIRE_MAPPED();
    DAISY_ECHO("g_daisy_regset->transmit.custom <- 0x%X", data);
    // The field is the upper half of the word: data 0x00FF lands as 0x00FF0000, and data_source in
    // the low bits is written back as read.
    set_field(g_daisy_regset->transmit, DAISY_CUSTOM, data);
    return TN_SUCCESS;
}

int daisy_GetDataCustom(uint16_t* data) {
    DAISY_REQUIRE_MAPPED();
    *data = static_cast<uint16_t>(get_field(g_daisy_regset->transmit, DAISY_CUSTOM));
    DAISY_ECHO("g_daisy_regset->transmit.custom -> 0x%X", *data);
    return TN_SUCCESS;
}

int daisy_SetReceiverTrainingEnable(bool enable) {
    DAISY_REQUIRE_MAPPED();
    DAISY_ECHO("g_daisy_regset->r_training.enable <- 0x%X", enable);
    set_field(g_daisy_regset->r_training, DAISY_TRAINING_ENABLE, enable);
    return TN_SUCCESS;
}

int daisy_GetReceiverTrainingEnable(bool* enable) {
    DAISY_REQUIRE_MAPPED();
    *enable = get_field(g_daisy_regset->r_training, DAISY_TRAINING_ENABLE) != 0;
    DAISY_ECHO("g_daisy_regset->r_training.enable -> 0x%X", *enable);
    return TN_SUCCESS;
}

int daisy_GetReceiverTrainingState(bool* state) {
    DAISY_REQUIRE_MAPPED();
    *state = get_field(g_daisy_regset->r_training, DAISY_TRAINING_STATE) != 0;
    DAISY_ECHO("g_daisy_regset->r_training.state -> 0x%X", *state);
    return TN_SUCCESS;
}

// This getter and daisy_GetReceiverNonZeroData each read r_data themselves, so a pair of calls may
// combine values from different moments.
int daisy_GetReceiverDataRaw(uint16_t* data) {
    DAISY_REQUIRE_MAPPED();
    *data = static_cast<uint16_t>(get_field(g_daisy_regset->r_data, DAISY_RAW));
    DAISY_ECHO("g_daisy_regset->r_data.raw -> 0x%X", *data);
    return TN_SUCCESS;
}

int daisy_GetReceiverNonZeroData(uint16_t* data) {
    DAISY_REQUIRE_MAPPED();
    *data = static_cast<uint16_t>(get_field(g_daisy_regset->r_data, DAISY_NON_ZERO_DATA));
    DAISY_ECHO("g_daisy_regset->r_data.non_zero_data -> 0x%X", *data);
    return TN_SUCCESS;
}

int daisy_SetResetTesting(bool reset) {
    DAISY_REQUIRE_MAPPED();
    DAISY_ECHO("g_daisy_regset->t_control.reset <- 0x%X", reset);
    // No pulse is made here: the bit is written as given, so asserting and then clearing reset
    // takes two calls.
    set_field(g_daisy_regset->t_control, DAISY_TESTING_RESET, reset);
    return TN_SUCCESS;
}

int daisy_GetResetTesting(bool* reset) {
    DAISY_REQUIRE_MAPPED();
    *reset = get_field(g_daisy_regset->t_control, DAISY_TESTING_RESET) != 0;
    DAISY_ECHO("g_daisy_regset->t_control.reset -> 0x%X", *reset);
    return TN_SUCCESS;
}

// The counter fills the whole word, so no field mask applies. The echo prints the stored copy
// instead of reading again, so the log and the result agree even while the counter runs.
int daisy_GetTestingErrorCounter(uint32_t* count) {
    DAISY_REQUIRE_MAPPED();
    *count = g_daisy_regset->t_error_counter;
    DAISY_ECHO("g_daisy_regset->t_error_counter -> 0x%X", static_cast<unsigned>(*count));
    return TN_SUCCESS;
}

int daisy_GetTestingDataCounter(uint32_t* count) {
    DAISY_REQUIRE_MAPPED();
    *count = g_daisy_regset->t_data_counter;
    DAISY_ECHO("g_daisy_regset->t_data_counter -> 0x%X", static_cast<unsigned>(*count));
    return TN_SUCCESS;
}
