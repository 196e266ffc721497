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
constexpr const char* kDefaultsM00 = "8c08ab8fe0c87f3ee0622fbfa54fe79c07e4763f0884d698883ee2a5585d501f";

// A small reserved region keeps the hashed /dev/mem file small.
constexpr uint32_t kDmaStart = 0x100000;
constexpr uint32_t kDmaSize = 0x40000;
constexpr uint32_t kGenBlock = 2;
constexpr uint32_t kSampleMemory1 = 0x10000;
constexpr uint32_t kSampleMemory2 = 0x20000;
constexpr uint32_t kNoiseSeed2 = 0x07C;

struct Step {
    const char* name;
    std::function<int()> call;
    int status;        // what the call returns
    const char* regs;  // sha256 of /dev/uio/api afterwards
    const char* dma;   // sha256 of /dev/mem afterwards
};

// A calibration that moves every DAC level away from the default: gains a few percent
// off unit, small offsets of both signs, other values for the x5 gain.
std::vector<uint8_t> calibration(int model, int32_t offset1 = -5, int32_t offset2 = 7) {
    boardsim::calib::Record r = boardsim::calib::default_record(model);
    auto move = [](boardsim::calib::Entry& e, double gain, int32_t offset) {
        e.calib = static_cast<uint32_t>(e.calib * gain);
        e.offset = offset;
    };
    move(r.dac_x1[0], 1.02, offset1);
    move(r.dac_x1[1], 0.98, offset2);
    move(r.dac_x5[0], 1.04, offset1 + 2);
    move(r.dac_x5[1], 0.96, offset2 - 2);
    return boardsim::calib::per_model_image(model, r);
}

void lay_board(int model) {
    boardsim::BoardConfig cfg{.model = model, .dma_start = kDmaStart, .dma_size = kDmaSize};
    cfg.user_zone = calibration(model);
    boardsim::make_board(cfg);
}

// Log lines carry source line numbers, which any edit moves; the rest must stay.
std::string without_line_numbers(const std::string& log) {
    static const std::regex kLine(R"(\}\(\d+\))");
    return std::regex_replace(log, kLine, "}(#)");
}

// Runs the steps in order and checks each; with log digests, also the step's
// standard error (line numbers masked).
void check_steps(const std::vector<Step>& steps, const std::vector<const char*>& logs) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(step.name);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = step.call();
        const std::string err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(step.status, status);
        EXPECT_EQ(step.regs, digest::file_sha256(boardsim::kApiDevice)) << "regs";
        EXPECT_EQ(step.dma, digest::file_sha256(boardsim::kMemDevice)) << "dma";
        if (i < logs.size()) {
            const std::string masked = without_line_numbers(err);
            digest::Sha256 sha;
            sha.update(masked.data(), masked.size());
            EXPECT_EQ(logs[i], sha.hex()) << "log";
        }
    }
}

// Each sequence starts from a fresh board in a child process: the generator tables
// and the loaded calibration are process-wide.
void run_sequence(int model, const std::vector<Step>& steps, const std::vector<const char*>& logs = {}) {
    EXPECT_IN_CHILD({
        lay_board(model);
        check_steps(steps, logs);
    });
}

// malloc'd, as the driver takes ownership of its buffer.
float* samples_of(uint32_t n, double cycles, double level) {
    float* p = static_cast<float*>(std::malloc(n * sizeof(float)));
    for (uint32_t k = 0; k < n; k++) p[k] = static_cast<float>(level * std::sin(6.283185307179586 * cycles * k / n));
    return p;
}

std::vector<float> arbitrary(uint32_t n) {
    std::vector<float> s(n);
    for (uint32_t k = 0; k < n; k++) s[k] = static_cast<float>(int(k * 37 % 1001) - 500) / 600.0f;
    return s;
}

// Words another program could leave in the sample memories and the window.
int scribble() {
    for (uint32_t k = 0; k < 64; ++k) {
        boardsim::reg_write(kGenBlock, kSampleMemory1 + 4 * (k * 211 % 16384), 0x1234 + k);
        boardsim::reg_write(kGenBlock, kSampleMemory2 + 4 * (k * 307 % 16384), 0x2345 + k);
    }
    boardsim::mem_write(kDmaStart + 0x10, {0xAB, 0xCD, 0xEF, 0x01});
    return 0;
}

