// The public acquisition functions: feature gates, common and per-channel forms, the
// reset and the write pointer at the trigger (the size-by-value readers beside their
// twins: acqdma/np_readers_test.cpp).
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "acqlev_board.h"

using namespace acqlev;

namespace {

// One public function behind a feature gate, with a model for each side of the gate. The test
// makes the same call on both models, so a refusal comes from the board's profile and not from the
// arguments.
struct GateCase {
    const char* name;
    int lacking;  // a model whose profile lacks the feature
    int having;   // one that has it
    // Runs in the child process once the board is mapped. Output variables live inside the
    // callable, so functions with different parameters fit one table and only the status comes
    // out.
    std::function<int()> call;
};

// Every call uses channel 1, which both models of a row have, so a missing channel cannot be
// mistaken for a closed gate.
const GateCase kGates[] = {
    {"SetGain", 3, 0, [] { return tn_AcqSetGain(TN_CH_1, TN_HIGH); }},
    {"SetAC_DC", 0, 11, [] { return tn_AcqSetAC_DC(TN_CH_1, TN_AC); }},
    {"GetAC_DC", 0, 11, [] { tn_acq_ac_dc_mode_t m; return tn_AcqGetAC_DC(TN_CH_1, &m); }},
    {"UpdateAcqFilter", 11, 0, [] { return tn_AcqUpdateAcqFilter(TN_CH_1); }},
    {"GetFilterCalibValue", 11, 0,
     [] {
         // The values are discarded; the row tests the status alone.
         uint32_t a, b, k, p;
         return tn_AcqGetFilterCalibValue(TN_CH_1, &a, &b, &k, &p);
     }},
    {"SetCalibInFPGA", 3, 0, [] { return tn_AcqSetCalibInFPGA(TN_CH_1); }},
};

}  // namespace

// A gate that is not met refuses at once and touches nothing.
TEST(AcqPublicGates, FeatureFlagsRefuseWith24) {
    for (const GateCase& g : kGates) {
        SCOPED_TRACE(g.name);
        // The relay log is cleared after the mapping, so an empty log speaks for the call alone.
        // The mapping does not run the full initialisation, so the gain word at 0x204 is still the
        // simulated FPGA's starting 0, and a stray write of even the identity 0x8000 would show.
        EXPECT_IN_CHILD({
            map_acq(g.lacking);
            boardsim::i2c::clear_log();
            int status = 0;
            const std::string err = stderr_of([&] { status = g.call(); });
            EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, status);
            EXPECT_EQ("", err);
            EXPECT_TRUE(boardsim::i2c::writes().empty());
            EXPECT_EQ(TN_LOW, gain_ch[0]);
            EXPECT_EQ(0u, reg(1, 0x204));
        });
        // The counterpart in a process of its own: without it, a function that refused on every
        // board would pass the checks above.
        EXPECT_IN_CHILD({
            map_acq(g.having);
            EXPECT_EQ(TN_SUCCESS, g.call());
        });
    }
}

TEST(AcqPublicGates, RangeIsUnchangedWithoutRangeSwitching) {
    // The level is set first so that the register holds a code that depends on the range. At full
    // scale 0.5 V and 16 bits, 0.25 V is 16384 with gain 1.0 and offset 0; a switch to the 1:20
    // range would convert the stored volts again and change it. The range variable starts as
    // TN_HIGH, so the getter has to write TN_LOW itself.
    EXPECT_IN_CHILD({
        map_acq(3);
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetTriggerLevel(TN_TRIG_CH_1, 0.25f));
        const uint32_t before = thr(0);
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_AcqSetGain(TN_CH_1, TN_HIGH));
        tn_pinState_t range = TN_HIGH;
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetGain(TN_CH_1, &range));
        EXPECT_EQ(TN_LOW, range);
        EXPECT_EQ(before, thr(0));
    });
}

