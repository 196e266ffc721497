// The oscilloscope register block through the register space file: offsets, fields,
// masks and channel routing on two- and four-input boards. Offsets are written out
// here on purpose, apart from the product's register map, so a wrong member shows.
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "acqreg_fixture.h"

namespace {

using acqreg::block_of;
using acqreg::kBlock1;
using acqreg::kBlock2;
using acqreg::kFourChannelModel;
using acqreg::kTwoChannelModel;
using acqreg::messages;
using acqreg::reg;
using acqreg::set_reg;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Indexed by the channel number 0..3, so one loop variable can pick the enum value, the block, the
// register of the pair and the byte within a word.
constexpr tn_channel_t kChannels[4] = {TN_CH_1, TN_CH_2, TN_CH_3, TN_CH_4};

// Every named register of a block, to see what an operation touched.
const std::vector<uint32_t>& all_offsets() {
    // Built once by a lambda that is called on the spot. The order must stay fixed, because
    // snapshots store values by position and rely on entry i naming the same register each time.
    static const std::vector<uint32_t> offs = [] {
        std::vector<uint32_t> o;
        // The contiguous part runs from 0x000 to 0x098 in steps of 4, which gives 39 words. The
        // sparse registers above it follow as 9 more, so a snapshot holds 48 values.
        for (uint32_t off = 0; off <= 0x098; off += 4) o.push_back(off);
        for (uint32_t off : {0x110u, 0x114u, 0x118u, 0x11Cu, 0x12Cu, 0x200u, 0x204u, 0x208u, 0x20Cu}) o.push_back(off);
        return o;
    }();
    return offs;
}

// Reads through the register space file and not through the API, so a wrong offset in a getter
// cannot hide a stray write.
std::vector<uint32_t> snapshot(uint32_t block) {
    std::vector<uint32_t> v;
    for (uint32_t off : all_offsets()) v.push_back(reg(block, off));
    return v;
}

// Expects that only the listed register of the block changed since the snapshot.
void expect_only(uint32_t block, const std::vector<uint32_t>& before, uint32_t changed_offset,
                 const std::string& what) {
    // The second snapshot is taken here, so the call belongs right after the operation under test,
    // before anything else writes to the block.
    const std::vector<uint32_t> after = snapshot(block);
    for (size_t i = 0; i < before.size(); ++i) {
        // The changed register is skipped without a check, so callers compare its value
        // themselves. Passing ~0u matches no offset and therefore demands that the whole block is
        // unchanged.
        if (all_offsets()[i] == changed_offset) continue;
        EXPECT_EQ(before[i], after[i]) << what << ": register 0x" << std::hex << all_offsets()[i] << " changed";
    }
}

// ---- Word registers by channel --------------------------------------------------

struct WordCase {
    const char* name;
    uint32_t first, second;  // offsets of the block's first / second channel
    // Serves twice: as the result expected when the register holds all ones, and as the largest
    // value the setter must accept.
    uint32_t mask;
    std::function<int(tn_channel_t, uint32_t)> set;  // empty: read only
    std::function<int(tn_channel_t, uint32_t*)> get;
};

// A nullptr setter makes an empty std::function, which check_word_registers() tests before it goes
// on to the write half of a case.
const std::vector<WordCase>& word_cases() {
    static const std::vector<WordCase> cases = {
        {"decimation", 0x014, 0x114, 0x1FFFF, osc_SetDecimation, osc_GetDecimation},
        {"trigger delay", 0x010, 0x110, 0xFFFFFFFF, osc_SetTriggerDelay, osc_GetTriggerDelay},
        {"pre-trigger counter", 0x02C, 0x12C, 0xFFFFFFFF, nullptr, osc_GetPreTriggerCounter},
        {"write pointer", 0x018, 0x118, 0x3FFF, nullptr, osc_GetWritePointer},
        {"trigger write pointer", 0x01C, 0x11C, 0x3FFF, nullptr, osc_GetWritePointerAtTrig},
    };
    return cases;
}

// The caller passes the number of inputs the board has. With a larger number, channel 3 would be
// refused on a two-input board and the first ASSERT would end the check.
void check_word_registers(int channels) {
    for (const WordCase& c : word_cases()) {
        for (int ch = 0; ch < channels; ++ch) {
            const uint32_t block = block_of(ch);
            const uint32_t off = acqreg::second_of(ch) ? c.second : c.first;
            const std::string what = std::string(c.name) + " ch" + std::to_string(ch);
            // All ones in the register show whether the getter cuts the value to its field: the
            // decimation must read back as 0x1FFFF and not as 0xFFFFFFFF.
            set_reg(block, off, 0xFFFFFFFF);
            uint32_t v = 0;
            ASSERT_EQ(TN_SUCCESS, c.get(kChannels[ch], &v)) << what;
            EXPECT_EQ(c.mask, v) << what;
            if (!c.set) continue;
            // Cleared before the snapshots, so that the word found after the set comes from the
            // setter alone and this preparation is not taken for a change.
            set_reg(block, off, 0);
            const std::vector<uint32_t> before1 = snapshot(kBlock1), before2 = snapshot(kBlock2);
            ASSERT_EQ(TN_SUCCESS, c.set(kChannels[ch], c.mask)) << what;
            EXPECT_EQ(c.mask, reg(block, off)) << what;
            expect_only(block, block == kBlock1 ? before1 : before2, off, what);
            // The other block must be wholly untouched. This catches a setter that is routed to
            // the wrong block or writes to both.
            expect_only(block == kBlock1 ? kBlock2 : kBlock1, block == kBlock1 ? before2 : before1, ~0u, what);
            ASSERT_EQ(TN_SUCCESS, c.get(kChannels[ch], &v)) << what;
            EXPECT_EQ(c.mask, v) << what;
        }
    }
}

ACQ_BOARD_TEST(OscWords, TwoChannelBoard, kTwoChannelModel) { check_word_registers(2); }
ACQ_BOARD_TEST(OscWords, FourChannelBoardUsesBlockTwoForChannels3And4, kFourChannelModel) {
    check_word_registers(4);
}

ACQ_BOARD_TEST(OscWords, DecimationBeyondItsFieldIsRefused, kTwoChannelModel) {
    // A recognisable old value shows that the refusal writes nothing. The field is 17 bits wide,
    // so 0x20000 is the first value refused and 0x1FFFF the last one accepted.
    set_reg(kBlock1, 0x014, 0x40);
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, osc_SetDecimation(TN_CH_1, 0x20000));
    EXPECT_EQ(0x40u, reg(kBlock1, 0x014));
    EXPECT_EQ(TN_SUCCESS, osc_SetDecimation(TN_CH_1, 0x1FFFF));
    EXPECT_EQ(0x1FFFFu, reg(kBlock1, 0x014));
}

