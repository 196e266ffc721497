// The print of the oscilloscope blocks: both blocks through private windows, so it
// works whether or not the API is initialised.
#include <cstdio>

#include "common.h"
#include "osc.h"

namespace {

// Used only to compute the address shown in a line. The reads themselves go through the mapped
// window.
constexpr uint32_t kPhysBase = 0x40000000;

// Block1 marks registers that carry a byte or field for each channel of the board in the first
// block; print_block leaves those rows out for the second block.
enum class Scope { Both, Block1 };
// Which channel of the block a label's %d names.
enum class Which { None, First, Second };
// The field lines that follow a register line.
enum class Fields { None, ConfigLanes, TrigSourceLanes, AverageLanes, AxiState, Debouncer, LockLanes, Bypass };

// One register line of the print. With First or Second the label itself becomes the format string,
// so it must hold exactly one %d; with None it is printed as plain text.
struct Row {
    uint32_t offset;
    const char* label;
    Which which;
    Scope scope;
    Fields fields;
};

// Lines come out in table order. Offsets are written by hand and must agree with osc_control_s;
// the reserved words, such as 0x068 and 0x08C, have no row.
constexpr Row kRows[] = {
    {0x000, "Configuration", Which::None, Scope::Block1, Fields::ConfigLanes},
    {0x004, "Trigger source", Which::None, Scope::Block1, Fields::TrigSourceLanes},
    {0x008, "Channel %d threshold", Which::First, Scope::Both, Fields::None},
    {0x00C, "Channel %d threshold", Which::Second, Scope::Both, Fields::None},
    {0x010, "Channel %d trigger delay", Which::First, Scope::Both, Fields::None},
    {0x014, "Channel %d decimation", Which::First, Scope::Both, Fields::None},
    {0x018, "Channel %d current write pointer", Which::First, Scope::Both, Fields::None},
    {0x01C, "Channel %d trigger write pointer", Which::First, Scope::Both, Fields::None},
    {0x020, "Channel %d hysteresis", Which::First, Scope::Both, Fields::None},
    {0x024, "Channel %d hysteresis", Which::Second, Scope::Both, Fields::None},
    {0x028, "Average", Which::None, Scope::Block1, Fields::AverageLanes},
    {0x02C, "Channel %d Pre Trigger counter", Which::First, Scope::Both, Fields::None},
    {0x030, "Channel %d AA filter", Which::First, Scope::Both, Fields::None},
    {0x034, "Channel %d BB filter", Which::First, Scope::Both, Fields::None},
    {0x038, "Channel %d KK filter", Which::First, Scope::Both, Fields::None},
    {0x03C, "Channel %d PP filter", Which::First, Scope::Both, Fields::None},
    {0x040, "Channel %d AA filter", Which::Second, Scope::Both, Fields::None},
    {0x044, "Channel %d BB filter", Which::Second, Scope::Both, Fields::None},
    {0x048, "Channel %d KK filter", Which::Second, Scope::Both, Fields::None},
    {0x04C, "Channel %d PP filter", Which::Second, Scope::Both, Fields::None},
    {0x050, "Channel %d AXI lower address", Which::First, Scope::Both, Fields::None},
    {0x054, "Channel %d AXI upper address", Which::First, Scope::Both, Fields::None},
    {0x058, "Channel %d AXI trigger delay", Which::First, Scope::Both, Fields::None},
    {0x05C, "Channel %d AXI enable", Which::First, Scope::Both, Fields::None},
    {0x060, "Channel %d AXI WP trigger", Which::First, Scope::Both, Fields::None},
    {0x064, "Channel %d AXI WP current", Which::First, Scope::Both, Fields::None},
    {0x070, "Channel %d AXI lower address", Which::Second, Scope::Both, Fields::None},
    {0x074, "Channel %d AXI upper address", Which::Second, Scope::Both, Fields::None},
    {0x078, "Channel %d AXI trigger delay", Which::Second, Scope::Both, Fields::None},
    {0x07C, "Channel %d AXI enable", Which::Second, Scope::Both, Fields::None},
    {0x080, "Channel %d AXI WP trigger", Which::Second, Scope::Both, Fields::None},
    {0x084, "Channel %d AXI WP current", Which::Second, Scope::Both, Fields::None},
    {0x088, "AXI state", Which::None, Scope::Both, Fields::AxiState},
    {0x090, "External trigger debuncer", Which::None, Scope::Both, Fields::Debouncer},
    {0x094, "Trigger lock control", Which::None, Scope::Block1, Fields::LockLanes},
    {0x098, "Filter bypass", Which::None, Scope::Both, Fields::Bypass},
    {0x110, "Channel %d trigger delay", Which::Second, Scope::Both, Fields::None},
    {0x114, "Channel %d decimation", Which::Second, Scope::Both, Fields::None},
    {0x118, "Channel %d current write pointer", Which::Second, Scope::Both, Fields::None},
    {0x11C, "Channel %d trigger write pointer", Which::Second, Scope::Both, Fields::None},
    {0x12C, "Channel %d Pre Trigger counter", Which::Second, Scope::Both, Fields::None},
};

// Printed only on boards whose FPGA applies the calibration.
constexpr Row kCalibRows[] = {
    {0x200, "Channel %d Calibration offset", Which::First, Scope::Both, Fields::None},
    {0x204, "Channel %d Calibration gain", Which::First, Scope::Both, Fields::None},
    {0x208, "Channel %d Calibration offset", Which::Second, Scope::Both, Fields::None},
    {0x20C, "Channel %d Calibration gain", Which::Second, Scope::Both, Fields::None},
};

// The mask is applied after the shift, so it is right-aligned: shift 4 with mask 1 picks bit 4.
// For byte lanes the shift counts from the start of the channel's byte, otherwise from bit 0 of
// the word.
struct Field {
    const char* name;
    uint32_t shift;
    uint32_t mask;
};

// These positions mirror the OSC_CFG_ constants (shift 5 is 0x20, the split trigger bit), so a
// change to one has to be made in both.
constexpr Field kConfigFields[] = {
    {"start_write", 0, 1},      {"reset_state_machine", 1, 1}, {"trigger_status", 2, 1},
    {"arm_keep", 3, 1},         {"all_data_written", 4, 1},    {"enable_split_trigger", 5, 1},
};
constexpr Field kTrigSourceFields[] = {{"trig_source", 0, 0xF}, {"trig_lock", 4, 1}};
constexpr Field kAverageFields[] = {{"average", 0, 1}};
constexpr Field kLockFields[] = {{"trig_lock", 0, 1}};
// Shifts are absolute in the word, the second channel's bits lying 16 above the first's. The ch1
// and ch2 in the names count within the block: in the second block they stand for channels 3 and
// 4.
constexpr Field kAxiStateFields[] = {
    {"trig_armed_ch1", 0, 1},          {"trig_has_arrived_ch1", 2, 1}, {"trig_remines_armed_ch1", 3, 1},
    {"acq_delay_passed_ch1", 4, 1},    {"trig_armed_ch2", 16, 1},      {"trig_has_arrived_ch2", 18, 1},
    {"trig_remines_armed_ch2", 19, 1}, {"acq_delay_passed_ch2", 20, 1},
};
// Twenty bits, which covers every value below OSC_EXT_TRIG_DBC_LIMIT.
constexpr Field kDebouncerFields[] = {{"ext_trig_dbc", 0, 0xFFFFF}};
constexpr Field kBypassFields[] = {{"bypass_ch1", 0, 1}, {"bypass_ch2", 1, 1}};

// The array is taken by reference so that its length is deduced and the loop cannot run past the
// table. base_shift moves all fields to a channel's byte and stays 0 for whole-word registers.
template <size_t N>
void print_fields(const Field (&fields)[N], uint32_t value, uint32_t base_shift = 0) {
    for (const Field& f : fields) {
        // For a trigger source word of 0x1300 and base_shift 8 (channel 2), trig_source is (0x1300
        // >> 8) & 0xF = 3 and trig_lock is (0x1300 >> 12) & 1 = 1.
        const uint32_t v = (value >> (base_shift + f.shift)) & f.mask;
        std::printf(" - %-39s = 0x%08X (%d)\n", f.name, v, static_cast<int>(v));
    }
}

// The per channel byte of a block-1 register, one header and its fields per channel.
template <size_t N>
void print_lanes(const Field (&fields)[N], uint32_t value, int channels) {
    // Channels are numbered from 1 in the output but their bytes from 0, hence k - 1 in the shift.
    // A 32-bit word has room for four lanes, so channels must not exceed 4.
    for (int k = 1; k <= channels; ++k) {
        std::printf("Channel %d\n", k);
        print_fields(fields, value, static_cast<uint32_t>(k - 1) * 8);
    }
}

// Prints the register line and then its field lines. first_channel is the board number of the
// block's first channel: with 3, a First label names channel 3 and a Second label channel 4.
void print_row(const Row& row, const volatile uint8_t* block, uint32_t block_offset, int first_channel,
               int channels) {
    // The register is read once, so the word line and the field lines below it describe the same
    // moment even if the hardware changes the value meanwhile.
    const uint32_t value = *reinterpret_cast<const volatile uint32_t*>(block + row.offset);
    char label[64];
    switch (row.which) {
        case Which::None: std::snprintf(label, sizeof label, "%s", row.label); break;
        case Which::First: std::snprintf(label, sizeof label, row.label, first_channel); break;
        case Which::Second: std::snprintf(label, sizeof label, row.label, first_channel + 1); break;
    }
    std::printf("%-25s\t0x%X = 0x%08X (%d)\n", label, kPhysBase + block_offset + row.offset, value,
                static_cast<int>(value));
    // The lane cases get the channel count because their word holds one byte per channel; the
    // remaining cases decode the word once.
    switch (row.fields) {
        case Fields::None: break;
        case Fields::ConfigLanes: print_lanes(kConfigFields, value, channels); break;
        case Fields::TrigSourceLanes: print_lanes(kTrigSourceFields, value, channels); break;
        case Fields::AverageLanes: print_lanes(kAverageFields, value, channels); break;
        case Fields::LockLanes: print_lanes(kLockFields, value, channels); break;
        case Fields::AxiState: print_fields(kAxiStateFields, value); break;
        case Fields::Debouncer: print_fields(kDebouncerFields, value); break;
        case Fields::Bypass: print_fields(kBypassFields, value); break;
    }
}

// channels is the count for the whole board, not for this block, since the lane registers of block
// 1 also describe channels 3 and 4.
void print_block(void* window, uint32_t block_offset, int first_channel, int channels, bool calib) {
    const auto* block = static_cast<const volatile uint8_t*>(window);
    const bool is_block1 = block_offset == OSC_BASE_ADDR;
    for (const Row& row : kRows) {
        // Skipped before print_row, so these offsets are not even read in the second block.
        if (row.scope == Scope::Block1 && !is_block1) continue;
        print_row(row, block, block_offset, first_channel, channels);
    }
    if (calib) {
        for (const Row& row : kCalibRows) print_row(row, block, block_offset, first_channel, channels);
    }
}

}  // namespace