// The profile of every board has split trigger: the Ch forms reach their channel, the
// common forms channel 1.
TEST(AcqPublicForms, CommonAndPerChannelForms) {
    // The three factors differ, so a write to the wrong channel shows. Channel 4 is the second
    // input of block 2, hence offset 0x114 there, while the averaging bits of all four inputs
    // share register 0x028 of block 1, one byte per channel: channel 3 is bit 16, 0x00010000.
    EXPECT_IN_CHILD({
        map_acq(8);  // four inputs
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetDecimationFactor(64));
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetDecimationFactorCh(TN_CH_2, 16));
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetDecimationFactorCh(TN_CH_4, 100));
        EXPECT_EQ(64u, reg(1, 0x014));
        EXPECT_EQ(16u, reg(1, 0x114));
        EXPECT_EQ(100u, reg(2, 0x114));
        uint32_t f = 0;
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetDecimationFactorCh(TN_CH_4, &f));
        EXPECT_EQ(100u, f);
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetDecimationFactor(&f));
        EXPECT_EQ(64u, f);
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetAveragingCh(TN_CH_3, true));
        EXPECT_EQ(0x00010000u, reg(1, 0x028) & 0x01010101);
    });
    // The flag variable holds the opposite of the expected value before each read, so a getter
    // that reports success without writing is caught.
    EXPECT_IN_CHILD({
        map_acq(0);  // two inputs: channel 3 is refused below
        EXPECT_NE(TN_SUCCESS, tn_AcqSetDecimationCh(TN_CH_3, TN_DEC_8));
        bool pass = true;
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetSplitTriggerPass(&pass));
        EXPECT_FALSE(pass);
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetSplitTriggerPass(true));
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetSplitTriggerPass(&pass));
        EXPECT_TRUE(pass);
    });
}

TEST(AcqPublicForms, WritePointerAtTriggerFollowsTheSplitMode) {
    // Each channel has its own position register, planted here with different values. Without
    // split mode channel 2 must report channel 1's 100; with it, its own 200.
    EXPECT_IN_CHILD({
        map_acq(0);
        boardsim::reg_write(1, 0x01C, 100);
        boardsim::reg_write(1, 0x11C, 200);
        uint32_t pos = 0;
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetSplitTrigger(false));
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetWritePointerAtTrigCh(TN_CH_2, &pos));
        EXPECT_EQ(100u, pos);
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetSplitTrigger(true));
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetWritePointerAtTrigCh(TN_CH_2, &pos));
        EXPECT_EQ(200u, pos);
        bool split = false;
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetSplitTrigger(&split));
        EXPECT_TRUE(split);
    });
}

TEST(AcqPublicReset, DefaultsThenChannelOneStateMachine) {
    // Register 0x000 has one byte per channel, and the reset sets bit 1 of a byte: 0x0002 is
    // channel 1, 0x0200 channel 2. The register is zeroed before each reset because the bit stays
    // readable, and one left by the first reset would spoil the second check. The level on channel
    // 2 shows that the whole reset restores the defaults of every input, although it pulses
    // channel 1 only.
    EXPECT_IN_CHILD({
        map_acq(0);
        boardsim::reg_write(1, 0x000, 0);
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetTriggerLevel(TN_TRIG_CH_2, 0.5f));
        ASSERT_EQ(TN_SUCCESS, tn_AcqReset());
        EXPECT_EQ(0x0002u, reg(1, 0x000) & 0x0202);
        EXPECT_EQ(0u, thr(1));
        EXPECT_EQ(41u, hyst(1));  // 8192 x 0.005

        boardsim::reg_write(1, 0x000, 0);
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetTriggerLevel(TN_TRIG_CH_2, 0.5f));
        ASSERT_EQ(TN_SUCCESS, tn_AcqResetCh(TN_CH_2));
        EXPECT_EQ(0x0200u, reg(1, 0x000) & 0x0202);
        EXPECT_EQ(0u, thr(1));
    });
    // With an unknown board the channel count cannot be found, so the defaults fail. The reset
    // passes their status on and names the failed step on stderr.
    EXPECT_IN_CHILD({
        boardsim::make_board({.model = 0, .hw_rev = std::string("no_such_board")});
        int status = 0;
        const std::string err = stderr_of([&] { status = tn_AcqReset(); });
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, status);
        EXPECT_NE(std::string::npos, err.find("acq_SetDefaultAll() returned")) << err;
    });
}

