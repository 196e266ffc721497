// tn_Init followed by tn_Release, the pair every server command runs, alone on a
// calibrated simulated board (model 0, the servers' benchmark board).
//
// Runs on the simulated board: tests/boardsim/ns-run build/bench/bench_init_release
#include <benchmark/benchmark.h>

#include <cstdio>

#include "board.h"
#include "sim_calib_image.h"
#include "tn_api.h"

namespace {

void BM_InitRelease(benchmark::State& state) {
    for (auto _ : state) {
        if (tn_Init() != TN_SUCCESS) {
            state.SkipWithError("tn_Init failed");
            break;
        }
        tn_Release();
    }
}
BENCHMARK(BM_InitRelease)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    boardsim::require_namespace();
    boardsim::BoardConfig cfg{.model = 0};
    cfg.user_zone = boardsim::calib::default_image(0);
    boardsim::make_board(cfg);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
