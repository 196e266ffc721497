// The waveform servers beside a floor: starts the floor server and each server build in
// turn on the simulated board, in a network of its own, drives it over 127.0.0.1:5005
// as a stop-and-wait client (each message sent whole, then its reply awaited) and
// prints two tables:
//  - per-command latency of a pin command and of a whole 16 Ki-sample upload (header
//    to reply 1): median, p90, min and max, the first command of each series left out
//    as warm-up, and the median's ratio to the floor's;
//  - the upload phase (header to the last chunk's 17) of 16 Ki and 1 Mi samples: its
//    median, the sample rate and the ratio to the floor's.
// The floor gets the same messages as each build: chunks of 1022 samples for the first
// two builds, 254 for the third (what its 1024-byte receive holds).
//
// The machine's speed drifts, so the run goes in rounds: each round starts every
// program once, in turn, and measures a batch of each series; the figures pool the
// rounds, so the floor and the servers are measured over the same stretch of time.
//
//   ns-run server_bench [--rounds R] [--pins N] [--uploads N] [--large N]
// N: measured commands of each series in one round (pin commands, 16 Ki uploads,
// 1 Mi uploads). The floor costs little, so it never runs fewer than the defaults: its
// medians, the divisor of every ratio, stay steady under the emulator too.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "board.h"
#include "server_process.h"
#include "sim_calib_image.h"

namespace {

using namespace servertest;
using Clock = std::chrono::steady_clock;

#if defined(__arm__)
constexpr const char* kBuild = "armhf";
#else
constexpr const char* kBuild = "host";
#endif

constexpr uint32_t kSmall = 16 * 1024;
constexpr uint32_t kLarge = 1024 * 1024;
constexpr uint8_t kAckChunk = 17;
constexpr uint8_t kAckPlayed = 1;
constexpr uint8_t kAckPins = 2;
// The servers read only the end marker's first byte; the floor reads exactly one.
const std::vector<uint8_t> kEndMarker{33};
// Room for the driver to play a large upload, under the emulator too.
constexpr auto kPlayLimit = std::chrono::seconds(120);

constexpr const char* kFloor = "floor";

struct Target {
    const char* name;
    const char* program;
    std::vector<uint32_t> chunk_sizes;  // samples per chunk
};

const std::vector<Target> kTargets = {
    {kFloor, FLOOR_SERVER, {1022, 254}},
    {"wave_server", WAVE_SERVER_SIM, {1022}},
    {"wave_server_b", WAVE_SERVER_B_SIM, {1022}},
    {"wave_server_c", WAVE_SERVER_C_SIM, {254}},
};

struct Counts {
    int rounds = 8;
    int pins = 40;
    int uploads = 20;
    int large = 2;
};

Counts at_least_defaults(const Counts& n) {
    const Counts d;
    return {n.rounds, std::max(n.pins, d.pins), std::max(n.uploads, d.uploads), std::max(n.large, d.large)};
}

// One upload's messages, built before the clock runs.
struct Upload {
    std::vector<uint8_t> header;
    std::vector<std::vector<uint8_t>> chunks;
};

Upload make_upload(uint32_t total, uint32_t per_chunk) {
    Upload u{upload_header(total, 1), {}};
    for (uint32_t at = 0; at < total; at += per_chunk) {
        const uint32_t n = std::min(per_chunk, total - at);
        std::vector<float> part(n);
        for (uint32_t k = 0; k < n; k++) part[k] = static_cast<float>(std::sin((at + k) * 0.001));
        u.chunks.push_back(chunk(part, n));
    }
    return u;
}

double ms_since(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

[[noreturn]] void out_of_step(const char* server, const char* what, int got) {
    std::fprintf(stderr, "server_bench: %s: %s: reply %d\n", server, what, got);
    std::exit(1);
}

void expect(Client& c, uint8_t want, const char* server, const char* what,
            std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const int got = c.reply(limit);
    if (got != want) out_of_step(server, what, got);
}

// Milliseconds of each command after the first of its batch.
struct Series {
    std::vector<double> ms;
    void add(const Series& batch) { ms.insert(ms.end(), batch.ms.begin(), batch.ms.end()); }
    double at(double q) const {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        const size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(s.size())));
        return s[std::min(s.size() - 1, i == 0 ? 0 : i - 1)];
    }
    double median() const { return at(0.5); }
};

Series pin_series(Client& c, const char* server, int count) {
    Series s;
    for (int i = 0; i <= count; i++) {
        const auto t = Clock::now();
        c.send_bytes(set_pins(i % 2 ? 0xA5 : 0x5A));
        expect(c, kAckPins, server, "pin command");
        if (i > 0) s.ms.push_back(ms_since(t));
    }
    return s;
}

// Times `count` uploads after a warm-up: the upload phase and the whole command.
void upload_series(Client& c, const char* server, const Upload& u, int count, Series* phase, Series* whole) {
    for (int i = 0; i <= count; i++) {
        const auto t = Clock::now();
        c.send_bytes(u.header);
        expect(c, kAckChunk, server, "upload header");
        for (const auto& m : u.chunks) {
            c.send_bytes(m);
            expect(c, kAckChunk, server, "chunk");
        }
        const double uploaded = ms_since(t);
        c.send_bytes(kEndMarker);
        expect(c, kAckPlayed, server, "end marker", kPlayLimit);
        if (i == 0) continue;
        phase->ms.push_back(uploaded);
        if (whole != nullptr) whole->ms.push_back(ms_since(t));
    }
}

struct Key {
    std::string server;
    std::string command;
    uint32_t chunk;
    bool operator<(const Key& o) const {
        return std::tie(server, command, chunk) < std::tie(o.server, o.command, o.chunk);
    }
};

