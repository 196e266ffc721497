// Daisy-chain block: each accessor's register and field, the not-mapped path, the
// register-debug echoes, clock and trigger synchronisation, and the block's lifecycle.
#include <gtest/gtest.h>

#include <string>

#include "amsdaisy_fixture.h"
#include "hk_regs.h"
#include "housekeeping.h"

using namespace amsdaisy;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Byte offsets from the start of the block, one 32-bit word apart. The helpers below also cover
// the word at 0x1C, which has no name here.
constexpr uint32_t kControl = 0x00, kTransmit = 0x04, kTraining = 0x08, kRxData = 0x0C, kTestControl = 0x10,
                   kErrorCounter = 0x14, kDataCounter = 0x18;

// The bound 0x20 gives eight words, 0x00 to 0x1C. Filling them with one known pattern is what lets
// expect_others spot a stray write afterwards.
void fill_daisy(uint32_t word) {
    for (uint32_t off = 0; off < 0x20; off += 4) set_daisy_reg(off, word);
}

// A set accessor called with one value: the register's word before and after.
struct SetCase {
    // Has two uses: it labels failures, and it is the bracketed name in the line an accessor
    // prints when the block is not mapped. It must therefore equal the accessor's own name.
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing. The argument is
    // fixed inside the lambda, which lets setters taking bool, uint16_t or an enum share one
    // table.
    int (*call)();
    uint32_t offset;
    // Chosen so that the bits around the field are visible in the result. Clearing a flag starts
    // from all ones, so 0xFFFFFFFF must become 0xFFFFFFFE and losing a neighbouring bit would
    // show.
    uint32_t before;
    uint32_t after;
    // Compared character for character, because log_line_pattern escapes the regex specials in it.
    // The spelling "cotrol" is part of the expected text and has to stay in step with what the API
    // prints.
    const char* echo;  // the echoed message, value as given
    // The function text between the braces of the log line, with return type and parameter types.
    // A change to an accessor's signature has to be repeated here.
    const char* signature;
};

// The data mode rows show the field width. Mode 0x15 written over 0xFFFFFFF0 gives 0xFFFFFFF5: the
// low four bits take 5 and the 1 above them is dropped, not spilled into bit 4, while the echo
// still shows 0x15. The custom value sits in the upper half, so 0xABCD over 0x00000003 gives
// 0xABCD0003 with the mode kept.
const SetCase kSets[] = {
    {"daisy_SetTXEnable", [] { return daisy_SetTXEnable(true); }, kControl, 0x00000000, 0x00000001,
     "g_daisy_regset->cotrol.tx_enable <- 0x1", "int daisy_SetTXEnable(bool)"},
    {"daisy_SetTXEnable", [] { return daisy_SetTXEnable(false); }, kControl, 0xFFFFFFFF, 0xFFFFFFFE,
     "g_daisy_regset->cotrol.tx_enable <- 0x0", "int daisy_SetTXEnable(bool)"},
    {"daisy_SetRXEnable", [] { return daisy_SetRXEnable(true); }, kControl, 0x00000001, 0x00000003,
     "g_daisy_regset->cotrol.rx_enable <- 0x1", "int daisy_SetRXEnable(bool)"},
    {"daisy_SetRXEnable", [] { return daisy_SetRXEnable(false); }, kControl, 0xFFFFFFFF, 0xFFFFFFFD,
     "g_daisy_regset->cotrol.rx_enable <- 0x0", "int daisy_SetRXEnable(bool)"},
    {"daisy_SetDataMode", [] { return daisy_SetDataMode(static_cast<daisy_data_source_t>(0x15)); }, kTransmit,
     0xFFFFFFF0, 0xFFFFFFF5, "g_daisy_regset->transmit.data_source <- 0x15", "int daisy_SetDataMode(daisy_data_source_t)"},
    {"daisy_SetDataMode", [] { return daisy_SetDataMode(static_cast<daisy_data_source_t>(0)); }, kTransmit,
     0x1234567F, 0x12345670, "g_daisy_regset->transmit.data_source <- 0x0", "int daisy_SetDataMode(daisy_data_source_t)"},
    {"daisy_SetDataCustom", [] { return daisy_SetDataCustom(0xABCD); }, kTransmit, 0x00000003, 0xABCD0003,
     "g_daisy_regset->transmit.custom <- 0xABCD", "int daisy_SetDataCustom(uint16_t)"},
    {"daisy_SetDataCustom", [] { return daisy_SetDataCustom(0); }, kTransmit, 0xFFFFFFFF, 0x0000FFFF,
     "g_daisy_regset->transmit.custom <- 0x0", "int daisy_SetDataCustom(uint16_t)"},
    {"daisy_SetReceiverTrainingEnable", [] { return daisy_SetReceiverTrainingEnable(true); }, kTraining, 0x00000002,
     0x00000003, "g_daisy_regset->r_training.enable <- 0x1", "int daisy_SetReceiverTrainingEnable(bool)"},
    {"daisy_SetReceiverTrainingEnable", [] { return daisy_SetReceiverTrainingEnable(false); }, kTraining, 0xFFFFFFFF,
     0xFFFFFFFE, "g_daisy_regset->r_training.enable <- 0x0", "int daisy_SetReceiverTrainingEnable(bool)"},
    {"daisy_SetResetTesting", [] { return daisy_SetResetTesting(true); }, kTestControl, 0x80000000, 0x80000001,
     "g_daisy_regset->t_control.reset <- 0x1", "int daisy_SetResetTesting(bool)"},
    {"daisy_SetResetTesting", [] { return daisy_SetResetTesting(false); }, kTestControl, 0xFFFFFFFF, 0xFFFFFFFE,
     "g_daisy_regset->t_control.reset <- 0x0", "int daisy_SetResetTesting(bool)"},
};

