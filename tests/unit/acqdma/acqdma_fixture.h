// A board with the oscilloscope blocks mapped and a calibration record whose input
// entries are set by the test; access to the blocks' registers and sample memories in
// the register-space file and to the DMA rings in the simulated /dev/mem.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "acq_control.h"
#include "board.h"
#include "common.h"
#include "osc.h"
#include "tn_api.h"

namespace acqdma {

inline constexpr uint32_t R = 0x1000000;  // the reserved region's start on every test board

// Register offsets of the DMA registers (first / second channel of a block).
struct AxiRegs {
    uint32_t low, high, delay, enable, wp_trigger, wp_current;
};
inline constexpr AxiRegs kAxi[2] = {{0x050, 0x054, 0x058, 0x05C, 0x060, 0x064},
                                    {0x070, 0x074, 0x078, 0x07C, 0x080, 0x084}};
inline constexpr uint32_t kAxiState = 0x088;
inline constexpr uint32_t kDecimation[2] = {0x014, 0x114};
inline constexpr uint32_t kWritePointer = 0x018;
inline constexpr uint32_t kCalibGain[2] = {0x204, 0x20C};
inline constexpr uint32_t kCalibOffset[2] = {0x200, 0x208};
inline constexpr uint32_t kSampleMemory[2] = {0x10000, 0x20000};

// Map number of a channel's block and the channel's place in it.
inline uint32_t block_of(int ch) { return ch < 2 ? 1 : 2; }
inline int lane_of(int ch) { return ch & 1; }

inline uint32_t reg(int ch, uint32_t offset) { return boardsim::reg_read(block_of(ch), offset); }
inline void set_reg(int ch, uint32_t offset, uint32_t value) { boardsim::reg_write(block_of(ch), offset, value); }
inline uint32_t axi_reg(int ch, uint32_t AxiRegs::*r) { return reg(ch, kAxi[lane_of(ch)].*r); }

// The channel's on-chip sample memory, written in one go.
inline void write_samples(int ch, const std::vector<uint32_t>& words) {
    const int fd = ::open(boardsim::kApiDevice, O_WRONLY);
    ASSERT_GE(fd, 0);
    const off_t at = static_cast<off_t>(block_of(ch) * boardsim::kBlockSize + kSampleMemory[lane_of(ch)]);
    const ssize_t want = static_cast<ssize_t>(words.size() * 4);
    EXPECT_EQ(want, ::pwrite(fd, words.data(), words.size() * 4, at));
    ::close(fd);
}

// DMA ring words at a physical address.
inline void write_ring(uint32_t phys, const std::vector<uint16_t>& words) {
    std::vector<uint8_t> bytes(words.size() * 2);
    for (size_t i = 0; i < words.size(); ++i) {
        bytes[2 * i] = static_cast<uint8_t>(words[i]);
        bytes[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
    }
    boardsim::mem_write(phys, bytes);
}

// Installs an input calibration entry (gain factor, code offset) in the in-memory record.
inline void set_adc_calib(int ch, tn_pinState_t range, tn_acq_ac_dc_mode_t coupling, double gain, int32_t offset) {
    tn_calib_params_t p = tn_GetCalibrationSettings();
    channel_calib_t* entries = range == TN_LOW ? (coupling == TN_DC ? p.fast_adc_1_1 : p.fast_adc_1_1_ac)
                                               : (coupling == TN_DC ? p.fast_adc_1_20 : p.fast_adc_1_20_ac);
    entries[ch].gainCalc = gain;
    entries[ch].offset = offset;
    ASSERT_EQ(0, tn_CalibrationSetParams(p));
}

// Lays a board of the model (reserved region at R, size as given), loads the default
// calibration with unit input gains and no offsets, and maps the oscilloscope blocks
// as initialisation does.
inline void open_board(int model, uint32_t dma_size, int mapped_channels) {
    boardsim::BoardConfig cfg;
    cfg.model = model;
    cfg.dma_start = R;
    cfg.dma_size = dma_size;
    boardsim::make_board(cfg);
    testing::internal::CaptureStderr();
    tn_CalibInit();  // erased EEPROM: every entry takes the model's default
    testing::internal::GetCapturedStderr();
    uint8_t count = 0;
    ASSERT_EQ(0, tn_HPGetFastADCChannelsCount(&count));
    for (int ch = 0; ch < count; ++ch) {
        for (tn_pinState_t range : {TN_LOW, TN_HIGH}) {
            for (tn_acq_ac_dc_mode_t coupling : {TN_DC, TN_AC}) set_adc_calib(ch, range, coupling, 1.0, 0);
        }
    }
    ASSERT_EQ(TN_SUCCESS, cmn_Init());
    ASSERT_EQ(TN_SUCCESS, osc_Init(mapped_channels < 0 ? count : mapped_channels));
}

inline void close_board() {
    osc_Release();
    cmn_Release();
}

// Captures standard error around a call; returns the call's status.
template <class F>
int with_stderr(std::string* err, F&& call) {
    testing::internal::CaptureStderr();
    const int status = call();
    *err = testing::internal::GetCapturedStderr();
    return status;
}

inline bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace acqdma

// Process-wide state (the detected model, the calibration, the acquisition and DMA
// tables) is per process: every board test runs in a fresh child. mapped: the channel
// count given to the block mapping (-1: the board's).
#define ACQ_BOARD_TEST_FULL(suite, name, model_number, dma_size, mapped)           \
    static void suite##_##name##_body();                                          \
    TEST(suite, name) {                                                           \
        EXPECT_IN_CHILD({                                                         \
            acqdma::open_board(model_number, dma_size, mapped);                   \
            if (!::testing::Test::HasFatalFailure()) suite##_##name##_body();     \
            acqdma::close_board();                                                \
        });                                                                       \
    }                                                                             \
    static void suite##_##name##_body()

// LUMO_M00: two signed 14-bit inputs, full scale 1.0, 125 MHz, 1:20 gain 20.
#define ACQ_BOARD_TEST(suite, name) ACQ_BOARD_TEST_FULL(suite, name, 0, 0x800000, -1)
// LUMO_M10: four signed 14-bit inputs, full scale 1.0.
#define ACQ_BOARD_TEST_4CH(suite, name) ACQ_BOARD_TEST_FULL(suite, name, 10, 0x800000, -1)