// ---- Channel checks ---------------------------------------------------------------

ACQ_BOARD_TEST(OscChannels, BadChannelAndMissingBlockTwo, kTwoChannelModel) {
    const uint32_t gen_before = reg(kBlock2, 0x014);  // map 2 is the generator here
    // A marker for the output argument. None of the refused getters below may overwrite it, which
    // is checked at the end.
    uint32_t v = 0x77;
    CaptureStderr();
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, osc_SetDecimation(static_cast<tn_channel_t>(4), 8));
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, osc_GetDecimation(static_cast<tn_channel_t>(-1), &v));
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, osc_SetDecimation(TN_CH_3, 8));
    // For a missing block 2 the two pointer getters answer with the out-of-range status, while the
    // other calls on channels 3 and 4 answer that the command is not supported. Callers that tell
    // the errors apart depend on this difference.
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, osc_GetWritePointer(TN_CH_3, &v));
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, osc_GetWritePointerAtTrig(TN_CH_4, &v));
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, osc_SetThresholdChC(5));
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, osc_GetHysteresisChD(&v));
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, osc_SetEqFiltersChD(1, 1, 1, 1));
    const std::string err = GetCapturedStderr();
    // Six calls ask for channels 3 or 4 but only three lines about them are expected, so some of
    // these refusals are silent. The wrong channel lines print the raw enum value, here 4 and -1.
    EXPECT_EQ(
        "Wrong channel 4\n"
        "Wrong channel -1\n"
        "Registers for channels 3 and 4 are not initialized\n"
        "Registers for channels 3 and 4 are not initialized\n"
        "Registers for channels 3 and 4 are not initialized\n",
        messages(err));
    // The line names the operation asked for, in this source.
    EXPECT_NE(std::string::npos, err.find("[E] {oscilloscope.cpp:int osc_SetDecimation(tn_channel_t, uint32_t)}("))
        << err;
    EXPECT_EQ(0x77u, v);
    EXPECT_EQ(gen_before, reg(kBlock2, 0x014));
}

// Averaging has one byte per channel in a single word of block 1, so channel 4 works even where
// block 2 is not mapped. Its bit is 0x01 << 24 = 0x01000000.
ACQ_BOARD_TEST(OscChannels, ByteLaneRegistersServeFourChannelsOnEveryBoard, kTwoChannelModel) {
    set_reg(kBlock1, 0x028, 0);
    EXPECT_EQ(TN_SUCCESS, osc_SetAveraging(TN_CH_4, true));
    EXPECT_EQ(0x01000000u, reg(kBlock1, 0x028));
    bool on = false;
    EXPECT_EQ(TN_SUCCESS, osc_GetAveraging(TN_CH_4, &on));
    EXPECT_TRUE(on);
    CaptureStderr();
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, osc_SetAveraging(static_cast<tn_channel_t>(4), true));
    EXPECT_EQ("Wrong channel 4\n", messages(GetCapturedStderr()));
}