// A get accessor on a preset word: the value it gives, widened.
struct GetCase {
    const char* name;
    // One pointer type for all getters, whatever their output type; widen below adapts them to it.
    int (*call)(uint32_t*);
    uint32_t offset;
    uint32_t word;
    // The field after shifting and masking, not the raw word: word 0xABCD0003 gives 3 for the mode
    // and 0xABCD for the custom value.
    uint32_t value;
    const char* echo;
    const char* signature;
};

// The getter is a template argument rather than a runtime one, so each instantiation is an
// ordinary function whose address fits GetCase::call without any captured state.
template <class T, int (*F)(T*)>
int widen(uint32_t* out) {
    // Zero-initialised because it is copied out even when the getter fails and leaves it alone.
    // After a failure the caller therefore sees 0, so this wrapper cannot show that a getter left
    // its output untouched.
    T v{};
    // The getter's status is kept and passed on unchanged, so the tables can check failures as
    // well as successes.
    const int st = F(&v);
    *out = static_cast<uint32_t>(v);
    return st;
}

// The flag words single out one bit. For the transmitter, 0xFFFFFFFD has bit 1 clear and bit 0
// set, so reading the receiver's bit by mistake would give 0 instead of 1; 0xFFFFFFFE is the
// reverse. The receive word 0x12345678 has different halves, 0x5678 for the raw data and 0x1234
// for the non-zero data, so swapping them shows.
const GetCase kGets[] = {
    {"daisy_GetTXEnable", widen<bool, daisy_GetTXEnable>, kControl, 0xFFFFFFFD, 1,
     "g_daisy_regset->cotrol.tx_enable -> 0x1", "int daisy_GetTXEnable(bool*)"},
    {"daisy_GetTXEnable", widen<bool, daisy_GetTXEnable>, kControl, 0xFFFFFFFE, 0,
     "g_daisy_regset->cotrol.tx_enable -> 0x0", "int daisy_GetTXEnable(bool*)"},
    {"daisy_GetRXEnable", widen<bool, daisy_GetRXEnable>, kControl, 0x00000002, 1,
     "g_daisy_regset->cotrol.rx_enable -> 0x1", "int daisy_GetRXEnable(bool*)"},
    {"daisy_GetRXEnable", widen<bool, daisy_GetRXEnable>, kControl, 0xFFFFFFFD, 0,
     "g_daisy_regset->cotrol.rx_enable -> 0x0", "int daisy_GetRXEnable(bool*)"},
    {"daisy_GetDataMode", widen<daisy_data_source_t, daisy_GetDataMode>, kTransmit, 0xABCD0003, 3,
     "g_daisy_regset->transmit.data_source -> 0x3", "int daisy_GetDataMode(daisy_data_source_t*)"},
    {"daisy_GetDataMode", widen<daisy_data_source_t, daisy_GetDataMode>, kTransmit, 0xFFFFFFFF, 15,
     "g_daisy_regset->transmit.data_source -> 0xF", "int daisy_GetDataMode(daisy_data_source_t*)"},
    {"daisy_GetDataCustom", widen<uint16_t, daisy_GetDataCustom>, kTransmit, 0xABCD0003, 0xABCD,
     "g_daisy_regset->transmit.custom -> 0xABCD", "int daisy_GetDataCustom(uint16_t*)"},
    {"daisy_GetReceiverTrainingEnable", widen<bool, daisy_GetReceiverTrainingEnable>, kTraining, 0x00000001, 1,
     "g_daisy_regset->r_training.enable -> 0x1", "int daisy_GetReceiverTrainingEnable(bool*)"},
    {"daisy_GetReceiverTrainingState", widen<bool, daisy_GetReceiverTrainingState>, kTraining, 0x00000002, 1,
     "g_daisy_regset->r_training.state -> 0x1", "int daisy_GetReceiverTrainingState(bool*)"},
    {"daisy_GetReceiverTrainingState", widen<bool, daisy_GetReceiverTrainingState>, kTraining, 0xFFFFFFFD, 0,
     "g_daisy_regset->r_training.state -> 0x0", "int daisy_GetReceiverTrainingState(bool*)"},
    {"daisy_GetReceiverDataRaw", widen<uint16_t, daisy_GetReceiverDataRaw>, kRxData, 0x12345678, 0x5678,
     "g_daisy_regset->r_data.raw -> 0x5678", "int daisy_GetReceiverDataRaw(uint16_t*)"},
    {"daisy_GetReceiverNonZeroData", widen<uint16_t, daisy_GetReceiverNonZeroData>, kRxData, 0x12345678, 0x1234,
     "g_daisy_regset->r_data.non_zero_data -> 0x1234", "int daisy_GetReceiverNonZeroData(uint16_t*)"},
    {"daisy_GetResetTesting", widen<bool, daisy_GetResetTesting>, kTestControl, 0xFFFFFFFF, 1,
     "g_daisy_regset->t_control.reset -> 0x1", "int daisy_GetResetTesting(bool*)"},
    {"daisy_GetTestingErrorCounter", widen<uint32_t, daisy_GetTestingErrorCounter>, kErrorCounter, 0xFEDCBA98,
     0xFEDCBA98, "g_daisy_regset->t_error_counter -> 0xFEDCBA98", "int daisy_GetTestingErrorCounter(uint32_t*)"},
    {"daisy_GetTestingDataCounter", widen<uint32_t, daisy_GetTestingDataCounter>, kDataCounter, 0x00000100, 0x100,
     "g_daisy_regset->t_data_counter -> 0x100", "int daisy_GetTestingDataCounter(uint32_t*)"},
};

