// The generator register block: every operation checked through the register space
// file of the simulated board. Offsets here are written out on purpose, apart from
// the product's register map, so a wrong member position shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "genreg_fixture.h"

namespace {

using genreg::reg;
using genreg::set_reg;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// Both outputs share this word: output 1 has bits 0-15 and output 2 the same layout in bits 16-31.
// A field of output 2 is therefore its output 1 mask shifted left by 16.
constexpr uint32_t kConfig = 0x000;
constexpr uint32_t kDebouncer = 0x054;
// Byte offsets of the two sample memories. 16384 words of 4 bytes are 0x10000 bytes, so the first
// memory ends exactly where the second begins, and a write running past the end of the first would
// land in the second.
constexpr uint32_t kMemory[2] = {0x10000, 0x20000};
constexpr uint32_t kWords = 16384;

// Per-output register offsets, output 1 then output 2.
struct OutputRegs {
    // The initialisers of kOut are positional, so the order of these members must match the order
    // of the numbers in each row. scale is one word with two 14-bit fields: the amplitude in bits
    // 0-13 and the offset in bits 16-29.
    uint32_t scale, wrap, step, stepLower, burstCount, burstReps, burstDelay, finalValue, initValue, seed, noise,
        axiEnable, axiStart, axiEnd, axiDecimation;
};
// No single stride leads from one output to the other: scale to burstDelay lie 0x20 apart, the
// final, initial, seed, noise and decimation words 4 apart, and the AXI enable and address words
// 0x10 apart. That is why both rows are spelled out.
constexpr OutputRegs kOut[2] = {
    {0x004, 0x008, 0x010, 0x014, 0x018, 0x01C, 0x020, 0x044, 0x068, 0x078, 0x080, 0x104, 0x108, 0x10C, 0x130},
    {0x024, 0x028, 0x030, 0x034, 0x038, 0x03C, 0x040, 0x048, 0x06C, 0x07C, 0x084, 0x114, 0x118, 0x11C, 0x134},
};
// Index 0 or 1 here goes with the same index in kOut and kMemory and with the 16 * out shift in
// the config word. Tests use 1 - out to reach the output that must stay untouched.
constexpr tn_channel_t kOutputs[2] = {TN_CH_1, TN_CH_2};

// Every per-output register of both outputs plus the shared ones.
std::vector<uint32_t> all_register_offsets() {
    // Gives 32 offsets in a fixed order, 2 shared and 15 for each output. fill_registers and
    // snapshot both depend on this list, so a register missing from it could change without a test
    // noticing. The AXI state word at 0x100 and the sample memories are not in it.
    std::vector<uint32_t> offs = {kConfig, kDebouncer};
    for (const OutputRegs& o : kOut) {
        offs.insert(offs.end(), {o.scale, o.wrap, o.step, o.stepLower, o.burstCount, o.burstReps, o.burstDelay,
                                 o.finalValue, o.initValue, o.seed, o.noise, o.axiEnable, o.axiStart, o.axiEnd,
                                 o.axiDecimation});
    }
    return offs;
}

// A distinct value in every register, to see what an operation touched.
void fill_registers() {
    // The increment happens before the write, so the config word gets 0x02010101, the debouncer
    // 0x03020202, and the last of the 32 registers 0x21202020. The sum does not overflow, so no
    // two registers hold the same value and none holds zero.
    uint32_t v = 0x01000000;
    for (uint32_t off : all_register_offsets()) set_reg(off, v += 0x01010101);
}

// Values come back in the order of all_register_offsets, so two snapshots can be compared directly
// as vectors to prove that a refused call wrote nothing.
std::vector<uint32_t> snapshot() {
    std::vector<uint32_t> values;
    for (uint32_t off : all_register_offsets()) values.push_back(reg(off));
    return values;
}

// ---- Frequency ------------------------------------------------------------------

struct FreqCase {
    // The step is hz / base * 2^30, with its whole part in step and its fraction, scaled by 2^32,
    // in lower. For 1000 Hz at 125 MHz that is 8589.934592: step is 8589 and lower is 0.934592 *
    // 2^32, about 4014042074.
    float hz;
    float base;
    uint32_t step;
    uint32_t lower;
};

// Zero, negative and not-a-number frequencies all give a zero step with success, and a step too
// large for the register saturates both words instead of wrapping round.
GEN_BOARD_TEST(GenBoard, FrequencyWritesStepFractionAndWrapBit) {
    const FreqCase cases[] = {
        {1000.0f, 125000000.0f, 8589, 4014042074u},  // 0x218D, 0xEF416BDA
        {1000.0f, 250000000.0f, 4294, 4154504684u},  // 0x10C6, 0xF7A0B5EC
        {0.0f, 125000000.0f, 0, 0},
        {-5.0f, 125000000.0f, 0, 0},
        {std::numeric_limits<float>::quiet_NaN(), 125000000.0f, 0, 0},
        {1.0e12f, 125000000.0f, 0xFFFFFFFF, 0xFFFFFFFF},  // beyond the register: saturated
    };
    for (int out = 0; out < 2; ++out) {
        for (const FreqCase& c : cases) {
            set_reg(kConfig, 0);
            // A marker in the other output's step, checked after the call, shows a write that went
            // to the wrong output.
            set_reg(kOut[1 - out].step, 0x5555);
            ASSERT_EQ(TN_SUCCESS, generate_setFrequency(kOutputs[out], c.hz, c.base));
            EXPECT_EQ(c.step, reg(kOut[out].step)) << out << ": " << c.hz << " Hz at " << c.base;
            EXPECT_EQ(c.lower, reg(kOut[out].stepLower)) << out << ": " << c.hz << " Hz at " << c.base;
            // Bit 4 of the output's own half is set in each case, even where the step is 0. The
            // config word was cleared beforehand, so an exact match also proves that no other bit
            // was touched.
            EXPECT_EQ(out == 0 ? 0x00000010u : 0x00100000u, reg(kConfig));
            EXPECT_EQ(0x5555u, reg(kOut[1 - out].step));
        }
    }
}

// The read-back leaves out the fraction word: 8589 * 125000000 / 2^30 is about 999.89, which
// rounds to 1000 Hz. For a third output the getter reports success with 0 Hz, whereas
// generate_setFrequency refuses that output.
GEN_BOARD_TEST(GenBoard, FrequencyReadBackUsesTheWholeStep) {
    ASSERT_EQ(TN_SUCCESS, generate_setFrequency(TN_CH_2, 1000.0f, 125000000.0f));
    // Starts at a value the getter cannot be expected to return, so a call that leaves it
    // unwritten fails the comparison.
    float hz = -1;
    ASSERT_EQ(TN_SUCCESS, generate_getFrequency(TN_CH_2, &hz, 125000000.0f));
    EXPECT_EQ(std::roundf(8589.0f * 125000000.0f * 0x1p-30f), hz);
    ASSERT_EQ(TN_SUCCESS, generate_getFrequency(TN_CH_3, &hz, 125000000.0f));
    EXPECT_EQ(0.0f, hz);
}

GEN_BOARD_TEST(GenBoard, WrapCounter) {
    // The register holds samples * 65536 - 1. One sample gives 0xFFFF and 16384 samples give
    // 0x40000000 - 1 = 0x3FFFFFFF. Zero samples wrap below zero in unsigned arithmetic and give
    // 0xFFFFFFFF.
    const struct {
        uint32_t samples, wrap;
    } cases[] = {{16384, 0x3FFFFFFF}, {1, 0xFFFF}, {1000, (1000u << 16) - 1}, {0, 0xFFFFFFFF}};
    for (int out = 0; out < 2; ++out) {
        for (const auto& c : cases) {
            ASSERT_EQ(TN_SUCCESS, generate_setWrapCounter(kOutputs[out], c.samples));
            EXPECT_EQ(c.wrap, reg(kOut[out].wrap)) << c.samples;
        }
    }
}

// ---- Sample memory ----------------------------------------------------------------

// table[k] = (k - 8192) / 8192, whose 14-bit code is (k - 8192) in two's complement,
// so every memory word tells which table entry it came from.
std::vector<float> ramp_table() {
    // Dividing by 8192, a power of two, is exact in float, so no rounding blurs the codes. Entry 0
    // is -1, entry 8192 is 0 and the last entry is 8191/8192, which stays just under the upper
    // clamp; the 16384 codes are thus all different.
    std::vector<float> t(kWords);
    for (uint32_t k = 0; k < kWords; ++k) t[k] = (static_cast<float>(k) - 8192.0f) / 8192.0f;
    return t;
}
// The subtraction relies on unsigned wrap-around before the mask: k = 0 gives 0x2000, k = 8191
// gives 0x3FFF, k = 8192 gives 0 and k = 16383 gives 0x1FFF.
uint32_t ramp_code(uint32_t k) { return (k - 8192u) & 0x3FFF; }

GEN_BOARD_TEST(GenBoard, SampleMemoryHoldsTheRotatedTableWhateverTheStart) {
    std::vector<float> table = ramp_table();
    // start -> memory word that holds table[0]
    const struct {
        int32_t start;
        // This is start modulo 16384, brought into 0 to 16383 for negative starts too. -10 gives
        // 16374, 40000 gives 7232 and -40000 gives 9152. The smallest int32_t is a multiple of
        // 16384 and gives 0; it is in the list because its negation does not fit the type.
        uint32_t first;
    } cases[] = {
        {0, 0},          {-10, 16374},        {16384, 0},           {5, 5},
        {-16384, 0},     {40000, 40000 % kWords}, {-40000, kWords - 40000 % kWords},
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max() % kWords},
        {std::numeric_limits<int32_t>::min(), 0},
    };
    // The pattern has bits above the 14-bit code range, so it cannot be mistaken for a word of the
    // ramp.
    const std::vector<uint32_t> guard(kWords, 0xA5A5A5A5);
    for (int out = 0; out < 2; ++out) {
        const uint32_t other = kMemory[1 - out];
        for (const auto& c : cases) {
            // Written again for each case, because the previous pass of the outer loop filled this
            // memory with ramp codes.
            genreg::write_words(other, guard);
            // The size of 1000 shows up in the wrap register, yet the loop below expects the whole
            // table of 16384 words in memory. A short size therefore does not shorten the copy.
            ASSERT_EQ(TN_SUCCESS, generate_writeData(kOutputs[out], table.data(), c.start, 1000));
            EXPECT_EQ((1000u << 16) - 1, reg(kOut[out].wrap));
            const std::vector<uint32_t> mem = genreg::read_words(kMemory[out], kWords);
            int wrong = 0;
            for (uint32_t w = 0; w < kWords; ++w) {
                // Inverse of the rotation: which table entry belongs in word w. Adding kWords
                // first keeps the unsigned subtraction from going below zero. With first = 16374,
                // word 0 holds table[10] and word 16374 holds table[0].
                const uint32_t k = (w + kWords - c.first) % kWords;
                // The counter is raised only on a mismatch, since the right-hand side is evaluated
                // only then. The first three bad words are described and the rest merely counted,
                // so a wrong rotation does not flood the log with 16384 failures.
                if (mem[w] != ramp_code(k) && wrong++ < 3) {
                    ADD_FAILURE() << "start " << c.start << ": word " << w << " = 0x" << std::hex << mem[w]
                                  << ", expected table[" << std::dec << k << "]";
                }
            }
            EXPECT_EQ(0, wrong) << "start " << c.start;
            // Comparing the whole of the other memory catches a rotated copy that runs over the
            // end of its own memory instead of wrapping to the start.
            EXPECT_EQ(guard, genreg::read_words(other, kWords)) << "other output's memory, start " << c.start;
        }
    }
}