// A plain TEST, because ACQ_BOARD_TEST would map the blocks before the body runs. The child
// process is still needed, since the board model is detected once per process.
TEST(OscLifecycle, UnmappedBlocksAndFailedMapping) {
    EXPECT_IN_CHILD({
        boardsim::make_board({});
        uint32_t v = 0;
        // Before any mapping every block-1 operation refuses without touching memory.
        EXPECT_EQ(TN_ERR_API_NOT_INIT, osc_SetDecimation(TN_CH_1, 1));
        EXPECT_EQ(TN_ERR_API_NOT_INIT, osc_SetAveraging(TN_CH_1, true));
        EXPECT_EQ(TN_ERR_API_NOT_INIT, osc_GetThresholdChA(&v));
        EXPECT_EQ(TN_ERR_API_NOT_INIT, osc_SetSplitTriggerMode(true));
        EXPECT_EQ(TN_ERR_API_NOT_INIT, osc_SetExtTriggerDebouncer(1));
        EXPECT_EQ(nullptr, osc_GetDataBufferChA());
        // The API device is not open: the mapping fails and says which call, its message
        // ending in a newline of its own (so the line ends in a blank one).
        CaptureStderr();
        EXPECT_EQ(TN_ERR_MEM_MAP, osc_Init(4));
        EXPECT_EQ(
            "cmn_Map(OSC_BASE_SIZE, OSC_BASE_ADDR, (void**)&osc_reg) returned \"" +
                std::string(tn_GetError(TN_ERR_MEM_MAP)) + "\"\n\n",
            messages(GetCapturedStderr()));
        EXPECT_EQ(TN_ERR_API_NOT_INIT, osc_SetDecimation(TN_CH_1, 1));
    });
}

// The body releases the blocks itself and the macro's close_board() calls osc_Release() once more
// afterwards, so a second release is exercised too.
ACQ_BOARD_TEST(OscLifecycle, SampleMemoriesAndRelease, kFourChannelModel) {
    const struct {
        const volatile uint32_t* (*get)();
        uint32_t block, offset;
    } memories[] = {{osc_GetDataBufferChA, kBlock1, 0x10000},
                    {osc_GetDataBufferChB, kBlock1, 0x20000},
                    {osc_GetDataBufferChC, kBlock2, 0x10000},
                    {osc_GetDataBufferChD, kBlock2, 0x20000}};
    // Each memory gets its own tag, 0x1001 to 0x1004, so an accessor that returns the wrong memory
    // reads a foreign value.
    uint32_t tag = 0x1000;
    for (const auto& m : memories) {
        // Index 16383 is the last of 16384 words. For channel A it lies at 0x10000 + 0xFFFC =
        // 0x1FFFC, just below the start of channel B at 0x20000, so the mapping must reach the
        // very end of each memory.
        set_reg(m.block, m.offset + 4 * 16383, ++tag);
        ASSERT_NE(nullptr, m.get());
        EXPECT_EQ(tag, m.get()[16383]);
    }
    EXPECT_EQ(TN_SUCCESS, osc_Release());
    for (const auto& m : memories) EXPECT_EQ(nullptr, m.get());
    // After the release the two blocks are refused differently: block 1 as not initialised, block
    // 2 as not supported, the same answer as on a board without channels 3 and 4.
    EXPECT_EQ(TN_ERR_API_NOT_INIT, osc_SetDecimation(TN_CH_1, 1));
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, osc_SetThresholdChC(1));
}

// ---- Byte-lane fields of block 1 ------------------------------------------------------

ACQ_BOARD_TEST(OscLanes, TriggerSourceKeepsTheUpperBitsOfItsByte, kTwoChannelModel) {
    // Channel 2 owns byte 1. Its 0xA0 keeps the upper four bits and takes the lower four of 0x15,
    // which gives 0xA5. Bit 4 of the argument is dropped, otherwise choosing a source would also
    // set the lock bit.
    set_reg(kBlock1, 0x004, 0xA0A0A0A0);
    EXPECT_EQ(TN_SUCCESS, osc_SetTriggerSource(TN_CH_2, 0x15));
    EXPECT_EQ(0xA0A0A5A0u, reg(kBlock1, 0x004));
    uint32_t src = 0;
    EXPECT_EQ(TN_SUCCESS, osc_GetTriggerSource(TN_CH_2, &src));
    EXPECT_EQ(5u, src);
    // Bit 4 of the byte is the channel's trigger lock.
    bool locked = true;
    EXPECT_EQ(TN_SUCCESS, osc_GetUnlockTrigger(TN_CH_2, &locked));
    EXPECT_FALSE(locked);
    // Only bit 4 of byte 1 is set, so channel 2 must read as locked and channel 1, whose byte is
    // zero, as unlocked.
    set_reg(kBlock1, 0x004, 0x00001000);
    EXPECT_EQ(TN_SUCCESS, osc_GetUnlockTrigger(TN_CH_2, &locked));
    EXPECT_TRUE(locked);
    EXPECT_EQ(TN_SUCCESS, osc_GetUnlockTrigger(TN_CH_1, &locked));
    EXPECT_FALSE(locked);
}

