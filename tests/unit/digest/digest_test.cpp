// Whole-board digests: fixed call sequences run on a fresh simulated board, and after
// every step the sha256 of the whole register space (/dev/uio/api) and of the whole
// reserved-memory file (/dev/mem) must equal the digests recorded from a reference
// build. A change that is meant to cost less without changing what the board holds
// (fewer syntheses, reused codes, fewer reads) must leave every digest as it is; a
// changed word anywhere, even a transient one a later step overwrites, shows up at the
// step that made it.

#include <cmath>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board.h"
#include "digest/sha256.h"
#include "sim_calib_image.h"
#include "tn_api.h"
#include "wave_driver.h"

namespace {

// The two digests most steps share: the reserved memory as the board laid it, and
// the register space after the defaults on a M00 board with the test calibration.
constexpr const char* kUntouchedMemory = "439292e489a0a35e4a3a0fe304ea1a680337243fa53b135aa9310881e1d7e078";
// Holds only for the image that calibration(0) builds with its default offsets, so a change to
// those gains or offsets calls for new digests in every sequence on model 0 that names this
// constant.
constexpr const char* kDefaultsM00 = "f9a6aa5a78028e6c6ba40ce7e7ae73cfad0d8385b151a11dbaa33b890c984dfb";

// A small reserved region keeps the hashed /dev/mem file small.
constexpr uint32_t kDmaStart = 0x100000;
// 256 KiB, starting at the 1 MiB mark. Size and start are the same for every model, which is why
// sequences on models 0, 3, 8 and 11 can all share kUntouchedMemory.
constexpr uint32_t kDmaSize = 0x40000;
// Block number passed to reg_write; the offsets below count from the start of this block.
constexpr uint32_t kGenBlock = 2;
// Each sample memory is addressed here as 16384 words of 4 bytes, 0x10000 bytes in all, so the
// first one ends at 0x1FFFF, right below the second.
constexpr uint32_t kSampleMemory1 = 0x10000;
constexpr uint32_t kSampleMemory2 = 0x20000;
// Offset of the one register that a test overwrites itself, because its content differs from run
// to run.
constexpr uint32_t kNoiseSeed2 = 0x07C;

// Filled by position from brace lists, so the order of the fields is part of every table below.
// The steps of one sequence build on each other: a step's digests describe the board after all
// steps up to and including it.
struct Step {
    const char* name;
    // Run exactly once, with both output streams captured. Anything a step needs must be created
    // inside the call or have static storage, as the lambdas capture nothing.
    std::function<int()> call;
    // Not always 0: on model 8 the generator calls are expected to fail with 24, and their digests
    // then show that the refused call changed nothing.
    int status;        // what the call returns
    // Two neighbouring steps with the same digest are a check too: the call may store a setting in
    // the process, but must leave the registers as they were.
    const char* regs;  // sha256 of /dev/uio/api afterwards
    // Covers the reserved region, so it moves when samples are uploaded there or scribble writes
    // to it; plain register writes leave it alone.
    const char* dma;   // sha256 of /dev/mem afterwards
};

// A calibration that moves every DAC level away from the default: gains a few percent
// off unit, small offsets of both signs, other values for the x5 gain.
std::vector<uint8_t> calibration(int model, int32_t offset1 = -5, int32_t offset2 = 7) {
    // Starts from the model's default record, so entries not touched below keep their default
    // values.
    boardsim::calib::Record r = boardsim::calib::default_record(model);
    auto move = [](boardsim::calib::Entry& e, double gain, int32_t offset) {
        // The gain scales the value already in the entry and the cast drops the fraction: 1001
        // with a gain of 1.02 gives 1021.02 and is stored as 1021. The offset, in contrast,
        // replaces the old one.
        e.calib = static_cast<uint32_t>(e.calib * gain);
        e.offset = offset;
    };
    // With the default arguments the four offsets become -5, 7, -3 and 5; with 9 and -11 they
    // become 9, -11, 11 and -13. Within each set all four differ, so taking the offset of the
    // wrong output or the wrong gain gives another value.
    move(r.dac_x1[0], 1.02, offset1);
    move(r.dac_x1[1], 0.98, offset2);
    move(r.dac_x5[0], 1.04, offset1 + 2);
    move(r.dac_x5[1], 0.96, offset2 - 2);
    // The model selects the layout of the image as well as the defaults, so it has to be the model
    // of the board that will read it.
    return boardsim::calib::per_model_image(model, r);
}

// Has to run before the first step of a sequence. One model number feeds both the board and its
// calibration image, which keeps the two matched.
void lay_board(int model) {
    boardsim::BoardConfig cfg{.model = model, .dma_start = kDmaStart, .dma_size = kDmaSize};
    // Set before make_board, which takes the finished configuration.
    cfg.user_zone = calibration(model);
    boardsim::make_board(cfg);
}

// Log lines carry source line numbers, which any edit moves; the rest must stay.
std::string without_line_numbers(const std::string& log) {
    // Matches only a number in parentheses directly after a closing brace: "}(123)" becomes
    // "}(#)", while "(123)" elsewhere in a line stays and counts towards the digest. Static, so
    // the expression is compiled once per process.
    static const std::regex kLine(R"(\}\(\d+\))");
    return std::regex_replace(log, kLine, "}(#)");
}

// Runs the steps in order and checks each; with log digests, also the step's
// standard error (line numbers masked).
void check_steps(const std::vector<Step>& steps, const std::vector<const char*>& logs) {
    // The checks are EXPECTs, so the sequence runs on after a mismatch. As state carries over, one
    // wrong word can fail many later steps as well; the first failing step is the one to look at.
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        // Adds the step's name to each failure reported until the end of this pass of the loop.
        SCOPED_TRACE(step.name);
        // Standard output is captured only to keep it out of the test report; its text is thrown
        // away below.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = step.call();
        // Both captures must end before the checks: GoogleTest prints failures to standard output,
        // where an open capture would swallow them, and it allows only one capture per stream, so
        // one left open would abort the next step.
        const std::string err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(step.status, status);
        // A const char* against a std::string compares the text, not the pointers. The files are
        // hashed after the call has returned, so the digest sees the state the step leaves, not
        // the writes in between.
        EXPECT_EQ(step.regs, digest::file_sha256(boardsim::kApiDevice)) << "regs";
        EXPECT_EQ(step.dma, digest::file_sha256(boardsim::kMemDevice)) << "dma";
        // A log list shorter than the step list checks just the first steps, and the default empty
        // list checks none. To cover a whole sequence, give one digest per step, in the same
        // order.
        if (i < logs.size()) {
            const std::string masked = without_line_numbers(err);
            // A new object for each step, since hex() uses it up.
            digest::Sha256 sha;
            sha.update(masked.data(), masked.size());
            EXPECT_EQ(logs[i], sha.hex()) << "log";
        }
    }
}