// Table values are relative to full scale 1 whatever the board. 1.0 would be 8192 and is clamped
// to 0x1FFF, as is 1.5; -0.25 is -2048, which is 0x3800 in 14 bits; not-a-number becomes 0.
GEN_BOARD_TEST(GenBoard, SampleMemoryCodesAreNormalised) {
    std::vector<float> table(kWords, 0.0f);
    table[0] = 1.0f;
    table[1] = -1.0f;
    table[2] = 0.5f;
    table[3] = -0.25f;
    table[4] = 1.5f;
    table[5] = std::numeric_limits<float>::quiet_NaN();
    ASSERT_EQ(TN_SUCCESS, generate_writeData(TN_CH_1, table.data(), 0, kWords));
    const std::vector<uint32_t> mem = genreg::read_words(kMemory[0], 6);
    EXPECT_EQ((std::vector<uint32_t>{0x1FFF, 0x2000, 0x1000, 0x3800, 0x1FFF, 0}), mem);
}

// The table is valid and full-sized, so the output number alone causes the refusal. The snapshot
// includes the wrap registers, which an accepted call would have changed.
GEN_BOARD_TEST(GenBoard, SampleMemoryOfAThirdOutputIsRefused) {
    fill_registers();
    const std::vector<uint32_t> before = snapshot();
    std::vector<float> table(kWords, 0.5f);
    EXPECT_EQ(TN_ERR_INVALID_PIN, generate_writeData(TN_CH_3, table.data(), 0, kWords));
    EXPECT_EQ(before, snapshot());
}

// ---- Amplitude, offset, origin -----------------------------------------------------

constexpr uint32_t kScaleNeighbours = 0xC000C000;  // bits 14-15 and 30-31