// Describes one flag that is repeated in the four bytes of a word. Either function may be empty,
// and the test then skips that direction.
struct LaneBit {
    const char* name;
    uint32_t offset;
    uint32_t bit;  // within the byte
    std::function<int(tn_channel_t, bool)> set;  // sets the bit to the flag
    std::function<int(tn_channel_t, bool*)> get;
};

ACQ_BOARD_TEST(OscLanes, BitsOfEachChannelByte, kFourChannelModel) {
    const LaneBit bits[] = {
        {"start_write", 0x000, 0x01, osc_WriteDataIntoMemory, nullptr},
        {"arm_keep", 0x000, 0x08, osc_SetArmKeep, osc_GetArmKeep},
        {"average", 0x028, 0x01, osc_SetAveraging, osc_GetAveraging},
        {"trigger_status", 0x000, 0x04, nullptr, osc_GetTriggerState},
        {"all_data_written", 0x000, 0x10, nullptr, osc_GetBufferFillState},
    };
    for (const LaneBit& b : bits) {
        for (int ch = 0; ch < 4; ++ch) {
            // Moves the flag to the channel's byte: arm_keep of channel index 2 is 0x08 << 16 =
            // 0x00080000.
            const uint32_t mine = b.bit << (8 * ch);
            const std::string what = std::string(b.name) + " ch" + std::to_string(ch);
            if (b.set) {
                // The neighbours hold a mixed pattern and only the tested bit starts clear.
                // Setting must add just that bit and clearing must bring back the same word. The
                // mask matters because 0x5A already contains some of the tested bits, such as
                // 0x08.
                set_reg(kBlock1, b.offset, 0x5A5A5A5A & ~mine);
                ASSERT_EQ(TN_SUCCESS, b.set(kChannels[ch], true)) << what;
                EXPECT_EQ((0x5A5A5A5A & ~mine) | mine, reg(kBlock1, b.offset)) << what;
                ASSERT_EQ(TN_SUCCESS, b.set(kChannels[ch], false)) << what;
                EXPECT_EQ(0x5A5A5A5A & ~mine, reg(kBlock1, b.offset)) << what;
            }
            if (b.get) {
                bool v = true;
                // First all bits except the channel's own, then its own bit alone. A getter that
                // looks at a wrong bit or byte gives the wrong answer in both cases.
                set_reg(kBlock1, b.offset, ~mine);
                ASSERT_EQ(TN_SUCCESS, b.get(kChannels[ch], &v)) << what;
                EXPECT_FALSE(v) << what;
                set_reg(kBlock1, b.offset, mine);
                ASSERT_EQ(TN_SUCCESS, b.get(kChannels[ch], &v)) << what;
                EXPECT_TRUE(v) << what;
            }
        }
    }
    // Block 2 holds no byte-lane registers: nothing there changed.
    EXPECT_EQ(0u, reg(kBlock2, 0x000));
    EXPECT_EQ(0u, reg(kBlock2, 0x028));
}

// Both calls add their bit and keep what was there: reset for channel 3 is 0x02 << 16, which with
// the old 0x100 makes 0x00020100. The bit is still set when the call returns.
ACQ_BOARD_TEST(OscLanes, PulsesOnlySetTheirBit, kTwoChannelModel) {
    set_reg(kBlock1, 0x000, 0x00000100);
    EXPECT_EQ(TN_SUCCESS, osc_ResetWriteStateMachine(TN_CH_3));
    EXPECT_EQ(0x00020100u, reg(kBlock1, 0x000));
    set_reg(kBlock1, 0x094, 0x00000100);
    EXPECT_EQ(TN_SUCCESS, osc_SetUnlockTrigger(TN_CH_4));
    EXPECT_EQ(0x01000100u, reg(kBlock1, 0x094));
}

// The mode is a single setting for the board but is stored as 0x20 in every byte of config.
// Switching it off must clear just those bits, so 0xFF becomes 0xDF in each byte.
ACQ_BOARD_TEST(OscLanes, SplitTriggerModeInAllFourBytes, kTwoChannelModel) {
    set_reg(kBlock1, 0x000, 0);
    EXPECT_EQ(TN_SUCCESS, osc_SetSplitTriggerMode(true));
    EXPECT_EQ(0x20202020u, reg(kBlock1, 0x000));
    bool on = false;
    EXPECT_EQ(TN_SUCCESS, osc_GetSplitTriggerMode(&on));
    EXPECT_TRUE(on);
    set_reg(kBlock1, 0x000, 0xFFFFFFFF);
    EXPECT_EQ(TN_SUCCESS, osc_SetSplitTriggerMode(false));
    EXPECT_EQ(0xDFDFDFDFu, reg(kBlock1, 0x000));
    // The bit is set for channel 2 only. The getter must not report split mode from one byte
    // alone.
    set_reg(kBlock1, 0x000, 0x00002000);
    EXPECT_EQ(TN_SUCCESS, osc_GetSplitTriggerMode(&on));
    EXPECT_FALSE(on);
}

