// The servers as their users run them: messages cut by a real link, senders that send
// less than they announce, samples the output cannot play, a huge announced upload,
// a console reader that goes away and a restart after a crash. Each test starts its
// own server on the fixed port, so they run one after another in this program.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hk_regs.h"
#include "protocol.h"
#include "server_session.h"

namespace {

using namespace servertest;

// Where every message of a session is cut; the pieces go 30 ms apart, well inside the
// quiet time.
struct Pattern {
    const char* name;
    std::vector<size_t> cuts;
};

const Pattern kPatterns[] = {
    {"first bytes alone", {1, 2}},      // header 1+1+7, chunks 1+1+rest, pins 1+1
    {"inside the fields", {3, 6, 8}},   // header 3+3+2+1, chunks cut in the count and a sample
    {"at sample starts", {5, 9, 517}},  // every chunk piece but the first starts with 33 or 255
};

TEST(WaveServerStream, MessagesCutByTheLinkAreAnsweredOnceEach) {
    constexpr uint32_t kTotal = 1088;  // 2176 bytes: a window the generator accepts
    for (const Build& b : kBuilds) {
        SCOPED_TRACE(b.name);
        lay_board();
        ServerProcess s(b.program);
        ASSERT_TRUE(s.listening()) << s.err();
        Client c;
        ASSERT_TRUE(c.connected());
        const std::vector<uint32_t> chunks = chunk_sizes(kTotal, b.max_chunk);
        uint32_t session = 0;
        for (const Pattern& p : kPatterns) {
            SCOPED_TRACE(p.name);
            session++;
            const std::vector<float> samples = with_marker_bytes(ramp(kTotal, session));
            c.send_pieces(upload_header(kTotal, session), p.cuts);
            ASSERT_EQ(kAck, c.reply()) << "header";
            size_t at = 0;
            for (uint32_t n : chunks) {
                c.send_pieces(chunk({samples.begin() + at, samples.begin() + at + n}, n), p.cuts);
                ASSERT_EQ(kAck, c.reply()) << "chunk at " << at;
                at += n;
            }
            c.send_bytes({session % 2 ? uint8_t{33} : uint8_t{255}});  // an end marker is one byte
            ASSERT_EQ(1, c.reply()) << "played";
            expect_window(samples);
            expect_playing(2 * kTotal, session);
            const uint8_t pins = static_cast<uint8_t>(0xA0 | session);
            c.send_pieces(set_pins(pins), p.cuts);
            ASSERT_EQ(2, c.reply()) << "pins";
            EXPECT_EQ(pins, boardsim::reg_read(0, hk_reg::OUTPUT_N) & 0xFF);
        }
        EXPECT_EQ(-1, c.reply(500ms)) << "a reply too many";
        hang_up(c, s);
        // One progress line per message, as when every message comes whole.
        const std::string out = s.out();
        EXPECT_EQ(b.prints_chunks ? session * chunks.size() : 0u, count_of(out, "data copied ")) << out;
        EXPECT_EQ(b.prints_chunks ? session : 0u, count_of(out, "Params copied\n")) << out;
    }
}

// Samples whose codes all differ, so a sample lost or moved shows in the window; each
// seed gives every sample another code.
std::vector<float> distinct_codes(uint32_t n, uint32_t seed) {
    std::vector<float> s(n);
    for (uint32_t k = 0; k < n; k++) s[k] = static_cast<float>(int((k * 5 + seed * 4096) % 16384) - 8192) / 8192.0f;
    return s;
}

class WaveServerLongChunk : public testing::TestWithParam<Build> {};

// A chunk longer than the build's receive is read to its announced end, however the
// link cuts it: it gets one 17 and one set of progress lines, and no byte of it is
// taken for a message of its own.
TEST_P(WaveServerLongChunk, IsReadToItsAnnouncedEnd) {
    const Build& b = GetParam();
    // The longest that fits builds a and b, a longer one, and the shortest that does
    // not fit the build.
    const std::vector<uint32_t> chunks = {1022, 2000, b.max_chunk + 1};
    uint32_t sent = 0;
    for (uint32_t n : chunks) sent += n;
    const uint32_t total = (sent + 63) / 64 * 64;  // a window the generator accepts
    // Cuts leave 1, 2 and 3 bytes of a sample at the end of a piece.
    const std::vector<size_t> cuts = {6, 1026, 1031, 4095, 4100, 6003};
    const std::vector<size_t> uncut;
    lay_board();
    ServerProcess s(b.program);
    ASSERT_TRUE(s.listening()) << s.err();
    Client c;
    ASSERT_TRUE(c.connected());
    uint32_t round = 0;
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "in pieces" : "whole");
        round++;
        const std::vector<float> samples = distinct_codes(sent, round);
        c.send_bytes(upload_header(total, round));
        ASSERT_EQ(kAck, c.reply()) << "header";
        size_t at = 0;
        for (uint32_t n : chunks) {
            c.send_pieces(chunk({samples.begin() + at, samples.begin() + at + n}, n), cut ? cuts : uncut);
            ASSERT_EQ(kAck, c.reply()) << "chunk of " << n;
            at += n;
        }
        c.send_bytes(end_marker());
        ASSERT_EQ(1, c.reply()) << "played";
        std::vector<float> played = samples;
        played.resize(total, 0.0f);
        expect_window(played);
        expect_playing(2 * total, round);
        const uint8_t pins = static_cast<uint8_t>(0x50 | round);
        c.send_bytes(set_pins(pins));
        ASSERT_EQ(2, c.reply()) << "pins";
        EXPECT_EQ(pins, boardsim::reg_read(0, hk_reg::OUTPUT_N) & 0xFF);
    }
    hang_up(c, s);
    const std::string out = s.out();
    if (!b.prints_chunks) return;
    EXPECT_EQ(round * chunks.size(), count_of(out, "datasize copied ")) << out;
    EXPECT_EQ(round * chunks.size(), count_of(out, "data copied ")) << out;
    uint32_t stored = 0;
    for (uint32_t n : chunks) {
        const std::string lines =
            "datasize copied " + std::to_string(n) + "\ndata copied " + std::to_string(stored) + " / 4\n";
        EXPECT_EQ(round, count_of(out, lines)) << lines << "--- in ---\n" << out;
        stored += n;
    }
    // The first build also shows byte 5 of each chunk and of the end marker.
    const size_t byte5 = std::string(b.name) == "wave_server" ? round * (chunks.size() + 1) : 0;
    EXPECT_EQ(byte5, count_of(out, "buffer[5] = ")) << out;
}

