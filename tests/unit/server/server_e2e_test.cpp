// The three server builds end to end: each runs as a child process on a laid board
// and is driven over 127.0.0.1:5005. Every test starts its own server and kills it at
// the end (the port is fixed, so these tests run one after another in this program).

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hk_regs.h"
#include "server_session.h"

namespace {

using namespace servertest;

TEST(WaveServer, NeedsAnArgument) {
    for (const char* path : {WAVE_SERVER_SIM, WAVE_SERVER_B_SIM, WAVE_SERVER_C_SIM}) {
        std::string out, err;
        EXPECT_EQ(255, ServerProcess::run_to_end(path, {}, &out, &err)) << path;
        EXPECT_EQ("Invalid argc!\n", err) << path;
        EXPECT_EQ("", out) << path;
    }
}

TEST(WaveServer, UploadPlaysOnceOnOutputOne) {
    lay_board();
    ServerProcess s(WAVE_SERVER_SIM);
    ASSERT_TRUE(s.listening()) << s.err();
    Client c;
    ASSERT_TRUE(c.connected());
    const std::vector<float> samples = ramp(1024);
    upload(c, 1024, 1, samples, {1022, 2});
    expect_window(samples);
    expect_playing(2048, 1);
    hang_up(c, s);

    const std::string out = s.out();
    char hello[64];
    std::snprintf(hello, sizeof hello, "Hello! %f\n", static_cast<double>(samples[100]));
    for (const std::string& line :
         {std::string("argc: 2\nSocket created.\nBinded socket. Listen...\nAccepted!\nParams copied\nCreate buffer\n"),
          std::string("datasize copied 1022\ndata copied 0 / 4\n"), std::string("datasize copied 2\ndata copied 1022 / 4\n"),
          std::string(hello),
          std::string("Buffer size: 2048\nMinimum size: 4096\nReserved memory for OUT1 Start: 1000000 Size: 800 End: "
                      "1000800\n")}) {
        EXPECT_NE(std::string::npos, out.find(line)) << line << "\n--- in ---\n" << out;
    }
    EXPECT_EQ(3u, count_of(out, "buffer[5] = ")) << out;  // one per chunk and the end marker
    EXPECT_EQ("", s.err());
}

TEST(WaveServer, ChunkTakesWhatCameInItsReceiveAndIsCutToTheRoomLeft) {
    lay_board();
    ServerProcess s(WAVE_SERVER_SIM);
    ASSERT_TRUE(s.listening()) << s.err();
    Client c;
    ASSERT_TRUE(c.connected());
    const uint32_t total = 1088;  // 2176 bytes: a window the generator accepts
    const std::vector<float> first = ramp(1022, 1);
    const std::vector<float> second = ramp(200, 2);
    c.send_bytes(upload_header(total, 2));
    ASSERT_EQ(kAck, c.reply());
    // The longest chunk that fits a 4096-byte receive, filled up: the three bytes past
    // its 1022 samples belong to the same message (were they a message of their own,
    // the 33 would end the upload here).
    std::vector<uint8_t> whole = chunk(first, 1022);
    whole.insert(whole.end(), {33, 255, 33});
    ASSERT_EQ(4096u, whole.size());
    c.send_bytes(whole);
    ASSERT_EQ(kAck, c.reply());
    c.send_bytes(chunk(second, 200));  // more than the 66 samples of room left
    ASSERT_EQ(kAck, c.reply());
    c.send_bytes(end_marker(255));
    ASSERT_EQ(1, c.reply());
    std::vector<float> played = first;
    played.insert(played.end(), second.begin(), second.begin() + 66);
    expect_window(played);
    expect_playing(2176, 2);
    hang_up(c, s);
    EXPECT_TRUE(s.out().find("data copied 1022 / 4\n") != std::string::npos) << s.out();
}

TEST(WaveServer, EndMarkerRightAfterHeaderPlaysZeros) {
    for (const uint8_t marker : {uint8_t{33}, uint8_t{255}}) {
        lay_board();
        boardsim::mem_write(kDmaStart, std::vector<uint8_t>(256, 0xAA));
        ServerProcess s(WAVE_SERVER_SIM);
        ASSERT_TRUE(s.listening()) << s.err();
        Client c;
        ASSERT_TRUE(c.connected());
        c.send_bytes(upload_header(128, 1));
        ASSERT_EQ(kAck, c.reply());
        c.send_bytes(end_marker(marker));
        ASSERT_EQ(1, c.reply());
        expect_window(std::vector<float>(128, 0.0f));
        expect_playing(256, 1);
        hang_up(c, s);
        EXPECT_NE(std::string::npos, s.out().find("Hello! 0.000000\n")) << s.out();  // no sample 100
    }
}

TEST(WaveServer, OutOfRangeSamplesWarnAndAFailedPlaybackStillReplies) {
    lay_board();
    ServerProcess s(WAVE_SERVER_SIM);
    ASSERT_TRUE(s.listening()) << s.err();
    Client c;
    ASSERT_TRUE(c.connected());
    std::vector<float> samples(8, 0.25f);
    samples[3] = 1.5f;
    samples[7] = -2.0f;
    upload(c, 8, 1, samples, {8});  // 16 bytes: the generator refuses such a window
    hang_up(c, s);
    EXPECT_NE(std::string::npos, s.out().find("WARNING: fbuf[3] = 1.500000WARNING: fbuf[7] = -2.000000Hello! "))
        << s.out();
    EXPECT_NE(std::string::npos, s.err().find("Error setting address for DMG mode for OUT1\n")) << s.err();
    EXPECT_EQ(0u, gentest::reg(gentest::kAxiEnable[0]));
}

TEST(WaveServer, UnknownCommandIsIgnoredAndPinsAreSet) {
    lay_board();
    boardsim::reg_write(0, hk_reg::OUTPUT_N, 0x5A);
    ServerProcess s(WAVE_SERVER_SIM);
    ASSERT_TRUE(s.listening()) << s.err();
    Client c;
    ASSERT_TRUE(c.connected());
    c.send_bytes({5, 1, 2, 3});
    EXPECT_EQ(-1, c.reply(500ms));
    EXPECT_EQ(0x5Au, boardsim::reg_read(0, hk_reg::OUTPUT_N));
    c.send_bytes(set_pins(0xA5));
    ASSERT_EQ(2, c.reply());
    EXPECT_EQ(0xFFu, boardsim::reg_read(0, hk_reg::DIRECTION_N) & 0xFF);
    EXPECT_EQ(0xA5u, boardsim::reg_read(0, hk_reg::OUTPUT_N) & 0xFF);
    hang_up(c, s);
    EXPECT_NE(std::string::npos,
              s.out().find("setting GPIO...\nPIN0 := 1\nPIN1 := 0\nPIN2 := 1\nPIN3 := 0\nPIN4 := 0\nPIN5 := 1\n"
                           "PIN6 := 0\nPIN7 := 1\n"))
        << s.out();
}

TEST(WaveServer, ClientLeavingMidUploadPlaysNothingAndNextClientIsServed) {
    lay_board();
    gentest::set_reg(gentest::kAxiStart[0], 0x12345680);
    ServerProcess s(WAVE_SERVER_SIM);
    ASSERT_TRUE(s.listening()) << s.err();
    {
        Client c;
        ASSERT_TRUE(c.connected());
        c.send_bytes(upload_header(1024, 1));
        ASSERT_EQ(kAck, c.reply());
        c.send_bytes(chunk(ramp(100), 100));
        ASSERT_EQ(kAck, c.reply());
        hang_up(c, s);
    }
    EXPECT_EQ(0x12345680u, gentest::reg(gentest::kAxiStart[0]));  // the API was never initialised
    Client next;
    ASSERT_TRUE(next.connected());
    next.send_bytes(set_pins(0x01));
    EXPECT_EQ(2, next.reply());
    hang_up(next, s, 2);
    EXPECT_TRUE(s.wait_out("Accepted!\n", 2));
}

TEST(WaveServer, UnloadableCalibrationFailsTheUploadButRepliesOne) {
    lay_board(0, false);
    ServerProcess s(WAVE_SERVER_SIM);
    ASSERT_TRUE(s.listening()) << s.err();
    Client c;
    ASSERT_TRUE(c.connected());
    upload(c, 1024, 1, ramp(1024), {1022, 2});
    c.send_bytes(set_pins(0xFF));
    EXPECT_EQ(2, c.reply());
    hang_up(c, s);
    EXPECT_NE(std::string::npos, s.err().find("Tn api init failed!\n")) << s.err();
    EXPECT_NE(std::string::npos, s.err().find("Tarnvale API init failed!\n")) << s.err();
    EXPECT_EQ(0u, gentest::reg(gentest::kAxiEnable[0]));
    EXPECT_EQ(0u, boardsim::reg_read(0, hk_reg::OUTPUT_N));
}

class WaveServerDecimation : public testing::TestWithParam<Build> {};

// A sample takes 2 bytes of the region whatever the decimation: a waveform whose pages
// fit the region plays whole at any decimation the generator accepts.
TEST_P(WaveServerDecimation, WaveformThatFitsTheRegionPlaysWhole) {
    struct Case {
        uint32_t samples;
        uint32_t decimation;
    };
    const Case cases[] = {{16384, 257}, {16384, 1000}, {16384, 65535}, {1048576, 8}};
    lay_board();
    ServerProcess s(GetParam().program);
    ASSERT_TRUE(s.listening()) << s.err();
    Client c;
    ASSERT_TRUE(c.connected());
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.samples) + " samples at decimation " + std::to_string(k.decimation));
        const std::vector<float> samples = ramp(k.samples, k.decimation);
        upload(c, k.samples, k.decimation, samples, {k.samples});
        expect_playing(2 * k.samples, k.decimation);
        expect_window(samples);
    }
    hang_up(c, s);
    // The minimum shown is the page-rounded size, and nothing is reduced.
    const std::string out = s.out();
    for (const uint32_t bytes : {32768u, 2097152u}) {
        const std::string lines = "Buffer size: " + std::to_string(bytes) + "\nMinimum size: " + std::to_string(bytes) +
                                  "\nReserved memory for OUT1 Start: 1000000 Size: ";
        EXPECT_EQ(bytes == 32768u ? 3u : 1u, count_of(out, lines)) << lines << "\n--- in ---\n" << out;
    }
    EXPECT_EQ(std::string::npos, out.find("too large")) << out;
}

