// DMA acquisition: ring placement and its registers, switching on and off with the
// reservation, write pointers, fill state, decimation and delays, the channel check.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "acq_axi.h"
#include "acq_control.h"
#include "acqdma/acqdma_fixture.h"
#include "axi_manager.h"
#include "common.h"

namespace {

using acqdma::axi_reg;
using acqdma::AxiRegs;
using acqdma::has;
using acqdma::R;
using acqdma::reg;
using acqdma::set_reg;
using acqdma::with_stderr;

// A region of 1 MiB so that its end (0x1100000) is reachable.
#define ACQ_SMALL_REGION_TEST(suite, name) ACQ_BOARD_TEST_FULL(suite, name, 0, 0x100000, -1)

ACQ_SMALL_REGION_TEST(AxiPlace, SamplesSetBothAddressRegistersAndTheLength) {
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_1, R, 1024));
    EXPECT_EQ(R, axi_reg(0, &AxiRegs::low));
    EXPECT_EQ(0x10007F8u, axi_reg(0, &AxiRegs::high));
    EXPECT_EQ(1024u, axi_ch_buffer_size_in_samples[0]);
    uint32_t end = 0;
    ASSERT_EQ(TN_SUCCESS, osc_axi_GetAddressEndChA(&end));
    EXPECT_EQ(0x1000800u, end);
    uint32_t start = 0;
    ASSERT_EQ(TN_SUCCESS, osc_axi_GetAddressStartChA(&start));
    EXPECT_EQ(R, start);

    // The second channel has its own registers; the first keeps its ring.
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_2, R + 0x10000, 16));
    EXPECT_EQ(R + 0x10000, axi_reg(1, &AxiRegs::low));
    EXPECT_EQ(R + 0x10000 + 0x18, axi_reg(1, &AxiRegs::high));
    EXPECT_EQ(16u, axi_ch_buffer_size_in_samples[1]);
    EXPECT_EQ(0x10007F8u, axi_reg(0, &AxiRegs::high));

    // A ring ending exactly at the region's end fits; an empty one is placed too.
    EXPECT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_1, 0x1100000 - 0x800, 0x400));
    EXPECT_EQ(0x1100000u - 8, axi_reg(0, &AxiRegs::high));
    EXPECT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_1, R, 0));
    EXPECT_EQ(R - 8, axi_reg(0, &AxiRegs::high));
    EXPECT_EQ(0u, axi_ch_buffer_size_in_samples[0]);
}

ACQ_SMALL_REGION_TEST(AxiPlace, RefusedPlacementsChangeNothing) {
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_1, R, 64));
    const struct {
        const char* what;
        uint32_t address, samples;
        const char* message;
    } cases[] = {
        {"address 7", 7, 8, "The address must be greater than 8 bytes. Address: 0x7"},
        {"below the region", 0x0FFF000, 8, "Start address lower than reserved. Address: 0xFFF000 reserved 0x1000000"},
        {"past the region end", 0x1100000 - 0x800, 0x404,
         "The specified buffer size is greater than the reserved memory - 8 bytes. End address: 0x1100008 End "
         "reserved 0x1100000"},
        // 2 x samples is 2^32: a 32-bit end would wrap to the start address.
        {"end wrapping at 2^32", R, 0x80000000u,
         "The specified buffer size is greater than the reserved memory - 8 bytes. End address: 0x101000000"},
        {"not a multiple of 8", R, 1020, "Buffer samples must be a multiple of 8"},
    };
    for (const auto& c : cases) {
        std::string err;
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE,
                  with_stderr(&err, [&] { return acq_axi_SetBufferSamples(TN_CH_1, c.address, c.samples); }))
            << c.what;
        EXPECT_TRUE(has(err, c.message)) << c.what << "\n" << err;
        EXPECT_EQ(R, axi_reg(0, &AxiRegs::low)) << c.what;
        EXPECT_EQ(R + 0x78, axi_reg(0, &AxiRegs::high)) << c.what;
        EXPECT_EQ(64u, axi_ch_buffer_size_in_samples[0]) << c.what;
    }
}

ACQ_BOARD_TEST(AxiPlace, BytesMustBeAMultipleOf16) {
    std::string err;
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [] { return acq_axi_SetBufferBytes(TN_CH_1, R, 24); }));
    EXPECT_TRUE(has(err, "Buffer size must be a multiple of 16")) << err;
    EXPECT_EQ(0u, axi_reg(0, &AxiRegs::low));
    // The byte check comes before the channel check.
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [] { return acq_axi_SetBufferBytes(TN_CH_4, R, 24); }));
    EXPECT_FALSE(has(err, "Channel is larger than allowed")) << err;
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferBytes(TN_CH_1, R, 32));
    EXPECT_EQ(16u, axi_ch_buffer_size_in_samples[0]);
    EXPECT_EQ(R + 0x18, axi_reg(0, &AxiRegs::high));
}

