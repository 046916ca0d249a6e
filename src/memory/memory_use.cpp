/*
 * Formats byte counts for display and finds how much memory is free, taking the first source that
 * answers: the test override, then /proc/meminfo, then sysconf. The override is the only state
 * kept between calls.
 */
#include "memory/memory_use.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>

#include "memory/associative_memory.h"

namespace bam {
namespace {

std::atomic<size_t> availableOverride{0};

}  // namespace

std::string FormatBytes(size_t bytes) {
    if (bytes < 1000) return std::to_string(bytes) + " B";
    const char* const units[] = {"KB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1000.0;
    // Stops at TB, so larger counts only gain digits; 3,100,000 bytes starts as 3100.0 KB and
    // becomes 3.1 at unit 1, "3.1 MB".
    size_t unit = 0;
    // Round first, so that 999.96 KB reads as 1.0 MB rather than 1000.0 KB.
    while (unit + 1 < std::size(units) && value >= 999.95) {
        value /= 1000.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f %s", value, units[unit]);
    return text;
}

std::string MemoryUseText(const AssociativeMemoryClass& memory) {
    if (!memory.IsMatrixLoaded()) return {};
    return std::string(memory.IsSparse() ? "疎 " : "密 ") + FormatBytes(memory.MatrixStorageBytes());
}

size_t AvailableMemoryBytes() {
    if (const size_t forced = availableOverride.load(); forced != 0) return forced;
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    size_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit) {
        // The kB of meminfo are 1024 bytes, unlike the decimal units of FormatBytes.
        if (key == "MemAvailable:") return kilobytes * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure, which the cast would turn into a huge size; 0 is returned
    // instead.
    return pages > 0 && pageSize > 0 ? static_cast<size_t>(pages) * static_cast<size_t>(pageSize) : 0;
}

void SetAvailableMemoryBytesForTesting(size_t bytes) { availableOverride.store(bytes); }

}  // namespace bam
