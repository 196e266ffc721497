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
        // Linear sweep 1000 to 2000 Hz over 1 ms at 1000 Hz: x + x^2 / 2 turns.
        {"sweep up",
         [] {
             ASSERT_EQ(TN_SUCCESS, tn_GenSweepStartFreq(TN_CH_1, 1000.0f));
             ASSERT_EQ(TN_SUCCESS, tn_GenSweepEndFreq(TN_CH_1, 2000.0f));
             ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SWEEP));
         },
         {{0, 0}, {1024, code14(std::sin(0.12890625 * kPi))}, {4096, code14(std::sin(0.5625 * kPi))}}},
        // End below start, the same law: 2x - x^2 / 2 turns.
        {"sweep down",
         [] {
             ASSERT_EQ(TN_SUCCESS, tn_GenSweepStartFreq(TN_CH_1, 2000.0f));
             ASSERT_EQ(TN_SUCCESS, tn_GenSweepEndFreq(TN_CH_1, 1000.0f));
             ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SWEEP));
         },
         {{0, 0}, {1024, code14(std::sin(0.24609375 * kPi))}, {4096, code14(std::sin(0.9375 * kPi))}}},
        // Exponential 1000 to 4000 Hz: 1000 * 4^x Hz, (4^x - 1) / ln 4 turns.
        {"sweep exponential",
         [] {
             ASSERT_EQ(TN_SUCCESS, tn_GenSweepStartFreq(TN_CH_1, 1000.0f));
             ASSERT_EQ(TN_SUCCESS, tn_GenSweepEndFreq(TN_CH_1, 4000.0f));
             ASSERT_EQ(TN_SUCCESS, tn_GenSweepMode(TN_CH_1, TN_GEN_SWEEP_EXPONENTIAL));
             ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SWEEP));
         },
         {{0, 0},
          {4096, code14(std::sin(2.0 * kPi * (std::sqrt(2.0) - 1.0) / std::log(4.0)))},
          {8192, code14(std::sin(2.0 * kPi / std::log(4.0)))}}},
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
    // Sweep, all in double from the float settings: the turns are the integral of the
    // frequency law over x divided by the sweeps per second (f, or 2f up and down); the
    // exponential law's integral is s * expm1(x ln r) / ln r.
    const auto sweep = [](float f, float f0, float f1, float ph, int mode, int dir) {
        std::vector<float> t(N);
        const double s = f0, e = f1, lnr = std::log(e / s);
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
            double integral = 0.0;
            if (mode == 0) integral = s * x + (e - s) * x * x / 2.0;
            if (mode == 1) integral = lnr == 0.0 ? s * x : s * std::expm1(x * lnr) / lnr;
            const double turns = integral / (dir == 1 ? 2.0 * double(f) : double(f));
            t[i] = static_cast<float>(sign * std::sin(6.283185307179586 * turns + double(ph)));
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
        {"sweep exponential up and down at one frequency",
         [&](float* t) {
             synthesis_sweep(1.0f, 1500.0f, 777.7f, 777.7f, 0.2f, TN_GEN_SWEEP_EXPONENTIAL, TN_GEN_SWEEP_UP_DOWN, t, N);
         },
         [&] { return sweep(1500.0f, 777.7f, 777.7f, 0.2f, 1, 1); }},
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
        EXPECT_EQ(code14(std::sin(kPi / 8)), mem[1024]);  // 1000 Hz for 1/16 ms: 1/16 turn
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

// Where the signed codes change sign, each place interpolated between the two nonzero
// samples around it (a zero takes no side). The table plays round, so a change where
// it starts again counts towards the cycles, but has no place: the ends need not join.
struct SignChanges {
    std::vector<double> at;
    int count = 0;
};

SignChanges sign_changes(const std::vector<uint32_t>& mem) {
    SignChanges changes;
    int before = 0;  // the nonzero sample before; for the first, the table's last
    for (auto k = mem.size(); k-- > 0 && before == 0;) before = signed14(mem[k]);
    bool atStart = true;
    double beforeAt = 0.0;
    for (uint32_t k = 0; k < mem.size(); k++) {
        const int v = signed14(mem[k]);
        if (v == 0) continue;
        if ((v > 0) != (before > 0)) {
            changes.count++;
            if (!atStart) changes.at.push_back(beforeAt + (k - beforeAt) * before / double(before - v));
        }
        before = v;
        beforeAt = k;
        atStart = false;
    }
    return changes;
}

// Output 1 plays a sweep from start to end Hz.
void play_sweep(float start, float end, tn_gen_sweep_mode_t mode, tn_gen_sweep_dir_t dir) {
    ASSERT_EQ(TN_SUCCESS, tn_GenSweepStartFreq(TN_CH_1, start));
    ASSERT_EQ(TN_SUCCESS, tn_GenSweepEndFreq(TN_CH_1, end));
    ASSERT_EQ(TN_SUCCESS, tn_GenSweepMode(TN_CH_1, mode));
    ASSERT_EQ(TN_SUCCESS, tn_GenSweepDir(TN_CH_1, dir));
    ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SWEEP));
}