// Placing on a channel whose block is missing writes no register and keeps no length.
ACQ_BOARD_TEST_FULL(AxiPlace, MissingBlockIsReportedNotSwallowed, 10, 0x800000, 2) {
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_axi_SetBufferSamples(TN_CH_3, R, 64));
    EXPECT_EQ(0u, axi_ch_buffer_size_in_samples[2]);
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_axi_SetTriggerDelay(TN_CH_3, 5));
    int64_t ns = 7;
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, acq_axi_GetTriggerDelayNs(TN_CH_3, &ns));
    EXPECT_EQ(7, ns);
    uint32_t v = 0;
    std::string err;
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, with_stderr(&err, [&] { return osc_axi_GetAddressStartChD(&v); }));
    EXPECT_EQ("", err);
}

ACQ_BOARD_TEST_4CH(AxiPlace, ChannelsThreeAndFourUseBlockTwo) {
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_3, R, 64));
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_4, R + 0x1000, 32));
    EXPECT_EQ(R, boardsim::reg_read(2, 0x050));
    EXPECT_EQ(R + 0x78, boardsim::reg_read(2, 0x054));
    EXPECT_EQ(R + 0x1000, boardsim::reg_read(2, 0x070));
    EXPECT_EQ(R + 0x1038, boardsim::reg_read(2, 0x074));
    EXPECT_EQ(0u, boardsim::reg_read(1, 0x050));
    EXPECT_EQ(0u, boardsim::reg_read(1, 0x070));
}

// ---- Switching ------------------------------------------------------------------

ACQ_BOARD_TEST(AxiEnable, OnReservesThePlacedRingOffGivesItBack) {
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_1, R, 1024));
    ASSERT_EQ(TN_SUCCESS, acq_axi_Enable(TN_CH_1, true));
    const uint64_t first = osc_axi_mem_reserved_index[0];
    ASSERT_NE(0u, first);
    uint16_t* mapped = nullptr;
    uint32_t bytes = 0;
    ASSERT_EQ(TN_SUCCESS, axi_getMapped(first, &mapped, &bytes));
    EXPECT_EQ(0x7F8u, bytes);
    EXPECT_EQ(1u, axi_reg(0, &AxiRegs::enable));
    EXPECT_EQ(osc_axi_GetDataBufferCh(TN_CH_1), mapped);

    // On again: the previous reservation goes first, a new index comes.
    ASSERT_EQ(TN_SUCCESS, acq_axi_Enable(TN_CH_1, true));
    const uint64_t second = osc_axi_mem_reserved_index[0];
    EXPECT_NE(first, second);
    EXPECT_EQ(-1, axi_getMapped(first, &mapped, &bytes));
    EXPECT_EQ(TN_SUCCESS, axi_getMapped(second, &mapped, &bytes));

    ASSERT_EQ(TN_SUCCESS, acq_axi_Enable(TN_CH_1, false));
    EXPECT_EQ(0u, osc_axi_mem_reserved_index[0]);
    EXPECT_EQ(0u, axi_reg(0, &AxiRegs::enable));
    EXPECT_EQ(-1, axi_getMapped(second, &mapped, &bytes));
    // The memory is free again for another channel.
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_2, R, 1024));
    EXPECT_EQ(TN_SUCCESS, acq_axi_Enable(TN_CH_2, true));
}

ACQ_BOARD_TEST(AxiEnable, OffOnANeverOnChannelReleasesNothing) {
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_1, R, 64));
    ASSERT_EQ(TN_SUCCESS, acq_axi_Enable(TN_CH_1, true));
    set_reg(1, acqdma::kAxi[1].enable, 1);
    ASSERT_EQ(TN_SUCCESS, acq_axi_Enable(TN_CH_2, false));
    EXPECT_EQ(0u, axi_reg(1, &AxiRegs::enable));
    uint16_t* mapped = nullptr;
    uint32_t bytes = 0;
    EXPECT_EQ(TN_SUCCESS, axi_getMapped(osc_axi_mem_reserved_index[0], &mapped, &bytes));
    EXPECT_EQ(1u, axi_reg(0, &AxiRegs::enable));
}

