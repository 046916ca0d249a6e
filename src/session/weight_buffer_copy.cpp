#include "session/weight_buffer_copy.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "core/worker_pool.h"
#include "files/weight_array.h"
#include "memory/pass_kernels.h"

namespace bam {

namespace {

// Threads split the copy on this grain, and copy and check it in blocks of this many weights.
constexpr size_t kCopyGrain = 512;
constexpr size_t kCopyBlock = 4096;
constexpr size_t kMinWeightsPerCopyThread = size_t{1} << 18;

// Copies weights [begin, end) block by block, checking each block while it is in the cache;
// false when one of them is not finite.
bool CopyChecked(const double* from, double* to, size_t begin, size_t end) {
    bool finite = true;
    for (size_t b = begin; b < end; b += kCopyBlock) {
        const size_t n = std::min(kCopyBlock, end - b);
        std::memcpy(to + b, from + b, n * sizeof(double));
        finite = finite && memory_detail::AllFinite(to + b, n);
    }
    return finite;
}

}  // namespace

WeightBufferCopy CopyWeightBuffer(const double* buffer, size_t count) {
    WeightBufferCopy copy;
    const int threads = ThreadsFor(count, kMinWeightsPerCopyThread);
    // Room with its pages ready, then the vector's own zeros on those pages.
    copy.weights = files::ReserveWeights(count, threads);
    copy.weights.resize(count);
    double* to = copy.weights.data();
    const auto parts = static_cast<size_t>(threads);
    std::atomic<bool> finite{true};
    ParallelFor(parts, threads, [&](size_t part) {
        size_t begin, end;
        SplitRange(count, kCopyGrain, part, parts, begin, end);
        if (begin < end && !CopyChecked(buffer, to, begin, end)) finite.store(false);
    });
    copy.firstNotFinite = count;
    if (!finite.load()) {
        copy.firstNotFinite =
            static_cast<size_t>(std::find_if(to, to + count, [](double x) { return !std::isfinite(x); }) - to);
    }
    return copy;
}

}  // namespace bam
