// The public generator functions as gates: the fast DAC and DMA profile flags, and the
// refusal of register access while the generator block is not mapped.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gen_board.h"
#include "hp_models.h"
#include "sim_i2c.h"
#include "tn_api.h"

namespace {

using namespace gentest;

// One public function with its arguments already bound, so that functions with different
// signatures can be run from one list and checked against one status.
struct Call {
    const char* name;
    std::function<int()> call;
};

// Scratch arguments, never written on a refusal.
struct Args {
    // These initialisers are also the reference values: untouched() builds a second Args and
    // compares against it, so a changed value here needs no change there.
    float f = 12.5f;
    int n = 77;
    uint32_t u = 99;
    bool b = true;
    double d = 3.5;
    tn_waveform_t w = TN_WAVEFORM_PWM;
    tn_gen_mode_t m = TN_GEN_MODE_BURST;
    tn_gen_sweep_mode_t sm = TN_GEN_SWEEP_EXPONENTIAL;
    tn_gen_sweep_dir_t sd = TN_GEN_SWEEP_UP_DOWN;
    tn_trig_src_t t = TN_GEN_TRIG_SRC_INPUT_3;
    // The table has the full DAC_BUFFER_SIZE entries because the arbitrary-waveform getters are
    // given that size as their capacity.
    std::vector<float> table = std::vector<float>(DAC_BUFFER_SIZE, 0.25f);
};

bool untouched(const Args& a) {
    const Args fresh;
    // Exact comparison of the floating-point members is right here, since an unwritten member
    // still holds the very value it was initialised with.
    return a.f == fresh.f && a.n == fresh.n && a.u == fresh.u && a.b == fresh.b && a.d == fresh.d &&
           a.w == fresh.w && a.m == fresh.m && a.sm == fresh.sm && a.sd == fresh.sd && a.t == fresh.t &&
           a.table == fresh.table;
}

// The functions behind the fast DAC gate that reach registers.
std::vector<Call> register_calls(Args& a) {
    // The lambdas that take a pointer hold the caller's Args by reference, so that object must
    // outlive the returned list; the channel is copied into them.
    const tn_channel_t c = TN_CH_1;
    // The setters get ordinary values and not extreme ones, so an error status points to the gate
    // in front of the function and not to a rejected argument. A new function that reaches
    // registers belongs in this list, and both the fast DAC test and the unmapped test then cover
    // it.
    return {
        {"Reset", [] { return tn_GenReset(); }},
        {"OutDisable", [=] { return tn_GenOutDisable(c); }},
        {"OutEnable", [=] { return tn_GenOutEnable(c); }},
        {"OutIsEnabled", [&a, c] { return tn_GenOutIsEnabled(c, &a.b); }},
        {"OutEnableSync", [] { return tn_GenOutEnableSync(true); }},
        {"Origin", [=] { return tn_GenSetAmplitudeAndOffsetOrigin(c); }},
        {"Amp", [=] { return tn_GenAmp(c, 0.2f); }},
        {"Offset", [=] { return tn_GenOffset(c, 0.2f); }},
        {"Freq", [=] { return tn_GenFreq(c, 2000.0f); }},
        {"FreqDirect", [=] { return tn_GenFreqDirect(c, 2000.0f); }},
        {"SweepStartFreq", [=] { return tn_GenSweepStartFreq(c, 5.0f); }},
        {"SweepEndFreq", [=] { return tn_GenSweepEndFreq(c, 5.0f); }},
        {"Phase", [=] { return tn_GenPhase(c, 30.0f); }},
        {"Waveform", [=] { return tn_GenWaveform(c, TN_WAVEFORM_DC); }},
        {"SweepMode", [=] { return tn_GenSweepMode(c, TN_GEN_SWEEP_EXPONENTIAL); }},
        {"SweepDir", [=] { return tn_GenSweepDir(c, TN_GEN_SWEEP_UP_DOWN); }},
        {"ArbWaveform", [&a, c] { return tn_GenArbWaveform(c, a.table.data(), 64); }},
        {"ArbWaveformNP", [&a, c] { return tn_GenArbWaveformNP(c, a.table.data(), 64); }},
        {"DutyCycle", [=] { return tn_GenDutyCycle(c, 0.1f); }},
        {"RiseTime", [=] { return tn_GenRiseTime(c, 3.0f); }},
        {"FallTime", [=] { return tn_GenFallTime(c, 3.0f); }},
        {"Mode", [=] { return tn_GenMode(c, TN_GEN_MODE_BURST); }},
        {"BurstCount", [=] { return tn_GenBurstCount(c, 3); }},
        {"BurstRepetitions", [=] { return tn_GenBurstRepetitions(c, 3); }},
        {"BurstPeriod", [=] { return tn_GenBurstPeriod(c, 50000); }},
        {"BurstLastValue", [=] { return tn_GenBurstLastValue(c, 0.1f); }},
        {"SetInitGenValue", [=] { return tn_GenSetInitGenValue(c, 0.1f); }},
        {"TriggerSource", [=] { return tn_GenTriggerSource(c, TN_GEN_TRIG_SRC_INPUT_2); }},
        {"GetTriggerSource", [&a, c] { return tn_GenGetTriggerSource(c, &a.t); }},
        {"TriggerOnly", [=] { return tn_GenTriggerOnly(c); }},
        {"TriggerOnlyBoth", [] { return tn_GenTriggerOnlyBoth(); }},
        {"Synchronise", [] { return tn_GenSynchronise(); }},
        {"ResetTrigger", [=] { return tn_GenResetTrigger(c); }},
        {"ResetChannelSM", [=] { return tn_GenResetChannelSM(c); }},
        {"SetExtTriggerDebouncerUs", [] { return tn_GenSetExtTriggerDebouncerUs(1.0); }},
        {"GetExtTriggerDebouncerUs", [&a] { return tn_GenGetExtTriggerDebouncerUs(&a.d); }},
    };
}

// The getters of stored settings behind the fast DAC gate.
std::vector<Call> stored_getters(Args& a) {
    const tn_channel_t c = TN_CH_1;
    // Several getters write to the same member of Args, so after a successful run only the last
    // value written remains. The list is therefore good for checking statuses, not results.
    return {
        {"GetAmp", [&a, c] { return tn_GenGetAmp(c, &a.f); }},
        {"GetOffset", [&a, c] { return tn_GenGetOffset(c, &a.f); }},
        {"GetFreq", [&a, c] { return tn_GenGetFreq(c, &a.f); }},
        {"GetSweepStartFreq", [&a, c] { return tn_GenGetSweepStartFreq(c, &a.f); }},
        {"GetSweepEndFreq", [&a, c] { return tn_GenGetSweepEndFreq(c, &a.f); }},
        {"GetPhase", [&a, c] { return tn_GenGetPhase(c, &a.f); }},
        {"GetWaveform", [&a, c] { return tn_GenGetWaveform(c, &a.w); }},
        {"GetSweepMode", [&a, c] { return tn_GenGetSweepMode(c, &a.sm); }},
        {"GetSweepDir", [&a, c] { return tn_GenGetSweepDir(c, &a.sd); }},
        {"GetArbWaveform", [&a, c] { return tn_GenGetArbWaveform(c, a.table.data(), DAC_BUFFER_SIZE, &a.u); }},
        {"GetArbWaveformNP", [&a, c] { return tn_GenGetArbWaveformNP(c, a.table.data(), DAC_BUFFER_SIZE, &a.u); }},
        {"GetDutyCycle", [&a, c] { return tn_GenGetDutyCycle(c, &a.f); }},
        {"GetRiseTime", [&a, c] { return tn_GenGetRiseTime(c, &a.f); }},
        {"GetFallTime", [&a, c] { return tn_GenGetFallTime(c, &a.f); }},
        {"GetMode", [&a, c] { return tn_GenGetMode(c, &a.m); }},
        {"GetBurstCount", [&a, c] { return tn_GenGetBurstCount(c, &a.n); }},
        {"GetBurstRepetitions", [&a, c] { return tn_GenGetBurstRepetitions(c, &a.n); }},
        {"GetBurstPeriod", [&a, c] { return tn_GenGetBurstPeriod(c, &a.u); }},
        {"GetBurstLastValue", [&a, c] { return tn_GenGetBurstLastValue(c, &a.f); }},
        {"GetInitGenValue", [&a, c] { return tn_GenGetInitGenValue(c, &a.f); }},
    };
}

// The DMA functions behind the DMA gate.
std::vector<Call> dma_calls(Args& a) {
    const tn_channel_t c = TN_CH_1;
    // The window of 0x800 bytes holds 1024 samples of two bytes, so the 64 samples written by the
    // last entry would fit. The entry names matter: the unmapped test picks out two of them by
    // string.
    return {
        {"AxiReserveMemory", [=] { return tn_GenAxiReserveMemory(c, 0x1000000, 0x1000800); }},
        {"AxiReleaseMemory", [=] { return tn_GenAxiReleaseMemory(c); }},
        {"AxiSetDecimationFactor", [=] { return tn_GenAxiSetDecimationFactor(c, 2); }},
        {"AxiGetDecimationFactor", [&a, c] { return tn_GenAxiGetDecimationFactor(c, &a.u); }},
        {"AxiSetEnable", [=] { return tn_GenAxiSetEnable(c, true); }},
        {"AxiGetEnable", [&a, c] { return tn_GenAxiGetEnable(c, &a.b); }},
        {"AxiWriteWaveform", [&a, c] { return tn_GenAxiWriteWaveform(c, a.table.data(), 64); }},
    };
}

void expect_all(const std::vector<Call>& calls, int status) {
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each function with a
    // wrong status, and the trace supplies its name.
    for (const Call& c : calls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(status, c.call());
    }
}

// Models without a fast DAC: every gated function returns 24 at once, silently,
// without touching its arguments or a register.
TEST(GenGates, BoardsWithoutFastDac) {
    for (int model : {8, 9, 10}) {
        SCOPED_TRACE(model);
        // Only cmn_Init runs, so the generator block is not mapped. Getting 24 and not 27
        // therefore also proves the order of the checks: the board's features are tested before
        // the mapping.
        EXPECT_IN_CHILD({
            boardsim::make_board({.model = model});
            ASSERT_EQ(TN_SUCCESS, cmn_Init());
            Args a;
            const std::vector<uint32_t> before = block_words();
            const std::string err = stderr_of([&] {
                expect_all(register_calls(a), TN_ERR_COMMAND_NOT_SUPPORTED);
                expect_all(stored_getters(a), TN_ERR_COMMAND_NOT_SUPPORTED);
                // The load mode setter is in neither list, as it stores a setting without reaching
                // a register and is not a getter, but it stands behind the same gate.
                EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GenSetLoadMode(TN_CH_1, TN_GEN_LOAD_50_OHM));
            });
            EXPECT_EQ("", err);
            EXPECT_TRUE(untouched(a));
            EXPECT_EQ(before, block_words());
            // The ungated ones reach the channel check: no output on these boards.
            tn_gen_gain_t g = TN_GAIN_5X;
            stderr_of([&] {
                // The text printed by these calls is dropped, because only the gated functions
                // above are required to be silent. The gain getter must leave its argument alone
                // on refusal, so g still reads TN_GAIN_5X.
                EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GenSetGainOut(TN_CH_1, TN_GAIN_1X));
                EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GenGetGainOut(TN_CH_1, &g));
                // Enabling DMA is refused on these boards too, although it is not behind the fast
                // DAC gate.
                EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, tn_GenAxiSetEnable(TN_CH_1, true));
            });
            EXPECT_EQ(TN_GAIN_5X, g);
            EXPECT_EQ(before, block_words());
        });
    }
}