// Maps its own windows, prints and releases them again, leaving osc_reg and osc_reg_4ch untouched.
// Both mappings are made before the first line is printed, so a mapping failure returns its status
// with no partial register listing.
int osc_printRegset() {
    const bool calib = tn_HPGetIsCalibInFPGAOrDefault();
    const int channels = tn_HPGetFastADCChannelsCountOrDefault();
    void* block1 = nullptr;
    int device1 = -1;
    int status = cmn_InitMap(OSC_BASE_SIZE, OSC_BASE_ADDR, &block1, &device1);
    if (status != TN_SUCCESS) return status;
    void* block2 = nullptr;
    int device2 = -1;
    if (channels == 4) {
        status = cmn_InitMap(OSC_BASE_SIZE, OSC_CH34_BASE_ADDR, &block2, &device2);
        if (status != TN_SUCCESS) {
            // The first window is already open at this point and has to be given back before
            // leaving.
            cmn_ReleaseClose(device1, OSC_BASE_SIZE, &block1);
            return status;
        }
    }
    print_block(block1, OSC_BASE_ADDR, 1, channels, calib);
    // The second block starts at channel 3, and its window exists only under this same condition.
    if (channels == 4) print_block(block2, OSC_CH34_BASE_ADDR, 3, channels, calib);
    cmn_ReleaseClose(device1, OSC_BASE_SIZE, &block1);
    if (channels == 4) cmn_ReleaseClose(device2, OSC_BASE_SIZE, &block2);
    return TN_SUCCESS;
}