ACQ_BOARD_TEST(AxiEnable, RefusedSwitchOnLeavesTheBitClear) {
    // The defaults' empty ring: low is above high.
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_1, R, 0));
    std::string err;
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [] { return acq_axi_Enable(TN_CH_1, true); }));
    EXPECT_EQ("", err);
    EXPECT_EQ(0u, axi_reg(0, &AxiRegs::enable));
    EXPECT_EQ(0u, osc_axi_mem_reserved_index[0]);

    // Overlapping another channel's ring: the manager's refusal, logged with the call.
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_1, R, 64));
    ASSERT_EQ(TN_SUCCESS, acq_axi_Enable(TN_CH_1, true));
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_2, R, 64));
    EXPECT_EQ(-1, with_stderr(&err, [] { return acq_axi_Enable(TN_CH_2, true); }));
    EXPECT_TRUE(has(err, "Memory overlapped")) << err;
    EXPECT_TRUE(has(err, "{acq_axi_regs.cpp:int osc_axi_EnableChB(bool)}")) << err;
    EXPECT_TRUE(has(err, "axi_reserveMemory(ch_addr_start, ch_addr_end - ch_addr_start, &index) returned \"")) << err;
    EXPECT_EQ(0u, axi_reg(1, &AxiRegs::enable));
    EXPECT_EQ(0u, osc_axi_mem_reserved_index[1]);
}

// A switch-on refused once the channel's old reservation is gone leaves its DMA off, so
// that the FPGA never writes into memory the channel no longer holds. Every channel
// letter, on at its own ring (rings 16 pages apart), then switched on again after a
// re-placement; the next channel is on at its own ring throughout.
ACQ_BOARD_TEST_4CH(AxiEnable, RefusedSwitchOnOfARunningChannelTurnsItOff) {
    constexpr uint32_t kRing = 64;
    const auto ring_at = [](int ch) { return R + static_cast<uint32_t>(ch) * 0x10000; };
    const struct {
        const char* what;
        int status;
        uint32_t (*place)(uint32_t own, uint32_t other);
        uint32_t samples;
        const char* message;  // the switch-on's own line ("": none)
    } cases[] = {
        {"ring moved 8 bytes on", TN_ERR_MEM_MAP, [](uint32_t own, uint32_t) { return own + 8; }, kRing,
         "axi_reserveMemory(ch_addr_start, ch_addr_end - ch_addr_start, &index) returned \""},
        {"onto the next channel's ring", -1, [](uint32_t, uint32_t other) { return other; }, kRing,
         "axi_reserveMemory(ch_addr_start, ch_addr_end - ch_addr_start, &index) returned \""},
        {"empty ring: low above high", TN_ERR_OUT_OF_RANGE, [](uint32_t own, uint32_t) { return own; }, 0, ""},
        {"valid re-placement", TN_SUCCESS, [](uint32_t own, uint32_t) { return own + 0x1000; }, kRing, ""},
    };
    for (int ch = 0; ch < 4; ++ch) {
        const auto channel = static_cast<tn_channel_t>(ch);
        const int next = (ch + 1) % 4;
        const auto next_channel = static_cast<tn_channel_t>(next);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "channel " << ch + 1 << ": " << c.what);
            std::vector<uint16_t> marks(kRing);
            for (uint32_t k = 0; k < kRing; ++k) marks[k] = static_cast<uint16_t>(100 * (ch + 1) + k);
            ASSERT_EQ(TN_SUCCESS, tn_AcqAxiSetBufferSamples(next_channel, ring_at(next), kRing));
            ASSERT_EQ(TN_SUCCESS, tn_AcqAxiEnable(next_channel, true));
            ASSERT_EQ(TN_SUCCESS, tn_AcqAxiSetBufferSamples(channel, ring_at(ch), kRing));
            ASSERT_EQ(TN_SUCCESS, tn_AcqAxiEnable(channel, true));

            const uint32_t at = c.place(ring_at(ch), ring_at(next));
            ASSERT_EQ(TN_SUCCESS, tn_AcqAxiSetBufferSamples(channel, at, c.samples));
            acqdma::write_ring(at, marks);
            acqdma::write_ring(ring_at(next), std::vector<uint16_t>(kRing, 7));  // after: `at` may lie on it
            std::string err;
            EXPECT_EQ(c.status, with_stderr(&err, [&] { return tn_AcqAxiEnable(channel, true); }));
            if (*c.message != '\0') {
                EXPECT_TRUE(has(err, c.message)) << err;
            }

            std::vector<int16_t> out(kRing, -1);
            uint32_t n = kRing;
            const int read = with_stderr(&err, [&] { return tn_AcqAxiGetDataRaw(channel, 0, &n, out.data()); });
            if (c.status == TN_SUCCESS) {
                EXPECT_EQ(1u, axi_reg(ch, &AxiRegs::enable));
                EXPECT_NE(0u, osc_axi_mem_reserved_index[ch]);
                ASSERT_EQ(TN_SUCCESS, read) << err;
                EXPECT_EQ(static_cast<int16_t>(100 * (ch + 1)), out[0]);
                EXPECT_EQ(static_cast<int16_t>(100 * (ch + 1) + kRing - 1), out[kRing - 1]);
            } else {
                EXPECT_EQ(0u, axi_reg(ch, &AxiRegs::enable));
                EXPECT_EQ(0u, osc_axi_mem_reserved_index[ch]);
                EXPECT_EQ(TN_ERR_OUT_OF_RANGE, read);
                EXPECT_TRUE(has(err, "Buffer for channel " + std::to_string(ch + 1) + " not mapped")) << err;
            }
            // The next channel keeps its ring, on and reading.
            EXPECT_EQ(1u, axi_reg(next, &AxiRegs::enable));
            ASSERT_EQ(TN_SUCCESS, tn_AcqAxiGetDataRaw(next_channel, 0, &n, out.data()));
            EXPECT_EQ(7, out[0]);
            ASSERT_EQ(TN_SUCCESS, tn_AcqAxiEnable(channel, false));
            ASSERT_EQ(TN_SUCCESS, tn_AcqAxiEnable(next_channel, false));
        }
    }
}

