// Faults a real launcher brings to every build: a start with the standard descriptors
// closed.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server_session.h"

namespace {

using namespace servertest;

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

}  // namespace