// ---- Registers by channel letter ---------------------------------------------------------

struct LetterOps {
    // These API functions carry the channel in their name and take no channel argument, so a table
    // of pointers is what lets one loop cover all four letters.
    int (*set_thr)(uint32_t);
    int (*get_thr)(uint32_t*);
    int (*set_hyst)(uint32_t);
    int (*get_hyst)(uint32_t*);
    int (*set_filt)(uint32_t, uint32_t, uint32_t, uint32_t);
    int (*get_filt)(uint32_t*, uint32_t*, uint32_t*, uint32_t*);
};

// Row 0 is letter A and row 3 is letter D, in line with block_of() and second_of(). The entries
// are positional and must follow the member order of LetterOps. Several members share a type, so
// swapped entries would still compile.
constexpr LetterOps kLetters[4] = {
    {osc_SetThresholdChA, osc_GetThresholdChA, osc_SetHysteresisChA, osc_GetHysteresisChA, osc_SetEqFiltersChA,
     osc_GetEqFiltersChA},
    {osc_SetThresholdChB, osc_GetThresholdChB, osc_SetHysteresisChB, osc_GetHysteresisChB, osc_SetEqFiltersChB,
     osc_GetEqFiltersChB},
    {osc_SetThresholdChC, osc_GetThresholdChC, osc_SetHysteresisChC, osc_GetHysteresisChC, osc_SetEqFiltersChC,
     osc_GetEqFiltersChC},
    {osc_SetThresholdChD, osc_GetThresholdChD, osc_SetHysteresisChD, osc_GetHysteresisChD, osc_SetEqFiltersChD,
     osc_GetEqFiltersChD},
};

ACQ_BOARD_TEST(OscLetters, ThresholdHysteresisAndFiltersByLetter, kFourChannelModel) {
    for (int ch = 0; ch < 4; ++ch) {
        const uint32_t block = block_of(ch);
        const bool second = acqreg::second_of(ch);
        // Offsets repeat in both blocks: letters A and C use the first of each pair, B and D the
        // second. The four filter words start at 0x030 or 0x040.
        const uint32_t thr = second ? 0x00C : 0x008, hyst = second ? 0x024 : 0x020, filt = second ? 0x040 : 0x030;
        const LetterOps& op = kLetters[ch];
        const std::string what = "ch" + std::to_string(ch);
        // Threshold: the field is 16 bits wide although the echo names 0x3FFF.
        set_reg(block, thr, 0x11);
        // 0x12345 needs 17 bits and is refused, so the old 0x11 must survive. 0xFFFF is the
        // largest value that fits.
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, op.set_thr(0x12345)) << what;
        EXPECT_EQ(0x11u, reg(block, thr)) << what;
        EXPECT_EQ(TN_SUCCESS, op.set_thr(0xFFFF)) << what;
        EXPECT_EQ(0xFFFFu, reg(block, thr)) << what;
        // The bits above the field are set on purpose. The getter must cut them off, and the
        // masked write below must leave them alone.
        set_reg(block, hyst, 0xFFFFFFFF);
        uint32_t v = 0;
        EXPECT_EQ(TN_SUCCESS, op.get_hyst(&v)) << what;
        EXPECT_EQ(0xFFFFu, v) << what;
        // A masked write: the bits above the field stay as they were.
        EXPECT_EQ(TN_SUCCESS, op.set_hyst(0x1234)) << what;
        EXPECT_EQ(0xFFFF1234u, reg(block, hyst)) << what;
        EXPECT_EQ(TN_SUCCESS, op.get_thr(&v)) << what;
        EXPECT_EQ(0xFFFFu, v) << what;
        // Filters in register order aa, bb, kk, pp.
        EXPECT_EQ(TN_SUCCESS, op.set_filt(0x3FFFF, 0x1FFFFFF, 0x123456, 0x1ABCDEF)) << what;
        EXPECT_EQ(0x3FFFFu, reg(block, filt + 0x0)) << what;
        EXPECT_EQ(0x1FFFFFFu, reg(block, filt + 0x4)) << what;
        EXPECT_EQ(0x123456u, reg(block, filt + 0x8)) << what;
        EXPECT_EQ(0x1ABCDEFu, reg(block, filt + 0xC)) << what;
        // Sets the bits above the 25-bit field of kk, so the getter has to return 0x1FFFFFF and
        // not the raw word.
        set_reg(block, filt + 0x8, 0xFFFFFFFF);
        uint32_t aa = 0, bb = 0, kk = 0, pp = 0;
        EXPECT_EQ(TN_SUCCESS, op.get_filt(&aa, &bb, &kk, &pp)) << what;
        EXPECT_EQ(0x3FFFFu, aa);
        EXPECT_EQ(0x1FFFFFFu, bb);
        EXPECT_EQ(0x1FFFFFFu, kk);
        EXPECT_EQ(0x1ABCDEFu, pp);
    }
}