namespace {

// The whole register space, word by word.
std::vector<uint32_t> register_words() {
    // Read from the device file and not through the API, so the parent process sees what its
    // children left there without initialising anything itself.
    std::ifstream file(boardsim::kApiDevice, std::ios::binary);
    std::vector<uint32_t> words(boardsim::kBlockCount * boardsim::kBlockSize / 4);
    file.read(reinterpret_cast<char*>(words.data()), static_cast<std::streamsize>(words.size() * 4));
    // A short read would leave zeros at the end of both snapshots, and they would compare equal
    // there.
    EXPECT_EQ(static_cast<std::streamsize>(words.size() * 4), file.gcount());
    return words;
}

// Where two register spaces differ, as "block:offset" for the failure message.
std::string differing_words(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    std::ostringstream out;
    for (size_t w = 0; w < a.size() && w < b.size(); ++w) {
        if (a[w] == b[w]) continue;
        // The word index becomes a byte address, then block and offset, both in hexadecimal: a
        // difference in the bypass register of block 1 prints as 1:0x98.
        out << std::hex << (w * 4) / boardsim::kBlockSize << ":0x" << (w * 4) % boardsim::kBlockSize << " ";
    }
    return out.str();
}

// Takes the count from the profile of the board laid at the time of the call.
int input_count() { return tn_HPGetFastADCChannelsCountOrDefault(); }

}  // namespace

// An earlier program that bypassed the filters and chose split mode, then ended
// without releasing, leaves nothing of either to the next program's tn_Init: the
// calibrated filters are applied and channel 1's settings serve every input.
TEST(AcqPublicReset, InitClearsTheBypassAndSplitModeOfAnEarlierProgram) {
    // The filter flag is checked against the board's profile in the child before the result is
    // relied on.
    struct Board {
        int model;
        bool filter;
    };
    // Two inputs, four inputs, no filter, and a later two-input board; all have split mode.
    for (const Board b : {Board{0, true}, Board{8, true}, Board{11, false}, Board{25, true}}) {
        // The first run records the registers after a plain initialisation and release. The board
        // is then laid again, and the last program also ends with a release, so both snapshots are
        // taken at the same point and any leftover shows, even in a register that no getter
        // reports.
        const int model = b.model;
        SCOPED_TRACE(model);
        // This process only lays boards and reads them; every program runs in a child.
        EXPECT_IN_CHILD({
            boardsim::make_board({.model = model});
            EXPECT_IN_CHILD({
                stderr_of([] { ASSERT_EQ(TN_SUCCESS, tn_Init()); });
                tn_Release();
            });
            const std::vector<uint32_t> fresh = register_words();

            boardsim::make_board({.model = model});
            EXPECT_IN_CHILD({
                stderr_of([] { ASSERT_EQ(TN_SUCCESS, tn_Init()); });
                ASSERT_EQ(b.filter, tn_HPGetFastADCIsFilterPresentOrDefault());
                for (int ch = 0; ch < input_count() && b.filter; ++ch) {
                    // Skipped on a board without a filter, where split mode is the only thing left
                    // behind.
                    ASSERT_EQ(TN_SUCCESS, tn_AcqSetBypassFilter(static_cast<tn_channel_t>(ch), true));
                }
                ASSERT_EQ(TN_SUCCESS, tn_AcqSetSplitTrigger(true));
                // Ends without tn_Release.
            });
            EXPECT_IN_CHILD({
                stderr_of([] { ASSERT_EQ(TN_SUCCESS, tn_Init()); });
                for (int ch = 0; ch < input_count(); ++ch) {
                    bool bypass = true;
                    // Asked on every board: without a filter the getter must still succeed and
                    // report no bypass.
                    ASSERT_EQ(TN_SUCCESS, tn_AcqGetBypassFilter(static_cast<tn_channel_t>(ch), &bypass));
                    EXPECT_FALSE(bypass) << ch;
                }
                bool split = true;
                ASSERT_EQ(TN_SUCCESS, tn_AcqGetSplitTrigger(&split));
                EXPECT_FALSE(split);
                tn_Release();
            });
            const std::vector<uint32_t> now = register_words();
            EXPECT_TRUE(now == fresh) << differing_words(fresh, now);
        });
    }
}