// The amplitude shares its word with the offset and with four bits outside both fields, so the
// setter has to read, modify and write back. 3.0 V shows that a value beyond full scale is clamped
// and does not spill into bits 14 and 15.
GEN_BOARD_TEST(GenBoard, AmplitudeScaleFieldKeepsItsNeighbours) {
    const struct {
        float volts;
        uint32_t code;
    } cases[] = {{1.0f, 0x1FFF}, {-1.0f, 0x2000}, {0.5f, 0x1000}, {0.0f, 0}, {3.0f, 0x1FFF}};
    for (int out = 0; out < 2; ++out) {
        for (const auto& c : cases) {
            // Works out to 0xD234EAAA, with a non-zero amplitude, offset and neighbour bits. After
            // 0.5 V the word must be 0xD234D000: the old amplitude 0x2AAA is gone and the rest
            // remains.
            const uint32_t preset = kScaleNeighbours | (0x1234u << 16) | 0x2AAA;
            set_reg(kOut[out].scale, preset);
            set_reg(kOut[1 - out].scale, 0x11111111);
            ASSERT_EQ(TN_SUCCESS, generate_setAmplitude(kOutputs[out], TN_GAIN_1X, c.volts));
            EXPECT_EQ((preset & ~0x3FFFu) | c.code, reg(kOut[out].scale)) << c.volts << " V";
            EXPECT_EQ(0x11111111u, reg(kOut[1 - out].scale));
        }
    }
}

// Mirror image of the amplitude case, for bits 16-29. With the same preset 0xD234EAAA, -0.25 V
// gives code 0x3800 and the word 0xF800EAAA; the amplitude half 0xEAAA must survive.
GEN_BOARD_TEST(GenBoard, OffsetFieldKeepsItsNeighbours) {
    const struct {
        float volts;
        uint32_t code;
    } cases[] = {{1.0f, 0x1FFF}, {-1.0f, 0x2000}, {0.5f, 0x1000}, {-0.25f, 0x3800}};
    for (int out = 0; out < 2; ++out) {
        for (const auto& c : cases) {
            const uint32_t preset = kScaleNeighbours | (0x1234u << 16) | 0x2AAA;
            set_reg(kOut[out].scale, preset);
            ASSERT_EQ(TN_SUCCESS, generate_setDCOffset(kOutputs[out], TN_GAIN_1X, c.volts));
            EXPECT_EQ((preset & ~(0x3FFFu << 16)) | (c.code << 16), reg(kOut[out].scale)) << c.volts << " V";
        }
    }
}

GEN_BOARD_TEST(GenBoard, AmplitudeAndOffsetApplyTheCalibration) {
    // The gain of 0.5 halves the code of 1 V from 8192 to 4096, which is 0x1000. The offset of 5
    // counts is then added for the DC offset but not for the amplitude, giving 0x1005 and 0x1000.
    genreg::set_dac_calib(TN_CH_2, TN_GAIN_1X_CALIB, 0.5, 5);
    // The word starts at zero so that the final comparison shows both fields, and that setting the
    // offset kept the amplitude written just before.
    set_reg(kOut[1].scale, 0);
    ASSERT_EQ(TN_SUCCESS, generate_setAmplitude(TN_CH_2, TN_GAIN_1X, 1.0f));
    EXPECT_EQ(0x1000u, reg(kOut[1].scale));  // gain only
    ASSERT_EQ(TN_SUCCESS, generate_setDCOffset(TN_CH_2, TN_GAIN_1X, 1.0f));
    EXPECT_EQ((0x1005u << 16) | 0x1000u, reg(kOut[1].scale));  // gain and offset
}

GEN_BOARD_TEST(GenBoard, OriginWritesUnitScaleAndCalibratedOffsetOnce) {
    const struct {
        double gain;
        int32_t offset;
        // scale is 8192 times the gain, truncated: 1.1 gives 9011.2 and so 9011, 0.9 gives 7372.8
        // and so 7372. Unlike an amplitude in volts it is not clamped to 0x1FFF, so unit gain is
        // 0x2000. offsetCode is the calibration offset in 14-bit two's complement, -3 being
        // 0x3FFD.
        uint32_t scale, offsetCode;
    } cases[] = {{1.0, -3, 0x2000, 0x3FFD}, {1.1, 7, 9011, 7}, {0.9, 0, 7372, 0}};
    for (int out = 0; out < 2; ++out) {
        for (const auto& c : cases) {
            genreg::set_dac_calib(kOutputs[out], TN_GAIN_1X_CALIB, c.gain, c.offset);
            // Sets the word to all ones, so a field that was merged in without first being cleared
            // would show stale bits.
            set_reg(kOut[out].scale, kScaleNeighbours | 0x3FFF3FFF);
            ASSERT_EQ(TN_SUCCESS, generate_setAmplitudeAndOffsetOrigin(kOutputs[out], TN_GAIN_1X));
            EXPECT_EQ(kScaleNeighbours | (c.offsetCode << 16) | c.scale, reg(kOut[out].scale)) << c.gain;
        }
    }
}

// Two refusals are told apart: a known gain the board lacks gives TN_ERR_COMMAND_NOT_SUPPORTED,
// and a number that is no gain at all gives TN_ERR_OUT_OF_RANGE. Both must leave the scale word
// alone.
GEN_BOARD_TEST(GenBoard, GainSelectionWithoutTheX5Option) {
    set_reg(kOut[0].scale, 0x12345678);
    CaptureStderr();
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, generate_setAmplitude(TN_CH_1, TN_GAIN_5X, 0.5f));
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, generate_setDCOffset(TN_CH_1, static_cast<tn_gen_gain_t>(2), 0.5f));
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, generate_setAmplitudeAndOffsetOrigin(TN_CH_1, TN_GAIN_5X));
    const std::string err = GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("Can't set gain on unsupported board")) << err;
    EXPECT_NE(std::string::npos, err.find("Unknown gain: 2")) << err;
    EXPECT_EQ(0x12345678u, reg(kOut[0].scale));
}

GEN_BOARD_TEST(GenBoard, FailedCalibrationQueryWritesNothing) {
    // A third output has no calibration entry.
    fill_registers();
    const std::vector<uint32_t> before = snapshot();
    CaptureStderr();
    // The calibration is needed to compute the code, so the setter has to stop on a failed query
    // before its register write. The status returned is TN_ERR_OUT_OF_RANGE, not the
    // TN_ERR_INVALID_PIN given by operations that check the output number themselves.
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, generate_setAmplitude(TN_CH_3, TN_GAIN_1X, 0.5f));
    const std::string err = GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("Get calibaration: ")) << err;
    EXPECT_EQ(before, snapshot());
}

// ---- Burst final and initial levels -----------------------------------------------------

GEN_BOARD_TEST(GenBoard, LevelsFollowTheOutputFullScale) {
    // negated is the code for the opposite voltage, not the negated code. 1.0 V is clamped to
    // 0x1FFF while -1.0 V reaches 0x2000, so the two ends differ by one count in magnitude.
    const struct {
        float volts;
        uint32_t code, negated;
    } cases[] = {{1.0f, 0x1FFF, 0x2000}, {-1.0f, 0x2000, 0x1FFF}, {-0.5f, 0x3000, 0x1000}, {0.25f, 0x0800, 0x3800}};
    for (int out = 0; out < 2; ++out) {
        for (const auto& c : cases) {
            ASSERT_EQ(TN_SUCCESS, generate_setBurstLastValue(kOutputs[out], TN_GAIN_1X, c.volts));
            // The gain argument does not affect a level: 5X is accepted here, although
            // generate_setAmplitude refuses it on this same board, and the code is the one for the
            // plain voltage.
            ASSERT_EQ(TN_SUCCESS, generate_setInitGenValue(kOutputs[out], TN_GAIN_5X, -c.volts));
            EXPECT_EQ(c.code, reg(kOut[out].finalValue)) << c.volts;
            EXPECT_EQ(c.negated, reg(kOut[out].initValue)) << -c.volts;
        }
    }
}

