#pragma once
// The weight array of a memory being made: room at its final size, in the system's ordinary
// pages, made ready before it is filled.
//
// Pages made ready in one call per stretch (MADV_POPULATE_WRITE) cost about 40 % less than the
// first writes faulting them in one at a time (128 MiB on one core: 40 against 67 ms), and the
// stretches go to the worker pool's threads. Huge pages are not asked for: on a virtual
// machine whose host takes freed memory back (a balloon told of free pages), each fresh 2 MiB
// page is memory the host must back anew, and filling 128 MiB of them took 0.8–1.2 s after a
// few idle seconds, against 55–75 ms in ordinary pages; the passes ran at most 8 % faster on
// them.
#include <cstddef>
#include <vector>

namespace bam::files {

// Room for `count` weights, none set yet: an empty vector of capacity `count`. Room of 4 MiB or
// more has its pages made ready on at most `threads` threads, the calling one included (0: as
// many as its size calls for, within the worker thread limit). A kernel that cannot make pages
// ready leaves them to come on first use.
std::vector<double> ReserveWeights(size_t count, int threads = 0);

// `count` zeros, in such room.
std::vector<double> AllocateWeights(size_t count, int threads = 0);

}  // namespace bam::files
