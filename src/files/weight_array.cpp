#include "files/weight_array.h"

#include <sys/mman.h>

#include <cstdint>

namespace bam::files {

namespace {

constexpr size_t kHugePageMinBytes = size_t{4} << 20;
constexpr uintptr_t kHugePageBytes = uintptr_t{2} << 20;

}  // namespace

std::vector<double> ReserveWeights(size_t count) {
    std::vector<double> weights;
    weights.reserve(count);  // address space only: nothing is touched yet
    const size_t bytes = count * sizeof(double);
    if (bytes >= kHugePageMinBytes) {
        // The whole huge pages inside the room.
        const auto start = reinterpret_cast<uintptr_t>(weights.data());
        const uintptr_t first = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
        const uintptr_t last = (start + bytes) & ~(kHugePageBytes - 1);
        if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
    return weights;
}

std::vector<double> AllocateWeights(size_t count) {
    std::vector<double> weights = ReserveWeights(count);
    weights.assign(count, 0.0);
    return weights;
}

}  // namespace bam::files