GEN_BOARD_TEST(GenBoard, LevelOfAThirdOutputIsRefused) {
    fill_registers();
    const std::vector<uint32_t> before = snapshot();
    // The profile knows no third output: its out full scale query fails first.
    CaptureStderr();
    // The status comes from the full scale query, which runs before the output number is used to
    // pick a register. Changing that order would change the error a caller sees.
    EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, generate_setBurstLastValue(TN_CH_3, TN_GAIN_1X, 0.5f));
    EXPECT_NE(std::string::npos, GetCapturedStderr().find("Can't get fast HW DAC out full scale"));
    EXPECT_EQ(before, snapshot());
}

// Models where the HW DAC and the output full scales differ: a level equal to the
// output full scale is always the largest code.
TEST(GenLevels, PerModelFullScales) {
    // outFs is the level that must give the largest code. The body also checks minus half of it,
    // which is -4096 or 0x3000 on each model, and four times it, which is clamped to 0x1FFF.
    const struct {
        int model;
        float outFs;
    } models[] = {{3, 0.5f}, {11, 2.0f}, {14, 2.0f}, {20, 2.0f}};
    for (const auto& m : models) {
        EXPECT_IN_CHILD({
            genreg::open_board(genreg::model(m.model));
            ASSERT_EQ(TN_SUCCESS, generate_setBurstLastValue(TN_CH_1, TN_GAIN_1X, m.outFs));
            EXPECT_EQ(0x1FFFu, reg(kOut[0].finalValue)) << "model " << m.model;
            ASSERT_EQ(TN_SUCCESS, generate_setInitGenValue(TN_CH_2, TN_GAIN_1X, -m.outFs / 2));
            EXPECT_EQ(0x3000u, reg(kOut[1].initValue)) << "model " << m.model;
            ASSERT_EQ(TN_SUCCESS, generate_setBurstLastValue(TN_CH_2, TN_GAIN_1X, 4 * m.outFs));
            EXPECT_EQ(0x1FFFu, reg(kOut[1].finalValue)) << "model " << m.model;
            genreg::close_board();
        });
    }
}

// Amplitude is relative to the HW DAC full scale; the x5 option admits gain 1.
TEST(GenAmplitude, PerModelFullScaleAndX5) {
    // Model 14 separates the two scales: its output full scale in the test above is 2 V, yet 0.5 V
    // gives 0x1000, half of the range, so its amplitude is measured against 1 V. On model 11 the
    // reference is 2 V, and 1 V gives 0x1000 even with gain 5X.
    const struct {
        int model;
        float volts;
        tn_gen_gain_t gain;
        int status;
        // For the refused gains this equals the 0x0ABC written before the call, which proves that
        // the register was left as it was.
        uint32_t code;
    } cases[] = {
        {11, 2.0f, TN_GAIN_1X, 0, 0x1FFF}, {11, 1.0f, TN_GAIN_5X, 0, 0x1000}, {14, 0.5f, TN_GAIN_5X, 0, 0x1000},
        {11, 1.0f, static_cast<tn_gen_gain_t>(2), TN_ERR_OUT_OF_RANGE, 0x0ABC},
        {20, 1.0f, TN_GAIN_5X, TN_ERR_COMMAND_NOT_SUPPORTED, 0x0ABC},
    };
    for (const auto& c : cases) {
        EXPECT_IN_CHILD({
            genreg::open_board(genreg::model(c.model));
            set_reg(kOut[0].scale, 0x0ABC);
            EXPECT_EQ(c.status, generate_setAmplitude(TN_CH_1, c.gain, c.volts)) << "model " << c.model;
            EXPECT_EQ(c.code, reg(kOut[0].scale)) << "model " << c.model << ", " << c.volts << " V";
            genreg::close_board();
        });
    }
}

// ---- Config halves, pulses, triggers ----------------------------------------------------

GEN_BOARD_TEST(GenBoard, ConfigFieldsChangeOnlyTheirOutputsBits) {
    // Holding the setter as a function of the output lets one row serve both outputs, with the
    // expected bits merely shifted.
    struct FieldCase {
        const char* what;
        std::function<int(tn_channel_t)> set;
        uint32_t bits;  // in output 1's half
    };
    // The rows with too large an argument check the masking. Trigger source 0x1F keeps its low
    // four bits, so bit 4, the wrap bit, stays clear; gated burst keeps its lowest bit, so 3 sets
    // the field and 2 leaves it 0.
    const FieldCase cases[] = {
        {"disable", [](tn_channel_t ch) { return generate_setOutputDisable(ch, true); }, 0x080},
        {"trigger source 0x1F", [](tn_channel_t ch) { return generate_setTriggerSource(ch, 0x1F); }, 0x00F},
        {"trigger source 2", [](tn_channel_t ch) { return generate_setTriggerSource(ch, 2); }, 0x002},
        {"gated burst 3", [](tn_channel_t ch) { return generate_setGatedBurst(ch, 3); }, 0x100},
        {"gated burst 2", [](tn_channel_t ch) { return generate_setGatedBurst(ch, 2); }, 0x000},
        {"temp protection", [](tn_channel_t ch) { return generate_setEnableTempProtection(ch, true); }, 0x200},
        {"latch alarm", [](tn_channel_t ch) { return generate_setLatchTempAlarm(ch, true); }, 0x400},
    };
    for (int out = 0; out < 2; ++out) {
        for (const FieldCase& c : cases) {
            set_reg(kConfig, 0);
            ASSERT_EQ(TN_SUCCESS, c.set(kOutputs[out])) << c.what;
            // For output 2, disable must give 0x080 << 16 = 0x00800000 and nothing else, since the
            // word was cleared before the call.
            EXPECT_EQ(c.bits << (16 * out), reg(kConfig)) << c.what << ", output " << out + 1;
        }
        // Clearing a field keeps every other bit.
        set_reg(kConfig, 0xFFFFFFFF);
        // The two clearing calls take out the disable bit 0x080 and the selector 0x00F, together
        // 0x08F, from a word of all ones. A setter that rewrote the half from scratch would lose
        // the remaining bits.
        ASSERT_EQ(TN_SUCCESS, generate_setOutputDisable(kOutputs[out], false));
        ASSERT_EQ(TN_SUCCESS, generate_setTriggerSource(kOutputs[out], 0));
        EXPECT_EQ(~(0x08Fu << (16 * out)), reg(kConfig));
    }
}