INSTANTIATE_TEST_SUITE_P(Builds, WaveServerLongChunk, testing::ValuesIn(kBuilds), build_name);

TEST(WaveServerStream, MessagesShortOfTheirSizeAreAnsweredAfterThePause) {
    lay_board();
    ServerProcess s(WAVE_SERVER_SIM);
    ASSERT_TRUE(s.listening()) << s.err();
    Client c;
    ASSERT_TRUE(c.connected());

    c.send_bytes(upload_header(128, 1));
    ASSERT_EQ(kAck, c.reply());
    const std::vector<float> samples = ramp(100);
    c.send_bytes(chunk(samples, 200));  // carries 100 of the 200 samples it announces
    expect_reply_after_pause(c, kAck);
    c.send_bytes(end_marker());
    ASSERT_EQ(1, c.reply());
    std::vector<float> played = samples;
    played.resize(128, 0.0f);
    expect_window(played);
    expect_playing(256, 1);

    c.send_bytes(set_pins(0xFF));
    ASSERT_EQ(2, c.reply());
    c.send_bytes({2});  // a pin command without its pin bits: they read as 0
    expect_reply_after_pause(c, 2);
    EXPECT_EQ(0u, boardsim::reg_read(0, hk_reg::OUTPUT_N) & 0xFF);

    std::vector<uint8_t> header = upload_header(128, 1);
    header.resize(5);  // no decimation: it reads as 0, which the DMA path refuses
    c.send_bytes(header);
    expect_reply_after_pause(c, kAck);
    c.send_bytes(end_marker());
    ASSERT_EQ(1, c.reply());
    hang_up(c, s);
    EXPECT_EQ("Error setting decimation for generator OUT1\n", s.err());
}

TEST(WaveServerField, SamplesBeyondTheRangeAreClippedAndANaNPlaysNothing) {
    lay_board();
    boardsim::mem_write(kDmaStart, std::vector<uint8_t>(4096, 0xAA));  // an earlier upload's codes
    ServerProcess s(WAVE_SERVER_SIM);
    ASSERT_TRUE(s.listening()) << s.err();
    Client c;
    ASSERT_TRUE(c.connected());

    std::vector<float> samples = ramp(1024);
    samples[3] = 1.5f;
    samples[7] = -2.0f;
    samples[500] = INFINITY;
    samples[501] = -INFINITY;
    upload(c, 1024, 1, samples, {1022, 2});
    std::vector<float> clipped = samples;
    for (float& x : clipped) x = std::clamp(x, -1.0f, 1.0f);  // output full scale 1.0
    expect_window(clipped);
    expect_playing(2048, 1);
    // The lines are out before the reply, but the console reader may not have read
    // them yet.
    EXPECT_TRUE(s.wait_out("WARNING: fbuf[3] = 1.500000WARNING: fbuf[7] = -2.000000"
                           "WARNING: fbuf[500] = infWARNING: fbuf[501] = -infHello! "))
        << s.out();
    EXPECT_EQ("", s.err());

    std::vector<float> holed = ramp(1024, 11);
    holed[600] = NAN;
    upload(c, 1024, 1, holed, {1022, 2});
    expect_window(clipped);  // as the first upload left it
    EXPECT_EQ(0u, gentest::reg(gentest::kAxiEnable[0]));
    EXPECT_NE(0u, gentest::reg(gentest::kConfig) & GEN_CFG_SET_OUTPUT_TO_0);  // output 1 held at 0
    hang_up(c, s);
    EXPECT_EQ("Error sample 600 is not a number, nothing played on OUT1\n", s.err());
}

