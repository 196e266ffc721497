// Waveform synthesis as the sample memory sees it: the DAC codes each waveform kind
// leaves in the output's 16384 words, the phase rotation, the arbitrary table's wrap,
// and the kinds that are not synthesised.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "gen_board.h"
#include "gen_channels.h"
#include "gen_synthesis.h"
#include "tn_api.h"

namespace {

using namespace gentest;

constexpr double kPi = 3.141592653589793;

// A code expected at one sample-memory word.
struct Point {
    uint32_t word;
    uint32_t code;
};

struct KindCase {
    const char* name;
    std::function<void()> setup;  // settings on top of the defaults, then the kind
    std::vector<Point> points;
};

// Defaults (sine, 1000 Hz, rise and fall 1 us, duty 0.5, phase 0) on output 1.
void start_from_defaults() {
    ASSERT_EQ(TN_SUCCESS, tn_GenReset());
}

TEST(Synthesis, EveryKindLeavesItsCodesInTheSampleMemory) {
    const std::vector<KindCase> cases = {
        {"sine", [] { ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SINE)); },
         {{0, 0}, {2048, 0x16A1}, {4096, 0x1FFF}, {8192, 0}, {12288, 0x2000}}},
        // 1000 Hz, rise and fall 1 us: R = F = 16, H = 8, B1 = 8184, B2 = 8200, E = 16376.
        {"square", [] { ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SQUARE)); },
         {{0, 0},         {1, 1024},       {7, 7168},       {8, 0x1FFF},     {8183, 0x1FFF}, {8184, 0x1FFF},
          {8185, 7168},   {8199, 0x2400},  {8200, 0x2000},  {16375, 0x2000}, {16376, 0x2000}, {16377, 0x2400},
          {16383, 0x3C00}}},
        {"triangle", [] { ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_TRIANGLE)); },
         {{0, 0}, {2048, 0x1000}, {4096, 0x1FFF}, {8192, 0}, {12288, 0x2000}, {14336, 0x3000}}},
        {"ramp up", [] { ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_RAMP_UP)); },
         {{0, 1}, {8190, 0x1000}, {16382, 0x1FFF}, {16383, 0}}},
        {"ramp down", [] { ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_RAMP_DOWN)); },
         {{0, 0x1FFF}, {8192, 0x1000}, {16383, 1}}},
        {"dc", [] { ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_DC)); },
         {{0, 0x1FFF}, {8192, 0x1FFF}, {16383, 0x1FFF}}},
        {"negative dc", [] { ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_DC_NEG)); },
         {{0, 0x2000}, {8192, 0x2000}, {16383, 0x2000}}},
        {"pwm 0.25",
         [] {
             ASSERT_EQ(TN_SUCCESS, tn_GenDutyCycle(TN_CH_1, 0.25f));
             ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_PWM));
         },
         {{0, 0x1FFF}, {4095, 0x1FFF}, {4096, 0x2000}, {16383, 0x2000}}},
        {"pwm 0", [] {
             ASSERT_EQ(TN_SUCCESS, tn_GenDutyCycle(TN_CH_1, 0.0f));
             ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_PWM));
         },
         {{0, 0x2000}, {16383, 0x2000}}},
        {"pwm 1", [] {
             ASSERT_EQ(TN_SUCCESS, tn_GenDutyCycle(TN_CH_1, 1.0f));
             ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_PWM));
         },
         {{0, 0x1FFF}, {16383, 0x1FFF}}},
        // Fall time 0.1 us at 1000 Hz is 1.6 samples: one sample at 0 between the halves.
        {"square with a short fall",
         [] {
             ASSERT_EQ(TN_SUCCESS, tn_GenFallTime(TN_CH_1, 0.1f));
             ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SQUARE));
         },
         {{8190, 0x1FFF}, {8191, 0}, {8192, 0x2000}}},
        // Linear sweep 1000 to 2000 Hz at 1000 Hz: the sine's argument is 4 pi x (1 + x).
        {"sweep up",
         [] {
             ASSERT_EQ(TN_SUCCESS, tn_GenSweepStartFreq(TN_CH_1, 1000.0f));
             ASSERT_EQ(TN_SUCCESS, tn_GenSweepEndFreq(TN_CH_1, 2000.0f));
             ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SWEEP));
         },
         {{0, 0}, {1024, code14(std::sin(0.265625 * kPi))}, {4096, code14(std::sin(1.25 * kPi))}}},
        // End below start: x becomes 1 - x after the frequency law is formed.
        {"sweep down",
         [] {
             ASSERT_EQ(TN_SUCCESS, tn_GenSweepStartFreq(TN_CH_1, 2000.0f));
             ASSERT_EQ(TN_SUCCESS, tn_GenSweepEndFreq(TN_CH_1, 1000.0f));
             ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SWEEP));
         },
         {{1024, code14(std::sin(7.265625 * kPi))}}},
        // Exponential 1000 to 4000 Hz: g = 2000 * 4^x; at x = 0.5 the argument is 2 pi.
        {"sweep exponential",
         [] {
             ASSERT_EQ(TN_SUCCESS, tn_GenSweepStartFreq(TN_CH_1, 1000.0f));
             ASSERT_EQ(TN_SUCCESS, tn_GenSweepEndFreq(TN_CH_1, 4000.0f));
             ASSERT_EQ(TN_SUCCESS, tn_GenSweepMode(TN_CH_1, TN_GEN_SWEEP_EXPONENTIAL));
             ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SWEEP));
         },
         {{0, 0}, {4096, code14(std::sin(2000.0 * std::sqrt(2.0) * kPi * 0.25 / 1000.0))}, {8192, 0}}},
    };

    EXPECT_IN_CHILD({
        map_generator(0);
        for (const KindCase& c : cases) {
            SCOPED_TRACE(c.name);
            start_from_defaults();
            c.setup();
            const std::vector<uint32_t> mem = sample_memory(0);
            for (const Point& p : c.points) EXPECT_EQ(p.code, mem[p.word]) << "word " << p.word;
            EXPECT_EQ(0x3FFFFFFFu, reg(kWrap[0]));  // 16384 samples
        }
    });
}