GEN_BOARD_TEST(GenBoard, ConfigGettersReadTheirOutputsHalf) {
    // In output 2's half, 0x0E85, the runtime alarm 0x800, latch 0x400, temperature protection
    // 0x200 and disable 0x080 bits are set, the gated burst bit 0x100 is clear and the selector is
    // 5. Output 1 has just selector 3, so reading the wrong half gives a different answer.
    set_reg(kConfig, 0x0E850000 | 0x0003);  // output 2: alarms, temp, gated, disabled, selector 5
    bool b = false;
    uint32_t v = 0;
    // The getter reports the inverse of the stored bit: the register holds a disable flag, so a
    // clear 0x080 means enabled.
    ASSERT_EQ(TN_SUCCESS, generate_getOutputEnabled(TN_CH_1, &b));
    EXPECT_TRUE(b);
    ASSERT_EQ(TN_SUCCESS, generate_getOutputEnabled(TN_CH_2, &b));
    EXPECT_FALSE(b);
    ASSERT_EQ(TN_SUCCESS, generate_getTriggerSource(TN_CH_1, &v));
    EXPECT_EQ(3u, v);
    ASSERT_EQ(TN_SUCCESS, generate_getTriggerSource(TN_CH_2, &v));
    EXPECT_EQ(5u, v);
    ASSERT_EQ(TN_SUCCESS, generate_getGatedBurst(TN_CH_2, &v));
    EXPECT_EQ(0u, v);
    ASSERT_EQ(TN_SUCCESS, generate_getEnableTempProtection(TN_CH_2, &b));
    EXPECT_TRUE(b);
    ASSERT_EQ(TN_SUCCESS, generate_getLatchTempAlarm(TN_CH_2, &b));
    EXPECT_TRUE(b);
    ASSERT_EQ(TN_SUCCESS, generate_getRuntimeTempAlarm(TN_CH_2, &b));
    EXPECT_TRUE(b);
    ASSERT_EQ(TN_SUCCESS, generate_getRuntimeTempAlarm(TN_CH_1, &b));
    EXPECT_FALSE(b);
}

GEN_BOARD_TEST(GenBoard, PulsesAndSyncBitsLeaveTheRestOfTheWord) {
    // Bit 6 of each half is the state machine reset. It is set beforehand so that the end of the
    // pulse is visible: the reset must leave the bit at 0 and the selectors, here 1 and 1, as they
    // were.
    set_reg(kConfig, 0x00410041);
    ASSERT_EQ(TN_SUCCESS, generate_ResetSM());
    EXPECT_EQ(0x00010001u, reg(kConfig));
    set_reg(kConfig, 0x00400040);
    // The other output's reset bit has to stay set, because a channel reset may clear only the bit
    // of its own half.
    ASSERT_EQ(TN_SUCCESS, generate_ResetChannelSM(TN_CH_2));
    EXPECT_EQ(0x00000040u, reg(kConfig));
    ASSERT_EQ(TN_SUCCESS, generate_ResetChannelSM(TN_CH_1));
    EXPECT_EQ(0u, reg(kConfig));
    // Sync enable acts on the disable bits, so false sets 0x080 in both halves and true clears
    // them. The selectors 3 and 2 stay in place, and the word returns to its starting value.
    set_reg(kConfig, 0x00030002);
    ASSERT_EQ(TN_SUCCESS, generate_setOutputEnableSync(false));
    EXPECT_EQ(0x00830082u, reg(kConfig));
    ASSERT_EQ(TN_SUCCESS, generate_setOutputEnableSync(true));
    EXPECT_EQ(0x00030002u, reg(kConfig));
}

GEN_BOARD_TEST(GenBoard, TriggersRestoreTheSelectors) {
    // The selectors are 5 for output 1 and 3 for output 2, with unrelated bits 0x40 and 0x20 set
    // beside them. A trigger clears selectors and then writes them back, so a lost selector or a
    // disturbed neighbour changes the final word.
    set_reg(kConfig, 0x00230045);
    EXPECT_EQ(TN_SUCCESS, generate_Trigger(TN_CH_1));
    EXPECT_EQ(TN_SUCCESS, generate_Trigger(TN_CH_2));
    EXPECT_EQ(TN_SUCCESS, generate_TriggerBoth());
    EXPECT_EQ(TN_SUCCESS, generate_simultaneousTrigger());
    EXPECT_EQ(0x00230045u, reg(kConfig));
    // An output that does not exist is reported as TN_ERR_OUT_OF_RANGE here, not as
    // TN_ERR_INVALID_PIN, and the selectors must not have been cleared by then.
    EXPECT_EQ(TN_ERR_OUT_OF_RANGE, generate_Trigger(TN_CH_3));
    EXPECT_EQ(0x00230045u, reg(kConfig));
}

// The intermediate cleared word only shows in the register echo.
TEST(GenEcho, TriggerMasksFollowTheEnabledOutputs) {
    // value is the selector part of config, with the half of a disabled output left out. For
    // 0x00030085 the disable bit 0x80 of output 1 drops its selector 5 and leaves 0x30000. The
    // mask 0x000F000F in the echo stays the same in each case.
    const struct {
        uint32_t config;
        const char* value;
    } cases[] = {
        {0x00030005, "<- 0x30005"},  // both enabled
        {0x00030085, "<- 0x30000"},  // output 1 disabled
        {0x00830005, "<- 0x5"},      // output 2 disabled
        {0x00830085, "<- 0x0"},      // both disabled: two writes of the same word
    };
    for (const auto& c : cases) {
        // The debug switch is turned on inside the child, which keeps it away from the tests here
        // that expect no echo.
        EXPECT_IN_CHILD({
            genreg::open_board();
            tn_EnableDebugReg();
            set_reg(kConfig, c.config);
            CaptureStderr();
            ASSERT_EQ(TN_SUCCESS, generate_simultaneousTrigger());
            const std::string err = GetCapturedStderr();
            EXPECT_NE(std::string::npos,
                      err.find(std::string("cmn_UnsetBits((uint32_t *) generate) mask 0x000F000F ") + c.value))
                << err;
            EXPECT_NE(std::string::npos,
                      err.find(std::string("cmn_SetBits((uint32_t *) generate) mask 0x000F000F ") + c.value))
                << err;
            EXPECT_EQ(c.config, reg(kConfig));
            genreg::close_board();
        });
    }
}

// ---- Word registers ---------------------------------------------------------------------

