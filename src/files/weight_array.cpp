#include "files/weight_array.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "core/worker_pool.h"

namespace bam::files {

namespace {

constexpr size_t kReadyPagesMinBytes = size_t{4} << 20;
// Each thread makes at least this many weights' pages ready (2 MiB), on a grain of 512 weights.
constexpr size_t kMinWeightsPerThread = size_t{1} << 18;
constexpr size_t kGrain = 512;

// Makes the pages of weights [begin, end) at `at` ready: whole pages around the stretch, so a
// page shared with a neighbouring stretch is made ready twice, which is harmless.
void MakePagesReady(const double* at, size_t begin, size_t end) {
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(at);
    const uintptr_t first = (start + begin * sizeof(double)) & ~(page - 1);
    const uintptr_t last = (start + end * sizeof(double) + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

}  // namespace

std::vector<double> ReserveWeights(size_t count, int threads) {
    std::vector<double> weights;
    weights.reserve(count);  // address space only: nothing is touched yet
    if (count * sizeof(double) < kReadyPagesMinBytes) return weights;
    const int wanted = ThreadsFor(count, kMinWeightsPerThread);
    const int used = threads > 0 ? std::min(threads, wanted) : wanted;
    const auto parts = static_cast<size_t>(used);
    const double* const at = weights.data();
    ParallelFor(parts, used, [&](size_t part) {
        size_t begin, end;
        SplitRange(count, kGrain, part, parts, begin, end);
        if (begin < end) MakePagesReady(at, begin, end);
    });
    return weights;
}

std::vector<double> AllocateWeights(size_t count, int threads) {
    std::vector<double> weights = ReserveWeights(count, threads);
    weights.assign(count, 0.0);
    return weights;
}

}  // namespace bam::files