// A coefficient beyond its field keeps the old value and the refusal is reported;
// the others are still written.
ACQ_BOARD_TEST(OscLetters, RefusedFilterCoefficientIsReported, kTwoChannelModel) {
    // The four filter words of channel B start from a common marker, which shows which of them the
    // call has written.
    for (uint32_t off = 0x040; off <= 0x04C; off += 4) set_reg(kBlock1, off, 0x77);
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, osc_SetEqFiltersChB(0x40000, 1, 2, 3));
    EXPECT_EQ(0x77u, reg(kBlock1, 0x040));
    EXPECT_EQ(1u, reg(kBlock1, 0x044));
    EXPECT_EQ(2u, reg(kBlock1, 0x048));
    EXPECT_EQ(3u, reg(kBlock1, 0x04C));
    // This time the last coefficient is the bad one, one past its 25 bits. Its register keeps the
    // 3 from the call before, and the error must be reported wherever in the list the refusal
    // happens.
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, osc_SetEqFiltersChB(4, 5, 6, 0x2000000));
    EXPECT_EQ(4u, reg(kBlock1, 0x040));
    EXPECT_EQ(3u, reg(kBlock1, 0x04C));
}

// ---- Filter bypass and calibration ----------------------------------------------------

ACQ_BOARD_TEST(OscCalib, FilterBypassBitOfTheChannelsBlock, kFourChannelModel) {
    const struct {
        tn_channel_t ch;
        uint32_t block, bit;
    } cases[] = {{TN_CH_1, kBlock1, 1}, {TN_CH_2, kBlock1, 2}, {TN_CH_3, kBlock2, 1}, {TN_CH_4, kBlock2, 2}};
    for (const auto& c : cases) {
        // The upper bits act as markers in both blocks. Setting channel 4 must turn block 2 into
        // 0xF2 and leave block 1 at 0xF0.
        set_reg(kBlock1, 0x098, 0xF0);
        set_reg(kBlock2, 0x098, 0xF0);
        EXPECT_EQ(TN_SUCCESS, osc_SetEqFilterBypass(c.ch, true));
        EXPECT_EQ(0xF0u | c.bit, reg(c.block, 0x098));
        EXPECT_EQ(0xF0u, reg(c.block == kBlock1 ? kBlock2 : kBlock1, 0x098));
        bool on = false;
        EXPECT_EQ(TN_SUCCESS, osc_GetEqFilterBypass(c.ch, &on));
        EXPECT_TRUE(on);
        EXPECT_EQ(TN_SUCCESS, osc_SetEqFilterBypass(c.ch, false));
        EXPECT_EQ(0xF0u, reg(c.block, 0x098));
    }
}

// A gain is stored as gain * 0x8000, so 1.0 gives 0x8000. The upper limit 1.999999 gives 65535.97,
// which is cut to 0xFFFF. Gains outside the range are limited and logged, yet the call still
// returns success.
ACQ_BOARD_TEST(OscCalib, GainCodeClampedWithAMessage, kFourChannelModel) {
    const struct {
        tn_channel_t ch;
        double gain;
        uint32_t block, offset, code;
        const char* message;
    } cases[] = {
        {TN_CH_1, 1.0, kBlock1, 0x204, 0x8000, ""},
        {TN_CH_1, 2.5, kBlock1, 0x204, 0xFFFF,
         "The gain for channel 1 is very large 2.500000. Will be limited to 1.999999\n"},
        {TN_CH_2, -0.5, kBlock1, 0x20C, 0, "The gain for channel 2 should not be negative.\n"},
        {TN_CH_3, 0.5, kBlock2, 0x204, 0x4000, ""},
        {TN_CH_4, 1.999999, kBlock2, 0x20C, 0xFFFF, ""},
    };
    for (const auto& c : cases) {
        // A marker that differs from all the expected codes, so a write that did not happen cannot
        // pass, not even for the code 0.
        set_reg(c.block, c.offset, 0x1234);
        CaptureStderr();
        EXPECT_EQ(TN_SUCCESS, osc_SetCalibGainInFPGA(c.ch, c.gain));
        EXPECT_EQ(c.message, messages(GetCapturedStderr())) << c.gain;
        EXPECT_EQ(c.code, reg(c.block, c.offset)) << c.gain;
    }
    set_reg(kBlock2, 0x204, 0x8000);
    double g = 0;
    EXPECT_EQ(TN_SUCCESS, osc_GetCalibGainInFPGA(TN_CH_3, &g));
    EXPECT_EQ(1.0, g);
}

