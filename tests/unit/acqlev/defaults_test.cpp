// Channel defaults of every input, the channel reset and the reset of all channels.
#include "acqlev_board.h"

using namespace acqlev;
namespace sim = boardsim::i2c;

namespace {

struct ModelCase {
    int model;
    int channels;
    int bits;
    double fs;
};
// Two-input boards with and without relays, the four-input board with full scale 2 V.
constexpr ModelCase kModels[] = {{0, 2, 14, 1.0}, {8, 4, 14, 2.0}, {11, 2, 12, 1.0}, {13, 2, 12, 1.0}};

// Scribbles over the registers the defaults own, so that every default is seen written.
void scribble(int channels) {
    boardsim::reg_write(1, 0x000, 0x08080808);  // arm keep on every channel
    boardsim::reg_write(1, 0x004, 0x03030303);  // trigger source 3
    boardsim::reg_write(1, 0x028, 0);           // averaging off
    for (int ch = 0; ch < channels; ++ch) {
        const ChRegs r = regs(ch);
        boardsim::reg_write(r.block, r.thr, 0x1234);
        boardsim::reg_write(r.block, r.hyst, 0x1234);
        boardsim::reg_write(r.block, r.dec, 64);
        boardsim::reg_write(r.block, r.delay, 5);
    }
}

}  // namespace

TEST(AcqDefaults, EveryInputOfEachBoardKind) {
    for (const ModelCase& m : kModels) {
        SCOPED_TRACE(m.model);
        EXPECT_IN_CHILD({
            map_acq(m.model);
            scribble(m.channels);
            for (int ch = 0; ch < m.channels; ++ch) {
                ASSERT_EQ(TN_SUCCESS, acq_SetOffset(static_cast<tn_channel_t>(ch), 0.25f));
            }
            if (m.model >= 11) {
                ASSERT_EQ(0, acq_SetGain(TN_CH_2, TN_HIGH));
                ASSERT_EQ(0, acq_SetAC_DC(TN_CH_2, TN_AC));
            }
            sim::clear_log();
            ASSERT_EQ(TN_SUCCESS, acq_SetDefaultAll());

            for (int ch = 0; ch < m.channels; ++ch) {
                SCOPED_TRACE(ch);
                const auto c = static_cast<tn_channel_t>(ch);
                const ChRegs r = regs(ch);
                tn_pinState_t range = TN_HIGH;
                ASSERT_EQ(TN_SUCCESS, acq_GetGain(c, &range));
                EXPECT_EQ(TN_LOW, range);
                EXPECT_EQ(TN_DC, power_mode_ch[ch]);
                float v = 1;
                ASSERT_EQ(TN_SUCCESS, acq_GetChannelThreshold(c, &v));
                EXPECT_EQ(0.0f, v);
                ASSERT_EQ(TN_SUCCESS, acq_GetChannelThresholdHyst(c, &v));
                EXPECT_EQ(0.005f, v);
                EXPECT_EQ(0u, thr(ch));
                EXPECT_EQ(code(0.005 / m.fs, m.bits), hyst(ch));
                ASSERT_EQ(TN_SUCCESS, acq_GetOffset(c, &v));
                EXPECT_EQ(0.25f, v);
                EXPECT_EQ(1u, reg(r.block, r.dec));
                EXPECT_EQ(8192u, reg(r.block, r.delay));
                EXPECT_EQ(0u, (reg(1, 0x000) >> (8 * ch)) & 0x08);  // arm keep off
                EXPECT_EQ(0u, (reg(1, 0x004) >> (8 * ch)) & 0x0F);  // trigger source 0
                EXPECT_EQ(1u, (reg(1, 0x028) >> (8 * ch)) & 0x01);  // averaging on
            }
            // The nanosecond delays come last.
            EXPECT_TRUE(triggerDelayInNs);
            // DMA off with an empty buffer at the region start.
            EXPECT_EQ(0u, reg(1, 0x05C));
            EXPECT_EQ(0x1000000u, reg(1, 0x050));
            EXPECT_EQ(0u, reg(1, 0x058));

            if (m.model >= 11) {
                // Each input: attenuator to 1:1, then the coupling to DC.
                EXPECT_EQ((std::vector<uint8_t>{0x40, 0x00, 0x08, 0x00, 0x10, 0x00, 0x02, 0x00}),
                          relay_writes(expander(m.model)));
            } else {
                EXPECT_TRUE(sim::writes().empty());
            }
        });
    }
}

TEST(AcqDefaults, ResetOfOneChannelPulsesItsStateMachine) {
    EXPECT_IN_CHILD({
        map_acq(0);
        boardsim::reg_write(1, 0x000, 0);
        ASSERT_EQ(TN_SUCCESS, acq_SetChannelThreshold(TN_CH_2, 0.5f));
        ASSERT_EQ(TN_SUCCESS, acq_Reset(TN_CH_2));
        EXPECT_EQ(0x0200u, reg(1, 0x000) & 0x0202);
        EXPECT_EQ(0u, thr(1));
    });
}

TEST(AcqDefaults, Errors) {
    EXPECT_IN_CHILD({
        map_acq(0);
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_SetDefault(TN_CH_3));
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_SetDefault(static_cast<tn_channel_t>(-1)));
    });
    EXPECT_IN_CHILD({
        boardsim::make_board({.model = 0, .hw_rev = std::string("no_such_board")});
        int status = 0;
        const std::string err = stderr_of([&] { status = acq_SetDefaultAll(); });
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, status);
        EXPECT_NE(std::string::npos, err.find("Can't get fast ADC channels count")) << err;
    });
}