// A ring placed while DMA is on must lie in the channel's reservation (the same start,
// not empty, no longer than the mapping): otherwise the FPGA would write memory nobody
// reserved for it and the readers would take the old mapping for the new ring, so DMA
// goes off and the next switch-on reserves the new ring. Every channel letter, each
// case from the channel on at its own ring; the next channel is on at its own ring and
// another user (as the generator's window) holds a block throughout.
ACQ_BOARD_TEST_4CH(AxiEnable, RingPlacedOutsideItsReservationWhileOnSwitchesDmaOff) {
    constexpr uint32_t kRing = 1024;
    constexpr uint32_t kForeign = R + 0x80000;
    constexpr uint32_t kRegionEnd = R + 0x800000;
    constexpr uint16_t kOld = 0x0AAA;  // the ring switched on first
    constexpr uint16_t kNew = 0x0123;  // the ring placed, written before the next switch-on
    constexpr uint16_t kNext = 7;      // the next channel's ring
    const auto ring_at = [](int ch) { return R + static_cast<uint32_t>(ch) * 0x10000; };
    const struct {
        const char* what;
        uint32_t (*place)(uint32_t own, uint32_t next);
        uint32_t samples;
        int place_status;
        bool stays_on;           // DMA after the placement
        int switch_on;           // the next switch-on's status
        bool forgotten = false;  // the manager no longer knows the channel's reservation
    } cases[] = {
        {"moved to free memory", [](uint32_t own, uint32_t) { return own + 0x8000; }, kRing, TN_SUCCESS, false,
         TN_SUCCESS},
        {"moved onto another user's block", [](uint32_t, uint32_t) { return kForeign; }, kRing, TN_SUCCESS, false, -1},
        {"moved onto the next channel's ring", [](uint32_t, uint32_t next) { return next; }, kRing, TN_SUCCESS, false,
         -1},
        {"grown past its memory at the same start", [](uint32_t own, uint32_t) { return own; }, 8192, TN_SUCCESS,
         false, TN_SUCCESS},
        {"emptied at the same start", [](uint32_t own, uint32_t) { return own; }, 0, TN_SUCCESS, false,
         TN_ERR_OUT_OF_RANGE},
        {"its reservation forgotten", [](uint32_t own, uint32_t) { return own; }, kRing, TN_SUCCESS, false,
         TN_SUCCESS, true},
        {"the same ring again", [](uint32_t own, uint32_t) { return own; }, kRing, TN_SUCCESS, true, TN_SUCCESS},
        {"shorter at the same start", [](uint32_t own, uint32_t) { return own; }, 32, TN_SUCCESS, true, TN_SUCCESS},
        {"refused move: not a multiple of 8", [](uint32_t own, uint32_t) { return own + 0x8000; }, 1020,
         TN_ERR_OUT_OF_RANGE, true, TN_SUCCESS},
        {"refused move: past the region end", [](uint32_t, uint32_t) { return kRegionEnd - 0x800; }, 0x404,
         TN_ERR_OUT_OF_RANGE, true, TN_SUCCESS},
    };
    // The raw reader gives n samples of `value` while the channel reads, else the
    // lookup's refusal.
    const auto expect_reads = [](tn_channel_t channel, bool reads, uint32_t n, uint16_t value) {
        std::vector<int16_t> out(n, -1);
        uint32_t size = n;
        std::string err;
        const int status = with_stderr(&err, [&] { return tn_AcqAxiGetDataRaw(channel, 0, &size, out.data()); });
        if (reads) {
            EXPECT_EQ(TN_SUCCESS, status) << err;
            EXPECT_EQ(std::vector<int16_t>(n, static_cast<int16_t>(value)), out);
        } else {
            EXPECT_EQ(TN_ERR_OUT_OF_RANGE, status);
            const std::string line = "Buffer for channel " + std::to_string(static_cast<int>(channel) + 1);
            EXPECT_TRUE(has(err, line + " not mapped")) << err;
        }
    };
    ASSERT_EQ(TN_SUCCESS, axi_initManager());
    uint64_t foreign = 0;
    ASSERT_EQ(TN_SUCCESS, axi_reserveMemory(kForeign, 0x1000, &foreign));
    for (int ch = 0; ch < 4; ++ch) {
        const auto channel = static_cast<tn_channel_t>(ch);
        const int next = (ch + 1) % 4;
        const auto next_channel = static_cast<tn_channel_t>(next);
        const uint32_t own = ring_at(ch);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "channel " << ch + 1 << ": " << c.what);
            ASSERT_EQ(TN_SUCCESS, tn_AcqAxiSetBufferSamples(next_channel, ring_at(next), kRing));
            acqdma::write_ring(ring_at(next), std::vector<uint16_t>(kRing, kNext));
            ASSERT_EQ(TN_SUCCESS, tn_AcqAxiEnable(next_channel, true));
            ASSERT_EQ(TN_SUCCESS, tn_AcqAxiSetBufferSamples(channel, own, kRing));
            acqdma::write_ring(own, std::vector<uint16_t>(kRing, kOld));
            ASSERT_EQ(TN_SUCCESS, tn_AcqAxiEnable(channel, true));
            if (c.forgotten) {
                ASSERT_EQ(TN_SUCCESS, axi_releaseMemory(osc_axi_mem_reserved_index[ch]));
            }

            const uint32_t at = c.place(own, ring_at(next));
            std::string err;
            EXPECT_EQ(c.place_status,
                      with_stderr(&err, [&] { return tn_AcqAxiSetBufferSamples(channel, at, c.samples); }));
            const bool placed = c.place_status == TN_SUCCESS;
            EXPECT_EQ(placed ? at : own, axi_reg(ch, &AxiRegs::low));
            EXPECT_EQ(c.stays_on ? 1u : 0u, axi_reg(ch, &AxiRegs::enable));
            expect_reads(channel, c.stays_on, kRing, kOld);
            // The old ring's memory is free for someone else once DMA is off.
            uint64_t probe = 0;
            const int taken = with_stderr(&err, [&] { return axi_reserveMemory(own, 2 * kRing - 8, &probe); });
            EXPECT_EQ(c.stays_on ? -1 : TN_SUCCESS, taken);
            if (taken == TN_SUCCESS) {
                ASSERT_EQ(TN_SUCCESS, axi_releaseMemory(probe));
            }

            // The next switch-on reserves the ring now placed, where nobody else holds it.
            const uint32_t n = placed ? c.samples : kRing;
            if (c.switch_on == TN_SUCCESS) acqdma::write_ring(placed ? at : own, std::vector<uint16_t>(n, kNew));
            EXPECT_EQ(c.switch_on, with_stderr(&err, [&] { return tn_AcqAxiEnable(channel, true); }));
            EXPECT_EQ(c.switch_on == TN_SUCCESS ? 1u : 0u, axi_reg(ch, &AxiRegs::enable));
            expect_reads(channel, c.switch_on == TN_SUCCESS, n, kNew);

            // The other users keep their memory; the next channel is on and reading.
            EXPECT_EQ(-1, with_stderr(&err, [&] { return axi_reserveMemory(kForeign, 0x1000, &probe); }));
            EXPECT_EQ(1u, axi_reg(next, &AxiRegs::enable));
            expect_reads(next_channel, true, kRing, kNext);
            ASSERT_EQ(TN_SUCCESS, tn_AcqAxiEnable(channel, false));
            ASSERT_EQ(TN_SUCCESS, tn_AcqAxiEnable(next_channel, false));
        }
    }
}