// The sequences are written as calls of the public interface; each step's name is
// what it calls.

TEST(Digest, InitResetRelease) {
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
    run_sequence(0, {
        {"setGPIO 0xA5", [] { return setGPIO(0xA5); }, 0,
         "50ffc0a484ed3bf6f6ef929aac106b2712c5bf6ae8cc42afe64e0bd676d7ad65", kUntouchedMemory},
        {"genSignal 1024", [] { return int{genSignal(samples_of(1024, 3, 0.9), 1024, 1, 1)}; }, 0,
         "2d6de596827463f5ce322a46acd5cfc2d1aa56d94ca2bed66d49d28dd6f10f8a",
         "957f6e92885baddb68c46b7f52f1669dd73035efcf1d376922d44ce2d0ae4a45"},
        {"setGPIO 0x3C", [] { return setGPIO(0x3C); }, 0,
         "6e1958488f1858996b2f2e9d82ba739348b45cd0637b4878dffddb71dee53781",
         "957f6e92885baddb68c46b7f52f1669dd73035efcf1d376922d44ce2d0ae4a45"},
        {"another program writes", scribble, 0,
         "60549cbec0b8e9d7cbc32d7db24bdbea35716b431d256d62361b65d525e0890d",
         "aee6a9e9592d3a7ec34808c0edd152e224bfa3f65d6f479aac7e306ccdcb1451"},
        {"genSignal 16384", [] { return int{genSignal(samples_of(16384, 7, -0.75), 16384, 8, 8)}; }, 0,
         "ae935c9c194d42b0124bdbf4c87de43a18f6d1b62a0893aa439fd1c3b9bcaaf6",
         "9c16c8a528f1da0981cf5a41428c0dea38fb8d2db5561b77fae81efc88fd5e1a"},
        {"setGPIO 0xFF", [] { return setGPIO(0xFF); }, 0,
         "242c772393139174ec593d74a72d17de63b62ade15afadbdc5dd7dc1187b87e2",
         "9c16c8a528f1da0981cf5a41428c0dea38fb8d2db5561b77fae81efc88fd5e1a"},
    });
}