// Each sequence starts from a fresh board in a child process: the generator tables
// and the loaded calibration are process-wide.
void run_sequence(int model, const std::vector<Step>& steps, const std::vector<const char*>& logs = {}) {
    // The board is laid inside the child as well, ahead of the steps. The step table itself is
    // built by the caller, but its lambdas first run in the child.
    EXPECT_IN_CHILD({
        lay_board(model);
        check_steps(steps, logs);
    });
}

// malloc'd, as the driver takes ownership of its buffer.
float* samples_of(uint32_t n, double cycles, double level) {
    float* p = static_cast<float*>(std::malloc(n * sizeof(float)));
    // The product is computed in double, and dividing by n rather than n - 1 leaves out the
    // repeated end point, so the buffer holds whole periods that join without a step. For n =
    // 1024, 3 cycles and level 0.9, sample 256 lies at 0.75 of a turn and is -0.9. A negative
    // level inverts the sine.
    for (uint32_t k = 0; k < n; k++) p[k] = static_cast<float>(level * std::sin(6.283185307179586 * cycles * k / n));
    // The buffer is given away, so every genSignal call needs one of its own; that is why the
    // steps build it inside the lambda.
    return p;
}

// Depends only on k, so a shorter table equals the start of a longer one. As 37 and 1001 share no
// factor, the values repeat only after 1001 samples.
std::vector<float> arbitrary(uint32_t n) {
    std::vector<float> s(n);
    // The cast to int comes before the subtraction, as an unsigned 0 - 500 would wrap. Results
    // stay within ±500/600, about ±0.833: k = 0 gives -0.833, k = 1 gives -463/600, and k = 28
    // wraps to 35 and gives -465/600.
    for (uint32_t k = 0; k < n; k++) s[k] = static_cast<float>(int(k * 37 % 1001) - 500) / 600.0f;
    return s;
}