// Peak resident memory of a process in KiB, -1 when unreadable.
long peak_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

TEST(WaveServerC, AnnouncedButUnsentSamplesCostNoMemory) {
    lay_board();
    ServerProcess s(WAVE_SERVER_C_SIM);
    ASSERT_TRUE(s.listening()) << s.err();
    Client c;
    ASSERT_TRUE(c.connected());
    c.send_bytes(set_pins(0x01));  // the API has run once before the peak is taken
    ASSERT_EQ(2, c.reply());
    const long before = peak_kib(s.pid());
    ASSERT_GT(before, 0);

    constexpr uint32_t kAnnounced = 1u << 26;  // 256 MiB of floats
    const std::vector<float> samples = ramp(254);
    c.send_bytes(upload_header(kAnnounced, 1));
    ASSERT_EQ(kAck, c.reply());
    c.send_bytes(chunk(samples, 254));
    ASSERT_EQ(kAck, c.reply());
    c.send_bytes(end_marker());
    ASSERT_EQ(1, c.reply());
    const long after = peak_kib(s.pid());
    // The played part is cut to the 8 MiB region and the samples never sent stay
    // untouched: far below the 256 MiB a written buffer commits (the sanitizers' shadow
    // of the freed buffer adds an eighth of it on the host build).
    EXPECT_LT(after - before, 96 * 1024) << "peak " << before << " KiB before the upload, " << after << " after";
    std::vector<float> played = samples;
    played.resize(512, 0.0f);
    expect_window(played);
    expect_playing(boardsim::BoardConfig{}.dma_size, 1);
    hang_up(c, s);
}

TEST(WaveServerField, ConsoleReaderGoingAwayDoesNotEndTheServer) {
    lay_board();
    // Standard output is a pipe: the server is seen listening only if its lines are
    // written out before it waits for a client.
    ServerProcess s(WAVE_SERVER_SIM, {"run"}, Console::Pipe, 1);
    ASSERT_TRUE(s.listening()) << s.out() << s.err();
    Client c;
    ASSERT_TRUE(c.connected());
    c.send_bytes(set_pins(0x01));
    ASSERT_EQ(2, c.reply());
    EXPECT_TRUE(s.wait_out("PIN7 := 0\n")) << s.out();
    s.close_console();
    // Each command's 96 bytes of progress lines are written out before the next
    // receive, so every one of these writes meets the closed pipe.
    for (unsigned i = 0; i < 64; i++) {
        c.send_bytes(set_pins(static_cast<uint8_t>(i)));
        ASSERT_EQ(2, c.reply()) << "pin command " << i;
    }
    EXPECT_EQ(63u, boardsim::reg_read(0, hk_reg::OUTPUT_N) & 0xFF);
}

TEST(WaveServerField, RestartsAtOnceAfterAKillWithAClientConnected) {
    lay_board();
    ServerProcess first(WAVE_SERVER_SIM);
    ASSERT_TRUE(first.listening()) << first.err();
    Client c;
    ASSERT_TRUE(c.connected());
    c.send_bytes(set_pins(0x0F));
    ASSERT_EQ(2, c.reply());
    first.kill_now();  // the server's side closes first: its port waits in TIME_WAIT
    c.close();

    ServerProcess second(WAVE_SERVER_SIM, {"run"}, Console::Pty, 1);  // one start, no waiting for the port
    ASSERT_TRUE(second.listening()) << second.err();
    Client next;
    ASSERT_TRUE(next.connected());
    next.send_bytes(set_pins(0xF0));
    ASSERT_EQ(2, next.reply());
    EXPECT_EQ(0xF0u, boardsim::reg_read(0, hk_reg::OUTPUT_N) & 0xFF);
    hang_up(next, second);
}

}  // namespace