// Every shape the synthesis builds, the levels and the burst registers, then resets
// from that state, a reset after another program wrote the sample memories, and a
// calibration changed in the EEPROM between two initialisations.
TEST(Digest, SettersInARow) {
    static std::vector<float> arb1000 = arbitrary(1000);
    static std::vector<float> arbFull = arbitrary(16384);
    run_sequence(0, {
        {"tn_Init", [] { return tn_Init(); }, 0,
         kDefaultsM00, kUntouchedMemory},
        {"tn_GenFreq 2500", [] { return tn_GenFreq(TN_CH_1, 2500.0f); }, 0,
         "ef4e3822176d5b73b7b69aac015eaf7a2581851d2899328429da4de50beb2bb0", kUntouchedMemory},
        {"tn_GenAmp 0.5", [] { return tn_GenAmp(TN_CH_1, 0.5f); }, 0,
         "9650b7ebd36209ea1a0e2304b1ce014d04612b7f7890af9e975c165e554aa64f", kUntouchedMemory},
        {"tn_GenOffset -0.2", [] { return tn_GenOffset(TN_CH_1, -0.2f); }, 0,
         "5f04814539f96af70a2dd7dcd7987b77244a0e57ce8a6eeedb802c1742c9bf51", kUntouchedMemory},
        {"square", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SQUARE); }, 0,
         "e6999b54737061771b7201cb08088710ae24abfcc0f028418c665ab434c04a36", kUntouchedMemory},
        {"tn_GenRiseTime 3", [] { return tn_GenRiseTime(TN_CH_1, 3.0f); }, 0,
         "5b04cebd550a98aca499f79aac0597d68b48cb98bf0c756d32a648cc8bb3d9e7", kUntouchedMemory},
        {"tn_GenFallTime 0.5", [] { return tn_GenFallTime(TN_CH_1, 0.5f); }, 0,
         "b5c9af29df2ebcf8243b97b2455fda5eb70cc7f8b25fc4e2c011cc0695f7cf81", kUntouchedMemory},
        {"square at 0 Hz", [] { return tn_GenFreq(TN_CH_1, 0.0f); }, 0,
         "69a3b3764fa3670e5cd685434b78669cfe71cd38240c89f8a59118579a686c26", kUntouchedMemory},
        {"square at 2500 Hz again", [] { return tn_GenFreq(TN_CH_1, 2500.0f); }, 0,
         "fdd24684dc5922e8429ddada3f296ac9192234b6f27881b8c80a70652365d222", kUntouchedMemory},
        {"triangle", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_TRIANGLE); }, 0,
         "d97a5677cf6bec994bf0b5f7965bdeb1983886f758553706a57bb251507c5ed1", kUntouchedMemory},
        {"ramp up", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_RAMP_UP); }, 0,
         "a325c795552ab791602e05c5c5f5b932bd16177a86c617e2c6b5c09dac86432c", kUntouchedMemory},
        {"ramp down", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_RAMP_DOWN); }, 0,
         "e6853051d825158ead373fe8edfa9d49aa2f60b74873b781c2b596ca12a5e1cc", kUntouchedMemory},
        {"dc", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_DC); }, 0,
         "45661951a52072ed6160bed6a8b4477d8d0b178f431b37a02728ab138f0032b0", kUntouchedMemory},
        {"negative dc", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_DC_NEG); }, 0,
         "49785859ea490b72a623db096d119472d89e26e07445d7b27e19aa285e9c557b", kUntouchedMemory},
        {"pwm", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_PWM); }, 0,
         "cd2e8912c1e3d5f8e294764336f49702613258d2ccaa0993a44c1577447568a0", kUntouchedMemory},
        {"tn_GenDutyCycle 0.3", [] { return tn_GenDutyCycle(TN_CH_1, 0.3f); }, 0,
         "620661fc8ef90655d21e52d08bc546e7b7e2dbab48a29a36b61f119813cd2739", kUntouchedMemory},
        {"arbitrary table, stored", [] { return tn_GenArbWaveform(TN_CH_1, arb1000.data(), 1000); }, 0,
         "620661fc8ef90655d21e52d08bc546e7b7e2dbab48a29a36b61f119813cd2739", kUntouchedMemory},
        {"arbitrary", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_ARBITRARY); }, 0,
         "a8f0d30d516f841d1c3aebd4caedb00221bce55750bf1bc9e630cbb709175f58", kUntouchedMemory},
        {"arbitrary table, played", [] { return tn_GenArbWaveform(TN_CH_1, arbFull.data(), 16384); }, 0,
         "2afbc0b675215b439b1863f8e3b2ce514f070de1323c0d21d22a378901d8a1cd", kUntouchedMemory},
        {"tn_GenPhase 90", [] { return tn_GenPhase(TN_CH_1, 90.0f); }, 0,
         "57c2d294e1bb69006623472505da14d96d46daec34f8a2564868f5e8c8c0e0e5", kUntouchedMemory},
        {"tn_GenFreqDirect 1500", [] { return tn_GenFreqDirect(TN_CH_1, 1500.0f); }, 0,
         "6659bbeb766e76581da098260e75a99e5b2420b5a2b2955149e8585d0d5fb0eb", kUntouchedMemory},
        {"sweep start 100", [] { return tn_GenSweepStartFreq(TN_CH_2, 100.0f); }, 0,
         "6659bbeb766e76581da098260e75a99e5b2420b5a2b2955149e8585d0d5fb0eb", kUntouchedMemory},
        {"sweep end 5000", [] { return tn_GenSweepEndFreq(TN_CH_2, 5000.0f); }, 0,
         "6659bbeb766e76581da098260e75a99e5b2420b5a2b2955149e8585d0d5fb0eb", kUntouchedMemory},
        {"sweep exponential", [] { return tn_GenSweepMode(TN_CH_2, TN_GEN_SWEEP_EXPONENTIAL); }, 0,
         "6659bbeb766e76581da098260e75a99e5b2420b5a2b2955149e8585d0d5fb0eb", kUntouchedMemory},
        {"sweep up and down", [] { return tn_GenSweepDir(TN_CH_2, TN_GEN_SWEEP_UP_DOWN); }, 0,
         "6659bbeb766e76581da098260e75a99e5b2420b5a2b2955149e8585d0d5fb0eb", kUntouchedMemory},
        {"sweep", [] { return tn_GenWaveform(TN_CH_2, TN_WAVEFORM_SWEEP); }, 0,
         "71fdab18857f915582acb05962a99615eb2c222aca9b43c6ba11da274dee8af2", kUntouchedMemory},
        {"tn_GenFreq 3000", [] { return tn_GenFreq(TN_CH_2, 3000.0f); }, 0,
         "c6889d6e5d2226cf853f9e9331bc272108eb605d052ac9057e5c7183bcb76213", kUntouchedMemory},
        {"tn_GenPhase -45", [] { return tn_GenPhase(TN_CH_2, -45.0f); }, 0,
         "7d8ff4fa7405f13122372b31a97c7bcabbcb9c034479ed23bac007214e485bff", kUntouchedMemory},
        {"sweep end 50", [] { return tn_GenSweepEndFreq(TN_CH_2, 50.0f); }, 0,
         "8f81de3e0216c1dd2abece497303e33f63684f03928d433baaebe5499ab0ba30", kUntouchedMemory},
        {"sweep start 200", [] { return tn_GenSweepStartFreq(TN_CH_2, 200.0f); }, 0,
         "709e22e0d9472527cdcc82b305be669f699cf1a9689e11bfc38b3a734207f615", kUntouchedMemory},
        {"sweep linear", [] { return tn_GenSweepMode(TN_CH_2, TN_GEN_SWEEP_LINEAR); }, 0,
         "58b34f32d6d649671b40f9176394ff64eb3d0e3d29a20cb0014efa9cd662b380", kUntouchedMemory},
        {"sweep one way", [] { return tn_GenSweepDir(TN_CH_2, TN_GEN_SWEEP_ONE_WAY); }, 0,
         "ba170a71235305be0b6125aaf8d68dbaa9d33d4d0f3ef12ae506bdfe0eaeadc0", kUntouchedMemory},
        {"arbitrary table, shorter", [] { return tn_GenArbWaveform(TN_CH_1, arbFull.data(), 1000); }, 0,
         "b46ee3cd625bd92a8f8ddd35ee84a6017a0bbc1ea17dfeae9c7bdcf3cfcd466d", kUntouchedMemory},
        {"burst mode", [] { return tn_GenMode(TN_CH_1, TN_GEN_MODE_BURST); }, 0,
         "ff0e78de16379aca239109f63f44841c4671823924665cbc5ebf442659ae40f6", kUntouchedMemory},
        {"burst count 3", [] { return tn_GenBurstCount(TN_CH_1, 3); }, 0,
         "16c8cec8e9f7fd07e7247573d44dc226989f3c41084f4ec08fc9b909045001a8", kUntouchedMemory},
        {"burst repetitions 5", [] { return tn_GenBurstRepetitions(TN_CH_1, 5); }, 0,
         "daf2db0e7325e00174743c49d5da262e2d8c7f546176aaa45c5e760a1fe236be", kUntouchedMemory},
        {"burst period 10000", [] { return tn_GenBurstPeriod(TN_CH_1, 10000); }, 0,
         "eabb93f9621f82f8d6597690991caa549f41612f7309ed3c5a1b5a66ab53bc80", kUntouchedMemory},
        {"burst last value", [] { return tn_GenBurstLastValue(TN_CH_1, 0.25f); }, 0,
         "53a00ae5a9742904b713f675b9d2bef141d82300caa5ab96c29bc611659571aa", kUntouchedMemory},
        {"initial value", [] { return tn_GenSetInitGenValue(TN_CH_1, -0.125f); }, 0,
         "95a2ab2f7c3fbf72c72fd9d0242e1c85f6d95fc1a430e28e8abca072bf755d49", kUntouchedMemory},
        {"trigger source 2", [] { return tn_GenTriggerSource(TN_CH_2, TN_GEN_TRIG_SRC_INPUT_2); }, 0,
         "c4f2720bef4bb400721ae64dc5315eb8a25a6689a758398094ae68abcafbbcad", kUntouchedMemory},
        {"tn_GenOutEnable", [] { return tn_GenOutEnable(TN_CH_1); }, 0,
         "c1d626683a7443764dba376ef8c9531e96fe0fb43522176cd33b5844764bc870", kUntouchedMemory},
        {"tn_GenTriggerOnly", [] { return tn_GenTriggerOnly(TN_CH_1); }, 0,
         "c1d626683a7443764dba376ef8c9531e96fe0fb43522176cd33b5844764bc870", kUntouchedMemory},
        {"origin", [] { return tn_GenSetAmplitudeAndOffsetOrigin(TN_CH_2); }, 0,
         "badf20997183d4a7ec824e2cb95b57957b3e85b0919cbdb2bb7671ff16732a7e", kUntouchedMemory},
        {"noise, seed fixed",
         [] {
             const int status = tn_GenWaveform(TN_CH_2, TN_WAVEFORM_NOISE);
             boardsim::reg_write(kGenBlock, kNoiseSeed2, 0x5EED);  // the seed is the processor time
             return status;
         },
         0,
         "5f6e88ecf83d2826826c0974c80fc927606c2281505734b538ca8e0df73029f4", kUntouchedMemory},
        {"tn_GenReset", [] { return tn_GenReset(); }, 0,
         "f1d8c9bbdd2161bdd7abeda459611fe93a01bc41ddb33467a0f352a9c9a9e84a", kUntouchedMemory},
        {"another program writes", scribble, 0,
         "64d8f279a3ce56f83c12a1559ee2b4c64c900a643d57be11b53994ab00b1b207",
         "37b7407b390c29493d72ef13fccf5501d83fcd43753822ad60ee3996a26ead8e"},
        {"tn_GenReset again", [] { return tn_GenReset(); }, 0,
         "f1d8c9bbdd2161bdd7abeda459611fe93a01bc41ddb33467a0f352a9c9a9e84a",
         "37b7407b390c29493d72ef13fccf5501d83fcd43753822ad60ee3996a26ead8e"},
        {"tn_Release", [] { return tn_Release(); }, 0,
         "f1d8c9bbdd2161bdd7abeda459611fe93a01bc41ddb33467a0f352a9c9a9e84a",
         "37b7407b390c29493d72ef13fccf5501d83fcd43753822ad60ee3996a26ead8e"},
        {"tn_Init", [] { return tn_Init(); }, 0,
         "f1d8c9bbdd2161bdd7abeda459611fe93a01bc41ddb33467a0f352a9c9a9e84a",
         "37b7407b390c29493d72ef13fccf5501d83fcd43753822ad60ee3996a26ead8e"},
        {"another calibration in the EEPROM",
         [] {
             boardsim::eeprom_write(boardsim::kUserZone, calibration(0, 9, -11));
             return 0;
         },
         0,
         "f1d8c9bbdd2161bdd7abeda459611fe93a01bc41ddb33467a0f352a9c9a9e84a",
         "37b7407b390c29493d72ef13fccf5501d83fcd43753822ad60ee3996a26ead8e"},
        {"tn_Init again", [] { return tn_Init(); }, 0,
         "8d75cd89c43fe96c63868fff0b4858071bb186381c8cf43c7d7a4bc7a6994f20",
         "37b7407b390c29493d72ef13fccf5501d83fcd43753822ad60ee3996a26ead8e"},
    });
}