// The same on a board with a generator, through tn_Init: acquisition channel 1 on at
// its own ring, moved onto the window output 1 plays from, goes off and gives its old
// ring back, which output 2 can then take; switching it on there is refused, and the
// generator keeps its window and its playback.
void move_onto_the_generators_window() {
    boardsim::make_board({.model = 0, .dma_start = R});
    std::string err;
    ASSERT_EQ(TN_SUCCESS, with_stderr(&err, [] { return tn_Init(); })) << err;
    constexpr uint32_t kGenBlock = 2;
    constexpr uint32_t kGenAxiEnable1 = 0x104;
    ASSERT_EQ(TN_SUCCESS, tn_GenAxiReserveMemory(TN_CH_1, R, R + 0x1000));
    ASSERT_EQ(TN_SUCCESS, tn_GenAxiSetEnable(TN_CH_1, true));
    ASSERT_EQ(TN_SUCCESS, tn_AcqAxiSetBufferSamples(TN_CH_1, R + 0x2000, 1024));
    ASSERT_EQ(TN_SUCCESS, tn_AcqAxiEnable(TN_CH_1, true));
    EXPECT_EQ(-1, with_stderr(&err, [] { return tn_GenAxiReserveMemory(TN_CH_2, R + 0x2000, R + 0x3000); }));

    EXPECT_EQ(TN_SUCCESS, tn_AcqAxiSetBufferSamples(TN_CH_1, R, 1024));
    EXPECT_EQ(R, axi_reg(0, &AxiRegs::low));
    EXPECT_EQ(0x10007F8u, axi_reg(0, &AxiRegs::high));
    EXPECT_EQ(0u, axi_reg(0, &AxiRegs::enable));
    std::vector<int16_t> out(16, -1);
    uint32_t n = 16;
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, [&] { return tn_AcqAxiGetDataRaw(TN_CH_1, 0, &n, out.data()); }));
    EXPECT_TRUE(has(err, "Buffer for channel 1 not mapped")) << err;
    EXPECT_EQ(std::vector<int16_t>(16, -1), out);
    EXPECT_EQ(TN_SUCCESS, tn_GenAxiReserveMemory(TN_CH_2, R + 0x2000, R + 0x3000));

    EXPECT_EQ(-1, with_stderr(&err, [] { return tn_AcqAxiEnable(TN_CH_1, true); }));
    EXPECT_EQ(0u, axi_reg(0, &AxiRegs::enable));
    EXPECT_EQ(1u, boardsim::reg_read(kGenBlock, kGenAxiEnable1) & 1);
    uint64_t probe = 0;
    EXPECT_EQ(-1, with_stderr(&err, [&] { return axi_reserveMemory(R, 0x1000, &probe); }));
    tn_Release();
}

