// Speed of recall until stable and of the energy, read against one bidirectional step of the
// same memory in the same run.
//
//   BM_Bidirectional/N     one bidirectional command over one N x N memory (the session's
//                          step: the pass, the run count, linking as the options say), of the
//                          ten a recall from the lit labels makes
//   BM_RecallUntilStable/N a run of exactly 10 steps (the limit; epsilon 0 so that no state
//                          counts as settled), energies kept per step as the window keeps them:
//                          the target is at most 1.5 x 10 x one step
//   BM_TenSteps/N          the same 10 bidirectional commands from the same state, one after
//                          the other, with no energy read: the like-for-like reference of
//                          BM_RecallUntilStable, whose target is at most 1.05 x this
//   BM_Energy/N            the energy of the state after a step, read from the matrix (no pass
//                          in between keeps the sums for it): the target is at most half a step
//
// The /N/0 figures run with the program's default options (the stability filter on), /N/1
// without the filter. Either way a recall's column-to-row passes keep the row sums of the
// energy of the state they leave (with the filter, summed beside their own from the same reads
// of the weights), so the energy after every step costs one vector product.
//
// Compare medians of
//   bench_recall --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dialogs.h"
#include "core/random.h"
#include "session/session.h"

namespace {

bam::SilentDialogs silent;

std::vector<std::string> Labels(char side, int n) {
    std::vector<std::string> labels;
    labels.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) labels.push_back(side + std::to_string(i));
    return labels;
}

// A session with one dense N x N memory of random weights and a few row labels lit.
struct RecallSetup {
    RecallSetup(int n, bool noFilter) {
        bam::RandomGenerator random;
        random.Seed(7);
        std::vector<double> weights(static_cast<size_t>(n) * static_cast<size_t>(n));
        for (double& w : weights) w = (static_cast<double>(random.NextFloat()) - 0.5) * 0.01;
        bam::MainModule& module = session.Memories();
        const int16_t slot = module.FindFreeMemorySlot();
        module.Memory(slot).TakeMatrix(
            bam::MatrixContents{Labels('r', n), Labels('c', n), std::move(weights), "bench", ""});
        module.AddLoadedMemory(slot);
        for (int16_t i = 0; i < 16; ++i) module.Memory(slot).SetMatrixInitialInputRow(i, 1.0);
        session.SetRecall({.epsilon = 0.0, .maxSteps = 10});
        bam::InferenceOptions options = session.Options();
        options.UseForceStabilityFilter = !noFilter;
        session.SetOptions(options);
    }
    bam::Session session{silent};
};

RecallSetup& Setup(const benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool noFilter = state.range(1) != 0;
    // One setup per shape, made the first time a benchmark needs it and kept.
    static std::map<std::pair<int, bool>, std::unique_ptr<RecallSetup>> setups;
    std::unique_ptr<RecallSetup>& setup = setups[{n, noFilter}];
    if (setup == nullptr) setup = std::make_unique<RecallSetup>(n, noFilter);
    return *setup;
}

void BM_Bidirectional(benchmark::State& state) {
    bam::Session& session = Setup(state).session;
    // Back to the lit labels every ten steps, as a recall starts: without the filter the small
    // weights shrink the activities at every step (twice or more), and after some fifty steps
    // they are all exactly 0, when a step skips every row and column.
    int steps = 10;
    for (auto _ : state) {
        if (steps == 10) {
            state.PauseTiming();
            session.ResetIOMatrix();
            state.ResumeTiming();
            steps = 0;
        }
        session.RunInference(bam::InferenceDirection::Bidirection);
        ++steps;
    }
}
BENCHMARK(BM_Bidirectional)->ArgsProduct({{4096, 8192}, {0, 1}})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RecallUntilStable(benchmark::State& state) {
    bam::Session& session = Setup(state).session;
    int steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        session.ResetIOMatrix();  // back to the lit labels, the run count and its random term at 0
        state.ResumeTiming();
        session.RecallUntilStable();
        steps = session.LastRecall().steps;
    }
    state.counters["steps"] = steps;
}
BENCHMARK(BM_RecallUntilStable)->ArgsProduct({{4096, 8192}, {0, 1}})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_TenSteps(benchmark::State& state) {
    bam::Session& session = Setup(state).session;
    for (auto _ : state) {
        state.PauseTiming();
        session.ResetIOMatrix();
        state.ResumeTiming();
        for (int step = 0; step < 10; ++step) session.RunInference(bam::InferenceDirection::Bidirection);
    }
}
BENCHMARK(BM_TenSteps)->ArgsProduct({{4096, 8192}, {0, 1}})->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_Energy(benchmark::State& state) {
    bam::Session& session = Setup(state).session;
    // Two steps: whatever an energy read before them asked for, the second keeps no sums with
    // the filter on, so that /N/0 reads the matrix every time; /N/1 reads the kept sums.
    session.RunInference(bam::InferenceDirection::Bidirection);
    session.RunInference(bam::InferenceDirection::Bidirection);
    for (auto _ : state) benchmark::DoNotOptimize(session.TotalEnergy());
}
BENCHMARK(BM_Energy)->ArgsProduct({{2048, 4096, 8192}, {0, 1}})->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