// The other words of the block, seen from the offset a case works on.
void expect_others(uint32_t offset, uint32_t word, const char* name) {
    for (uint32_t off = 0; off < 0x20; off += 4) {
        // An offset that matches no word in the loop, such as 0x20, excludes nothing, so all eight
        // words are compared. The not-mapped test relies on this.
        if (off != offset) {
            EXPECT_EQ(word, daisy_reg(off)) << name << " touched offset " << off;
        }
    }
}

}  // namespace

// Each set changes only its field, whatever the rest of the word holds, and no other
// register; with the debug switch off it writes nothing on standard error.
TEST(Daisy, SetsChangeOnlyTheirField) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        Mapped m;
        for (const SetCase& c : kSets) {
            // Refilled for every case, since the previous one left its own result in a word that
            // the next case may expect to hold the pattern.
            fill_daisy(0x5A5A5A5A);
            // Must follow the fill, which would otherwise overwrite the starting word.
            set_daisy_reg(c.offset, c.before);
            CaptureStderr();
            EXPECT_EQ(TN_SUCCESS, c.call()) << c.name;
            // Reading the captured text also ends the capture. GoogleTest allows one stderr
            // capture at a time, so this has to happen before the next round starts another.
            EXPECT_EQ("", GetCapturedStderr()) << c.name;
            EXPECT_EQ(c.after, daisy_reg(c.offset)) << c.echo;
            expect_others(c.offset, 0x5A5A5A5A, c.name);
        }
    });
}