GEN_BOARD_TEST(GenBoard, WordRegistersOfEachOutput) {
    for (int out = 0; out < 2; ++out) {
        const tn_channel_t ch = kOutputs[out];
        const OutputRegs& o = kOut[out];
        // Values differ between the burst words, so two registers swapped in the code under test
        // cannot pass. The writes are checked first through the raw offsets and only then through
        // the getters, because a setter and getter sharing one wrong offset would agree with each
        // other.
        ASSERT_EQ(TN_SUCCESS, generate_setBurstCount(ch, 11));
        ASSERT_EQ(TN_SUCCESS, generate_setBurstRepetitions(ch, 22));
        ASSERT_EQ(TN_SUCCESS, generate_setBurstDelay(ch, 33));
        ASSERT_EQ(TN_SUCCESS, generate_setRandomSeed(ch, 0xDEADBEEF));
        ASSERT_EQ(TN_SUCCESS, generate_setEnableRandom(ch, true));
        ASSERT_EQ(TN_SUCCESS, generate_axi_SetEnable(ch, true));
        ASSERT_EQ(TN_SUCCESS, generate_axi_SetStartAddress(ch, 0x01000000));
        ASSERT_EQ(TN_SUCCESS, generate_axi_SetEndAddress(ch, 0x01000078));
        ASSERT_EQ(TN_SUCCESS, generate_axi_SetDecimation(ch, 8));
        EXPECT_EQ(11u, reg(o.burstCount));
        EXPECT_EQ(22u, reg(o.burstReps));
        EXPECT_EQ(33u, reg(o.burstDelay));
        EXPECT_EQ(0xDEADBEEFu, reg(o.seed));
        EXPECT_EQ(1u, reg(o.noise));
        EXPECT_EQ(1u, reg(o.axiEnable));
        EXPECT_EQ(0x01000000u, reg(o.axiStart));
        EXPECT_EQ(0x01000078u, reg(o.axiEnd));
        EXPECT_EQ(8u, reg(o.axiDecimation));

        uint32_t v = 0;
        bool b = false;
        ASSERT_EQ(TN_SUCCESS, generate_getBurstCount(ch, &v));
        EXPECT_EQ(11u, v);
        ASSERT_EQ(TN_SUCCESS, generate_getBurstRepetitions(ch, &v));
        EXPECT_EQ(22u, v);
        ASSERT_EQ(TN_SUCCESS, generate_getBurstDelay(ch, &v));
        EXPECT_EQ(33u, v);
        ASSERT_EQ(TN_SUCCESS, generate_getRandomSeed(ch, &v));
        EXPECT_EQ(0xDEADBEEFu, v);
        ASSERT_EQ(TN_SUCCESS, generate_axi_GetDecimation(ch, &v));
        EXPECT_EQ(8u, v);
        set_reg(o.noise, 2);  // any non-zero value reads as on
        ASSERT_EQ(TN_SUCCESS, generate_getEnableRandom(ch, &b));
        EXPECT_TRUE(b);
        // Cleared directly in the register, so the getter has to read the current word and cannot
        // repeat what the setter was given.
        set_reg(o.axiEnable, 0);
        ASSERT_EQ(TN_SUCCESS, generate_axi_GetEnable(ch, &b));
        EXPECT_FALSE(b);
    }
}

GEN_BOARD_TEST(GenBoard, WordRegistersOfAThirdOutput) {
    fill_registers();
    const std::vector<uint32_t> before = snapshot();
    uint32_t v = 0;
    bool b = false;
    // Wrap and burst words ignore it.
    EXPECT_EQ(TN_SUCCESS, generate_setWrapCounter(TN_CH_3, 5));
    // Success here does not mean that something was written: the final snapshot comparison covers
    // these calls as well as the refused ones. Callers cannot rely on the status of the wrap and
    // burst setters to detect a bad output number.
    EXPECT_EQ(TN_SUCCESS, generate_setBurstCount(TN_CH_3, 5));
    EXPECT_EQ(TN_SUCCESS, generate_setBurstRepetitions(TN_CH_3, 5));
    EXPECT_EQ(TN_SUCCESS, generate_setBurstDelay(TN_CH_3, 5));
    // The others refuse it.
    EXPECT_EQ(TN_ERR_INVALID_PIN, generate_setRandomSeed(TN_CH_3, 5));
    EXPECT_EQ(TN_ERR_INVALID_PIN, generate_getRandomSeed(TN_CH_3, &v));
    EXPECT_EQ(TN_ERR_INVALID_PIN, generate_setEnableRandom(TN_CH_3, true));
    EXPECT_EQ(TN_ERR_INVALID_PIN, generate_getEnableRandom(TN_CH_3, &b));
    EXPECT_EQ(TN_ERR_INVALID_PIN, generate_axi_SetEnable(TN_CH_4, true));
    EXPECT_EQ(TN_ERR_INVALID_PIN, generate_axi_GetEnable(TN_CH_3, &b));
    EXPECT_EQ(TN_ERR_INVALID_PIN, generate_axi_SetStartAddress(TN_CH_3, 5));
    EXPECT_EQ(TN_ERR_INVALID_PIN, generate_axi_SetEndAddress(TN_CH_3, 5));
    EXPECT_EQ(TN_ERR_INVALID_PIN, generate_axi_SetDecimation(TN_CH_3, 5));
    EXPECT_EQ(TN_ERR_INVALID_PIN, generate_axi_GetDecimation(TN_CH_3, &v));
    // Both step words and the wrap bit are covered by the closing snapshot, so the refusal must
    // come before the first of the three writes.
    EXPECT_EQ(TN_ERR_INVALID_PIN, generate_setFrequency(TN_CH_3, 1000.0f, 125000000.0f));
    EXPECT_EQ(before, snapshot());
}

GEN_BOARD_TEST(GenBoard, TriggerDebouncerLimit) {
    // 0xFFFFF is the largest 20-bit value and still accepted; 0x100000 is the first one refused,
    // and the register then keeps the earlier value instead of a truncated one.
    ASSERT_EQ(TN_SUCCESS, generate_SetTriggerDebouncer(0xFFFFF));
    EXPECT_EQ(0xFFFFFu, reg(kDebouncer));
    EXPECT_EQ(TN_ERR_INVALID_PARAM, generate_SetTriggerDebouncer(0x100000));
    EXPECT_EQ(0xFFFFFu, reg(kDebouncer));
    // Written past the setter, so the getter must fetch the register and not a remembered value.
    set_reg(kDebouncer, 1234);
    uint32_t v = 0;
    ASSERT_EQ(TN_SUCCESS, generate_GetTriggerDebouncer(&v));
    EXPECT_EQ(1234u, v);
}

// ---- Mapping -----------------------------------------------------------------------------

