#pragma once
// The names of a save's temporary files, and the removal of those that a killed process left.
//
// A temporary file lies hidden in its target's folder, named ".NAME.PID.N.tmp" (NAME the
// target's name, PID the saving process, N a counter of that process). When that would be
// longer than the folder allows (NAME_MAX), the short form ".bam-HASH.PID.N.tmp" is used,
// HASH being 16 hexadecimal digits computed from NAME, so that the name still tells whose
// temporary file it is.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bam::files {

// The temporary file's name for `targetName`, made by process `pid` with counter `counter`,
// no longer than `nameMax` bytes (the short form when the long one is too long).
std::string TemporaryName(std::string_view targetName, int64_t pid, uint64_t counter, size_t nameMax);

// The process that made `entryName`, when it is a temporary file of `targetName` in either
// form (exactly: the prefix, two runs of digits, ".tmp"); nothing otherwise.
std::optional<int64_t> TemporaryNameOwner(std::string_view entryName, std::string_view targetName);

// Removes from `folder` the temporary files of `targetName` whose process is no longer
// running: regular files of the current user only, never this process's own. Errors are
// ignored (a file that cannot be removed stays).
void RemoveStaleTemporaries(const std::string& folder, std::string_view targetName);

}  // namespace bam::files