TEST(AxiEnable, RingMovedOntoTheGeneratorsWindowWhileOnTurnsItOff) {
    EXPECT_IN_CHILD({ move_onto_the_generators_window(); });
}

// ---- Pointers, fill state ------------------------------------------------------------

ACQ_BOARD_TEST(AxiState, WritePointersAreSamplePositionsFromLow) {
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_1, R, 1024));
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetBufferSamples(TN_CH_2, R + 0x1000, 1024));
    set_reg(0, acqdma::kAxi[0].wp_current, R + 0x100);
    set_reg(0, acqdma::kAxi[0].wp_trigger, R + 0x7FE);
    set_reg(1, acqdma::kAxi[1].wp_current, R + 0x1000 + 6);
    set_reg(1, acqdma::kAxi[1].wp_trigger, R + 0x1000);
    uint32_t pos = 0;
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetWritePointer(TN_CH_1, &pos));
    EXPECT_EQ(128u, pos);
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetWritePointerAtTrig(TN_CH_1, &pos));
    EXPECT_EQ(1023u, pos);
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetWritePointer(TN_CH_2, &pos));
    EXPECT_EQ(3u, pos);
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetWritePointerAtTrig(TN_CH_2, &pos));
    EXPECT_EQ(0u, pos);
}

ACQ_BOARD_TEST_4CH(AxiState, FillStateIsEachChannelsDelayPassedBit) {
    const struct {
        uint32_t block1, block2;
        bool expected[4];
    } cases[] = {
        {0, 0, {false, false, false, false}},
        {1u << 4, 0, {true, false, false, false}},
        {1u << 20, 1u << 4, {false, true, true, false}},
        {0xFFEFFFEF, 1u << 20, {false, false, false, true}},
    };
    for (const auto& c : cases) {
        boardsim::reg_write(1, acqdma::kAxiState, c.block1);
        boardsim::reg_write(2, acqdma::kAxiState, c.block2);
        for (int ch = 0; ch < 4; ++ch) {
            bool filled = !c.expected[ch];
            ASSERT_EQ(TN_SUCCESS, acq_axi_GetBufferFillState(static_cast<tn_channel_t>(ch), &filled));
            EXPECT_EQ(c.expected[ch], filled) << ch << " " << c.block1;
        }
    }
}

// ---- Decimation and delays ---------------------------------------------------------