// Every operation on the block refuses to run while it is not mapped, instead of
// writing through a null window.
TEST(GenMapping, UnmappedBlockIsRefused) {
    // Opening and closing the board leaves the simulated register file in place but the block
    // unmapped, so fill_registers and snapshot still work. Arguments in the list are valid, which
    // leaves the missing mapping as the reason for TN_ERR_API_NOT_INIT. The end maps the block
    // again, cmn_Init before generate_Init, and releases in the reverse order.
    EXPECT_IN_CHILD({
        genreg::open_board();
        genreg::close_board();
        EXPECT_FALSE(generate_isMapped());
        fill_registers();
        const std::vector<uint32_t> before = snapshot();
        std::vector<float> table(kWords, 0.5f);
        uint32_t v = 0;
        bool b = false;
        float f = 0;
        const std::vector<std::function<int()>> ops = {
            [&] { return generate_setOutputDisable(TN_CH_1, true); },
            [&] { return generate_getOutputEnabled(TN_CH_1, &b); },
            [&] { return generate_setTriggerSource(TN_CH_1, 1); },
            [&] { return generate_setOutputEnableSync(true); },
            [&] { return generate_ResetSM(); },
            [&] { return generate_Trigger(TN_CH_1); },
            [&] { return generate_simultaneousTrigger(); },
            [&] { return generate_setWrapCounter(TN_CH_1, 1); },
            [&] { return generate_getBurstCount(TN_CH_1, &v); },
            [&] { return generate_axi_SetEnable(TN_CH_1, true); },
            [&] { return generate_SetTriggerDebouncer(1); },
            [&] { return generate_setFrequency(TN_CH_1, 1000.0f, 125000000.0f); },
            [&] { return generate_getFrequency(TN_CH_1, &f, 125000000.0f); },
            [&] { return generate_writeData(TN_CH_1, table.data(), 0, kWords); },
            [&] { return generate_setAmplitude(TN_CH_1, TN_GAIN_1X, 0.5f); },
            [&] { return generate_setAmplitudeAndOffsetOrigin(TN_CH_1, TN_GAIN_1X); },
            [&] { return generate_setBurstLastValue(TN_CH_1, TN_GAIN_1X, 0.5f); },
        };
        for (size_t i = 0; i < ops.size(); ++i) EXPECT_EQ(TN_ERR_API_NOT_INIT, ops[i]()) << "operation " << i;
        EXPECT_EQ(before, snapshot());
        EXPECT_EQ(TN_SUCCESS, generate_Release());  // releasing again is harmless

        ASSERT_EQ(TN_SUCCESS, cmn_Init());
        ASSERT_EQ(TN_SUCCESS, generate_Init());
        EXPECT_TRUE(generate_isMapped());
        EXPECT_EQ(TN_SUCCESS, generate_Release());
        EXPECT_FALSE(generate_isMapped());
        cmn_Release();
    });
}

TEST(GenMapping, InitWithoutTheDeviceFails) {
    // The board exists, but cmn_Init has not been called. generate_Init must then report the
    // mapping failure and leave the block marked as unmapped, so later operations are still
    // refused.
    EXPECT_IN_CHILD({
        boardsim::make_board();
        EXPECT_EQ(TN_ERR_MEM_MAP, generate_Init());
        EXPECT_FALSE(generate_isMapped());
    });
}

// ---- Register echo ---------------------------------------------------------------------

TEST(GenEcho, WritesAreAnnouncedWithRegisterAndValue) {
    // Channels are numbered from 0 in the echo, so TN_CH_2 appears as Ch1. Values are shown as
    // stored: trigger source 0x12 as 0x2, -0.25 V as 0x3800. Triggering output 2 echoes 0x0
    // because its own selector is 0; the selector 2 set earlier on output 1 is not part of that
    // write. A refused debouncer value is echoed as an error.
    EXPECT_IN_CHILD({
        genreg::open_board();
        tn_EnableDebugReg();
        std::vector<float> table(kWords, 0.0f);
        uint32_t v = 0;
        CaptureStderr();
        generate_setOutputDisable(TN_CH_2, true);
        generate_setFrequency(TN_CH_2, 1000.0f, 125000000.0f);
        generate_writeData(TN_CH_1, table.data(), 0, 16384);
        generate_setTriggerSource(TN_CH_1, 0x12);
        generate_setGatedBurst(TN_CH_2, 1);
        generate_setBurstCount(TN_CH_1, 3);
        generate_setBurstRepetitions(TN_CH_1, 4);
        generate_setBurstDelay(TN_CH_1, 5);
        generate_setAmplitude(TN_CH_1, TN_GAIN_1X, 0.5f);
        generate_setDCOffset(TN_CH_1, TN_GAIN_1X, -0.25f);
        generate_setBurstLastValue(TN_CH_2, TN_GAIN_1X, 1.0f);
        generate_setRandomSeed(TN_CH_2, 0xABC);
        generate_setEnableRandom(TN_CH_1, true);
        generate_axi_SetEnable(TN_CH_2, true);
        generate_axi_SetStartAddress(TN_CH_1, 0x1000000);
        generate_axi_SetEndAddress(TN_CH_1, 0x1000078);
        generate_axi_SetDecimation(TN_CH_2, 8);
        generate_Trigger(TN_CH_2);
        generate_setOutputEnableSync(true);
        generate_setOutputEnableSync(false);
        generate_ResetChannelSM(TN_CH_2);
        generate_SetTriggerDebouncer(0x10);
        generate_SetTriggerDebouncer(0x100000);
        generate_GetTriggerDebouncer(&v);
        generate_setEnableTempProtection(TN_CH_1, true);  // not echoed
        const std::string err = GetCapturedStderr();
        const char* expected[] = {
            "[W] {generate.cpp:int generate_setOutputDisable(tn_channel_t, bool)}(",
            ") generate->config[1]->setOutputTo0 <- 0x1\n",
            "[W] {generate.cpp:int generate_setFrequency(tn_channel_t, float, float)}(",
            ") [Ch1] ch_properties->counterStep <- 0x218D\n",
            ") [Ch1] ch_properties->counterStepLower <- 0xEF416BDA\n",
            ") [Ch1] generate->_SM_WrapPointer <- 0x1\n",
            ") [Ch0] generate->properties_ch_.counterWrap <- 0x3FFFFFFF\n",
            ") [Ch0] generate->_triggerSelector <- 0x2\n",
            ") [Ch1] generate->_gatedBursts <- 0x1\n",
            ") [Ch0] ch_properties->cyclesInOneBurs <- 0x3\n",
            ") [Ch0] ch_properties->burstRepetitions <- 0x4\n",
            ") [Ch0] ch_properties->delayBetweenBurstRepetitions <- 0x5\n",
            ") [Ch0] ch_properties->amplitudeScale <- 0x1000\n",
            ") [Ch0] ch_properties->amplitudeOffset <- 0x3800\n",
            ") [Ch1] generate->BurstFinalValue_ch <- 0x1FFF\n",
            ") [Ch1] generate->randomSeed_ch <- 0xABC\n",
            ") [Ch0] generate->enableNoise_ch <- 0x1\n",
            ") [Ch1] generate->enableAXI_Ch <- 0x1\n",
            ") [Ch0] generate->axi_start_address_Ch <- 0x1000000\n",
            ") [Ch0] generate->axi_end_address_Ch <- 0x1000078\n",
            ") [Ch1] generate->axi_decimation_Ch <- 0x8\n",
            ") [Ch1] cmn_UnsetBits((uint32_t *) generate) mask 0x000F000F <- 0x0\n",
            ") [Ch1] cmn_SetBits((uint32_t *) generate) mask 0x000F000F <- 0x0\n",
            ") cmn_UnsetBits((uint32_t *) generate) mask 0x00800080 <- 0x800080\n",
            ") cmn_SetBits((uint32_t *) generate) mask 0x00800080 <- 0x800080\n",
            ") cmn_SetBits((uint32_t *) generate) mask 0x00400040 <- 0x400000\n",
            ") cmn_UnsetBits((uint32_t *) generate) mask 0x00400040 <- 0x400000\n",
            ") [generate_SetTriggerDebouncer] osc_reg.trig_dbc_t <- 0x10\n",
            ") [generate_SetTriggerDebouncer] Error: osc_reg.trig_dbc_t <- 0x100000\n",
            ") [generate_GetTriggerDebouncer] osc_reg.trig_dbc_t -> 0x10\n",
        };
        size_t pos = 0;
        for (const char* e : expected) {
            // The search resumes at the start of the previous match, so the fragments must appear
            // in the order of the calls while other text may lie between them. Two equal
            // neighbouring entries would both match the same place, so a repeated line needs a
            // different fragment to be counted.
            const size_t at = err.find(e, pos);
            EXPECT_NE(std::string::npos, at) << "missing or out of order: " << e << "\n" << err;
            // A missing fragment leaves the position unchanged, so one failure does not make the
            // later fragments fail too.
            if (at != std::string::npos) pos = at;
        }
        EXPECT_EQ(std::string::npos, err.find("tempProtected")) << err;
        EXPECT_EQ(std::string::npos, err.find("EnableTempProtection")) << err;
        genreg::close_board();
    });
}

