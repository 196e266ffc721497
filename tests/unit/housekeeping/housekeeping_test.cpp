// The housekeeping block: layout versions, whole words, version-dependent bits, reset
// and print, on the register-space file of the simulated board.
#include <gtest/gtest.h>

#include <string>

#include "hk_test_util.h"

using namespace hktest;
namespace R = hk_reg;

namespace {

// The layout a model number should give. Numbers outside the named ranges, 0 to 7 and 17 to 24,
// fall back to layout 0, so 16 gives layout 2, 17 gives layout 0 and 25 gives layout 3. The last
// range has no upper end.
hk_version_t expected_version(int model) {
    if (model >= 8 && model <= 10) return HK_V1;
    if (model >= 11 && model <= 16) return HK_V2;
    if (model >= 25) return HK_V3;
    return HK_V0;
}

}  // namespace

// Walks through every number up to 29, so both sides of each range limit are covered. Each model
// is queried in a fresh child because the detected model is kept for the life of a process.
TEST(Housekeeping, LayoutVersionPerModel) {
    for (int model = 0; model <= 29; ++model) {
        boardsim::make_board({.model = model});
        EXPECT_IN_CHILD({ EXPECT_EQ(expected_version(model), house_getHKVersion()) << model; });
    }
}

// Without a readable model the version of LUMO_M01 is used, after a log line.
TEST(Housekeeping, VersionWithoutModel) {
    // Model 25 would give layout 3 if it could be read, so a result of layout 0 can only be the
    // fallback.
    boardsim::make_board({.model = 25, .eeprom = false});
    EXPECT_IN_CHILD({
        testing::internal::CaptureStderr();
        EXPECT_EQ(HK_V0, house_getHKVersion());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_PRED2(contains, err, "{housekeeping.cpp:hk_version_t house_getHKVersion()}(");
        EXPECT_PRED2(contains, err, ") Can't get board model\n");
    });
}

// This body runs in the test process itself, not in a child. Calls that look up the board model do
// not belong here, as later children would inherit the model found.
TEST(Housekeeping, WholeWords) {
    boardsim::make_board({});
    MappedHk hk;
    hk_write(R::ID, 0xCAFE0001);
    // The two halves differ so that a swap shows: high 1 and low 2 must join to 0x100000002, not
    // 0x200000001.
    hk_write(R::DNA_HIGH, 0x1);
    hk_write(R::DNA_LOW, 0x2);
    hk_write(R::FREQ_METER, 124998000);
    hk_write(R::INPUT_P, 0x3C);
    hk_write(R::INPUT_N, 0x1C3);
    uint32_t v = 0;
    uint64_t dna = 0;
    EXPECT_EQ(TN_SUCCESS, tn_IdGetID(&v));
    EXPECT_EQ(0xCAFE0001u, v);
    EXPECT_EQ(TN_SUCCESS, tn_IdGetDNA(&dna));
    EXPECT_EQ(0x100000002ull, dna);
    EXPECT_EQ(TN_SUCCESS, tn_GetFreqCounter(&v));
    EXPECT_EQ(124998000u, v);
    EXPECT_EQ(TN_SUCCESS, tn_GPIOpGetState(&v));
    EXPECT_EQ(0x3Cu, v);
    EXPECT_EQ(TN_SUCCESS, tn_GPIOnGetState(&v));
    EXPECT_EQ(0x1C3u, v);

    // A setter, its getter if it has one, and the byte offset of the word both work on. The getter
    // is null for the output words, because the GPIO state getters read the input words instead.
    struct Setter {
        int (*set)(uint32_t);
        int (*get)(uint32_t*);
        uint32_t offset;
    };
    for (Setter s : {Setter{tn_LEDSetState, tn_LEDGetState, R::LED_CONTROL},
                     Setter{tn_GPIOpSetDirection, tn_GPIOpGetDirection, R::DIRECTION_P},
                     Setter{tn_GPIOnSetDirection, tn_GPIOnGetDirection, R::DIRECTION_N},
                     Setter{tn_GPIOpSetState, nullptr, R::OUTPUT_P}, Setter{tn_GPIOnSetState, nullptr, R::OUTPUT_N}}) {
        // Adding the offset gives each register its own value, so a leftover from another row
        // cannot pass for this one.
        EXPECT_EQ(TN_SUCCESS, s.set(0x5A5 + s.offset));
        EXPECT_EQ(0x5A5 + s.offset, hk_read(s.offset));
        if (s.get) {
            EXPECT_EQ(TN_SUCCESS, s.get(&v));
            EXPECT_EQ(0x5A5 + s.offset, v);
        }
    }
    EXPECT_EQ(TN_SUCCESS, tn_EnableDigitalLoop(true));
    EXPECT_EQ(1u, hk_read(R::DIGITAL_LOOP));
    EXPECT_EQ(TN_SUCCESS, tn_EnableDigitalLoop(false));
    EXPECT_EQ(0u, hk_read(R::DIGITAL_LOOP));
}