// Words another program could leave in the sample memories and the window.
int scribble() {
    // Writes past the driver, so whatever the driver remembers of these memories no longer holds.
    // Both strides are odd and the memory has 16384 words, so the 64 indices never collide: the
    // first memory gets words 0, 211 up to 13293, the second wraps from k = 54 on (16578 becomes
    // 194).
    for (uint32_t k = 0; k < 64; ++k) {
        boardsim::reg_write(kGenBlock, kSampleMemory1 + 4 * (k * 211 % 16384), 0x1234 + k);
        boardsim::reg_write(kGenBlock, kSampleMemory2 + 4 * (k * 307 % 16384), 0x2345 + k);
    }
    // Four bytes near the start of the reserved region, enough to change the memory digest.
    boardsim::mem_write(kDmaStart + 0x10, {0xAB, 0xCD, 0xEF, 0x01});
    // Fits Step::call, so the function can stand in a table without a lambda.
    return 0;
}

// The sequences are written as calls of the public interface; each step's name is
// what it calls.

TEST(Digest, InitResetRelease) {
    // One pair of digests for all five steps: a release must not clear the registers, and a second
    // initialisation must arrive at the same words as the first.
    run_sequence(0, {
        {"tn_Init", [] { return tn_Init(); }, 0,
         kDefaultsM00, kUntouchedMemory},
        {"tn_GenReset", [] { return tn_GenReset(); }, 0,
         kDefaultsM00, kUntouchedMemory},
        {"tn_Release", [] { return tn_Release(); }, 0,
         kDefaultsM00, kUntouchedMemory},
        {"tn_Init again", [] { return tn_Init(); }, 0,
         kDefaultsM00, kUntouchedMemory},
        {"tn_GenReset again", [] { return tn_GenReset(); }, 0,
         kDefaultsM00, kUntouchedMemory},
    });
}

// Another base rate, another calibration form; tn_Init already leaves what
// tn_GenReset does.
TEST(Digest, InitOnAQuorraBoard) {
    run_sequence(3, {
        {"tn_Init", [] { return tn_Init(); }, 0,
         "35ef8e5001cf12ae1633a9af5454bc2861d81dcdc0b4250689dd8c7b3ed9ca97", kUntouchedMemory},
        {"tn_GenReset", [] { return tn_GenReset(); }, 0,
         "35ef8e5001cf12ae1633a9af5454bc2861d81dcdc0b4250689dd8c7b3ed9ca97", kUntouchedMemory},
    });
}

// The server's two commands through the waveform driver, in-range samples only.
TEST(Digest, DriverPinsAndUploads) {
    // No tn_Init step comes first; the driver calls meet the board as it was laid. The setGPIO
    // steps must keep the memory digest of the upload before them, and the second upload follows
    // foreign writes.
    run_sequence(0, {
        {"setGPIO 0xA5", [] { return setGPIO(0xA5); }, 0,
         "23d98d068a01d236db625a97f3e147d343cb8d7727494836f61160b51fda789c", kUntouchedMemory},
        {"genSignal 1024", [] { return int{genSignal(samples_of(1024, 3, 0.9), 1024, 1, 1)}; }, 0,
         "ea3dfb4acb5132bca1fad9c4120d4fb203b372dfd6550b5f6489ebbe85f45d06",
         "957f6e92885baddb68c46b7f52f1669dd73035efcf1d376922d44ce2d0ae4a45"},
        {"setGPIO 0x3C", [] { return setGPIO(0x3C); }, 0,
         "263dc015479301ab372c89ebdf3b697852832ab51587c94e0d7b42f1dfd189ca",
         "957f6e92885baddb68c46b7f52f1669dd73035efcf1d376922d44ce2d0ae4a45"},
        {"another program writes", scribble, 0,
         "a64642bcb6af1500c450ab4f3ecfe95f3383f85d8c24def3931301ae99b78120",
         "aee6a9e9592d3a7ec34808c0edd152e224bfa3f65d6f479aac7e306ccdcb1451"},
        {"genSignal 16384", [] { return int{genSignal(samples_of(16384, 7, -0.75), 16384, 8, 8)}; }, 0,
         "10b40698266845bba190c9ade5e969806a8d30a8981e3410ed946359f6d50115",
         "9c16c8a528f1da0981cf5a41428c0dea38fb8d2db5561b77fae81efc88fd5e1a"},
        {"setGPIO 0xFF", [] { return setGPIO(0xFF); }, 0,
         "5b4f9f2400d88cce0c2650ae6606ae631fff2bf5f3221e86af0e955fef66b08f",
         "9c16c8a528f1da0981cf5a41428c0dea38fb8d2db5561b77fae81efc88fd5e1a"},
    });
}