TEST(Daisy, GetsReadTheirField) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        Mapped m;
        for (const GetCase& c : kGets) {
            // A zero background makes a getter that reads the wrong word return 0, which the cases
            // expecting a non-zero value catch. Cases expecting 0 rely instead on the set bits
            // around their field.
            fill_daisy(0);
            set_daisy_reg(c.offset, c.word);
            uint32_t value = 0xDEAD;
            EXPECT_EQ(TN_SUCCESS, c.call(&value)) << c.name;
            EXPECT_EQ(c.value, value) << c.echo;
            // Reading must have no side effect on the register, so the preset word is compared
            // again after the call.
            EXPECT_EQ(c.word, daisy_reg(c.offset)) << c.name;
            expect_others(c.offset, 0, c.name);
        }
    });
}

// With the debug switch on, a set logs its value as given before writing and a get
// logs the value it read: one warning line each, compared whole.
TEST(Daisy, DebugEchoes) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        Mapped m;
        tn_EnableDebugReg();
        for (const SetCase& c : kSets) {
            // Only the word under test is prepared here; stray writes to the other words are the
            // concern of the tests with the switch off.
            set_daisy_reg(c.offset, c.before);
            CaptureStderr();
            EXPECT_EQ(TN_SUCCESS, c.call()) << c.name;
            const std::string err = GetCapturedStderr();
            // The pattern has to match the whole captured text, so a second line or a missing
            // newline fails as well. For mode 0x15 the line must say 0x15, although the register
            // receives 5.
            EXPECT_PRED2(matches_lines, err, log_line_pattern('W', "daisy.cpp", c.signature, c.echo)) << err;
            // Logging must not replace the write: the register still has to reach the same final
            // word as with the switch off.
            EXPECT_EQ(c.after, daisy_reg(c.offset)) << c.echo;
        }
        for (const GetCase& c : kGets) {
            set_daisy_reg(c.offset, c.word);
            uint32_t value = 0;
            CaptureStderr();
            EXPECT_EQ(TN_SUCCESS, c.call(&value)) << c.name;
            const std::string err = GetCapturedStderr();
            // The echoed number is the extracted field in upper-case hex without padding, so a
            // mode word of 0xFFFFFFFF is logged as 0xF.
            EXPECT_PRED2(matches_lines, err, log_line_pattern('W', "daisy.cpp", c.signature, c.echo)) << err;
        }
    });
}

