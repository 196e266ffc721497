// Samples per second of the generator's DMA waveform writer (float samples converted to
// DAC codes in the reserved window) beside a plain copy of ready 16-bit codes into the
// same window, at 64, 64 Ki and 1 Mi samples. After the runs a table gives the copy's
// rate divided by the writer's for each size.
//
// Runs on the simulated board: tests/boardsim/ns-run build/bench/bench_gen_axi_write
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "axi_manager.h"
#include "board.h"
#include "common.h"
#include "gen_axi.h"
#include "generate.h"
#include "tn_api.h"

namespace {

constexpr uint32_t kWindowStart = 0x1000000;  // the simulated board's region start
constexpr uint32_t kRegionSize = 0x800000;

// Reserves a window of `count` samples for output 1 and returns its mapping.
uint16_t* reserve(benchmark::State& state, uint32_t count) {
    if (gen_axi_ReserveMemory(TN_CH_1, kWindowStart, kWindowStart + count * 2) != TN_SUCCESS) {
        state.SkipWithError("window not reserved");
        return nullptr;
    }
    uint16_t* mapped = nullptr;
    uint32_t bytes = 0;
    if (axi_getMapped(asg_axi_mem_reserved_index[TN_CH_1], &mapped, &bytes) != 0) {
        state.SkipWithError("window not mapped");
        return nullptr;
    }
    return mapped;
}

// A full-scale sine-like ramp, so every sample takes the code path, not a clamp.
std::vector<float> samples(uint32_t count) {
    std::vector<float> s(count);
    for (uint32_t i = 0; i < count; ++i) s[i] = static_cast<float>(i % 2001) / 1000.0f - 1.0f;
    return s;
}

void BM_GenAxiWrite(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    if (reserve(state, count) == nullptr) return;
    std::vector<float> in = samples(count);
    gen_axi_WriteWaveform(TN_CH_1, in.data(), count);  // fault the window's pages in
    for (auto _ : state) {
        int status = gen_axi_WriteWaveform(TN_CH_1, in.data(), count);
        benchmark::DoNotOptimize(status);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}

void BM_PlainCopy(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    uint16_t* window = reserve(state, count);
    if (window == nullptr) return;
    std::vector<uint16_t> codes(count);
    for (uint32_t i = 0; i < count; ++i) codes[i] = static_cast<uint16_t>(i & 0x3FFF);
    std::memcpy(window, codes.data(), size_t{count} * 2);
    for (auto _ : state) {
        std::memcpy(window, codes.data(), size_t{count} * 2);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}

BENCHMARK(BM_GenAxiWrite)->Arg(64)->Arg(64 * 1024)->Arg(1024 * 1024);
BENCHMARK(BM_PlainCopy)->Arg(64)->Arg(64 * 1024)->Arg(1024 * 1024);

// The console report, plus the ratio table at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred || r.run_type != Run::RT_Iteration) continue;
            const std::string name = r.benchmark_name();
            const size_t slash = name.find('/');
            if (slash == std::string::npos) continue;
            const double samples_per_iter = std::stod(name.substr(slash + 1));
            const double seconds = r.real_accumulated_time / static_cast<double>(r.iterations);
            rates_[name.substr(0, slash)][std::stoul(name.substr(slash + 1))] = samples_per_iter / seconds;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-10s %18s %18s %8s\n", "samples", "write samples/s", "copy samples/s", "copy/write");
        for (const auto& [size, write_rate] : rates_["BM_GenAxiWrite"]) {
            const double copy_rate = rates_["BM_PlainCopy"][size];
            std::printf("%-10lu %18.4g %18.4g %8.2f\n", size, write_rate, copy_rate, copy_rate / write_rate);
        }
    }

private:
    std::map<std::string, std::map<unsigned long, double>> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    boardsim::require_namespace();
    boardsim::BoardConfig cfg;
    cfg.dma_start = kWindowStart;
    cfg.dma_size = kRegionSize;
    boardsim::make_board(cfg);
    if (cmn_Init() != TN_SUCCESS || generate_Init() != TN_SUCCESS) {
        std::fprintf(stderr, "generator block not mapped\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    generate_Release();
    cmn_Release();
    return 0;
}