// Every series pooled over the rounds, in the order first measured.
struct Results {
    std::map<Key, Series> all;
    std::vector<Key> order;
    void keep(const Key& k, const Series& batch) {
        if (!all.count(k)) order.push_back(k);
        all[k].add(batch);
    }
    // The floor's series for the same command and chunk size.
    const Series& floor_of(const Key& k) const { return all.at(Key{kFloor, k.command, k.chunk}); }
};

using Uploads = std::map<uint32_t, Upload>;  // by samples per chunk

// One round of one program: started on a freshly laid board, a batch of each series.
bool measure(const Target& t, const Counts& m, const Uploads& small, const Uploads& large, Results& r) {
    // Every server starts from the same calibrated board; its console is a pipe, as
    // under a service manager.
    boardsim::BoardConfig cfg{.model = 0};
    cfg.user_zone = boardsim::calib::default_image(0);
    boardsim::make_board(cfg);
    ServerProcess server(t.program, {"run"}, Console::Pipe);
    if (!server.listening()) {
        std::fprintf(stderr, "server_bench: %s does not listen\n%s", t.name, server.err().c_str());
        return false;
    }
    Client c;
    if (!c.connected()) {
        std::fprintf(stderr, "server_bench: no connection to %s\n", t.name);
        return false;
    }
    r.keep({t.name, "pin", 0}, pin_series(c, t.name, m.pins));
    for (uint32_t per : t.chunk_sizes) {
        Series phase, whole, phase_large;
        upload_series(c, t.name, small.at(per), m.uploads, &phase, &whole);
        upload_series(c, t.name, large.at(per), m.large, &phase_large, nullptr);
        r.keep({t.name, "upload", per}, whole);
        r.keep({t.name, "phase 16Ki", per}, phase);
        r.keep({t.name, "phase 1Mi", per}, phase_large);
    }
    // The client hangs up first, so the port is not left waiting on the server's side.
    c.close();
    return true;
}

void print_latency(const Results& r) {
    std::printf("\nper-command latency, ms (pin command; upload of %u samples, header to reply 1;\n"
                "n commands, the first of each round's batch left out)\n",
                kSmall);
    std::printf("%-14s %-12s %5s %5s %10s %10s %10s %10s %9s\n", "server", "command", "chunk", "n", "median", "p90",
                "min", "max", "x floor");
    for (const Key& k : r.order) {
        if (k.command != "pin" && k.command != "upload") continue;
        const Series& s = r.all.at(k);
        const std::string chunk = k.chunk ? std::to_string(k.chunk) : "-";
        std::printf("%-14s %-12s %5s %5zu %10.3f %10.3f %10.3f %10.3f %9.2f\n", k.server.c_str(),
                    k.command == "pin" ? "pin" : "upload 16Ki", chunk.c_str(), s.ms.size(), s.median(), s.at(0.9),
                    s.at(0), s.at(1), s.median() / r.floor_of(k).median());
    }
}

void print_throughput(const Results& r) {
    std::printf("\nupload phase, header to the last chunk's 17 (median of n uploads, the first of each round's\n"
                "batch left out)\n");
    std::printf("%-14s %8s %5s %5s %12s %12s %9s\n", "server", "samples", "chunk", "n", "median ms", "Msamples/s",
                "x floor");
    for (const Key& k : r.order) {
        if (k.command != "phase 16Ki" && k.command != "phase 1Mi") continue;
        const Series& s = r.all.at(k);
        const double samples = k.command == "phase 1Mi" ? kLarge : kSmall;
        std::printf("%-14s %8s %5u %5zu %12.3f %12.3f %9.2f\n", k.server.c_str(),
                    k.command == "phase 1Mi" ? "1Mi" : "16Ki", k.chunk, s.ms.size(), s.median(),
                    samples / s.median() / 1000.0, s.median() / r.floor_of(k).median());
    }
}

int count_arg(const char* value) {
    const int n = std::atoi(value);
    if (n < 1) {
        std::fprintf(stderr, "server_bench: a count must be at least 1\n");
        std::exit(2);
    }
    return n;
}

}  // namespace

int main(int argc, char** argv) {
    Counts n;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (i + 1 < argc && a == "--rounds") {
            n.rounds = count_arg(argv[++i]);
        } else if (i + 1 < argc && a == "--pins") {
            n.pins = count_arg(argv[++i]);
        } else if (i + 1 < argc && a == "--uploads") {
            n.uploads = count_arg(argv[++i]);
        } else if (i + 1 < argc && a == "--large") {
            n.large = count_arg(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: server_bench [--rounds R] [--pins N] [--uploads N] [--large N]\n");
            return 2;
        }
    }
    boardsim::require_namespace();

    Uploads small, large;
    for (const Target& t : kTargets) {
        for (uint32_t per : t.chunk_sizes) {
            if (!small.count(per)) small[per] = make_upload(kSmall, per);
            if (!large.count(per)) large[per] = make_upload(kLarge, per);
        }
    }
    Results r;
    for (int round = 1; round <= n.rounds; round++) {
        for (const Target& t : kTargets) {
            std::fprintf(stderr, "server_bench: round %d of %d: %s\n", round, n.rounds, t.name);
            const Counts m = std::string(t.name) == kFloor ? at_least_defaults(n) : n;
            if (!measure(t, m, small, large, r)) return 1;
        }
    }

    std::printf("== %s: waveform servers beside the stop-and-wait floor, loopback, model 0\n", kBuild);
    print_latency(r);
    print_throughput(r);
    return 0;
}