// Every shape the synthesis builds, the levels and the burst registers, then resets
// from that state, a reset after another program wrote the sample memories, and a
// calibration changed in the EEPROM between two initialisations.
TEST(Digest, SettersInARow) {
    // Static so that the captureless lambdas below can name them.
    static std::vector<float> arb1000 = arbitrary(1000);
    static std::vector<float> arbFull = arbitrary(16384);
    // Settings made while they have no effect, such as the sweep limits before the sweep is
    // selected, must keep the register digest; the same setters change it once the sweep plays.
    // After the foreign writes tn_GenReset must return to its earlier digest, so it cannot skip
    // rewriting the sample memories because its own settings are unchanged. That digest is not
    // kDefaultsM00: a reset after this history leaves other words than a first initialisation.
    run_sequence(0, {
        {"tn_Init", [] { return tn_Init(); }, 0,
         kDefaultsM00, kUntouchedMemory},
        {"tn_GenFreq 2500", [] { return tn_GenFreq(TN_CH_1, 2500.0f); }, 0,
         "ebdf17ac85a70f0c5685724cb16a86e16521ae574f5edafcfe2c3f8e163c3dc5", kUntouchedMemory},
        {"tn_GenAmp 0.5", [] { return tn_GenAmp(TN_CH_1, 0.5f); }, 0,
         "3617469da405b048da82d2133a797561828633ee4000c2f1ab1fc9aea3db434a", kUntouchedMemory},
        {"tn_GenOffset -0.2", [] { return tn_GenOffset(TN_CH_1, -0.2f); }, 0,
         "e9d483b4233478e75f3492a2366bcf4933b039dea629af09b0c27f0829dab9fc", kUntouchedMemory},
        {"square", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SQUARE); }, 0,
         "bcc243883a23b85432c5c36f4ec4ab75e3263ba9e5fd06943b1ff5fcfee59643", kUntouchedMemory},
        {"tn_GenRiseTime 3", [] { return tn_GenRiseTime(TN_CH_1, 3.0f); }, 0,
         "840d85a05e8c3d3c03bf1d3301be1fed3946479af6a21a458a9001ba454a3dcd", kUntouchedMemory},
        {"tn_GenFallTime 0.5", [] { return tn_GenFallTime(TN_CH_1, 0.5f); }, 0,
         "bbb8fc7dfde3b3b518499f9e587ab4ad46f326985a9bc62cf7fcea0405e28cbe", kUntouchedMemory},
        {"square at 0 Hz", [] { return tn_GenFreq(TN_CH_1, 0.0f); }, 0,
         "a7dea2552cbd2cb203f9ead24f35ba874c8ebd19f4069ccab7cf432e67b55a81", kUntouchedMemory},
        {"square at 2500 Hz again", [] { return tn_GenFreq(TN_CH_1, 2500.0f); }, 0,
         "6adb2f7a246573eff05aeea1da65fd0a8ecbbfceff9186d4d8d1dfdf02633db8", kUntouchedMemory},
        {"triangle", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_TRIANGLE); }, 0,
         "a7d94704ae35f3eb9e855aab678b88080d7e37d1dad2e7f697e9319db9f23331", kUntouchedMemory},
        {"ramp up", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_RAMP_UP); }, 0,
         "49bd6901189b15925ab63f9b7f3a89f2ce619d22cd319943a8a058277300619f", kUntouchedMemory},
        {"ramp down", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_RAMP_DOWN); }, 0,
         "091f2b499d5bf3327a02d5a2bea198631d037264a3fd639c06533b6b430d45d5", kUntouchedMemory},
        {"dc", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_DC); }, 0,
         "3dde4f8a8eacbc726ceb1d0942d0580f0be9cb4ec9f89137c366551c08bc8794", kUntouchedMemory},
        {"negative dc", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_DC_NEG); }, 0,
         "38b5fa0744c2b1d8c07b5a846e6d734f7814cd7ecd28b5d01591697fc3b3c05f", kUntouchedMemory},
        {"pwm", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_PWM); }, 0,
         "b4e4b90c2f668f0cd9106c6686b15c660b7e00d612bd232ce3246d5b47825cd8", kUntouchedMemory},
        {"tn_GenDutyCycle 0.3", [] { return tn_GenDutyCycle(TN_CH_1, 0.3f); }, 0,
         "86dba6c7cb55bc9d277a2c9fad2b79fefe24910d20924d4f7f0ec23b73ea4985", kUntouchedMemory},
        {"arbitrary table, stored", [] { return tn_GenArbWaveform(TN_CH_1, arb1000.data(), 1000); }, 0,
         "86dba6c7cb55bc9d277a2c9fad2b79fefe24910d20924d4f7f0ec23b73ea4985", kUntouchedMemory},
        {"arbitrary", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_ARBITRARY); }, 0,
         "0c494a6cbaf6d126f557ad40861566ee25c9355c3ff91a4cddba59e0b3de9201", kUntouchedMemory},
        {"arbitrary table, played", [] { return tn_GenArbWaveform(TN_CH_1, arbFull.data(), 16384); }, 0,
         "5e8c93e1cbdb7b9260ff55cb9b6ff9becae44b3c92c8c4a78903ba9510a19d4d", kUntouchedMemory},
        {"tn_GenPhase 90", [] { return tn_GenPhase(TN_CH_1, 90.0f); }, 0,
         "21a3853f9a5c7bb1ab76e6531e9ff9c8fae3ff5e974908ea4d1875c53fd659db", kUntouchedMemory},
        {"tn_GenFreqDirect 1500", [] { return tn_GenFreqDirect(TN_CH_1, 1500.0f); }, 0,
         "f8441a316b420750bb0d56028f759f78d251d2d5a1ae4f438705d07d2158a0f6", kUntouchedMemory},
        {"sweep start 100", [] { return tn_GenSweepStartFreq(TN_CH_2, 100.0f); }, 0,
         "f8441a316b420750bb0d56028f759f78d251d2d5a1ae4f438705d07d2158a0f6", kUntouchedMemory},
        {"sweep end 5000", [] { return tn_GenSweepEndFreq(TN_CH_2, 5000.0f); }, 0,
         "f8441a316b420750bb0d56028f759f78d251d2d5a1ae4f438705d07d2158a0f6", kUntouchedMemory},
        {"sweep exponential", [] { return tn_GenSweepMode(TN_CH_2, TN_GEN_SWEEP_EXPONENTIAL); }, 0,
         "f8441a316b420750bb0d56028f759f78d251d2d5a1ae4f438705d07d2158a0f6", kUntouchedMemory},
        {"sweep up and down", [] { return tn_GenSweepDir(TN_CH_2, TN_GEN_SWEEP_UP_DOWN); }, 0,
         "f8441a316b420750bb0d56028f759f78d251d2d5a1ae4f438705d07d2158a0f6", kUntouchedMemory},
        {"sweep", [] { return tn_GenWaveform(TN_CH_2, TN_WAVEFORM_SWEEP); }, 0,
         "6b569f2bcb007514e0bc518c5b29edf94c2b7e77e0365312ef44d1bf9bfb14dc", kUntouchedMemory},
        {"tn_GenFreq 3000", [] { return tn_GenFreq(TN_CH_2, 3000.0f); }, 0,
         "5e8d0ead4446aeabb29a079924e510d6e6b3b6f3b904802a8401c759b9920e2a", kUntouchedMemory},
        {"tn_GenPhase -45", [] { return tn_GenPhase(TN_CH_2, -45.0f); }, 0,
         "bc7ab9c16aaa556a19978ec941e1ccbd7d111a5011624ddcfbc13b1d2b362d97", kUntouchedMemory},
        {"sweep end 50", [] { return tn_GenSweepEndFreq(TN_CH_2, 50.0f); }, 0,
         "073c6785bc345d09e37579674d30f37004b9f5d3b79328239f9dd2ed1d508646", kUntouchedMemory},
        {"sweep start 200", [] { return tn_GenSweepStartFreq(TN_CH_2, 200.0f); }, 0,
         "1759f809844150743c76d1111fea430f0aa4dc31bb668522b0300ae1f3658322", kUntouchedMemory},
        {"sweep linear", [] { return tn_GenSweepMode(TN_CH_2, TN_GEN_SWEEP_LINEAR); }, 0,
         "41201460a17ddaf4aa221079943905b8c01a362ddbef2717c81dbdc5c5434b50", kUntouchedMemory},
        {"sweep one way", [] { return tn_GenSweepDir(TN_CH_2, TN_GEN_SWEEP_ONE_WAY); }, 0,
         "2bf84c5c2a67dbb3795d64f86f312b30f91ca1af999868d61cf22c8d6e0c0f64", kUntouchedMemory},
        {"arbitrary table, shorter", [] { return tn_GenArbWaveform(TN_CH_1, arbFull.data(), 1000); }, 0,
         "57156010144a95383d4039d81e7ad23518626f5c371fde79f5a7377c9b2af8a1", kUntouchedMemory},
        {"burst mode", [] { return tn_GenMode(TN_CH_1, TN_GEN_MODE_BURST); }, 0,
         "5c5ddf2a0d856c838bbecec23ec3120d74d62144c7dd9ea398fcd7eebc3c6386", kUntouchedMemory},
        {"burst count 3", [] { return tn_GenBurstCount(TN_CH_1, 3); }, 0,
         "5964c638903233164d72f40db1d350e50c93cfe054e68517007304a6421c5981", kUntouchedMemory},
        {"burst repetitions 5", [] { return tn_GenBurstRepetitions(TN_CH_1, 5); }, 0,
         "9080262530736adb4a64c77cb0e90125078c6b6cca040c5392827661a3915216", kUntouchedMemory},
        {"burst period 10000", [] { return tn_GenBurstPeriod(TN_CH_1, 10000); }, 0,
         "711f9af8f5ef41566d4e3d5795496a53ed17b4addef7631cc85cd18257491fc1", kUntouchedMemory},
        {"burst last value", [] { return tn_GenBurstLastValue(TN_CH_1, 0.25f); }, 0,
         "c521a8a41f8015a1a8203a094ea7dc012354ee934889b641aba46dea505ea48f", kUntouchedMemory},
        {"initial value", [] { return tn_GenSetInitGenValue(TN_CH_1, -0.125f); }, 0,
         "33dbcfcd7588d68c8b3100c1923ac68ee68289d9010cb5de130c0e0a2059634d", kUntouchedMemory},
        {"trigger source 2", [] { return tn_GenTriggerSource(TN_CH_2, TN_GEN_TRIG_SRC_INPUT_2); }, 0,
         "d4a27069e8b174748f55a062222b4763c7c173f696e41aba2c8fb367c3114517", kUntouchedMemory},
        {"tn_GenOutEnable", [] { return tn_GenOutEnable(TN_CH_1); }, 0,
         "9f5333673d87ff86d6c20d64e0ab437ce633eacc2382da0ced8289d1f4d1e00c", kUntouchedMemory},
        {"tn_GenTriggerOnly", [] { return tn_GenTriggerOnly(TN_CH_1); }, 0,
         "9f5333673d87ff86d6c20d64e0ab437ce633eacc2382da0ced8289d1f4d1e00c", kUntouchedMemory},
        {"origin", [] { return tn_GenSetAmplitudeAndOffsetOrigin(TN_CH_2); }, 0,
         "04b40840787b3d1121bc1f9da70c950e9261d9d90252c8cc545c357ebc28cf26", kUntouchedMemory},
        {"noise, seed fixed",
         [] {
             // Kept so that the step still reports the result of this call and not of the write
             // after it.
             const int status = tn_GenWaveform(TN_CH_2, TN_WAVEFORM_NOISE);
             // Must follow the call, which sets a seed of its own, and precede the hashing, which
             // starts when the lambda returns. Another constant here would need a new digest.
             boardsim::reg_write(kGenBlock, kNoiseSeed2, 0x5EED);  // the seed is the processor time
             return status;
         },
         0,
         "60d4106e3e0d6e238724b9977ffd69619ef91daba4f064786ba260ea44b2ba7e", kUntouchedMemory},
        {"tn_GenReset", [] { return tn_GenReset(); }, 0,
         "f18efe98ceef4dc15a48bab7205ee2188662a0d9daab0da561053c4d9ce3fe70", kUntouchedMemory},
        {"another program writes", scribble, 0,
         "a3a45ac18148120788e2f1828649b1b120b53a6848f7a1724197eafeed643ca6",
         "37b7407b390c29493d72ef13fccf5501d83fcd43753822ad60ee3996a26ead8e"},
        {"tn_GenReset again", [] { return tn_GenReset(); }, 0,
         "f18efe98ceef4dc15a48bab7205ee2188662a0d9daab0da561053c4d9ce3fe70",
         "37b7407b390c29493d72ef13fccf5501d83fcd43753822ad60ee3996a26ead8e"},
        {"tn_Release", [] { return tn_Release(); }, 0,
         "f18efe98ceef4dc15a48bab7205ee2188662a0d9daab0da561053c4d9ce3fe70",
         "37b7407b390c29493d72ef13fccf5501d83fcd43753822ad60ee3996a26ead8e"},
        {"tn_Init", [] { return tn_Init(); }, 0,
         "f18efe98ceef4dc15a48bab7205ee2188662a0d9daab0da561053c4d9ce3fe70",
         "37b7407b390c29493d72ef13fccf5501d83fcd43753822ad60ee3996a26ead8e"},
        {"another calibration in the EEPROM",
         [] {
             // Same gains, other offsets. Neither hashed file changes in this step; the next
             // tn_Init, with no release in between, must read the EEPROM again, as codes kept from
             // the old calibration would give the old digest.
             boardsim::eeprom_write(boardsim::kUserZone, calibration(0, 9, -11));
             return 0;
         },
         0,
         "f18efe98ceef4dc15a48bab7205ee2188662a0d9daab0da561053c4d9ce3fe70",
         "37b7407b390c29493d72ef13fccf5501d83fcd43753822ad60ee3996a26ead8e"},
        {"tn_Init again", [] { return tn_Init(); }, 0,
         "43ddbea8caf22869dcd8e7a6592f63b40d0bf197605809f06372f2b241b7404a",
         "37b7407b390c29493d72ef13fccf5501d83fcd43753822ad60ee3996a26ead8e"},
    });
}

