#pragma once
// Memory figures of the weights: how much a memory takes, and how much the system has free
// for turning a compressed memory dense.
#include <cstddef>
#include <string>

namespace bam {

class AssociativeMemoryClass;

// A byte count as people read it, in decimal units with one decimal: "512 B", "3.1 KB",
// "3.1 MB", "8.6 GB".
std::string FormatBytes(size_t bytes);

// The stored form and the memory use of a memory's weights, for the memory list's tool tip:
// "疎 3.1 MB" (compressed) or "密 128.0 MB" (dense). Empty for an empty object.
std::string MemoryUseText(const AssociativeMemoryClass& memory);

// The bytes the system can still give (MemAvailable of /proc/meminfo; the free pages when
// that cannot be read).
size_t AvailableMemoryBytes();

// Replaces what AvailableMemoryBytes reports, for tests; 0 goes back to the system's figure.
void SetAvailableMemoryBytesForTesting(size_t bytes);

// Above this many bytes, turning a compressed memory dense asks first.
inline constexpr size_t kDenseQuestionBytes = size_t{1} << 30;

}  // namespace bam