INSTANTIATE_TEST_SUITE_P(Builds, WaveServerDecimation, testing::ValuesIn(kBuilds), build_name);

// N floats that cannot be allocated: every build acknowledges and drops the chunks
// up to the end marker (one longer than any build's receive read to its end), replies
// 1 without playing, and stays in step for the next command. Only a 32-bit size_t
// makes 0xFFFFFFFF floats certain to fail.
TEST(WaveServerAll, UnallocatableUploadIsDrainedAndNotPlayed) {
    if (sizeof(size_t) > 4) GTEST_SKIP() << "needs a 32-bit size_t";
    struct BuildCase {
        const char* program;
        const char* upload_lines;  // standard output of the upload itself
    };
    for (const BuildCase& b : {BuildCase{WAVE_SERVER_SIM, "Accepted!\nParams copied\n"},
                               BuildCase{WAVE_SERVER_B_SIM, "Accepted!\nParams copied\n"},
                               BuildCase{WAVE_SERVER_C_SIM, "Accepted!\n"}}) {
        SCOPED_TRACE(b.program);
        lay_board();
        ServerProcess s(b.program);
        ASSERT_TRUE(s.listening()) << s.err();
        Client c;
        ASSERT_TRUE(c.connected());
        c.send_bytes(upload_header(0xFFFFFFFFu, 1));
        ASSERT_EQ(kAck, c.reply());
        c.send_bytes(chunk(ramp(200), 200));
        ASSERT_EQ(kAck, c.reply());
        c.send_bytes(chunk(ramp(2000), 2000));
        ASSERT_EQ(kAck, c.reply());
        c.send_bytes(end_marker(255));
        ASSERT_EQ(1, c.reply());
        c.send_bytes(set_pins(0x03));
        ASSERT_EQ(2, c.reply());
        hang_up(c, s);
        EXPECT_EQ("Error allocate sample buffer!\n", s.err());
        EXPECT_EQ(0x03u, boardsim::reg_read(0, hk_reg::OUTPUT_N) & 0xFF);
        const std::string out = s.out();
        EXPECT_NE(std::string::npos, out.find(std::string(b.upload_lines) + "setting GPIO...\n")) << out;
        EXPECT_EQ(std::string::npos, out.find("Buffer size")) << out;
    }
}