// Not mapped (before init, after release, with the debug switch on too): every
// accessor names itself, returns 4 and touches neither the block nor its output.
TEST(Daisy, NotMapped) {
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        fill_daisy(0x5A5A5A5A);
        auto check_all = [] {
            // Run twice, before the first init and after the release. The single fill at the top
            // serves both runs, because no call in either may change the block.
            for (const SetCase& c : kSets) {
                CaptureStderr();
                EXPECT_EQ(TN_ERR_MEM_MAP, c.call()) << c.name;
                // This message carries just the accessor's name, without level, file or line
                // number, so it is compared as plain text. With the debug switch on, an echo
                // printed before the mapping check would make the text differ.
                EXPECT_EQ(std::string("[") + c.name + "] regset not init\n", GetCapturedStderr());
            }
            for (const GetCase& c : kGets) {
                // Its content is not checked, since widen stores its own zero on failure.
                // Untouched outputs are checked further down by calling the getters directly.
                uint32_t value = 0xDEAD;
                CaptureStderr();
                EXPECT_EQ(TN_ERR_MEM_MAP, c.call(&value)) << c.name;
                EXPECT_EQ(std::string("[") + c.name + "] regset not init\n", GetCapturedStderr());
            }
            // 0x20 lies just past the last word, so no word is skipped and the entire block must
            // still hold the fill pattern.
            expect_others(0x20, 0x5A5A5A5A, "not mapped");
        };
        check_all();
        // A get leaves its output as it was.
        bool tx = true;
        uint16_t raw = 0x4242;
        uint32_t count = 0x4242;
        daisy_data_source_t mode = static_cast<daisy_data_source_t>(9);
        CaptureStderr();
        EXPECT_EQ(TN_ERR_MEM_MAP, daisy_GetTXEnable(&tx));
        EXPECT_EQ(TN_ERR_MEM_MAP, daisy_GetReceiverDataRaw(&raw));
        EXPECT_EQ(TN_ERR_MEM_MAP, daisy_GetTestingDataCounter(&count));
        EXPECT_EQ(TN_ERR_MEM_MAP, daisy_GetDataMode(&mode));
        GetCapturedStderr();
        EXPECT_TRUE(tx);
        EXPECT_EQ(0x4242, raw);
        EXPECT_EQ(0x4242u, count);
        EXPECT_EQ(9u, static_cast<uint32_t>(mode));

        ASSERT_EQ(TN_SUCCESS, cmn_Init());
        ASSERT_EQ(TN_SUCCESS, daisy_Init());
        EXPECT_EQ(TN_SUCCESS, daisy_Release());
        EXPECT_EQ(TN_SUCCESS, daisy_Release());  // nothing left to unmap
        tn_EnableDebugReg();
        check_all();
        cmn_Release();
    });
}

// Mapping needs the open API device; a failed mapping releases cleanly.
TEST(Daisy, InitNeedsTheDevice) {
    // No Mapped object here: its constructor opens the device first and expects every init to
    // succeed. The calls below run without cmn_Init, and the getter at the end confirms that the
    // failed init left no usable window behind.
    boardsim::make_board({});
    EXPECT_IN_CHILD({
        EXPECT_EQ(TN_ERR_MEM_MAP, daisy_Init());
        EXPECT_EQ(TN_ERR_MEM_MAP, ams_Init());
        EXPECT_EQ(TN_SUCCESS, daisy_Release());
        bool tx = false;
        CaptureStderr();
        EXPECT_EQ(TN_ERR_MEM_MAP, daisy_GetTXEnable(&tx));
        GetCapturedStderr();
    });
}

// Clock synchronisation: both enables together, on boards that have it.
TEST(DaisyClockSync, OnlyWhereTheBoardHasIt) {
    // The block is mapped and both enable bits are set, so the refusal can only come from the
    // board model. A disable that got through would turn 0x3 into 0x0.
    boardsim::make_board({.model = 0});
    EXPECT_IN_CHILD({
        Mapped m;
        set_daisy_reg(kControl, 0x3);
        bool on = true;
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_SetEnableDiasyChainClockSync(false));
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GetEnableDiasyChainClockSync(&on));
        EXPECT_TRUE(on);
        EXPECT_EQ(0x3u, daisy_reg(kControl));
    });
    // On this model the two enables are bits 0 and 1, and the other bits must survive: 0xF0
    // becomes 0xF3 when enabled, and 0xFFFFFFFF becomes 0xFFFFFFFC when disabled.
    boardsim::make_board({.model = 1});
    EXPECT_IN_CHILD({
        Mapped m;
        set_daisy_reg(kControl, 0xF0);
        EXPECT_EQ(TN_SUCCESS, tn_SetEnableDiasyChainClockSync(true));
        EXPECT_EQ(0xF3u, daisy_reg(kControl));
        bool on = false;
        EXPECT_EQ(TN_SUCCESS, tn_GetEnableDiasyChainClockSync(&on));
        EXPECT_TRUE(on);
        struct Case {
            uint32_t word;
            bool on;
        };
        for (const Case& c : {Case{0x1, false}, Case{0x2, false}, Case{0x0, false}, Case{0xFFFFFFFF, true}}) {
            set_daisy_reg(kControl, c.word);
            // Starts as the opposite of the expected answer, so a call that reports success
            // without storing a result fails the check below.
            on = !c.on;
            EXPECT_EQ(TN_SUCCESS, tn_GetEnableDiasyChainClockSync(&on)) << c.word;
            // Synchronisation counts as on when both enables are set: 0x1 and 0x2 alone read as
            // off, while 0xFFFFFFFF reads as on.
            EXPECT_EQ(c.on, on) << c.word;
        }
        set_daisy_reg(kControl, 0xFFFFFFFF);
        EXPECT_EQ(TN_SUCCESS, tn_SetEnableDiasyChainClockSync(false));
        EXPECT_EQ(0xFFFFFFFCu, daisy_reg(kControl));
    });
}