ACQ_BOARD_TEST(AxiTiming, DecimationFactorsAcceptedAndRefused) {
    const struct {
        uint32_t factor;
        int status;
    } cases[] = {{1, 0}, {2, 0}, {8, 0}, {16, 0}, {17, 0}, {65536, 0}, {0, 6}, {3, 6}, {12, 6}, {15, 6}, {65537, 6},
                 {131072, 6}};
    set_reg(0, acqdma::kDecimation[0], 4);
    uint32_t last = 4;
    for (const auto& c : cases) {
        EXPECT_EQ(c.status, acq_axi_SetDecimationFactor(TN_CH_1, c.factor)) << c.factor;
        if (c.status == 0) last = c.factor;
        EXPECT_EQ(last, reg(0, acqdma::kDecimation[0])) << c.factor;
        uint32_t read = 0;
        ASSERT_EQ(TN_SUCCESS, acq_axi_GetDecimationFactor(TN_CH_1, &read));
        EXPECT_EQ(last, read);
    }
}

ACQ_BOARD_TEST(AxiTiming, DelayInSamplesIsTheWholeWord) {
    triggerDelayInNs = true;
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetTriggerDelay(TN_CH_2, -5));
    EXPECT_FALSE(triggerDelayInNs);
    EXPECT_EQ(0xFFFFFFFBu, axi_reg(1, &AxiRegs::delay));
    EXPECT_EQ(0u, axi_reg(0, &AxiRegs::delay));
    int32_t samples = 0;
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetTriggerDelay(TN_CH_2, &samples));
    EXPECT_EQ(-5, samples);
}

// 125 MHz: 8 ns a sample at factor 1, 64 ns at factor 8.
ACQ_BOARD_TEST(AxiTiming, DelayInNanosecondsKeepsItsDurationOverDecimation) {
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetDecimationFactor(TN_CH_1, 1));
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetTriggerDelayNs(TN_CH_1, 1000));
    EXPECT_TRUE(triggerDelayInNs);
    EXPECT_EQ(125u, axi_reg(0, &AxiRegs::delay));
    int64_t ns = 0;
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetTriggerDelayNs(TN_CH_1, &ns));
    EXPECT_EQ(1000, ns);
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetDecimationFactor(TN_CH_1, 8));
    EXPECT_EQ(16u, axi_reg(0, &AxiRegs::delay));  // 1000 / 64 = 15.6
    // A refused factor leaves register and delay alone.
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, acq_axi_SetDecimationFactor(TN_CH_1, 12));
    EXPECT_EQ(8u, reg(0, acqdma::kDecimation[0]));
    EXPECT_EQ(16u, axi_reg(0, &AxiRegs::delay));
    // Once set in samples the delay keeps its sample count.
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetTriggerDelay(TN_CH_1, 100));
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetDecimationFactor(TN_CH_1, 1));
    EXPECT_EQ(100u, axi_reg(0, &AxiRegs::delay));
}

// ---- Channel check ---------------------------------------------------------------

// 122.88 MHz: the DMA delay in nanoseconds is the nearest sample of 8.138 ns (65.1 ns
// at factor 8), and keeps its duration over a decimation change.
ACQ_BOARD_TEST_FULL(AxiTiming, DelayInNanosecondsIsTheNearestSampleAt122MHz, 3, 0x800000, -1) {
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetDecimationFactor(TN_CH_1, 1));
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetTriggerDelayNs(TN_CH_1, 100000));
    EXPECT_EQ(12288u, axi_reg(0, &AxiRegs::delay));
    int64_t ns = 0;
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetTriggerDelayNs(TN_CH_1, &ns));
    EXPECT_EQ(100000, ns);
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetDecimationFactor(TN_CH_1, 8));
    EXPECT_EQ(1536u, axi_reg(0, &AxiRegs::delay));
}