TEST(WaveServerB, PrintsOnlyTheShortProgressLines) {
    lay_board();
    ServerProcess s(WAVE_SERVER_B_SIM);
    ASSERT_TRUE(s.listening()) << s.err();
    Client c;
    ASSERT_TRUE(c.connected());
    std::vector<float> samples = ramp(64);
    samples[0] = 0.75f;
    upload(c, 64, 1, samples, {64});
    expect_window(samples);
    expect_playing(128, 1);
    samples[5] = 1.5f;  // out of range: no warning in this build
    upload(c, 64, 1, samples, {64});
    hang_up(c, s);
    const std::string out = s.out();
    const std::string lines =
        "Params copied\nCreate buffer\ndatasize copied 64\ndata copied 0 / 4\nHello! 0.750000\nBuffer size: 128\n";
    EXPECT_NE(std::string::npos, out.find("Accepted!\n" + lines)) << out;
    EXPECT_NE(std::string::npos, out.find("\n" + lines, out.find(lines) + 1)) << out;  // the second upload
    EXPECT_EQ(std::string::npos, out.find("WARNING")) << out;
    EXPECT_EQ(std::string::npos, out.find("buffer[5]")) << out;
}

TEST(WaveServerC, SilentSmallChunksStoredInOrder) {
    lay_board();
    ServerProcess s(WAVE_SERVER_C_SIM);
    ASSERT_TRUE(s.listening()) << s.err();
    Client c;
    ASSERT_TRUE(c.connected());
    const std::vector<float> samples = ramp(512, 3);
    upload(c, 512, 1, samples, {254, 254, 4});
    expect_window(samples);
    expect_playing(1024, 1);
    hang_up(c, s);
    EXPECT_NE(std::string::npos, s.out().find("Accepted!\nBuffer size: 1024\n")) << s.out();
}