// Two outputs with the x5 amplifier and the 50-ohm load mode.
TEST(Digest, TwoOutputsWithX5Gain) {
    // The load mode alone leaves the registers as they are; the amplitude set after it does change
    // them. The reset must bring back the digest of tn_Init, gain switch included.
    run_sequence(11, {
        {"tn_Init", [] { return tn_Init(); }, 0,
         "b03f8224d8124c5950a723b083618af4036e7324406dc59364d91193d2457fbe", kUntouchedMemory},
        {"x5 on output 1", [] { return tn_GenSetGainOut(TN_CH_1, TN_GAIN_5X); }, 0,
         "97819a923e03d59619b028f82c028d50602c57de6bec59a3692667af09554d46", kUntouchedMemory},
        {"tn_GenAmp 1.5", [] { return tn_GenAmp(TN_CH_1, 1.5f); }, 0,
         "137159394c1cd1c89fdd1f5f3a2da50a692975fbb8117e67dc5b4e1fb02f6da9", kUntouchedMemory},
        {"tn_GenOffset 0.3", [] { return tn_GenOffset(TN_CH_1, 0.3f); }, 0,
         "29645bbfd9152db36de945ce54f459c8b3345d1219889484adca79df6c39ebfc", kUntouchedMemory},
        {"50 ohm on output 2", [] { return tn_GenSetLoadMode(TN_CH_2, TN_GEN_LOAD_50_OHM); }, 0,
         "29645bbfd9152db36de945ce54f459c8b3345d1219889484adca79df6c39ebfc", kUntouchedMemory},
        {"tn_GenAmp 0.4", [] { return tn_GenAmp(TN_CH_2, 0.4f); }, 0,
         "823942f033889c3030591ae9b0e17bd5df583fe86b1ef56f5824cac70860fba5", kUntouchedMemory},
        {"square", [] { return tn_GenWaveform(TN_CH_2, TN_WAVEFORM_SQUARE); }, 0,
         "a313aea89f7a97167b33066992445392a177eb754caf1e5c1d759c06cfb5eb28", kUntouchedMemory},
        {"tn_GenFreq 12345.6", [] { return tn_GenFreq(TN_CH_2, 12345.6f); }, 0,
         "a88478c3f1b59ab5b0f23a3f13db1f103c311188e0f2ab749d7452b16027aea5", kUntouchedMemory},
        {"tn_GenReset", [] { return tn_GenReset(); }, 0,
         "b03f8224d8124c5950a723b083618af4036e7324406dc59364d91193d2457fbe", kUntouchedMemory},
        {"tn_Release", [] { return tn_Release(); }, 0,
         "b03f8224d8124c5950a723b083618af4036e7324406dc59364d91193d2457fbe", kUntouchedMemory},
    });
}