// A board whose FPGA lacks the DMA option: the DMA functions return 24 while the rest
// of the generator works.
TEST(GenGates, BoardWithoutDmaOption) {
    // The flag is cleared in the profile itself, before the board is mapped, so the whole sequence
    // runs as on a board without the option. The block is mapped this time, which rules out 27 as
    // a cause. tn_GenReset, which switches DMA off elsewhere, must still succeed without it.
    EXPECT_IN_CHILD({
        hp_cmn_getProfile(LUMO_M00)->is_dma_094 = false;
        map_generator(0);
        Args a;
        const std::vector<uint32_t> before = block_words();
        const std::string err = stderr_of([&] { expect_all(dma_calls(a), TN_ERR_COMMAND_NOT_SUPPORTED); });
        EXPECT_EQ("", err);
        EXPECT_TRUE(untouched(a));
        EXPECT_EQ(before, block_words());
        EXPECT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 500.0f));
        EXPECT_EQ(TN_SUCCESS, tn_GenReset());
    });
}

// Until the generator block is mapped, and again after it is released, every
// function that would reach a register returns 27 and touches nothing; the stored
// settings can still be read.
TEST(GenGates, UnmappedBlockGivesApiNotInitialized) {
    // The calibration is loaded although no register can be reached, so that the stored settings
    // are read under the same conditions as after tn_Init.
    EXPECT_IN_CHILD({
        boardsim::make_board({.model = 0});
        ASSERT_EQ(TN_SUCCESS, cmn_Init());
        stderr_of([] { tn_CalibInit(); });  // the model's defaults, as tn_Init loads them
        for (int phase = 0; phase < 2; phase++) {
            SCOPED_TRACE(phase == 0 ? "before init" : "after release");
            Args a;
            // The snapshot is taken anew in each phase, because the amplitude setters at the end
            // of phase 0 do reach registers.
            const std::vector<uint32_t> before = block_words();
            expect_all(register_calls(a), TN_ERR_API_NOT_INIT);
            for (const Call& c : dma_calls(a)) {
                // Releasing and writing the window are left out because they do not go through the
                // generator's registers and so need not return 27. The name is turned into a
                // std::string because comparing two char pointers would compare addresses and not
                // text.
                const bool registers = std::string(c.name) != "AxiReleaseMemory" && std::string(c.name) != "AxiWriteWaveform";
                if (!registers) continue;
                SCOPED_TRACE(c.name);
                EXPECT_EQ(TN_ERR_API_NOT_INIT, c.call());
            }
            // This has to come before the stored getters run, since those succeed and overwrite
            // the arguments.
            EXPECT_TRUE(untouched(a));
            expect_all(stored_getters(a), TN_SUCCESS);
            EXPECT_EQ(before, block_words());
            float amp = 0;
            ASSERT_EQ(TN_SUCCESS, tn_GenGetAmp(TN_CH_1, &amp));
            // The refused list contained an amplitude of 0.2 and a reset to 80 %, so a setting
            // stored ahead of the mapping check would read 0.2 or 0.8 here.
            EXPECT_EQ(1.0f, amp);  // the refused setter stored nothing
            if (phase == 0) {
                ASSERT_EQ(TN_SUCCESS, generate_Init());
                // Moving to 0.5 shows that the setter works once the block is mapped; going back
                // to 1.0 restores the value that phase 1 expects again.
                ASSERT_EQ(TN_SUCCESS, tn_GenAmp(TN_CH_1, 0.5f));
                ASSERT_EQ(TN_SUCCESS, tn_GenAmp(TN_CH_1, 1.0f));
                ASSERT_EQ(TN_SUCCESS, generate_Release());
            }
        }
    });
}