TEST(WaveServerC, LongChunkShortOfItsCountIsTakenAfterThePauseAndUnsentSamplesPlayAsZero) {
    lay_board();
    boardsim::mem_write(kDmaStart, std::vector<uint8_t>(1024, 0x55));
    ServerProcess s(WAVE_SERVER_C_SIM);
    ASSERT_TRUE(s.listening()) << s.err();
    Client c;
    ASSERT_TRUE(c.connected());
    const std::vector<float> samples = ramp(280 + 100, 5);
    c.send_bytes(upload_header(512, 1));
    ASSERT_EQ(kAck, c.reply());
    // Announces 300 samples and carries 280, more than a 1024-byte receive holds: the
    // rest is awaited until the sender pauses.
    c.send_bytes(chunk(std::vector<float>(samples.begin(), samples.begin() + 280), 300));
    expect_reply_after_pause(c, kAck);
    c.send_bytes(chunk(std::vector<float>(samples.begin() + 280, samples.end()), 100));
    ASSERT_EQ(kAck, c.reply());
    c.send_bytes(end_marker());
    ASSERT_EQ(1, c.reply());
    std::vector<float> played = samples;
    played.resize(512, 0.0f);  // the 132 samples never sent
    expect_window(played);
    hang_up(c, s);
}

}  // namespace