// The reset of one channel in split mode resets that channel alone and keeps the
// mode; the whole reset clears the mode and every bypass.
TEST(AcqPublicReset, ChannelResetKeepsSplitModeTheWholeResetClearsIt) {
    // Both channels are bypassed and channel 2 decimates by 64, so its reset has something to
    // undo. Afterwards channel 2 is back at decimation 1 and 0x098 reads 1, with channel 1 alone
    // still bypassed. The bypass array starts with the opposite of each expected value.
    EXPECT_IN_CHILD({
        boardsim::make_board({.model = 0});
        stderr_of([] { ASSERT_EQ(TN_SUCCESS, tn_Init()); });
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetSplitTrigger(true));
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetBypassFilter(TN_CH_1, true));
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetBypassFilter(TN_CH_2, true));
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetDecimationCh(TN_CH_2, TN_DEC_64));

        ASSERT_EQ(TN_SUCCESS, tn_AcqResetCh(TN_CH_2));
        bool split = false;
        bool bypass[2] = {false, true};
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetSplitTrigger(&split));
        EXPECT_TRUE(split);
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetBypassFilter(TN_CH_1, &bypass[0]));
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetBypassFilter(TN_CH_2, &bypass[1]));
        EXPECT_TRUE(bypass[0]);
        EXPECT_FALSE(bypass[1]);
        EXPECT_EQ(1u, reg(1, regs(1).dec));
        EXPECT_EQ(0x1u, reg(1, 0x098));

        ASSERT_EQ(TN_SUCCESS, tn_AcqReset());
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetSplitTrigger(&split));
        EXPECT_FALSE(split);
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetBypassFilter(TN_CH_1, &bypass[0]));
        EXPECT_FALSE(bypass[0]);
        EXPECT_EQ(0u, reg(1, 0x098));
        EXPECT_EQ(0u, reg(1, 0x000) & 0x20202020);
        tn_Release();
    });
}

TEST(AcqPublicDirect, PlainForwarders) {
    // Position 16390 wraps at the buffer size of 16384 to 6. The range is never switched here, so
    // the full scale read last is the 1.0 V of the 1:1 range.
    EXPECT_IN_CHILD({
        map_acq(0);
        EXPECT_EQ(6u, tn_AcqGetNormalizedDataPos(16390));
        uint32_t size = 0;
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetBufSize(&size));
        EXPECT_EQ(16384u, size);
        ASSERT_EQ(TN_SUCCESS, tn_AcqAxiSetOffset(TN_CH_2, 0.75f));
        float v = 0;
        ASSERT_EQ(TN_SUCCESS, tn_AcqAxiGetOffset(TN_CH_2, &v));
        EXPECT_EQ(0.75f, v);
        ASSERT_EQ(TN_SUCCESS, tn_AcqSetTriggerHyst(0.05f));
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetTriggerHyst(&v));
        EXPECT_EQ(0.05f, v);
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetTriggerLevel(TN_TRIG_CH_1, &v));
        ASSERT_EQ(TN_SUCCESS, tn_AcqGetGainV(TN_CH_1, &v));
        EXPECT_EQ(1.0f, v);
    });
}