// The sine and the triangle over the whole table, against their formulas with the
// value rounded to float before it becomes a code.
TEST(Synthesis, SineAndTriangleFillEveryWord) {
    EXPECT_IN_CHILD({
        map_generator(0);
        start_from_defaults();
        auto code_of = [](double v) {
            const float f = static_cast<float>(v);
            return code14(static_cast<double>(std::roundf(8192.0f * f)) / 8192.0);
        };
        std::vector<uint32_t> mem = sample_memory(0);
        for (uint32_t k = 0; k < kSamples; k++) {
            ASSERT_EQ(code_of(std::sin(static_cast<double>(k) * 6.283185307179586 / 16384)), mem[k]) << k;
        }
        ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_TRIANGLE));
        mem = sample_memory(0);
        for (uint32_t k = 0; k < kSamples; k++) {
            const double x = static_cast<double>(k) * 6.283185307179586 / 16384;
            ASSERT_EQ(code_of(2.0 * std::asin(std::sin(x)) / kPi), mem[k]) << k;
        }
    });
}

// The builders bit for bit against their formulas, with each step in the precision
// the table values depend on: a reassociated product or a step taken in the other
// precision moves values by an ulp, which the 14-bit codes rarely show.
TEST(Synthesis, BuildersFollowTheirFormulasBitForBit) {
    constexpr uint16_t N = 16384;
    const auto ramp_down = [](uint32_t i) {
        return static_cast<float>(1.0 - std::acos(std::cos(double(float(i)) * kPi / N)) / kPi);
    };
    // Square, all in float: P = 1e6 / f, edges of time / P * N samples.
    const auto square = [](float f, float rise, float fall) {
        std::vector<float> t(N);
        const float P = 1000000.0f / f;
        const float Nf = N;
        uint16_t R = static_cast<uint16_t>(static_cast<uint32_t>(rise / P * Nf));
        if (R == 0) R = 1;
        const uint16_t Fraw = static_cast<uint16_t>(static_cast<uint32_t>(fall / P * Nf));
        const uint16_t F = Fraw == 0 ? 1 : Fraw;
        const int H = R >> 1, B1 = (N - F) / 2, B2 = (N + F) >> 1, E = N - H;
        for (int j = 0; j < N; j++) {
            float v;
            if (j < H) {
                v = float(j) / (float(R) * 0.5f);
            } else if (j < B1) {
                v = 1.0f;
            } else if (j < B2) {
                v = Fraw <= 1 ? 0.0f : std::min(1.0f, 1.0f - 2.0f * (float(j) - float(N - F) * 0.5f) / float(F));
            } else if (j < E) {
                v = -1.0f;
            } else {
                v = (float(j) - (Nf - float(R) * 0.5f)) / (float(R) * 0.5f) - 1.0f;
            }
            t[j] = v;
        }
        return t;
    };
    // Sweep: the frequency law in double from float differences, logf of the ratio.
    const auto sweep = [](float f, float f0, float f1, float ph, int mode, int dir) {
        std::vector<float> t(N);
        double sign = 1.0;
        for (uint32_t i = 0; i < N; i++) {
            double x = double(i) / N;
            if (dir == 1) {
                x = 2.0 * x;
                if (x > 1.0) {
                    x = 2.0 - x;
                    sign = -1.0;
                }
            }
            double g = 0.0;
            if (mode == 0) g = 4.0 * (double(f0) + double(f1 - f0) * x);
            if (mode == 1) g = 2.0 * double(f0) * std::exp(double(logf(f1 / f0)) * x);
            if (f1 < f0) x = 1.0 - x;
            t[i] = static_cast<float>(sign * std::sin(g * kPi * x / double(f) + double(ph)));
        }
        return t;
    };

    struct BuilderCase {
        const char* name;
        std::function<void(float*)> build;
        std::function<std::vector<float>()> expected;
    };
    const std::vector<BuilderCase> cases = {
        {"ramp down", [&](float* t) { synthesis_rampDown(1.0f, t, N); },
         [&] {
             std::vector<float> e(N);
             for (uint32_t i = 0; i < N; i++) e[i] = ramp_down(i);
             return e;
         }},
        {"ramp up", [&](float* t) { synthesis_rampUp(1.0f, t, N); },
         [&] {
             std::vector<float> e(N);
             for (uint32_t m = 0; m < N - 1u; m++) e[N - 2 - m] = ramp_down(m);
             e[N - 1] = 0.0f;
             return e;
         }},
        {"square 3.3 kHz, rise 7.7, fall 13.1", [&](float* t) { synthesis_square(1.0f, 3300.0f, 7.7f, 13.1f, t, N); },
         [&] { return square(3300.0f, 7.7f, 13.1f); }},
        {"square 777 Hz, rise 0.3, fall 55.5", [&](float* t) { synthesis_square(1.0f, 777.0f, 0.3f, 55.5f, t, N); },
         [&] { return square(777.0f, 0.3f, 55.5f); }},
        {"sweep linear up and down",
         [&](float* t) {
             synthesis_sweep(1.0f, 1234.5f, 777.7f, 3210.9f, 0.3f, TN_GEN_SWEEP_LINEAR, TN_GEN_SWEEP_UP_DOWN, t, N);
         },
         [&] { return sweep(1234.5f, 777.7f, 3210.9f, 0.3f, 0, 1); }},
        {"sweep exponential down",
         [&](float* t) {
             synthesis_sweep(1.0f, 987.6f, 4321.1f, 333.3f, -1.1f, TN_GEN_SWEEP_EXPONENTIAL, TN_GEN_SWEEP_ONE_WAY, t,
                             N);
         },
         [&] { return sweep(987.6f, 4321.1f, 333.3f, -1.1f, 1, 0); }},
    };
    std::vector<float> table(N);
    for (const BuilderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::fill(table.begin(), table.end(), -7.0f);
        c.build(table.data());
        const std::vector<float> expected = c.expected();
        for (uint32_t i = 0; i < N; i++) ASSERT_EQ(expected[i], table[i]) << i;
    }
}

