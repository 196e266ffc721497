// Throughput of the waveform synthesis, in samples per second, each beside a baseline
// that copies 16384 ready codes into the same sample memory: per waveform kind, a
// table built afresh and written (BM_Build) and synthesize_signal with the inputs
// unchanged, whose kept codes are written again (BM_Synthesize); and the sample-memory
// writer alone. The ratio to the baseline is printed after the run. Run it inside the
// simulated board: tests/boardsim/ns-run.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "board.h"
#include "common.h"
#include "gen_channels.h"
#include "gen_synthesis.h"
#include "generate.h"
#include "tn_api.h"

namespace {

volatile uint32_t* g_memory = nullptr;  // output 1's sample memory, mapped here too
std::vector<uint32_t> g_codes;          // one ready table of codes
std::vector<float> g_table;             // one ready table of samples

bool prepare() {
    boardsim::make_board({});
    if (cmn_Init() != TN_SUCCESS || generate_Init() != TN_SUCCESS) return false;
    void* window = nullptr;
    if (cmn_Map(GENERATE_BASE_SIZE, GENERATE_BASE_ADDR, &window) != TN_SUCCESS) return false;
    g_memory = reinterpret_cast<volatile uint32_t*>(static_cast<volatile uint8_t*>(window) + DATA_OFFSET_CHA);
    g_table.resize(DAC_BUFFER_SIZE);
    g_codes.resize(DAC_BUFFER_SIZE);
    for (uint32_t i = 0; i < DAC_BUFFER_SIZE; i++) {
        g_table[i] = static_cast<float>(std::sin(i * 6.283185307179586 / DAC_BUFFER_SIZE));
        g_codes[i] = static_cast<uint32_t>(std::lround(g_table[i] * 8191.0f)) & 0x3FFF;
    }
    // Shape settings of a 1 kHz output; the kind is chosen per benchmark.
    ch_frequency[0] = 1000.0f;
    ch_riseTime[0] = ch_fallTime[0] = 1.0f;
    ch_dutyCycle[0] = 0.5f;
    ch_sweepStartFrequency[0] = 1000.0f;
    ch_sweepEndFrequency[0] = 2000.0f;
    ch_phase[0] = 45.0f;
    return true;
}

void BM_CopyCodes(benchmark::State& state) {
    for (auto _ : state) {
        for (uint32_t i = 0; i < DAC_BUFFER_SIZE; i++) g_memory[i] = g_codes[i];
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * DAC_BUFFER_SIZE);
}
BENCHMARK(BM_CopyCodes);

void BM_WriteData(benchmark::State& state) {
    for (auto _ : state) {
        if (generate_writeData(TN_CH_1, g_table.data(), 4096, DAC_BUFFER_SIZE) != TN_SUCCESS) {
            state.SkipWithError("generate_writeData failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * DAC_BUFFER_SIZE);
}
BENCHMARK(BM_WriteData);

// The table builder of each kind with the settings prepare() chose.
void build(int kind, float* table) {
    uint32_t length = 0;
    switch (kind) {
        case TN_WAVEFORM_SINE: synthesis_sin(1.0f, table, DAC_BUFFER_SIZE); break;
        case TN_WAVEFORM_SQUARE:
            synthesis_square(1.0f, ch_frequency[0], ch_riseTime[0], ch_fallTime[0], table, DAC_BUFFER_SIZE);
            break;
        case TN_WAVEFORM_TRIANGLE: synthesis_triangle(1.0f, table, DAC_BUFFER_SIZE); break;
        case TN_WAVEFORM_RAMP_UP: synthesis_rampUp(1.0f, table, DAC_BUFFER_SIZE); break;
        case TN_WAVEFORM_RAMP_DOWN: synthesis_rampDown(1.0f, table, DAC_BUFFER_SIZE); break;
        case TN_WAVEFORM_DC: synthesis_DC(1.0f, table, DAC_BUFFER_SIZE); break;
        case TN_WAVEFORM_PWM: synthesis_PWM(1.0f, ch_dutyCycle[0], table, DAC_BUFFER_SIZE); break;
        case TN_WAVEFORM_ARBITRARY: synthesis_arbitrary(1.0f, TN_CH_1, table, &length); break;
        case TN_WAVEFORM_DC_NEG: synthesis_DC_NEG(1.0f, table, DAC_BUFFER_SIZE); break;
        case TN_WAVEFORM_SWEEP:
            synthesis_sweep(1.0f, ch_frequency[0], ch_sweepStartFrequency[0], ch_sweepEndFrequency[0], 0.0f,
                            TN_GEN_SWEEP_LINEAR, TN_GEN_SWEEP_ONE_WAY, table, DAC_BUFFER_SIZE);
            break;
        default: break;
    }
}

void BM_Build(benchmark::State& state, int kind) {
    std::vector<float> table(DAC_BUFFER_SIZE);
    for (auto _ : state) {
        build(kind, table.data());
        if (generate_writeData(TN_CH_1, table.data(), 4096, DAC_BUFFER_SIZE) != TN_SUCCESS) {
            state.SkipWithError("generate_writeData failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * DAC_BUFFER_SIZE);
}

void BM_Synthesize(benchmark::State& state, int kind) {
    ch_waveform[0] = static_cast<tn_waveform_t>(kind);
    for (auto _ : state) {
        if (synthesize_signal(TN_CH_1) != TN_SUCCESS) {
            state.SkipWithError("synthesize_signal failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * DAC_BUFFER_SIZE);
}

const char* const kKindNames[] = {"sine", "square", "triangle", "ramp_up", "ramp_down",
                                  "dc",   "pwm",    "arbitrary", "dc_neg", "sweep"};

// Collects the sample rate of every run beside the console output.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& reports) override {
        for (const Run& r : reports) {
            if (r.run_type == Run::RT_Iteration && !r.error_occurred) {
                const auto rate = r.counters.find("items_per_second");
                results_.push_back({r.benchmark_name(), rate == r.counters.end() ? 0.0 : double(rate->second)});
            }
        }
        ConsoleReporter::ReportRuns(reports);
    }

    void PrintRatios() const {
        double baseline = 0;
        for (const Result& r : results_) {
            if (r.name == "BM_CopyCodes") baseline = r.samples_per_second;
        }
        if (baseline <= 0) return;
        std::printf("\n%-36s %16s %14s\n", "benchmark", "samples/s", "vs copy");
        for (const Result& r : results_) {
            std::printf("%-36s %16.0f %13.3fx\n", r.name.c_str(), r.samples_per_second, r.samples_per_second / baseline);
        }
    }

private:
    struct Result {
        std::string name;
        double samples_per_second;
    };
    std::vector<Result> results_;
};

}  // namespace

int main(int argc, char** argv) {
    if (!prepare()) {
        std::fprintf(stderr, "bench_synthesis: cannot map the generator block\n");
        return 1;
    }
    for (int kind = TN_WAVEFORM_SINE; kind <= TN_WAVEFORM_SWEEP; kind++) {
        benchmark::RegisterBenchmark((std::string("BM_Build/") + kKindNames[kind]).c_str(), BM_Build, kind);
        benchmark::RegisterBenchmark((std::string("BM_Synthesize/") + kKindNames[kind]).c_str(), BM_Synthesize, kind);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