struct SweepCase {
    const char* name;
    tn_gen_sweep_mode_t mode;
    tn_gen_sweep_dir_t dir;
    float start, end;
    double cycles;  // per table
};

// The frequency a sweep plays at a fraction u of the table: from start to end over the
// whole table one way; up and down, over the first half and back over the second.
double law(const SweepCase& c, double u) {
    double x = u;
    if (c.dir == TN_GEN_SWEEP_UP_DOWN) x = u < 0.5 ? 2.0 * u : 2.0 - 2.0 * u;
    if (c.mode == TN_GEN_SWEEP_LINEAR) return c.start + (c.end - c.start) * x;
    return c.start * std::pow(double(c.end) / c.start, x);
}

// At 1000 Hz the table lasts 1 ms: a sweep plays its frequencies over that time, so the
// cycles per table are the mean frequency times 1 ms, and between two sign changes
// lies half a cycle at the frequency the law gives there.
TEST(Synthesis, SweepPlaysItsFrequenciesOverThePeriod) {
    constexpr auto kLinear = TN_GEN_SWEEP_LINEAR;
    constexpr auto kExponential = TN_GEN_SWEEP_EXPONENTIAL;
    constexpr auto kOneWay = TN_GEN_SWEEP_ONE_WAY;
    constexpr auto kUpDown = TN_GEN_SWEEP_UP_DOWN;
    // Mean frequencies: (start + end) / 2 linear, (end - start) / ln(end / start) exponential.
    const SweepCase cases[] = {
        {"linear up", kLinear, kOneWay, 10000.0f, 50000.0f, 30.0},
        {"linear down", kLinear, kOneWay, 50000.0f, 10000.0f, 30.0},
        {"linear up and down", kLinear, kUpDown, 10000.0f, 50000.0f, 30.0},
        {"linear down and up", kLinear, kUpDown, 50000.0f, 10000.0f, 30.0},
        {"exponential up", kExponential, kOneWay, 10000.0f, 50000.0f, 24.85},
        {"exponential down", kExponential, kOneWay, 50000.0f, 10000.0f, 24.85},
        {"exponential up and down", kExponential, kUpDown, 10000.0f, 50000.0f, 24.85},
        {"exponential down and up", kExponential, kUpDown, 50000.0f, 10000.0f, 24.85},
    };
    EXPECT_IN_CHILD({
        map_generator(0);
        for (const SweepCase& c : cases) {
            SCOPED_TRACE(c.name);
            start_from_defaults();
            play_sweep(c.start, c.end, c.mode, c.dir);
            const SignChanges changes = sign_changes(sample_memory(0));
            EXPECT_NEAR(c.cycles, changes.count / 2.0, 0.5);
            ASSERT_GE(changes.at.size(), 4u);
            const size_t last = changes.at.size() - 2;
            for (const size_t pair : {size_t{0}, last}) {
                const double from = changes.at[pair], to = changes.at[pair + 1];
                const double played = 1000.0 * kSamples / (2.0 * (to - from));
                const double middle = (from + to) / 2.0;
                EXPECT_NEAR(1.0, played / law(c, middle / kSamples), 0.01) << played << " Hz at word " << middle;
            }
        }
    });
}

