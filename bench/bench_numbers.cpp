// Speed of the number writer of network replies, against the C library writing the same digits
// in the same run (read the figures as a ratio):
//
//   BM_FormatGeneral15    FormatGeneral15 over 4,096 activities: full-precision values in
//                         (-1, 1), a quarter of them short ones (0.5, -0.25) and tiny ones
//                         written with an exponent
//   BM_Snprintf15G        snprintf("%.15G") over the same values, into a std::string
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/numbers.h"

namespace {

const std::vector<double>& Activities() {
    static const std::vector<double> values = [] {
        std::mt19937_64 bits(15);
        std::uniform_real_distribution<double> activity(-1.0, 1.0);
        std::vector<double> v(4096);
        for (size_t k = 0; k < v.size(); ++k) {
            switch (k % 8) {
                case 0: v[k] = static_cast<double>(static_cast<int>(activity(bits) * 16)) / 8; break;
                case 1: v[k] = activity(bits) * 1e-7; break;
                default: v[k] = activity(bits); break;
            }
        }
        return v;
    }();
    return values;
}

void BM_FormatGeneral15(benchmark::State& state) {
    const std::vector<double>& values = Activities();
    for (auto _ : state) {
        for (double v : values) benchmark::DoNotOptimize(bam::FormatGeneral15(v));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_FormatGeneral15);

void BM_Snprintf15G(benchmark::State& state) {
    const std::vector<double>& values = Activities();
    for (auto _ : state) {
        for (double v : values) {
            char buffer[32];
            const int length = std::snprintf(buffer, sizeof buffer, "%.15G", v);
            benchmark::DoNotOptimize(std::string(buffer, static_cast<size_t>(length)));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_Snprintf15G);

}  // namespace

BENCHMARK_MAIN();
