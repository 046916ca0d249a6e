// What handing a job to the pool's helpers costs, and how much of a short job they take part
// in (read every figure against the one-thread figure of the same run):
//
//   BM_EmptyJob/T        a job of 4·T chunks that do nothing, on T threads: the cost of posting
//                        a job, the helpers joining it and the caller seeing it end
//   BM_ShortJob/T        a job of 4·T chunks of about 30 µs of arithmetic each, on T threads:
//                        with helpers that come at once it takes as long as the T = 1 job of
//                        4 chunks
//   BM_ShortJobAfterRest/T  the same after 2 ms without a job, longer than the helpers watch
//                        for the next one: what a job pays for helpers that have gone to sleep
//
//   bench_worker_pool --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
//                     --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "core/worker_pool.h"

namespace {

constexpr size_t kChunksPerThread = 4;
constexpr size_t kValuesPerChunk = 4096;

void BM_EmptyJob(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    std::atomic<size_t> runs{0};
    for (auto _ : state) {
        bam::ParallelFor(kChunksPerThread * static_cast<size_t>(threads), threads,
                         [&](size_t) { runs.fetch_add(1, std::memory_order_relaxed); });
    }
    benchmark::DoNotOptimize(runs.load());
}

// Eight sweeps over a chunk's own 32 KiB, which stay in the core's first-level cache.
struct ShortChunks {
    explicit ShortChunks(int threads)
        : values(kChunksPerThread * static_cast<size_t>(threads) * kValuesPerChunk, 1.0),
          sums(kChunksPerThread * static_cast<size_t>(threads)) {}
    void Run(int threads) {
        bam::ParallelFor(sums.size(), threads, [this](size_t chunk) {
            const double* v = values.data() + chunk * kValuesPerChunk;
            double sum = 0.0;
            for (int sweep = 0; sweep < 8; ++sweep) {
                for (size_t i = 0; i < kValuesPerChunk; ++i) sum += v[i] * sweep;
            }
            sums[chunk] = sum;
        });
        benchmark::DoNotOptimize(sums.data());
    }
    std::vector<double> values;
    std::vector<double> sums;
};

void BM_ShortJob(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    ShortChunks chunks(threads);
    for (auto _ : state) chunks.Run(threads);
}

void BM_ShortJobAfterRest(benchmark::State& state) {
    const int threads = static_cast<int>(state.range(0));
    ShortChunks chunks(threads);
    for (auto _ : state) {
        state.PauseTiming();
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (std::chrono::steady_clock::now() < until) {
        }
        state.ResumeTiming();
        chunks.Run(threads);
    }
}

// 1, 2, 4, 8 threads and every core.
void Threads(benchmark::internal::Benchmark* b) {
    for (int threads : {1, 2, 4, 8}) b->Arg(threads);
    b->Arg(bam::GetPassThreadCount());
}

BENCHMARK(BM_EmptyJob)->Apply(Threads)->UseRealTime();
BENCHMARK(BM_ShortJob)->Apply(Threads)->UseRealTime();
BENCHMARK(BM_ShortJobAfterRest)->Apply(Threads)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