// A sweep from 1000 to 1000 Hz at 1000 Hz is the 1000 Hz sine. Up and down too: the
// second half is the first mirrored and negated, -sin(2 pi (1 - k / N)) at word k,
// which is the sine's second half.
TEST(Synthesis, SweepWithoutAChangeIsTheSine) {
    EXPECT_IN_CHILD({
        map_generator(0);
        start_from_defaults();
        const std::vector<uint32_t> sine = sample_memory(0);
        for (const tn_gen_sweep_mode_t mode : {TN_GEN_SWEEP_LINEAR, TN_GEN_SWEEP_EXPONENTIAL}) {
            for (const tn_gen_sweep_dir_t dir : {TN_GEN_SWEEP_ONE_WAY, TN_GEN_SWEEP_UP_DOWN}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " direction " << dir);
                start_from_defaults();
                play_sweep(1000.0f, 1000.0f, mode, dir);
                const std::vector<uint32_t> mem = sample_memory(0);
                for (uint32_t k = 0; k < kSamples; k++) {
                    ASSERT_LE(std::abs(signed14(sine[k]) - signed14(mem[k])), 1) << k;
                }
            }
        }
    });
}

// Sweeps with no law to follow. An unknown mode holds the phase, sin(30 degrees) = 0.5,
// negated from word 8193 on up and down. An exponential sweep to 0 Hz is at 0 Hz after
// its start and so holds the phase too, but its start has no value (NaN, code 0); one
// from 0 Hz has no value anywhere.
TEST(Synthesis, SweepWithoutALawHoldsThePhaseOrHasNoValue) {
    struct HoldCase {
        const char* name;
        int mode;
        tn_gen_sweep_dir_t dir;
        float start, end;
        uint32_t word0, firstHalf, secondHalf;  // word 0, words 1..8192, words 8193..16383
    };
    constexpr auto kOneWay = TN_GEN_SWEEP_ONE_WAY;
    constexpr auto kUpDown = TN_GEN_SWEEP_UP_DOWN;
    const HoldCase cases[] = {
        {"exponential to 0 Hz", TN_GEN_SWEEP_EXPONENTIAL, kOneWay, 1000.0f, 0.0f, 0, 0x1000, 0x1000},
        {"exponential to 0 Hz up and down", TN_GEN_SWEEP_EXPONENTIAL, kUpDown, 1000.0f, 0.0f, 0, 0x1000, 0x3000},
        {"exponential from 0 Hz", TN_GEN_SWEEP_EXPONENTIAL, kOneWay, 0.0f, 1000.0f, 0, 0, 0},
        {"exponential from 0 Hz up and down", TN_GEN_SWEEP_EXPONENTIAL, kUpDown, 0.0f, 1000.0f, 0, 0, 0},
        {"exponential 0 to 0 Hz", TN_GEN_SWEEP_EXPONENTIAL, kOneWay, 0.0f, 0.0f, 0, 0, 0},
        {"unknown mode", 2, kOneWay, 1000.0f, 2000.0f, 0x1000, 0x1000, 0x1000},
        {"unknown mode up and down", -1, kUpDown, 1000.0f, 2000.0f, 0x1000, 0x1000, 0x3000},
    };
    EXPECT_IN_CHILD({
        map_generator(0);
        for (const HoldCase& c : cases) {
            SCOPED_TRACE(c.name);
            start_from_defaults();
            ASSERT_EQ(TN_SUCCESS, tn_GenPhase(TN_CH_1, 30.0f));
            play_sweep(c.start, c.end, static_cast<tn_gen_sweep_mode_t>(c.mode), c.dir);
            const std::vector<uint32_t> mem = sample_memory(0);
            for (uint32_t k = 0; k < kSamples; k++) {
                ASSERT_EQ(k == 0 ? c.word0 : k <= 8192 ? c.firstHalf : c.secondHalf, mem[k]) << k;
            }
        }
    });
}

// A stored table plays once kind 7 is selected (and at once while it is); its length
// sets the counter wrap.
TEST(Synthesis, ArbitraryTableSetsTheWrap) {
    EXPECT_IN_CHILD({
        map_generator(0);
        start_from_defaults();
        std::vector<float> samples(1000);
        for (size_t i = 0; i < samples.size(); i++) samples[i] = static_cast<float>(i % 200) / 100.0f - 1.0f;
        const std::vector<uint32_t> sine = sample_memory(0);
        ASSERT_EQ(TN_SUCCESS, tn_GenArbWaveform(TN_CH_1, samples.data(), 1000));
        EXPECT_EQ(sine, sample_memory(0));  // stored only
        EXPECT_EQ(0x3FFFFFFFu, reg(kWrap[0]));

        ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(TN_CH_1, TN_WAVEFORM_ARBITRARY));
        EXPECT_EQ((1000u << 16) - 1, reg(kWrap[0]));
        std::vector<uint32_t> mem = sample_memory(0);
        for (uint32_t k = 0; k < kSamples; k++) {
            ASSERT_EQ(k < 1000 ? code14(samples[k]) : 0, mem[k]) << k;
        }

        // While kind 7 is selected a new table is played at once.
        std::vector<float> dc(200, 0.5f);
        ASSERT_EQ(TN_SUCCESS, tn_GenArbWaveform(TN_CH_1, dc.data(), 200));
        EXPECT_EQ((200u << 16) - 1, reg(kWrap[0]));
        mem = sample_memory(0);
        EXPECT_EQ(0x1000u, mem[0]);
        EXPECT_EQ(0x1000u, mem[199]);
        EXPECT_EQ(0u, mem[200]);
    });
}