// The words from offset 0 up to the CAN word are filled with ones in their low half, then checked
// one by one after the reset. The step is 4 because offsets count bytes and registers are 32 bits
// wide.
TEST(Housekeeping, DpinResetClearsPinsLedsAndLoopOnly) {
    boardsim::make_board({});
    MappedHk hk;
    for (uint32_t off = 0; off <= R::CAN_CONTROL; off += 4) hk_write(off, 0xFFFF);
    EXPECT_EQ(TN_SUCCESS, tn_DpinReset());
    for (uint32_t off = 0; off <= R::CAN_CONTROL; off += 4) {
        // The six words the reset may touch. A word missing from this list must still hold 0xFFFF,
        // so a reset that clears one more register fails here.
        const bool cleared = off == R::DIRECTION_P || off == R::DIRECTION_N || off == R::OUTPUT_P ||
                             off == R::OUTPUT_N || off == R::LED_CONTROL || off == R::DIGITAL_LOOP;
        EXPECT_EQ(cleared ? 0u : 0xFFFFu, hk_read(off)) << off;
    }
}

// Without the mapped window the operations report it instead of touching memory.
TEST(Housekeeping, UnmappedBlockIsReported) {
    // No mapping object is created in this body, which is what leaves the block unmapped. The
    // variables start at 7 to show that a failed getter does not write its result.
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        uint32_t v = 7;
        uint64_t dna = 7;
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_IdGetID(&v));
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_IdGetDNA(&dna));
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_LEDSetState(1));
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_DpinReset());
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_DpinSetState(TN_DIO0_P, TN_HIGH));
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_SetCANModeEnable(true));
        EXPECT_EQ(7u, v);
        EXPECT_EQ(7u, dna);
        EXPECT_EQ(nullptr, hk_GetHK());
    });
}

// One switch that lives in a single bit of a register, with its setter and getter in a common bool
// form so that one loop can test them all.
struct BitCase {
    const char* name;
    int (*set)(bool);
    int (*get)(bool*);
    // Byte offset of the word in the housekeeping block.
    uint32_t offset;
    // Bit position counted from 0, used as a shift.
    uint32_t bit;
};

// Fits the trigger source, an enum, to the bool form of the table: true selects the DAC and sets
// the bit, false selects the ADC and clears it.
int set_source(bool b) { return tn_SetSourceTrigOutput(b ? TN_OUT_TR_DAC : TN_OUT_TR_ADC); }
int get_source(bool* b) {
    // Starts as ADC so that a getter that fails without writing gives false.
    tn_outTiggerMode_t m = TN_OUT_TR_ADC;
    int st = tn_GetSourceTrigOutput(&m);
    *b = m == TN_OUT_TR_DAC;
    // The status is passed on unchanged, so the table loop still sees the refusal on layout 3.
    return st;
}

// Three of the rows share the external trigger word at bits 0, 1 and 2, so a setter that wrote the
// whole word would destroy its neighbours.
const BitCase kLayoutBits[] = {
    {"trigger output", tn_SetDpinEnableTrigOutput, tn_GetDpinEnableTrigOutput, R::EXT_TRIGGER, 1},
    {"trigger source", set_source, get_source, R::EXT_TRIGGER, 2},
    {"daisy sync", house_SetEnableDaisyChainSync, house_GetEnableDaisyChainSync, R::EXT_TRIGGER, 0},
    {"CAN", tn_SetCANModeEnable, tn_GetCANModeEnable, R::CAN_CONTROL, 0},
};

