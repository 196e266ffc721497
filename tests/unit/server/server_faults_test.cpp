// Faults a real link and a real launcher bring to every build: a stream that pauses
// inside a message while TCP retransmits, an end message written in two pieces, and a
// start with the standard descriptors closed, with or without "/dev/null".

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "hk_regs.h"
#include "protocol.h"
#include "server_session.h"

namespace {

using namespace servertest;

uint32_t pins_now() { return boardsim::reg_read(0, hk_reg::OUTPUT_N) & 0xFF; }

class WaveServerPause : public testing::TestWithParam<Build> {};

// A lost segment stops the stream for 200 ms or more, doubling with each loss of its
// retransmission: the message is taken whole when the rest comes.
TEST_P(WaveServerPause, APauseInsideAMessageDoesNotCutIt) {
    const Build& b = GetParam();
    constexpr uint32_t kTotal = 1088;  // 2176 bytes: a window the generator accepts
    lay_board();
    ServerProcess s(b.program);
    ASSERT_TRUE(s.listening()) << s.err();
    Client c;
    ASSERT_TRUE(c.connected());
    const std::vector<uint32_t> chunks = chunk_sizes(kTotal, b.max_chunk);
    ASSERT_GE(chunks.size(), 2u);
    uint32_t round = 0;
    for (const std::chrono::milliseconds pause : {300ms, 600ms, 1200ms}) {
        SCOPED_TRACE(std::to_string(pause.count()) + " ms");
        round++;
        const std::vector<float> samples = with_marker_bytes(ramp(kTotal, round));
        c.send_pieces(upload_header(kTotal, round), {5}, pause);  // between count and decimation
        ASSERT_EQ(kAck, c.reply()) << "header";
        size_t at = 0;
        for (size_t i = 0; i < chunks.size(); i++) {
            // The first chunk pauses inside its count; the second before a sample whose
            // first byte is an end marker.
            const std::vector<size_t> cut = i == 0 ? std::vector<size_t>{3}
                                            : i == 1 ? std::vector<size_t>{kChunkHeaderSize + 4 * 100}
                                                     : std::vector<size_t>{};
            const uint32_t n = chunks[i];
            c.send_pieces(chunk({samples.begin() + at, samples.begin() + at + n}, n), cut, pause);
            ASSERT_EQ(kAck, c.reply()) << "chunk " << i;
            at += n;
        }
        c.send_bytes(end_marker());
        ASSERT_EQ(1, c.reply()) << "played";
        expect_window(samples);
        expect_playing(2 * kTotal, round);
        const uint8_t pins = static_cast<uint8_t>(0xA5 ^ round);
        c.send_pieces(set_pins(pins), {1}, pause);
        ASSERT_EQ(2, c.reply()) << "pins";
        EXPECT_EQ(pins, pins_now());
    }
    EXPECT_EQ(-1, c.reply(500ms)) << "a reply too many";
    hang_up(c, s);
}

INSTANTIATE_TEST_SUITE_P(Builds, WaveServerPause, testing::ValuesIn(kBuilds), build_name);

// How a client writes the end of an upload: the marker, then the rest of its padding
// `gap` later or only once reply 1 came, then a pin command.
struct EndWrite {
    const char* name;
    std::vector<uint8_t> first;   // the marker, maybe with some padding
    std::vector<uint8_t> second;  // the rest of the padding
    std::chrono::milliseconds gap;
    bool after_reply;  // the second write waits for reply 1
    bool merged;       // the pin command goes in the same write as the second
    bool no_delay;     // false: Nagle's algorithm holds small writes
};

const std::vector<uint8_t> kZeros(8, 0);

const EndWrite kEndWrites[] = {
    {"padding at once", {33}, kZeros, 0ms, false, false, true},
    {"padding 2 ms later", {33}, kZeros, 2ms, false, false, true},
    {"padding 20 ms later", {33}, kZeros, 20ms, false, false, true},
    {"padding at once, Nagle", {33}, kZeros, 0ms, false, false, false},
    {"padding 2 ms later, Nagle", {33}, kZeros, 2ms, false, false, false},
    {"padding 20 ms later, Nagle", {33}, kZeros, 20ms, false, false, false},
    {"padding after the reply", {255}, kZeros, 0ms, true, false, true},
    {"padding after the reply, with the pins", {255}, kZeros, 0ms, true, true, true},
    {"part of the padding after the reply, with the pins", {33, 0, 0, 0}, {0, 0, 0, 0, 0}, 0ms, true, true, true},
    {"padding of other bytes after the reply, with the pins", {33}, std::vector<uint8_t>(8, 0x5A), 0ms, true, true, true},
    {"whole end message", {33, 0, 0, 0, 0, 0, 0, 0, 0}, {}, 0ms, false, false, true},
    {"marker alone", {33}, {}, 0ms, false, false, true},
};

class WaveServerEndPadding : public testing::TestWithParam<Build> {};

TEST_P(WaveServerEndPadding, PaddingWrittenApartIsNotTakenForTheNextCommand) {
    lay_board();
    ServerProcess s(GetParam().program);
    ASSERT_TRUE(s.listening()) << s.err();
    int clients = 0;
    for (const EndWrite& w : kEndWrites) {
        SCOPED_TRACE(w.name);
        Client c("127.0.0.1", w.no_delay);
        ASSERT_TRUE(c.connected());
        clients++;
        for (uint32_t round = 1; round <= 5; round++) {
            const std::vector<float> samples = ramp(64, round);
            c.send_bytes(upload_header(64, 1));
            ASSERT_EQ(kAck, c.reply());
            c.send_bytes(chunk(samples, 64));
            ASSERT_EQ(kAck, c.reply());
            c.send_bytes(w.first);
            if (!w.after_reply && !w.second.empty()) {
                std::this_thread::sleep_for(w.gap);
                c.send_bytes(w.second);
            }
            ASSERT_EQ(1, c.reply()) << "played, round " << round;
            expect_window(samples);
            const uint8_t pins = static_cast<uint8_t>(0x11 * round);
            std::vector<uint8_t> next = set_pins(pins);
            if (w.after_reply) {
                if (w.merged) {
                    next.insert(next.begin(), w.second.begin(), w.second.end());
                } else {
                    c.send_bytes(w.second);
                }
            }
            c.send_bytes(next);
            // Nothing is awaited after a marker that came alone: the reply needs no pause.
            const auto limit = w.second.empty() ? kQuietTime / 2 : 20000ms;
            ASSERT_EQ(2, c.reply(limit)) << "pins, round " << round;
            EXPECT_EQ(pins, pins_now()) << "round " << round;
        }
        EXPECT_EQ(-1, c.reply(100ms)) << "a reply too many";
        hang_up(c, s, clients);
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, WaveServerEndPadding, testing::ValuesIn(kBuilds), build_name);

// A session that plays, fails a playback (error lines on standard error) and sets pins;
// its replies.
std::vector<int> mixed_session() {
    Client c;
    std::vector<int> replies;
    if (!c.connected()) return replies;
    auto exchange = [&](const std::vector<uint8_t>& message) {
        c.send_bytes(message);
        replies.push_back(c.reply());
    };
    exchange(set_pins(0x3C));
    const std::vector<float> samples = ramp(512);
    exchange(upload_header(512, 1));
    for (size_t at = 0; at < 512; at += 254) {
        const size_t n = std::min<size_t>(254, 512 - at);  // what every build's chunk holds
        exchange(chunk({samples.begin() + at, samples.begin() + at + n}, static_cast<uint32_t>(n)));
    }
    exchange(end_marker());
    exchange(upload_header(100, 1));  // 200 bytes: a window the generator refuses
    exchange(chunk(ramp(100), 100));
    exchange(end_marker());
    exchange(set_pins(0xC3));
    c.send_bytes({5});  // ignored
    replies.push_back(c.reply(100ms));
    return replies;
}

struct BoardFiles {
    std::string registers;
    std::string memory;
};

BoardFiles board_files() { return {boardsim::read_file(boardsim::kApiDevice), boardsim::read_file(boardsim::kMemDevice)}; }

class WaveServerClosedStreams : public testing::TestWithParam<Build> {};

// A launcher may start the server with descriptors 0, 1 and 2 closed: neither its
// client's socket nor the register device may then become its console.
TEST_P(WaveServerClosedStreams, ServesAsUsualWithNoStandardDescriptors) {
    const std::vector<int> expected = {2, kAck, kAck, kAck, kAck, 1, kAck, kAck, 1, 2, -1};
    BoardFiles closed;
    {
        lay_board();
        ServerProcess s(GetParam().program, {"run"}, Console::Closed);
        ASSERT_TRUE(s.listening());
        EXPECT_EQ(expected, mixed_session());
        closed = board_files();
    }
    lay_board();
    ServerProcess s(GetParam().program);
    ASSERT_TRUE(s.listening()) << s.err();
    EXPECT_EQ(expected, mixed_session());
    ASSERT_TRUE(s.wait_out("Disconnected!\n"));
    EXPECT_NE(std::string::npos, s.err().find("Error setting address for DMG mode for OUT1\n")) << s.err();
    const BoardFiles open = board_files();
    EXPECT_TRUE(open.registers == closed.registers) << "the register space differs from a usual session's";
    EXPECT_TRUE(open.memory == closed.memory) << "the reserved memory differs from a usual session's";
}

INSTANTIATE_TEST_SUITE_P(Builds, WaveServerClosedStreams, testing::ValuesIn(kBuilds), build_name);

class WaveServerNoDevNull : public testing::TestWithParam<Build> {};

// Where "/dev/null" cannot be opened, a closed standard descriptor stays closed: the
// server must end before a socket or device takes its number.
TEST_P(WaveServerNoDevNull, EndsBeforeListening) {
    for (const bool keep_output : {false, true}) {
        SCOPED_TRACE(keep_output ? "descriptor 0 closed" : "descriptors 0 to 2 closed");
        std::string err;
        bool listened = true;
        EXPECT_EQ(255, ServerProcess::run_without_dev_null(GetParam().program, {"run"}, keep_output, &err, &listened));
        EXPECT_FALSE(listened);
        if (keep_output) {
            EXPECT_EQ("Cannot open /dev/null for descriptor 0: No such file or directory\n", err);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, WaveServerNoDevNull, testing::ValuesIn(kBuilds), build_name);

}  // namespace