// The counter plays only the table's N words, so the phase turns the table within
// them: start = phase * N / 360 (truncated), word (start + k) mod N holds sample k,
// and the words behind the table keep its padding. A full table turns through the
// whole memory, as every other kind does.
TEST(Synthesis, PhaseTurnsAnArbitraryTableWithinItsLength) {
    const uint32_t lengths[] = {1000, 7, 1, 16383, 16384};
    const float phases[] = {1.0f, 90.0f, -90.0f, 180.0f, 359.0f, 360.0f, -360.0f};
    EXPECT_IN_CHILD({
        map_generator(0);
        start_from_defaults();
        for (int out = 0; out < 2; out++) {
            const auto ch = static_cast<tn_channel_t>(out);
            ASSERT_EQ(TN_SUCCESS, tn_GenWaveform(ch, TN_WAVEFORM_ARBITRARY));
            for (const uint32_t n : lengths) {
                // Neighbours 237 codes apart in 0.1 .. 0.9, none of them the padding's 0.
                std::vector<float> table(n);
                for (uint32_t k = 0; k < n; k++) table[k] = 0.1f + 0.8f * static_cast<float>((k * 37) % 1024) / 1024.0f;
                ASSERT_EQ(TN_SUCCESS, tn_GenPhase(ch, 0.0f));
                ASSERT_EQ(TN_SUCCESS, tn_GenArbWaveform(ch, table.data(), n));
                const uint32_t step = reg(kStep[out]);
                for (const float phase : phases) {
                    SCOPED_TRACE(testing::Message() << "output " << out + 1 << ", N " << n << ", phase " << phase);
                    ASSERT_EQ(TN_SUCCESS, tn_GenPhase(ch, phase));
                    const auto start = static_cast<int64_t>(std::trunc(phase * n / 360.0));
                    const auto first = static_cast<uint32_t>(((start % int64_t{n}) + n) % n);
                    const std::vector<uint32_t> mem = sample_memory(out);
                    for (uint32_t k = 0; k < n; k++) ASSERT_EQ(code14(table[k]), mem[(first + k) % n]) << k;
                    for (uint32_t w = n; w < kSamples; w++) ASSERT_EQ(0u, mem[w]) << w;
                    EXPECT_EQ((n << 16) - 1, reg(kWrap[out]));
                    EXPECT_EQ(step, reg(kStep[out]));
                    float read = 0;
                    ASSERT_EQ(TN_SUCCESS, tn_GenGetPhase(ch, &read));
                    EXPECT_EQ(phase, read);
                }
            }
        }
        // Anchors of the rule above on output 1 (1000 samples at 90 and -90 degrees,
        // 7 samples at 90): the first sample lands on word 250, 750 and 1.
        std::vector<float> table(1000, 0.5f);
        table[0] = 0.9f;
        ASSERT_EQ(TN_SUCCESS, tn_GenArbWaveform(TN_CH_1, table.data(), 1000));
        ASSERT_EQ(TN_SUCCESS, tn_GenPhase(TN_CH_1, 90.0f));
        EXPECT_EQ(code14(0.9), sample_memory(0)[250]);
        ASSERT_EQ(TN_SUCCESS, tn_GenPhase(TN_CH_1, -90.0f));
        EXPECT_EQ(code14(0.9), sample_memory(0)[750]);
        ASSERT_EQ(TN_SUCCESS, tn_GenArbWaveform(TN_CH_1, table.data(), 7));
        ASSERT_EQ(TN_SUCCESS, tn_GenPhase(TN_CH_1, 90.0f));
        EXPECT_EQ(code14(0.9), sample_memory(0)[1]);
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