// Two outputs with the x5 amplifier and the 50-ohm load mode.
TEST(Digest, TwoOutputsWithX5Gain) {
    run_sequence(11, {
        {"tn_Init", [] { return tn_Init(); }, 0,
         "a1c13a8aeef845777b9bd82c19fbc9ab515c220ac3531a34af451442f8f0599c", kUntouchedMemory},
        {"x5 on output 1", [] { return tn_GenSetGainOut(TN_CH_1, TN_GAIN_5X); }, 0,
         "b26b3e84eee552011ea97ce29821ad7412100d79eb648f02bf1b20ce630f17da", kUntouchedMemory},
        {"tn_GenAmp 1.5", [] { return tn_GenAmp(TN_CH_1, 1.5f); }, 0,
         "9dc041b6582e2f4d715c79b8935f91a788fa1faa730707433330267e08f9059c", kUntouchedMemory},
        {"tn_GenOffset 0.3", [] { return tn_GenOffset(TN_CH_1, 0.3f); }, 0,
         "f5fcebb743e3291cf350472554522f51f68fb4fc10da688f8a4bb3b40f742f4a", kUntouchedMemory},
        {"50 ohm on output 2", [] { return tn_GenSetLoadMode(TN_CH_2, TN_GEN_LOAD_50_OHM); }, 0,
         "f5fcebb743e3291cf350472554522f51f68fb4fc10da688f8a4bb3b40f742f4a", kUntouchedMemory},
        {"tn_GenAmp 0.4", [] { return tn_GenAmp(TN_CH_2, 0.4f); }, 0,
         "24e9e0ef627c5665fae6a26b38ac405978362abab758b8eb61ff9f54d9e95007", kUntouchedMemory},
        {"square", [] { return tn_GenWaveform(TN_CH_2, TN_WAVEFORM_SQUARE); }, 0,
         "b2d07214f397e648fa078e9d5a4e83fae43147fb965e90a62d995789aed35fa2", kUntouchedMemory},
        {"tn_GenFreq 12345.6", [] { return tn_GenFreq(TN_CH_2, 12345.6f); }, 0,
         "0a05b0f4dfd00c8180ff4280253bb1008cf203e26b735fd30435c089260bff9c", kUntouchedMemory},
        {"tn_GenReset", [] { return tn_GenReset(); }, 0,
         "a1c13a8aeef845777b9bd82c19fbc9ab515c220ac3531a34af451442f8f0599c", kUntouchedMemory},
        {"tn_Release", [] { return tn_Release(); }, 0,
         "a1c13a8aeef845777b9bd82c19fbc9ab515c220ac3531a34af451442f8f0599c", kUntouchedMemory},
    });
}