// The gain relay and the temperature family on an x5 board are refused unmapped,
// before the relay moves.
TEST(GenGates, UnmappedX5Board) {
    // The block stays unmapped because generate_Init is not called. The relay hangs on the I2C bus
    // and would still be reachable, so the empty write log is what proves that the mapping check
    // comes first. The load mode only changes a stored setting and therefore succeeds.
    EXPECT_IN_CHILD({
        boardsim::make_board({.model = 11});
        ASSERT_EQ(TN_SUCCESS, cmn_Init());
        boardsim::i2c::clear_log();
        bool b = false;
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_GenSetGainOut(TN_CH_1, TN_GAIN_5X));
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_SetEnableTempProtection(TN_CH_1, true));
        EXPECT_EQ(TN_ERR_API_NOT_INIT, tn_GetRuntimeTempAlarm(TN_CH_1, &b));
        EXPECT_TRUE(boardsim::i2c::writes().empty());
        EXPECT_EQ(TN_SUCCESS, tn_GenSetLoadMode(TN_CH_1, TN_GEN_LOAD_50_OHM));  // stored only
    });
}

// A negative count reaches the DMA writer as a count above the window and is refused.
TEST(GenGates, NegativeDmaCountIsRefusedByTheWriter) {
    // The window of 0x80 bytes holds exactly the 64 samples supplied, so the count is the only
    // thing wrong with the call. Taken as unsigned, -1 is 4294967295, far above 64. A sample of
    // 0.5 would be stored as 0x1000, so 128 zero bytes prove that nothing was written before the
    // refusal.
    EXPECT_IN_CHILD({
        map_generator(0);
        ASSERT_EQ(TN_SUCCESS, tn_GenAxiReserveMemory(TN_CH_1, 0x1000000, 0x1000080));
        std::vector<float> samples(64, 0.5f);
        stderr_of([&] { EXPECT_EQ(TN_ERR_OUT_OF_RANGE, tn_GenAxiWriteWaveform(TN_CH_1, samples.data(), -1)); });
        EXPECT_EQ(std::vector<uint8_t>(128, 0), boardsim::mem_read(0x1000000, 128));
    });
}

}  // namespace