// The gain is clamped, with its line, before the channel is looked at.
ACQ_BOARD_TEST(OscCalib, GainClampedBeforeTheChannelCheck, kTwoChannelModel) {
    CaptureStderr();
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, osc_SetCalibGainInFPGA(TN_CH_3, 2.5));
    // The gain line counts channels from 1 and the channel check prints the raw value, so the same
    // bad argument appears as 5 in one line and as 4 in the next.
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, osc_SetCalibGainInFPGA(static_cast<tn_channel_t>(4), -1.0));
    EXPECT_EQ(
        "The gain for channel 3 is very large 2.500000. Will be limited to 1.999999\n"
        "Registers for channels 3 and 4 are not initialized\n"
        "The gain for channel 5 should not be negative.\n"
        "Wrong channel 4\n",
        messages(GetCapturedStderr()));
}

// Setting 10 stores -10, which is 0xFFFFFFF6 when sign-extended to the whole word. Negation
// mirrors the usable range: 32768 is accepted because it becomes -32768, and the lowest offset is
// -32767, stored as 0x7FFF. The getter negates again, so callers get back the value they set.
ACQ_BOARD_TEST(OscCalib, OffsetStoredNegatedAsSignedSixteenBits, kFourChannelModel) {
    const struct {
        int32_t offset;
        uint32_t word;
    } cases[] = {{10, 0xFFFFFFF6}, {-10, 0x0000000A}, {0, 0}, {32768, 0xFFFF8000}, {-32767, 0x00007FFF}};
    for (int ch = 0; ch < 4; ++ch) {
        const uint32_t block = block_of(ch), off = acqreg::second_of(ch) ? 0x208 : 0x200;
        for (const auto& c : cases) {
            ASSERT_EQ(TN_SUCCESS, osc_SetCalibOffsetInFPGA(kChannels[ch], 14, c.offset));
            EXPECT_EQ(c.word, reg(block, off)) << ch << ": " << c.offset;
            int32_t back = 0;
            ASSERT_EQ(TN_SUCCESS, osc_GetCalibOffsetInFPGA(kChannels[ch], 14, &back));
            EXPECT_EQ(c.offset, back) << ch;
        }
    }
}

TEST(OscCalib, OffsetWithMoreThanSixteenBitsEndsTheProcess) {
    // The child ends inside the call, so its stderr goes to a temporary file that the parent can
    // read afterwards.
    char path[] = "/tmp/acqreg_fatal_XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    const int status = boardsim::in_child([&] {
        acqreg::open_board(kFourChannelModel);
        ::dup2(fd, 2);
        // 17 bits is just above the limit of 16. If the call did return, the exit below would give
        // status 0 and the check for 1 would fail.
        osc_SetCalibOffsetInFPGA(TN_CH_4, 17, 10);
        std::_Exit(0);  // not reached
    });
    EXPECT_EQ(1, status);
    char buf[512] = {};
    // Reading at offset 0 does not depend on where the child's writes left the file position. One
    // byte of the zeroed buffer stays unused, so the text is terminated.
    EXPECT_GT(::pread(fd, buf, sizeof buf - 1, 0), 0);
    ::close(fd);
    ::unlink(path);
    const std::string text = buf;
    EXPECT_EQ(0u, text.find("Fatal error at line ")) << text;
    EXPECT_NE(std::string::npos,
              text.find("oscilloscope.cpp:int osc_SetCalibOffsetInFPGA(tn_channel_t, uint8_t, int32_t) "
                        "The number of bits for ADC is greater than the allowed limit.\n"))
        << text;
}

// ---- Debouncer ----------------------------------------------------------------------------

ACQ_BOARD_TEST(OscDebouncer, FourChannelBoardWritesBothBlocks, kFourChannelModel) {
    // The field has 20 bits: 0xFFFFF is the largest value and 0x100000 the first one refused, with
    // both a message and an error status.
    EXPECT_EQ(TN_SUCCESS, osc_SetExtTriggerDebouncer(0xFFFFF));
    EXPECT_EQ(0xFFFFFu, reg(kBlock1, 0x090));
    EXPECT_EQ(0xFFFFFu, reg(kBlock2, 0x090));
    CaptureStderr();
    EXPECT_EQ(TN_ERR_INVALID_PARAM, osc_SetExtTriggerDebouncer(0x100000));
    EXPECT_EQ("Error value 0x100000 very big\n", messages(GetCapturedStderr()));
    EXPECT_EQ(0xFFFFFu, reg(kBlock1, 0x090));
    // Only block 1 is changed, while block 2 still holds 0xFFFFF, so the result shows that the
    // getter reads block 1.
    set_reg(kBlock1, 0x090, 0xABCDE);
    uint32_t v = 0;
    EXPECT_EQ(TN_SUCCESS, osc_GetExtTriggerDebouncer(&v));
    EXPECT_EQ(0xABCDEu, v);
}