ACQ_BOARD_TEST(AxiChannel, OutOfCountAndNegativeChannels) {
    std::string err;
    uint32_t pos = 0;
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, with_stderr(&err, [&] { return acq_axi_GetWritePointer(TN_CH_3, &pos); }));
    EXPECT_TRUE(has(err, "{acq_axi.cpp:int acq_axi_GetWritePointer(tn_channel_t, uint32_t*)}")) << err;
    EXPECT_TRUE(has(err, "Channel is larger than allowed")) << err;
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, with_stderr(&err, [] { return acq_axi_SetBufferSamples(TN_CH_3, R, 8); }));
    EXPECT_TRUE(has(err, "Channel is larger than allowed")) << err;

    // A negative channel passes the count test and then names nothing, silently.
    const auto neg = static_cast<tn_channel_t>(-1);
    float volts = 0.0f;
    int16_t raw[4] = {};
    const struct {
        const char* what;
        std::function<int()> call;
    } cases[] = {
        {"enable", [&] { return acq_axi_Enable(neg, true); }},
        {"place", [&] { return acq_axi_SetBufferSamples(neg, R, 8); }},
        {"delay", [&] { return acq_axi_SetTriggerDelay(neg, 1); }},
        {"offset", [&] { return acq_axi_SetOffset(neg, 1.0f); }},
        {"get offset", [&] { return acq_axi_GetOffset(neg, &volts); }},
        {"pointer", [&] { return acq_axi_GetWritePointer(neg, &pos); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TN_ERR_INVALID_PARAM, with_stderr(&err, c.call)) << c.what;
        EXPECT_EQ("", err) << c.what;
    }

    // The readers' ring lookup refuses it with its own line, and writes nothing.
    float as_float[4] = {9.0f, 9.0f, 9.0f, 9.0f};
    std::vector<std::span<int16_t>> spans;
    const struct {
        const char* what;
        std::function<int()> call;
    } readers[] = {
        {"raw", [&] {
             uint32_t n = 4;
             return acq_axi_GetDataRaw(neg, 0, &n, raw);
         }},
        {"volts", [&] {
             uint32_t n = 4;
             return acq_axi_GetDataV(neg, 0, &n, as_float);
         }},
        {"spans", [&] { return acq_axi_GetDataRawDirect(neg, 0, 4, &spans); }},
    };
    for (const auto& c : readers) {
        EXPECT_EQ(TN_ERR_OUT_OF_RANGE, with_stderr(&err, c.call)) << c.what;
        EXPECT_TRUE(has(err, "Channel is larger than allowed")) << c.what << "\n" << err;
    }
    EXPECT_EQ(0, raw[0]);
    EXPECT_EQ(9.0f, as_float[0]);
}

ACQ_BOARD_TEST(AxiChannel, OffsetIsKeptPerChannel) {
    ASSERT_EQ(TN_SUCCESS, acq_axi_SetOffset(TN_CH_2, -0.25f));
    float v = 1.0f;
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetOffset(TN_CH_2, &v));
    EXPECT_EQ(-0.25f, v);
    ASSERT_EQ(TN_SUCCESS, acq_axi_GetOffset(TN_CH_1, &v));
    EXPECT_EQ(0.0f, v);
}

// ---- Register echoes ---------------------------------------------------------------

ACQ_BOARD_TEST_4CH(AxiEcho, WritesAreAnnouncedWhileDebugging) {
    cmn_enableDebugReg();
    std::string err;
    ASSERT_EQ(TN_SUCCESS, with_stderr(&err, [] { return acq_axi_SetBufferSamples(TN_CH_1, R, 1024); }));
    EXPECT_TRUE(has(err, "[W] {acq_axi_regs.cpp:int osc_axi_SetAddressStartChA(uint32_t)}")) << err;
    EXPECT_TRUE(has(err, "cmn_SetValue(&osc_reg->cha_axi_addr_low) mask 0xFFFFFFFF <- 0x1000000")) << err;
    EXPECT_TRUE(has(err, "cmn_SetValue(&osc_reg->cha_axi_addr_high) mask 0xFFFFFFFF <- 0x10007F8")) << err;
    ASSERT_EQ(TN_SUCCESS, with_stderr(&err, [] { return acq_axi_Enable(TN_CH_1, true); }));
    EXPECT_TRUE(has(err, "cmn_SetValue(&osc_reg->cha_axi_enable) mask 0x1 <- 0x1")) << err;
    // A ring moved while on: the channel's own switch-off, before the new addresses.
    ASSERT_EQ(TN_SUCCESS, with_stderr(&err, [] { return acq_axi_SetBufferSamples(TN_CH_1, R + 0x1000, 1024); }));
    const size_t off = err.find("{acq_axi_regs.cpp:int osc_axi_EnableChA(bool)}");
    const size_t low = err.find("cmn_SetValue(&osc_reg->cha_axi_addr_low) mask 0xFFFFFFFF <- 0x1001000");
    ASSERT_NE(std::string::npos, off) << err;
    ASSERT_NE(std::string::npos, low) << err;
    ASSERT_LT(off, low) << err;
    EXPECT_TRUE(has(err.substr(off, low - off), "cmn_SetValue(&osc_reg->cha_axi_enable) mask 0x1 <- 0x0")) << err;
    ASSERT_EQ(TN_SUCCESS, with_stderr(&err, [] { return acq_axi_Enable(TN_CH_4, false); }));
    EXPECT_TRUE(has(err, "cmn_SetValue(&osc_reg_4ch->chb_axi_enable) mask 0x1 <- 0x0")) << err;
    ASSERT_EQ(TN_SUCCESS, with_stderr(&err, [] { return acq_axi_SetTriggerDelay(TN_CH_3, 3); }));
    EXPECT_TRUE(has(err, "cmn_SetValue(&osc_reg_4ch->cha_axi_delay) mask 0xFFFFFFFF <- 0x3")) << err;
}

}  // namespace
