#pragma once
// The weight array of a memory being made: room at its final size, asked of the system in huge
// pages when it is large.
#include <cstddef>
#include <vector>

namespace bam::files {

// Room for `count` weights with nothing touched yet: an empty vector of capacity `count`. Room
// of 4 MiB or more (NumPy's own bound for its arrays) is asked for in huge pages: filling it
// then takes far fewer page faults, and the passes over it fewer TLB misses. A hint only.
std::vector<double> ReserveWeights(size_t count);

// `count` zeros, in such room.
std::vector<double> AllocateWeights(size_t count);

}  // namespace bam::files
