// A client whose network vanishes (a pulled cable, a laptop asleep: no FIN, no reset)
// must not hold a server for ever. The client sits in a network of its own, joined to
// the test's by a veth pair; its end of the link goes down, so the server's packets
// are dropped unanswered, and a live client waiting on loopback must then be served.

#include <arpa/inet.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "hk_regs.h"
#include "server_session.h"

namespace {

using namespace servertest;

// The server must give a vanished client up well inside this.
constexpr auto kDropped = 60s;

// Runs a command to its end, in the network `netns` when that is not -1; true when it
// succeeded.
bool run(const std::vector<std::string>& words, int netns = -1) {
    std::vector<char*> argv;
    std::vector<std::string> copy = words;
    for (std::string& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (netns >= 0 && setns(netns, CLONE_NEWNET) != 0) _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The far network: the client's, with its end of the veth pair.
class FarNetwork {
public:
    FarNetwork() {
        if (!private_network()) return;  // never a link in the host's network
        near_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (near_ < 0 || unshare(CLONE_NEWNET) != 0) return;
        far_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (setns(near_, CLONE_NEWNET) != 0 || far_ < 0) return;
        const std::string far_path = "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(far_);
        ok_ = run({"ip", "link", "add", kNear, "type", "veth", "peer", "name", kFar, "netns", far_path}) &&
              run({"ip", "addr", "add", std::string(kNearAddress) + "/24", "dev", kNear}) &&
              run({"ip", "link", "set", kNear, "up"}) &&
              run({"ip", "addr", "add", "10.55.0.2/24", "dev", kFar}, far_) && set_link(true);
    }
    ~FarNetwork() {
        if (ok_) run({"ip", "link", "del", kNear});
        if (far_ >= 0) close(far_);
        if (near_ >= 0) close(near_);
    }
    FarNetwork(const FarNetwork&) = delete;
    FarNetwork& operator=(const FarNetwork&) = delete;

    bool ok() const { return ok_; }
    // The client's end of the link: down, and nothing the server sends arrives.
    bool set_link(bool up) { return run({"ip", "link", "set", kFar, up ? "up" : "down"}, far_); }
    // A client in the far network, connected to the server's near address.
    std::unique_ptr<Client> client() {
        if (setns(far_, CLONE_NEWNET) != 0) return nullptr;
        auto c = std::make_unique<Client>(kNearAddress);
        if (setns(near_, CLONE_NEWNET) != 0) return nullptr;
        return c;
    }

private:
    static constexpr const char* kNear = "tnv0";
    static constexpr const char* kFar = "tnv1";
    static constexpr const char* kNearAddress = "10.55.0.1";
    int near_ = -1;
    int far_ = -1;
    bool ok_ = false;
};

uint16_t local_port(const Client& c) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(c.fd(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

// Bytes the server has sent to the client at `port` that are not yet acknowledged;
// -1 when the server has no such connection.
long server_unacknowledged(uint16_t port) {
    std::ifstream tcp("/proc/net/tcp");
    char remote[16];
    std::snprintf(remote, sizeof remote, ":%04X", static_cast<unsigned>(port));
    for (std::string line; std::getline(tcp, line);) {
        std::istringstream fields(line);
        std::string sl, local_address, remote_address, state, queues;
        fields >> sl >> local_address >> remote_address >> state >> queues;
        const bool ours = remote_address.size() > 5 && remote_address.substr(remote_address.size() - 5) == remote;
        if (ours && state == "01") return std::stol(queues.substr(0, queues.find(':')), nullptr, 16);
    }
    return -1;
}

// Waits until `done` holds (bounded, so a broken setup fails instead of hanging).
template <class F>
bool wait_until(F done) {
    for (int spin = 0; spin < 1000; spin++) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

class WaveServerVanish : public testing::TestWithParam<Build> {};

TEST_P(WaveServerVanish, AClientWhoseNetworkVanishesIsDroppedAndTheNextServed) {
    lay_board();
    FarNetwork far;
    ASSERT_TRUE(far.ok()) << "no veth pair (needs a private network, ip from iproute2 and the right to make links)";
    ServerProcess s(GetParam().program);
    ASSERT_TRUE(s.listening()) << s.err();
    {
        // In the middle of an upload with every reply acknowledged: only keepalive
        // probes can find the client gone.
        std::unique_ptr<Client> gone = far.client();
        ASSERT_TRUE(gone && gone->connected());
        gone->send_bytes(upload_header(1024, 1));
        ASSERT_EQ(kAck, gone->reply());
        const uint16_t port = local_port(*gone);
        ASSERT_TRUE(wait_until([&] { return server_unacknowledged(port) == 0; }));
        Client next;  // waits in the backlog
        ASSERT_TRUE(next.connected());
        next.send_bytes(set_pins(0x5A));
        ASSERT_TRUE(far.set_link(false));
        EXPECT_EQ(2, next.reply(kDropped)) << "the next client was not served";
        EXPECT_EQ(0x5Au, boardsim::reg_read(0, hk_reg::OUTPUT_N) & 0xFF);
        hang_up(next, s, 2);
    }
    {
        // A header short of its size is answered after the quiet time, to a client
        // that never acknowledges the reply: keepalive probes never start then.
        ASSERT_TRUE(far.set_link(true));
        std::unique_ptr<Client> gone = far.client();
        ASSERT_TRUE(gone && gone->connected());
        gone->send_bytes({1, 0, 4});
        ASSERT_TRUE(wait_until([&] { return gone->unacknowledged() == 0; }));
        ASSERT_TRUE(far.set_link(false));
        Client next;
        ASSERT_TRUE(next.connected());
        next.send_bytes(set_pins(0xA5));
        EXPECT_EQ(2, next.reply(kDropped)) << "the next client was not served";
        EXPECT_EQ(0xA5u, boardsim::reg_read(0, hk_reg::OUTPUT_N) & 0xFF);
        hang_up(next, s, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, WaveServerVanish, testing::ValuesIn(kBuilds), build_name);

}  // namespace