// The phase rotates the table by phase * 16384 / 360 words (truncated), either way;
// +-360 degrees is the unrotated table.
TEST(Synthesis, PhaseRotatesTheTable) {
    struct PhaseCase {
        float degrees;
        int start;
    };
    // -45.5 degrees is -2070.75 words: truncated toward zero, not rounded down.
    const PhaseCase cases[] = {{90.0f, 4096}, {-90.0f, -4096}, {360.0f, 0},
                               {-360.0f, 0},  {45.5f, 2070},   {-45.5f, -2070}};
    EXPECT_IN_CHILD({
        map_generator(0);
        start_from_defaults();
        const std::vector<uint32_t> base = sample_memory(0);
        for (const PhaseCase& c : cases) {
            SCOPED_TRACE(c.degrees);
            ASSERT_EQ(TN_SUCCESS, tn_GenPhase(TN_CH_1, c.degrees));
            const std::vector<uint32_t> mem = sample_memory(0);
            for (uint32_t k = 0; k < kSamples; k++) {
                ASSERT_EQ(base[k], mem[(k + kSamples + c.start) % kSamples]) << k;
            }
        }
        // The sine at 90 degrees: word 0 holds table[12288] = -1, word 4096 table[0].
        ASSERT_EQ(TN_SUCCESS, tn_GenPhase(TN_CH_1, 90.0f));
        const std::vector<uint32_t> mem = sample_memory(0);
        EXPECT_EQ(0x2000u, mem[0]);
        EXPECT_EQ(0u, mem[4096]);
    });
}