// Without the debug switch nothing is announced.
GEN_BOARD_TEST(GenBoard, NoEchoWhileDebugIsOff) {
    // These two calls both produce echo lines in the test above, so the empty output is down to
    // the switch and not to silent operations.
    CaptureStderr();
    generate_setFrequency(TN_CH_1, 1000.0f, 125000000.0f);
    generate_setBurstCount(TN_CH_1, 3);
    EXPECT_EQ("", GetCapturedStderr());
}

// ---- Register print -----------------------------------------------------------------------

GEN_BOARD_TEST(GenBoard, PrintListsEveryRegisterWithItsFields) {
    // The halves differ so that a field printed from the wrong one shows. Output 1 has 0x0295:
    // selector 5, wrap, disable and temperature protection set. Output 2 has 0x06D3: selector 3,
    // wrap, reset, disable, temperature protection and latch set.
    set_reg(kConfig, 0x06D30295);
    set_reg(kOut[0].scale, 0x3FFD2000);
    set_reg(kOut[1].axiDecimation, 0xFFFFFFFF);
    // Channel A's four state bits start at bit 0 and channel B's at bit 16. 5 sets the first and
    // third of A, 0xA the second and fourth of B, so neighbouring bits differ within each group.
    set_reg(0x100, 0x000A0005);
    CaptureStdout();
    ASSERT_EQ(TN_SUCCESS, generate_printRegset());
    const std::string out = GetCapturedStdout();
    std::vector<std::string> lines;
    // Splits at newlines. Text after the last newline would still become a line, while a newline
    // at the very end adds no empty one, so the count below is exact.
    for (size_t p = 0, n; p < out.size(); p = n + 1) {
        n = out.find('\n', p);
        if (n == std::string::npos) n = out.size();
        lines.push_back(out.substr(p, n - p));
    }
    // 41 registers, 2 channel headers with 7 fields each, 2 x 2 scale fields, 8 AXI state bits.
    ASSERT_EQ(41u + 2 + 14 + 4 + 8, lines.size()) << out;
    EXPECT_EQ("Config                   \t0x40200000 = 0x06D30295 (114492053)", lines[0]);
    EXPECT_EQ("Channel 1", lines[1]);
    EXPECT_EQ(" - triggerSelector                         = 0x00000005 (5)", lines[2]);
    EXPECT_EQ(" - SM_WrapPointer                          = 0x00000001 (1)", lines[3]);
    EXPECT_EQ(" - SM_reset                                = 0x00000000 (0)", lines[4]);
    EXPECT_EQ(" - setOutputTo0                            = 0x00000001 (1)", lines[5]);
    EXPECT_EQ(" - gatedBursts                             = 0x00000000 (0)", lines[6]);
    EXPECT_EQ(" - tempProtected                           = 0x00000001 (1)", lines[7]);
    EXPECT_EQ(" - latchedTempAlarm                        = 0x00000000 (0)", lines[8]);
    EXPECT_EQ("Channel 2", lines[9]);
    EXPECT_EQ(" - triggerSelector                         = 0x00000003 (3)", lines[10]);
    EXPECT_EQ(" - SM_reset                                = 0x00000001 (1)", lines[12]);
    EXPECT_EQ(" - latchedTempAlarm                        = 0x00000001 (1)", lines[16]);
    EXPECT_EQ("Ch1 Amplitude scale & offset\t0x40200004 = 0x3FFD2000 (1073553408)", lines[17]);
    EXPECT_EQ(" - amplitudeScale                          = 0x00002000 (8192)", lines[18]);
    EXPECT_EQ(" - amplitudeOffset                         = 0x00003FFD (16381)", lines[19]);
    EXPECT_EQ("Ch1 Counter Wrap         \t0x40200008 = 0x00000000 (0)", lines[20]);
    EXPECT_EQ("Ch2 Amplitude scale & offset\t0x40200024 = 0x00000000 (0)", lines[27]);
    EXPECT_EQ("Ch1 Burst Final Value    \t0x40200044 = 0x00000000 (0)", lines[37]);
    EXPECT_EQ("Trigger debuncer         \t0x40200054 = 0x00000000 (0)", lines[39]);
    EXPECT_EQ("AXI state                \t0x40200100 = 0x000A0005 (655365)", lines[48]);
    EXPECT_EQ(" - trig_recive_read_req_ChA                = 0x00000001 (1)", lines[49]);
    EXPECT_EQ(" - first_read_out_ChA                      = 0x00000000 (0)", lines[50]);
    EXPECT_EQ(" - fifo_read_enable_ChA                    = 0x00000001 (1)", lines[51]);
    EXPECT_EQ(" - first_read_out_ChB                      = 0x00000001 (1)", lines[54]);
    EXPECT_EQ(" - fifo_being_reset_ChB                    = 0x00000001 (1)", lines[56]);
    EXPECT_EQ("Ch1 Enable AXI           \t0x40200104 = 0x00000000 (0)", lines[57]);
    // The decimal in brackets is printed as a signed number, so a word of all ones reads -1 while
    // the hexadecimal stays 0xFFFFFFFF.
    EXPECT_EQ("Ch2 Axi Decimation       \t0x40200134 = 0xFFFFFFFF (-1)", lines.back());
}

// Printing does not need generate_Init, unlike the operations that refuse an unmapped block.
// Finding the last register's title shows that the listing ran to its end.
TEST(GenPrint, WorksWithoutInitAndNotOnBoardsWithoutDac) {
    EXPECT_IN_CHILD({
        boardsim::make_board();
        CaptureStdout();
        EXPECT_EQ(TN_SUCCESS, generate_printRegset());
        EXPECT_NE(std::string::npos, GetCapturedStdout().find("Ch2 Axi Decimation"));
    });
    // Model 8 is refused before the first line is printed, so a caller gets either a listing or an
    // error, not a partial print.
    EXPECT_IN_CHILD({
        boardsim::make_board(genreg::model(8));
        CaptureStdout();
        EXPECT_EQ(TN_ERR_COMMAND_NOT_SUPPORTED, generate_printRegset());
        EXPECT_EQ("", GetCapturedStdout());
    });
}

}  // namespace