// Trigger output, daisy sync and CAN bits on layouts 0 to 2: each set changes only its
// bit; layout 3 has none of them.
TEST(Housekeeping, TriggerDaisyAndCanBitsPerLayout) {
    // One model for each layout, 0 to 3 in order.
    for (int model : {0, 9, 12, 25}) {
        boardsim::make_board({.model = model});
        EXPECT_IN_CHILD({
            MappedHk hk;
            for (const BitCase& c : kLayoutBits) {
                // The low four bits are clear, which covers every bit in the table, and higher
                // ones are set. Setting bit 2 must give 0xF0F0F0F4 and clearing it must bring back
                // 0xF0F0F0F0, so lost bits and stray bits both show.
                hk_write(c.offset, 0xF0F0F0F0);
                bool b = false;
                if (model == 25) {
                    // A refused set must leave the pattern as it was, so the refusal has to come
                    // before the write.
                    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, c.set(true)) << c.name;
                    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, c.get(&b)) << c.name;
                    EXPECT_EQ(0xF0F0F0F0u, hk_read(c.offset)) << c.name;
                    continue;
                }
                EXPECT_EQ(TN_SUCCESS, c.set(true)) << c.name << model;
                EXPECT_EQ(0xF0F0F0F0u | (1u << c.bit), hk_read(c.offset)) << c.name << model;
                EXPECT_EQ(TN_SUCCESS, c.get(&b)) << c.name;
                EXPECT_TRUE(b) << c.name;
                EXPECT_EQ(TN_SUCCESS, c.set(false)) << c.name;
                EXPECT_EQ(0xF0F0F0F0u, hk_read(c.offset)) << c.name << model;
                EXPECT_EQ(TN_SUCCESS, c.get(&b)) << c.name;
                EXPECT_FALSE(b) << c.name;
            }
        });
    }
}

// PLL control only where the profile has it (LUMO_M11..M16, layout 2).
TEST(Housekeeping, PllControlPerModel) {
    for (int model : {0, 8, 12, 16, 25}) {
        // Model 8 has layout 1, whose printout does list a PLL control word, yet the calls are
        // refused there. Support follows the board's profile, not the presence of the register in
        // the layout.
        const bool has_pll = model == 12 || model == 16;
        boardsim::make_board({.model = model});
        // Enable is bit 0 and locked is bit 8. The seed 0x110 becomes 0x111 when enabled and reads
        // as locked, while 0x011 has bit 8 clear and reads as not locked. The reset clears just
        // the enable bit, taking 0x111 back to 0x110.
        EXPECT_IN_CHILD({
            MappedHk hk;
            hk_write(R::PLL_CONTROL, 0x110);
            bool b = false;
            if (!has_pll) {
                EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_SetPllControlEnable(true)) << model;
                EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GetPllControlEnable(&b)) << model;
                EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GetPllControlLocked(&b)) << model;
                // The reset still succeeds on a board without PLL control, but must leave that
                // word alone.
                EXPECT_EQ(TN_SUCCESS, hk_Reset()) << model;
                EXPECT_EQ(0x110u, hk_read(R::PLL_CONTROL)) << model;
                return;
            }
            EXPECT_EQ(TN_SUCCESS, tn_SetPllControlEnable(true));
            EXPECT_EQ(0x111u, hk_read(R::PLL_CONTROL));
            EXPECT_EQ(TN_SUCCESS, tn_GetPllControlEnable(&b));
            EXPECT_TRUE(b);
            EXPECT_EQ(TN_SUCCESS, tn_GetPllControlLocked(&b));
            EXPECT_TRUE(b);
            EXPECT_EQ(TN_SUCCESS, hk_Reset());
            EXPECT_EQ(0x110u, hk_read(R::PLL_CONTROL));
            hk_write(R::PLL_CONTROL, 0x011);
            EXPECT_EQ(TN_SUCCESS, tn_GetPllControlLocked(&b));
            EXPECT_FALSE(b);
        });
    }
}