// A sweep ignores the rotation and carries the phase inside its sine; up and down
// plays the second half negated, mirrored about the middle.
TEST(Synthesis, SweepUpAndDownNegatesTheSecondHalf) {
    EXPECT_IN_CHILD({
        map_generator(0);
        start_from_defaults();
        ASSERT_EQ(TN_SUCCESS, tn_GenSweepDir(TN_CH_1, TN_GEN_SWEEP_UP_DOWN));
        ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SWEEP));
        std::vector<uint32_t> mem = sample_memory(0);
        EXPECT_EQ(0x1FFFu, mem[1024]);  // 4 pi x with x = 1/8
        int compared = 0;
        for (uint32_t k = 1; k < 8192; k++) {
            const int first = signed14(mem[8192 - k]);
            if (std::abs(first) >= 8191) continue;  // the clamp is not symmetric
            ASSERT_EQ(-first, signed14(mem[8192 + k])) << k;
            compared++;
        }
        EXPECT_GT(compared, 8000);

        // Phase 90 shifts the argument by pi / 2 instead of rotating: word 0 is cos(0).
        ASSERT_EQ(TN_SUCCESS, tn_GenPhase(TN_CH_1, 90.0f));
        mem = sample_memory(0);
        EXPECT_EQ(0x1FFFu, mem[0]);
    });
}

// A stored table plays once kind 7 is selected (and at once while it is); its length
// sets the counter wrap, the memory holds all 16384 entries rotated by the phase.
TEST(Synthesis, ArbitraryTableSetsTheWrapAndIsRotated) {
    EXPECT_IN_CHILD({
        map_generator(0);
        start_from_defaults();
        std::vector<float> samples(1000);
        for (size_t i = 0; i < samples.size(); i++) samples[i] = static_cast<float>(i % 200) / 100.0f - 1.0f;
        const std::vector<uint32_t> sine = sample_memory(0);
        ASSERT_EQ(TN_SUCCESS, tn_GenArbWaveform(TN_CH_1, samples.data(), 1000));
        EXPECT_EQ(sine, sample_memory(0));  // stored only
        EXPECT_EQ(0x3FFFFFFFu, reg(kWrap[0]));

        ASSERT_EQ(TN_SUCCESS, tn_GenPhase(TN_CH_1, 90.0f));
        ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_ARBITRARY));
        EXPECT_EQ((1000u << 16) - 1, reg(kWrap[0]));
        std::vector<uint32_t> mem = sample_memory(0);
        for (uint32_t k = 0; k < kSamples; k++) {
            const uint32_t expected = k < 1000 ? code14(samples[k]) : 0;
            ASSERT_EQ(expected, mem[(k + 4096) % kSamples]) << k;
        }

        // While kind 7 is selected a new table is played at once.
        std::vector<float> dc(200, 0.5f);
        ASSERT_EQ(TN_SUCCESS, tn_GenArbWaveform(TN_CH_1, dc.data(), 200));
        EXPECT_EQ((200u << 16) - 1, reg(kWrap[0]));
        mem = sample_memory(0);
        EXPECT_EQ(0x1000u, mem[4096]);
        EXPECT_EQ(0x1000u, mem[4096 + 199]);
        EXPECT_EQ(0u, mem[4096 + 200]);
    });
}

// Noise switches the FPGA's noise source on and leaves the memory alone; kind 11 is
// refused; any synthesised kind switches noise off and rewrites the memory.
TEST(Synthesis, NoiseAndUnknownKindsLeaveTheMemory) {
    EXPECT_IN_CHILD({
        map_generator(0);
        start_from_defaults();
        ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_DC));
        const std::vector<uint32_t> dc = sample_memory(0);

        ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_NOISE));
        EXPECT_EQ(1u, reg(kNoise[0]));
        EXPECT_EQ(0u, reg(kNoise[1]));
        EXPECT_EQ(dc, sample_memory(0));
        // Shape settings wait for the next synthesised kind.
        EXPECT_EQ(TN_SUCCESS, tn_GenPhase(TN_CH_1, 90.0f));
        EXPECT_EQ(dc, sample_memory(0));

        EXPECT_EQ(TN_ERR_INVALID_PARAM, tn_GenWaveform(TN_CH_1, static_cast<tn_waveform_t>(11)));
        EXPECT_EQ(TN_ERR_INVALID_PARAM, tn_GenWaveform(TN_CH_1, static_cast<tn_waveform_t>(-1)));
        tn_waveform_t kind = TN_WAVEFORM_SINE;
        ASSERT_EQ(TN_SUCCESS, tn_GenGetWaveform(TN_CH_1, &kind));
        EXPECT_EQ(TN_WAVEFORM_NOISE, kind);
        EXPECT_EQ(dc, sample_memory(0));

        ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_DC_NEG));
        EXPECT_EQ(0u, reg(kNoise[0]));
        EXPECT_EQ(0x2000u, sample_memory(0)[0]);

        // The synthesis itself refuses kinds it cannot build, writing nothing.
        const std::vector<uint32_t> before = block_words();
        ch_waveform[0] = TN_WAVEFORM_NOISE;
        EXPECT_EQ(TN_ERR_INVALID_PARAM, synthesize_signal(TN_CH_1));
        EXPECT_EQ(before, block_words());
    });
}

