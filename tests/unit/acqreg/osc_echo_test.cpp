// Every debug echo of the oscilloscope block, one operation at a time, byte for byte:
// the register named, the block (osc_reg / osc_reg_4ch), the first or second channel
// form, the mask quoted, the direction and the value. Reads that are not echoed must
// stay silent.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "acqreg_fixture.h"

namespace {

using acqreg::kBlock1;
using acqreg::kBlock2;
using acqreg::kFourChannelModel;
using acqreg::messages;
using acqreg::set_reg;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// One row of the table: the call to run and the whole text it must leave on stderr. The text is
// compared after messages() has removed the log frames, so each echoed line keeps its newline and
// an empty string means that nothing at all may be printed.
struct EchoCase {
    const char* what;
    std::function<void()> run;
    const char* expected;
};

// The four-input model is needed because the osc_reg_4ch rows write through block 2. The locals
// only give the getters somewhere to store results. The rows capture them by reference, so they
// must outlive the table.
ACQ_BOARD_TEST(OscEchoTexts, EveryOperation, kFourChannelModel) {
    uint32_t u = 0, a = 0, b = 0, c = 0, d = 0;
    bool f = false;
    int32_t i = 0;
    double g = 0;
    // Statuses are dropped here, since only the text counts. Values appear as they reach the
    // register: an offset of 1 is negated to 0xFFFFFFFF, a gain of 0.5 becomes 0.5 * 0x8000 =
    // 0x4000. A refused value, such as 0x10000 for the hysteresis of channel B, is echoed all the
    // same.
    const EchoCase cases[] = {
        {"decimation ch1", [] { osc_SetDecimation(TN_CH_1, 0x10); },
         "[Ch0] cmn_SetValue(&osc_reg->data_dec) mask 0x1FFFF <- 0x10\n"},
        {"decimation ch2", [] { osc_SetDecimation(TN_CH_2, 0x11); },
         "[Ch1] cmn_SetValue(&osc_reg->data_dec_ch2) mask 0x1FFFF <- 0x11\n"},
        {"decimation ch3", [] { osc_SetDecimation(TN_CH_3, 0x12); },
         "[Ch2] cmn_SetValue(&osc_reg_4ch->data_dec) mask 0x1FFFF <- 0x12\n"},
        {"trigger delay ch2", [] { osc_SetTriggerDelay(TN_CH_2, 0xFFFFFFFF); },
         "[Ch1] cmn_SetValue(&osc_reg->trigger_delay_ch2) mask 0xFFFFFFFF <- 0xFFFFFFFF\n"},
        {"trigger delay ch4", [] { osc_SetTriggerDelay(TN_CH_4, 7); },
         "[Ch3] cmn_SetValue(&osc_reg_4ch->trigger_delay_ch2) mask 0xFFFFFFFF <- 0x7\n"},
        {"trigger source", [] { osc_SetTriggerSource(TN_CH_3, 0x15); },
         "[Ch2] [Write] osc_reg->trig_source <- 0x50000\n"},
        {"unlock", [] { osc_SetUnlockTrigger(TN_CH_2); }, "[Ch1] [Write] osc_reg->trigger_lock_ctr <- 0x100\n"},
        {"start write", [] { osc_WriteDataIntoMemory(TN_CH_4, true); },
         "[Ch3] [Write] osc_reg->config <- 0x1000000\n"},
        {"reset state machine", [] { osc_ResetWriteStateMachine(TN_CH_1); },
         "[Ch0] [Write] osc_reg->config <- 0x2\n"},
        {"arm keep read", [&] { osc_GetArmKeep(TN_CH_2, &f); }, "[Ch1] [Read] osc_reg->config -> 0x0\n"},
        {"fill state read", [&] { osc_GetBufferFillState(TN_CH_3, &f); }, "[Ch2] [Read] osc_reg->config -> 0x0\n"},
        {"split off", [] { osc_SetSplitTriggerMode(false); }, "[Write] osc_reg->config <- 0x0\n"},
        {"threshold A", [] { osc_SetThresholdChA(1); }, "cmn_SetValue(&osc_reg->cha_thr) mask 0x3FFF <- 0x1\n"},
        {"threshold B", [] { osc_SetThresholdChB(2); }, "cmn_SetValue(&osc_reg->chb_thr) mask 0x3FFF <- 0x2\n"},
        {"threshold C", [] { osc_SetThresholdChC(3); }, "cmn_SetValue(&osc_reg_4ch->cha_thr) mask 0x3FFF <- 0x3\n"},
        {"hysteresis B refused", [] { osc_SetHysteresisChB(0x10000); },
         "cmn_SetValue(&osc_reg->chb_hystersis) mask 0x3FFF <- 0x10000\n"},
        {"hysteresis D", [] { osc_SetHysteresisChD(5); },
         "cmn_SetValue(&osc_reg_4ch->chb_hystersis) mask 0x3FFF <- 0x5\n"},
        {"filters B", [] { osc_SetEqFiltersChB(1, 2, 3, 4); },
         "cmn_SetValue(&osc_reg->chb_filt_aa) mask 0x3FFF <- 0x1\n"
         "cmn_SetValue(&osc_reg->chb_filt_bb) mask 0x1FFFFFF <- 0x2\n"
         "cmn_SetValue(&osc_reg->chb_filt_kk) mask 0x1FFFFFF <- 0x3\n"
         "cmn_SetValue(&osc_reg->chb_filt_pp) mask 0x1FFFFFF <- 0x4\n"},
        {"bypass ch1", [] { osc_SetEqFilterBypass(TN_CH_1, true); },
         "[Ch0] cmn_SetValue(osc_reg->filter_bypass) <- 0x1\n"},
        {"bypass ch3", [] { osc_SetEqFilterBypass(TN_CH_3, true); },
         "[Ch2] cmn_SetValue(osc_reg_4ch->filter_bypass) <- 0x1\n"},
        {"offset ch1", [] { osc_SetCalibOffsetInFPGA(TN_CH_1, 14, -10); },
         "[Ch0] osc_reg->calib_offset_ch1 <- 0xA\n"},
        {"offset ch3", [] { osc_SetCalibOffsetInFPGA(TN_CH_3, 14, 1); },
         "[Ch2] osc_reg_4ch->calib_offset_ch1 <- 0xFFFFFFFF\n"},
        {"offset ch4", [] { osc_SetCalibOffsetInFPGA(TN_CH_4, 14, 2); },
         "[Ch3] osc_reg_4ch->calib_offset_ch2 <- 0xFFFFFFFE\n"},
        {"gain ch2", [] { osc_SetCalibGainInFPGA(TN_CH_2, 0.5); },
         "[Ch1] cmn_SetValue(&osc_reg->calib_gain_ch2) mask 0xFFFF <- 0x4000\n"},
        {"gain ch4", [] { osc_SetCalibGainInFPGA(TN_CH_4, 1.999999); },
         "[Ch3] cmn_SetValue(&osc_reg_4ch->calib_gain_ch2) mask 0xFFFF <- 0xFFFF\n"},
        // Getters without an echo.
        {"silent getters",
         [&] {
             // These reads run with echoing switched on, so the empty text shows that the getters
             // themselves are silent. The arm keep and fill state getters are left out because
             // their reads of config do print a line.
             osc_GetDecimation(TN_CH_3, &u);
             osc_GetTriggerDelay(TN_CH_1, &u);
             osc_GetPreTriggerCounter(TN_CH_2, &u);
             osc_GetWritePointer(TN_CH_4, &u);
             osc_GetWritePointerAtTrig(TN_CH_1, &u);
             osc_GetAveraging(TN_CH_1, &f);
             osc_GetTriggerSource(TN_CH_1, &u);
             osc_GetUnlockTrigger(TN_CH_1, &f);
             osc_GetThresholdChC(&u);
             osc_GetHysteresisChA(&u);
             osc_GetEqFiltersChD(&a, &b, &c, &d);
             osc_GetEqFilterBypass(TN_CH_2, &f);
             osc_GetCalibOffsetInFPGA(TN_CH_3, 14, &i);
             osc_GetCalibGainInFPGA(TN_CH_4, &g);
             osc_GetExtTriggerDebouncer(&u);
         },
         ""},
    };
    // Switched on once for the whole table. The setting lasts for the rest of this child process
    // and does not reach the other tests.
    cmn_enableDebugReg();
    for (const EchoCase& e : cases) {
        // Setters of single bits echo the whole word they write, so bits left by an earlier row
        // would show up in a later one. For example, the start write row leaves 0x1000000 in
        // config, and without this reset the state machine row after it would echo 0x1000002
        // instead of 0x2. Both blocks are cleared because the bypass bits at 0x098 exist in each.
        for (uint32_t off : {0x000u, 0x004u, 0x094u, 0x098u}) {
            set_reg(kBlock1, off, 0);
            set_reg(kBlock2, off, 0);
        }
        // The capture opens after the registers are cleared and closes right after the call, so
        // each row is compared with its own output only and a mismatch is reported under that
        // row's name.
        CaptureStderr();
        e.run();
        EXPECT_EQ(e.expected, messages(GetCapturedStderr())) << e.what;
    }
}

}  // namespace