TEST(Digest, BoardWithoutFastDac) {
    run_sequence(8, {
        {"tn_Init", [] { return tn_Init(); }, 0,
         "c5268ea914e9e3031c9665ae4a827a3b2fa05d739e58607ca9396816bd2ad971", kUntouchedMemory},
        {"tn_GenReset", [] { return tn_GenReset(); }, 24,
         "c5268ea914e9e3031c9665ae4a827a3b2fa05d739e58607ca9396816bd2ad971", kUntouchedMemory},
        {"tn_GenFreq", [] { return tn_GenFreq(TN_CH_1, 1000.0f); }, 24,
         "c5268ea914e9e3031c9665ae4a827a3b2fa05d739e58607ca9396816bd2ad971", kUntouchedMemory},
        {"tn_Release", [] { return tn_Release(); }, 0,
         "c5268ea914e9e3031c9665ae4a827a3b2fa05d739e58607ca9396816bd2ad971", kUntouchedMemory},
        {"tn_Init again", [] { return tn_Init(); }, 0,
         "c5268ea914e9e3031c9665ae4a827a3b2fa05d739e58607ca9396816bd2ad971", kUntouchedMemory},
    });
}

// While register debugging is on every generator write is echoed: the log of each
// step is part of what must stay.
TEST(Digest, RegisterEchoes) {
    run_sequence(0,
                 {
                     {"tn_EnableDebugReg", [] { return tn_EnableDebugReg(); }, 0,
                      "b69dae56a14d1a8314ed40664c4033ea0a550eea2673e04df42a66ac6b9faf2c", kUntouchedMemory},
                     {"tn_Init", [] { return tn_Init(); }, 0,
                      kDefaultsM00, kUntouchedMemory},
                     {"tn_GenReset", [] { return tn_GenReset(); }, 0,
                      kDefaultsM00, kUntouchedMemory},
                     {"square", [] { return tn_GenWaveform(TN_CH_1, TN_WAVEFORM_SQUARE); }, 0,
                      "3e7277089f7d37396cc8807dc9deaaf9f97f4f470c5f212386412838a6b9eb1a", kUntouchedMemory},
                     {"tn_GenPhase 30", [] { return tn_GenPhase(TN_CH_1, 30.0f); }, 0,
                      "57c5323623f3ad69011e49584dd75442d920956f4c15844e7b351922661377f1", kUntouchedMemory},
                     {"tn_Release", [] { return tn_Release(); }, 0,
                      "57c5323623f3ad69011e49584dd75442d920956f4c15844e7b351922661377f1", kUntouchedMemory},
                 },
                 {
                     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
                     "1e8d59d5504de750c3aa7360595b010dab055560b807f054bbec45778a3d833e",
                     "294606e56786e0ea939ec992304be7b5dacd4f0dfed11bd6f1cfbdeebc26c157",
                     "fc7bb1014110dbfc311c5b2f6e1dd7ed9e99a0b37eaed7e4a5825bf8acfa91a4",
                     "d58b00b818fe8e02e72f0d41167a9ee6ce8e024c172048f4ead439c467c8f9b5",
                     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
                 });
}

}  // namespace
