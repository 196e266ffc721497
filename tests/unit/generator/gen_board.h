// Shared helpers of the generator tests: a board with the generator block mapped
// (the register layer's own init stands in for tn_Init), register and sample-memory
// readers on the register-space file, and DAC code arithmetic for expectations.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board.h"
#include "common.h"
#include "generate.h"
#include "tn_api.h"

namespace gentest {

inline constexpr uint32_t kGenBlock = 2;  // map number of the generator block
inline constexpr uint32_t kSamples = DAC_BUFFER_SIZE;

// Register offsets of the block (output 1 / output 2).
inline constexpr uint32_t kConfig = 0x000;
inline constexpr uint32_t kAmpScale[2] = {0x004, 0x024};
inline constexpr uint32_t kWrap[2] = {0x008, 0x028};
inline constexpr uint32_t kStep[2] = {0x010, 0x030};
inline constexpr uint32_t kStepLower[2] = {0x014, 0x034};
inline constexpr uint32_t kBurstCycles[2] = {0x018, 0x038};
inline constexpr uint32_t kBurstReps[2] = {0x01C, 0x03C};
inline constexpr uint32_t kBurstDelay[2] = {0x020, 0x040};
inline constexpr uint32_t kBurstFinal[2] = {0x044, 0x048};
inline constexpr uint32_t kDebouncer = 0x054;
inline constexpr uint32_t kInitValue[2] = {0x068, 0x06C};
inline constexpr uint32_t kSeed[2] = {0x078, 0x07C};
inline constexpr uint32_t kNoise[2] = {0x080, 0x084};
inline constexpr uint32_t kAxiEnable[2] = {0x104, 0x114};
inline constexpr uint32_t kAxiStart[2] = {0x108, 0x118};
inline constexpr uint32_t kAxiEnd[2] = {0x10C, 0x11C};
inline constexpr uint32_t kAxiDecimation[2] = {0x130, 0x134};
inline constexpr uint32_t kSampleMemory[2] = {DATA_OFFSET_CHA, DATA_OFFSET_CHB};

inline uint32_t reg(uint32_t offset) { return boardsim::reg_read(kGenBlock, offset); }
inline void set_reg(uint32_t offset, uint32_t value) { boardsim::reg_write(kGenBlock, offset, value); }

// The whole block (one read): register words and both sample memories.
inline std::vector<uint32_t> block_words() {
    std::vector<uint32_t> words(GENERATE_BASE_SIZE / 4);
    const int fd = ::open(boardsim::kApiDevice, O_RDONLY);
    EXPECT_GE(fd, 0);
    const ssize_t n = ::pread(fd, words.data(), GENERATE_BASE_SIZE, off_t{kGenBlock} * boardsim::kBlockSize);
    EXPECT_EQ(static_cast<ssize_t>(GENERATE_BASE_SIZE), n);
    ::close(fd);
    return words;
}

// The sample memory of an output, 16384 codes.
inline std::vector<uint32_t> sample_memory(int channel) {
    const std::vector<uint32_t> words = block_words();
    const auto first = words.begin() + kSampleMemory[channel] / 4;
    return {first, first + kSamples};
}

// Lays the board, opens the API device, maps the generator block and loads the
// calibration as tn_Init does (an erased EEPROM loads the model's default entries).
inline void map_generator(int model) {
    boardsim::make_board({.model = model});
    ASSERT_EQ(TN_SUCCESS, cmn_Init());
    ASSERT_EQ(TN_SUCCESS, generate_Init());
    testing::internal::CaptureStderr();
    const int calib = tn_CalibInit();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(0, calib);
}

// Expected code of a normalised value on the signed 14-bit DAC of every model: 8192
// steps per unit, rounded half away from zero, clamped, 14-bit two's complement.
inline uint32_t code14(double value) {
    long c = std::lround(8192.0 * value);
    if (c > 8191) c = 8191;
    if (c < -8192) c = -8192;
    return static_cast<uint32_t>(c) & 0x3FFF;
}

// A 14-bit code read back as a signed number.
inline int signed14(uint32_t code) { return (code & 0x2000) ? static_cast<int>(code) - 0x4000 : static_cast<int>(code); }

// Captures standard error around a call.
template <class F>
std::string stderr_of(F&& f) {
    ::testing::internal::CaptureStderr();
    f();
    return ::testing::internal::GetCapturedStderr();
}

}  // namespace gentest
