#include "session/weight_buffer_copy.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/worker_pool.h"
#include "files/weight_array.h"
#include "memory/pass_kernels.h"

namespace bam {

namespace {

// Storage of at least this many bytes has its pages made ready on the copy's threads first.
constexpr size_t kPopulateMinBytes = size_t{4} << 20;
// Threads split the copy on this grain, and copy and check it in blocks of this many weights.
constexpr size_t kCopyGrain = 512;
constexpr size_t kCopyBlock = 4096;
constexpr size_t kMinWeightsPerCopyThread = size_t{1} << 18;

// Makes the pages of the storage for weights [begin, end) at `to` ready: whole pages around
// the stretch, so that a page shared with a neighbour is made ready twice, which is harmless. A
// kernel without MADV_POPULATE_WRITE refuses, and the pages come on first use instead.
void Populate(const double* to, size_t begin, size_t end) {
    static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t start = reinterpret_cast<uintptr_t>(to);
    const uintptr_t first = (start + begin * sizeof(double)) & ~(page - 1);
    const uintptr_t last = (start + end * sizeof(double) + page - 1) & ~(page - 1);
    madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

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
    copy.weights = files::ReserveWeights(count);  // allocated, in huge pages when large, not yet touched
    const int threads = ThreadsFor(count, kMinWeightsPerCopyThread);
    const auto parts = static_cast<size_t>(threads);
    const auto stretch = [&](size_t part, auto&& work) {
        size_t begin, end;
        SplitRange(count, kCopyGrain, part, parts, begin, end);
        if (begin < end) work(begin, end);
    };
    if (count * sizeof(double) >= kPopulateMinBytes) {
        const double* storage = copy.weights.data();
        ParallelFor(parts, threads, [&](size_t part) {
            stretch(part, [&](size_t begin, size_t end) { Populate(storage, begin, end); });
        });
    }
    copy.weights.resize(count);  // the vector's own zeros, on pages already there
    double* to = copy.weights.data();
    std::atomic<bool> finite{true};
    ParallelFor(parts, threads, [&](size_t part) {
        stretch(part, [&](size_t begin, size_t end) {
            if (!CopyChecked(buffer, to, begin, end)) finite.store(false);
        });
    });
    copy.firstNotFinite = count;
    if (!finite.load()) {
        copy.firstNotFinite =
            static_cast<size_t>(std::find_if(to, to + count, [](double x) { return !std::isfinite(x); }) - to);
    }
    return copy;
}

}  // namespace bam