ACQ_BOARD_TEST(OscDebouncer, TwoChannelBoardLeavesMapTwoAlone, kTwoChannelModel) {
    // On this board map 2 belongs to the generator, so a debouncer write there would change one of
    // its registers.
    const uint32_t gen_word = reg(kBlock2, 0x090);
    EXPECT_EQ(TN_SUCCESS, osc_SetExtTriggerDebouncer(0xFFFFF));
    EXPECT_EQ(0xFFFFFu, reg(kBlock1, 0x090));
    EXPECT_EQ(gen_word, reg(kBlock2, 0x090));
}

// ---- Debug echoes ----------------------------------------------------------------------------

ACQ_BOARD_TEST(OscEcho, RegisterWritesAndConfigReadsAreEchoed, kFourChannelModel) {
    uint32_t v;
    bool b;
    // Nothing is echoed while debugging is off.
    CaptureStderr();
    osc_SetDecimation(TN_CH_1, 2);
    EXPECT_EQ("", GetCapturedStderr());

    cmn_enableDebugReg();
    // Config starts with the arm keep bit of channel 2, which makes the echoed words cumulative:
    // arming channel 3 gives 0x80800, and split mode adds 0x20202020 to make 0x20282820. The order
    // of the calls below is therefore part of the expected text.
    set_reg(kBlock1, 0x000, 0x00000800);
    set_reg(kBlock1, 0x028, 0);
    CaptureStderr();
    osc_SetDecimation(TN_CH_4, 0x20000);  // refused, still echoed
    osc_SetTriggerDelay(TN_CH_1, 5);
    osc_SetAveraging(TN_CH_2, true);
    osc_SetArmKeep(TN_CH_3, true);
    osc_GetTriggerState(TN_CH_1, &b);
    osc_SetThresholdChD(0x10);
    osc_SetHysteresisChA(0x11);
    osc_SetEqFiltersChC(1, 2, 3, 4);
    osc_SetEqFilterBypass(TN_CH_4, true);
    osc_SetCalibOffsetInFPGA(TN_CH_2, 14, 10);
    osc_SetCalibGainInFPGA(TN_CH_3, 1.0);
    osc_SetExtTriggerDebouncer(0x20);
    osc_SetSplitTriggerMode(true);
    osc_GetSplitTriggerMode(&b);
    osc_GetDecimation(TN_CH_1, &v);  // word getters are not echoed
    // The raw text is kept because the frames, which messages() removes, are checked after the
    // comparison.
    const std::string err = GetCapturedStderr();
    EXPECT_EQ(
        "[Ch3] cmn_SetValue(&osc_reg_4ch->data_dec_ch2) mask 0x1FFFF <- 0x20000\n"
        "[Ch0] cmn_SetValue(&osc_reg->trigger_delay) mask 0xFFFFFFFF <- 0x5\n"
        "[Ch1] [Write] osc_reg->average <- 0x100\n"
        "[Ch2] [Write] osc_reg->config <- 0x80800\n"
        "[Ch0] [Read] osc_reg->config -> 0x80800\n"
        "cmn_SetValue(&osc_reg_4ch->chb_thr) mask 0x3FFF <- 0x10\n"
        "cmn_SetValue(&osc_reg->cha_hystersis) mask 0x3FFF <- 0x11\n"
        "cmn_SetValue(&osc_reg_4ch->cha_filt_aa) mask 0x3FFF <- 0x1\n"
        "cmn_SetValue(&osc_reg_4ch->cha_filt_bb) mask 0x1FFFFFF <- 0x2\n"
        "cmn_SetValue(&osc_reg_4ch->cha_filt_kk) mask 0x1FFFFFF <- 0x3\n"
        "cmn_SetValue(&osc_reg_4ch->cha_filt_pp) mask 0x1FFFFFF <- 0x4\n"
        "[Ch3] cmn_SetValue(osc_reg_4ch->filter_bypass) <- 0x2\n"
        "[Ch1] osc_reg->calib_offset_ch2 <- 0xFFFFFFF6\n"
        "[Ch2] cmn_SetValue(&osc_reg_4ch->calib_gain_ch1) mask 0xFFFF <- 0x8000\n"
        "[osc_SetExtTriggerDebouncer] osc_reg.ext_trig_dbc <- 0x20\n"
        "[osc_SetExtTriggerDebouncer] osc_reg_4ch.ext_trig_dbc <- 0x20\n"
        "[Write] osc_reg->config <- 0x20282820\n"
        "[Read] osc_reg->config -> 0x20282820\n",
        messages(err));
    // Echoes are warning lines naming the operation.
    EXPECT_EQ(0u, err.find("[W] {oscilloscope.cpp:int osc_SetDecimation(tn_channel_t, uint32_t)}(")) << err;
    // A second frame from the middle of the output shows that the name follows each operation,
    // also for the filter setters that write several registers.
    EXPECT_NE(std::string::npos, err.find("[W] {oscilloscope.cpp:int osc_SetEqFiltersChC(uint32_t, uint32_t, "
                                          "uint32_t, uint32_t)}("))
        << err;
}

}  // namespace