// Initialising and releasing succeed on this model, while the generator calls are refused before
// they write anything, so one register digest serves all five steps.
TEST(Digest, BoardWithoutFastDac) {
    run_sequence(8, {
        {"tn_Init", [] { return tn_Init(); }, 0,
         "d5d0525abed92a1906d0a2b65219ce38c8c1b2adae7fedcc33977d3f3ddf72ad", kUntouchedMemory},
        {"tn_GenReset", [] { return tn_GenReset(); }, 24,
         "d5d0525abed92a1906d0a2b65219ce38c8c1b2adae7fedcc33977d3f3ddf72ad", kUntouchedMemory},
        {"tn_GenFreq", [] { return tn_GenFreq(TN_CH_1, 1000.0f); }, 24,
         "d5d0525abed92a1906d0a2b65219ce38c8c1b2adae7fedcc33977d3f3ddf72ad", kUntouchedMemory},
        {"tn_Release", [] { return tn_Release(); }, 0,
         "d5d0525abed92a1906d0a2b65219ce38c8c1b2adae7fedcc33977d3f3ddf72ad", kUntouchedMemory},
        {"tn_Init again", [] { return tn_Init(); }, 0,
         "d5d0525abed92a1906d0a2b65219ce38c8c1b2adae7fedcc33977d3f3ddf72ad", kUntouchedMemory},
    });
}