// A model and the labels expected in its printout. The list may leave out lines, but the order
// must match, and a repeated label such as " - Enable" stands for a further line.
struct PrintLayout {
    int model;
    std::vector<std::string> labels;  // in print order
};

// The print lists each layout's registers in its order; here the first line's format
// and the labels that tell the layouts apart.
TEST(Housekeeping, PrintPerLayout) {
    // One model for each layout. Neighbouring layouts share many labels, so the checks after the
    // search also test that certain labels are absent.
    const PrintLayout layouts[] = {
        {0,
         {"CAN control", " - Enable", "FPGA ready", "ADC clock frequency meter", "External trigger", " - Enable",
          " - gpio_adc_dac", " - out_selector"}},
        {9,
         {"CAN control", "PLL control", " - enable", " - refDetected", " - locked", "IDELAY reset", "IDELAY CHD",
          "FPGA ready", "External trigger"}},
        {12,
         {"PLL control", " - locked", "IDELAY CHB", "ADC SPI Control word", "ADC SPI Read data / Transfer busy",
          "DAC SPI Control word", "DAC SPI Read data / Transfer busy", "FPGA ready", "External trigger"}},
        {27,
         {"CAN control", "IDELAY reset", "ADC SPI Control word", "ADC SPI Read data / Transfer busy", "FPGA ready",
          "ADC clock frequency meter"}},
    };
    for (const PrintLayout& l : layouts) {
        boardsim::make_board({.model = l.model});
        // The registers are written before the child starts, and the child maps nothing: the print
        // opens the register space on its own.
        hk_write(R::ID, 0x1234);
        // Bits 0 and 8 are set, so the enable and locked fields both read as 1.
        hk_write(R::PLL_CONTROL, 0x101);
        // The top bit is set to show that the decimal column is signed: the same word prints as
        // -2147483648.
        hk_write(R::FREQ_METER, 0x80000000);
        EXPECT_IN_CHILD({
            testing::internal::CaptureStdout();
            EXPECT_EQ(TN_SUCCESS, hk_printRegset());
            std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(0u, out.find("ID                       \t0x40000000 = 0x00001234 (4660)\n")) << l.model;
            EXPECT_PRED2(contains, out, "ADC clock frequency meter\t0x40000104 = 0x80000000 (-2147483648)\n");
            size_t pos = 0;
            for (const std::string& label : l.labels) {
                // The newline in front ties the label to the start of a line. The next search
                // begins just after that newline, so the same line cannot match twice and the
                // second " - Enable" has to be a later one.
                size_t at = out.find("\n" + label, pos);
                EXPECT_NE(std::string::npos, at) << l.model << " " << label;
                // After a miss the position stays put, so one absent label does not make the
                // following ones fail as well.
                if (at != std::string::npos) pos = at + 1;
            }
            const bool v1 = l.model == 9, v2 = l.model == 12, v3 = l.model == 27;
            EXPECT_EQ(v1 || v2, contains(out, "PLL control")) << l.model;
            EXPECT_EQ(v1, contains(out, "IDELAY CHC")) << l.model;
            EXPECT_EQ(v2, contains(out, "DAC SPI")) << l.model;
            EXPECT_EQ(!v3, contains(out, "External trigger")) << l.model;
            if (v2) {
                // The field is printed shifted down to its own value: bit 8 of 0x101 appears as 1,
                // not as 0x100.
                EXPECT_PRED2(contains, out, " - locked                                  = 0x00000001 (1)\n");
            }
        });
    }
}

TEST(Housekeeping, PrintWithoutRegisterSpace) {
    boardsim::make_board({});
    // A fatal check, because with the device file still there the print would succeed and the
    // child would test nothing of the failure. The empty output shows that the open comes before
    // the first printed line.
    ASSERT_EQ(0, ::unlink("/dev/uio/api"));
    EXPECT_IN_CHILD({
        testing::internal::CaptureStdout();
        EXPECT_EQ(TN_ERR_MEM_OPEN, hk_printRegset());
        EXPECT_EQ("", testing::internal::GetCapturedStdout());
    });
}
