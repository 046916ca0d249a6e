#include "files/weight_array.h"

#include <sys/mman.h>

#include <cstdint>

namespace bam::files {

std::vector<double> AllocateWeights(size_t count) {
    constexpr size_t kHugePage = size_t{2} << 20;
    std::vector<double> weights;
    weights.reserve(count);  // address space only: nothing is touched yet
    const size_t bytes = count * sizeof(double);
    if (bytes >= 4 * kHugePage) {
        const uintptr_t page = 4096;
        const uintptr_t begin = (reinterpret_cast<uintptr_t>(weights.data()) + page - 1) & ~(page - 1);
        const uintptr_t end = (reinterpret_cast<uintptr_t>(weights.data()) + bytes) & ~(page - 1);
        if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);  // a hint only
    }
    weights.assign(count, 0.0);
    return weights;
}

}  // namespace bam::files