// Every switch to noise reseeds that output's noise source with the processor time of
// the call; a kind that is not noise leaves the seed alone.
TEST(Synthesis, NoiseReseedsWithTheProcessorTime) {
    EXPECT_IN_CHILD({
        map_generator(0);
        start_from_defaults();
        const auto burn_cpu = [] {  // so that the next clock() reads later
            const clock_t from = clock();
            volatile uint32_t spin = 0;
            while (clock() <= from + CLOCKS_PER_SEC / 100) spin = spin + 1;
        };
        set_reg(kSeed[0], 0xDEADBEEF);
        set_reg(kSeed[1], 0xFEEDF00D);
        uint32_t previous = 0xDEADBEEF;
        for (int round = 0; round < 2; ++round) {
            burn_cpu();
            const auto before = static_cast<uint32_t>(clock());
            ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_NOISE));
            const auto after = static_cast<uint32_t>(clock());
            const uint32_t seed = reg(kSeed[0]);
            EXPECT_LE(before, seed) << round;
            EXPECT_GE(after, seed) << round;
            EXPECT_NE(previous, seed) << round;  // reseeded, also when noise already played
            EXPECT_EQ(1u, reg(kNoise[0]));
            previous = seed;
        }
        EXPECT_EQ(0xFEEDF00Du, reg(kSeed[1]));

        burn_cpu();
        ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SINE));
        EXPECT_EQ(previous, reg(kSeed[0]));
        EXPECT_EQ(0u, reg(kNoise[0]));
    });
}

// Frequency 0 makes the period infinite: the square's edges become single samples. The
// sweep's formula divides by the frequency, so every sample is NaN, in both laws and
// both directions, and the sample memory receives code 0 for each.
TEST(Synthesis, FrequencyZeroSquareIsFiniteAndTheSweepIsCodeZero) {
    std::vector<float> table(kSamples);
    for (const tn_gen_sweep_mode_t mode : {TN_GEN_SWEEP_LINEAR, TN_GEN_SWEEP_EXPONENTIAL}) {
        for (const tn_gen_sweep_dir_t dir : {TN_GEN_SWEEP_ONE_WAY, TN_GEN_SWEEP_UP_DOWN}) {
            std::fill(table.begin(), table.end(), -7.0f);
            synthesis_sweep(1.0f, 0.0f, 1000.0f, 2000.0f, 1.5707964f, mode, dir, table.data(), kSamples);
            for (uint32_t i = 0; i < kSamples; i++) ASSERT_TRUE(std::isnan(table[i])) << mode << dir << " " << i;
        }
    }

    EXPECT_IN_CHILD({
        map_generator(0);
        start_from_defaults();
        ASSERT_EQ(TN_SUCCESS, tn_GenFreq(TN_CH_1, 0.0f));
        ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SQUARE));
        std::vector<uint32_t> mem = sample_memory(0);
        for (uint32_t k = 0; k < kSamples; k++) {
            const uint32_t expected = k < 8191 ? 0x1FFF : k == 8191 ? 0 : 0x2000;
            ASSERT_EQ(expected, mem[k]) << k;
        }

        // Phase 90 would be sin(pi / 2) = 1 at the first sample if anything were held.
        ASSERT_EQ(TN_SUCCESS, tn_GenPhase(TN_CH_1, 90.0f));
        ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SWEEP));
        mem = sample_memory(0);
        for (uint32_t k = 0; k < kSamples; k++) ASSERT_EQ(0u, mem[k]) << k;
    });
}

// Output 2 has its own memory and settings.
TEST(Synthesis, OutputsAreIndependent) {
    EXPECT_IN_CHILD({
        map_generator(0);
        start_from_defaults();
        ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_2, TN_WAVEFORM_DC_NEG));
        EXPECT_EQ(0x1FFFu, sample_memory(0)[4096]);
        const std::vector<uint32_t> mem = sample_memory(1);
        EXPECT_EQ(0x2000u, mem[0]);
        EXPECT_EQ(0x2000u, mem[16383]);
    });
}

}  // namespace