// While register debugging is on every generator write is echoed: the log of each
// step is part of what must stay.
TEST(Digest, RegisterEchoes) {
    // Debugging is switched on first so that the writes of tn_Init are echoed too, and the
    // defaults must come out as without it. The log digests see more than the registers do:
    // tn_Init and tn_GenReset end in the same register state but have different logs, and a
    // dropped or reordered write changes the log even where the final words agree.
    run_sequence(0,
                 {
                     {"tn_EnableDebugReg", [] { return tn_EnableDebugReg(); }, 0,
                      "b69dae56a14d1a8314ed40664c4033ea0a550eea2673e04df42a66ac6b9faf2c", kUntouchedMemory},
                     {"tn_Init", [] { return tn_Init(); }, 0,
                      kDefaultsM00, kUntouchedMemory},
                     {"tn_GenReset", [] { return tn_GenReset(); }, 0,
                      kDefaultsM00, kUntouchedMemory},
                     {"square", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SQUARE); }, 0,
                      "f995a98b39e5122e1922196f9fa00db67f43b29ace679f471ae03995ee657efb", kUntouchedMemory},
                     {"tn_GenPhase 30", [] { return tn_GenPhase(TN_CH_1, 30.0f); }, 0,
                      "6fb9573640866a75c379e6406eea1bc99f8e7c7ff221006c4a509866bf5b3dbb", kUntouchedMemory},
                     {"tn_Release", [] { return tn_Release(); }, 0,
                      "6fb9573640866a75c379e6406eea1bc99f8e7c7ff221006c4a509866bf5b3dbb", kUntouchedMemory},
                 },
                 {
                     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
                     "0bda0fb5d53b15ef87125eba04bf5beb4992f6f5631d6cb241020b77b09af260",
                     "294606e56786e0ea939ec992304be7b5dacd4f0dfed11bd6f1cfbdeebc26c157",
                     "fc7bb1014110dbfc311c5b2f6e1dd7ed9e99a0b37eaed7e4a5825bf8acfa91a4",
                     "d58b00b818fe8e02e72f0d41167a9ee6ce8e024c172048f4ead439c467c8f9b5",
                     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
                 });
}

}  // namespace