// Not mapped: the transmitter step fails with 4 and the receiver is not tried.
TEST(DaisyClockSync, NotMapped) {
    // A model that supports clock synchronisation, so the calls get past the board check and reach
    // the unmapped block. Trying the receiver too would add a second line and break the exact text
    // comparison.
    boardsim::make_board({.model = 1});
    EXPECT_IN_CHILD({
        bool on = true;
        CaptureStderr();
        EXPECT_EQ(TN_ERR_MEM_MAP, tn_SetEnableDiasyChainClockSync(true));
        EXPECT_EQ("[daisy_SetTXEnable] regset not init\n", GetCapturedStderr());
        CaptureStderr();
        EXPECT_EQ(TN_ERR_MEM_MAP, tn_GetEnableDiasyChainClockSync(&on));
        EXPECT_EQ("[daisy_GetTXEnable] regset not init\n", GetCapturedStderr());
        EXPECT_TRUE(on);
    });
}

// Trigger synchronisation is bit 0 of the housekeeping External trigger register,
// which the newest layout does not have.
TEST(DaisyTrigSync, HousekeepingBit) {
    // The bit lives in the housekeeping block, number 0 in the register file, so the test maps
    // that window itself instead of using Mapped. The value 0xF0 becomes 0xF1 and then 0xF0 again,
    // which shows that the neighbouring bits are kept.
    boardsim::make_board({.model = 0});
    EXPECT_IN_CHILD({
        ASSERT_EQ(TN_SUCCESS, cmn_Init());
        ASSERT_EQ(TN_SUCCESS, hk_Init());
        boardsim::reg_write(0, hk_reg::EXT_TRIGGER, 0xF0);
        EXPECT_EQ(TN_SUCCESS, tn_SetEnableDaisyChainTrigSync(true));
        EXPECT_EQ(0xF1u, boardsim::reg_read(0, hk_reg::EXT_TRIGGER));
        bool on = false;
        EXPECT_EQ(TN_SUCCESS, tn_GetEnableDaisyChainTrigSync(&on));
        EXPECT_TRUE(on);
        EXPECT_EQ(TN_SUCCESS, tn_SetEnableDaisyChainTrigSync(false));
        EXPECT_EQ(0xF0u, boardsim::reg_read(0, hk_reg::EXT_TRIGGER));
        hk_Release();
        cmn_Release();
    });
    // Housekeeping is mapped here as well, so the refusal comes from the board's layout and not
    // from a missing window. The getter must leave its output as it was.
    boardsim::make_board({.model = 25});
    EXPECT_IN_CHILD({
        ASSERT_EQ(TN_SUCCESS, cmn_Init());
        ASSERT_EQ(TN_SUCCESS, hk_Init());
        bool on = true;
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_SetEnableDaisyChainTrigSync(false));
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GetEnableDaisyChainTrigSync(&on));
        EXPECT_TRUE(on);
        hk_Release();
        cmn_Release();
    });
}
