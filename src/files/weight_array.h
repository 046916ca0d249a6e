#pragma once
// The weight array of a memory being loaded: allocated once at its final size, all 0.
#include <cstddef>
#include <vector>

namespace bam::files {

// `count` zeros. A large array asks the system for huge pages first: filling it then takes
// far fewer page faults, and the passes over it fewer TLB misses.
std::vector<double> AllocateWeights(size_t count);

}  // namespace bam::files
