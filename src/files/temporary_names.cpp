/*
 * Builds and recognises temporary file names, and sweeps leftovers from a folder. TemporaryName
 * and TemporaryNameOwner share the two prefix builders, so a name made in either form is matched
 * by the same rule that made it. RemoveStaleTemporaries passes each directory entry through
 * TemporaryNameOwner and unlinks it only once the owner's PID, its absence from the running
 * processes, and the file's type and user have been checked.
 */
#include "files/temporary_names.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bam::files {

namespace {

constexpr std::string_view kShortPrefix = ".bam-";
constexpr std::string_view kSuffix = ".tmp";

// FNV-1a, 64 bits, as 16 hexadecimal digits.
std::string NameHash(std::string_view name) {
    uint64_t hash = 14695981039346656037ull;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<size_t>(i)] = "0123456789abcdef"[hash & 15];
    return text;
}

std::string LongPrefix(std::string_view targetName) { return "." + std::string(targetName) + "."; }
std::string ShortPrefix(std::string_view targetName) { return std::string(kShortPrefix) + NameHash(targetName) + "."; }

// "PID.N.tmp" after a prefix: the PID, when the rest is exactly that.
std::optional<int64_t> OwnerAfter(std::string_view rest) {
    if (rest.size() < kSuffix.size() || rest.substr(rest.size() - kSuffix.size()) != kSuffix) return std::nullopt;
    rest.remove_suffix(kSuffix.size());
    const size_t dot = rest.find('.');
    // At most 18 digits before the dot keep the PID sum below within int64_t. "12.3" passes with
    // the dot at 2; ".3" and "12." are refused.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size() || dot > 18) return std::nullopt;
    int64_t pid = 0;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (i == dot) continue;
        // A second dot fails here too, so ".a.1.2.3.tmp", made for "a.1", is not taken for a file
        // of "a".
        if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
        if (i < dot) pid = pid * 10 + (rest[i] - '0');
    }
    return pid;
}

}  // namespace

std::string TemporaryName(std::string_view targetName, int64_t pid, uint64_t counter, size_t nameMax) {
    const std::string tail = std::to_string(pid) + "." + std::to_string(counter) + std::string(kSuffix);
    std::string name = LongPrefix(targetName) + tail;
    if (name.size() <= nameMax) return name;
    return ShortPrefix(targetName) + tail;
}

std::optional<int64_t> TemporaryNameOwner(std::string_view entryName, std::string_view targetName) {
    for (const std::string& prefix : {LongPrefix(targetName), ShortPrefix(targetName)}) {
        if (entryName.size() > prefix.size() && entryName.substr(0, prefix.size()) == prefix) {
            if (std::optional<int64_t> pid = OwnerAfter(entryName.substr(prefix.size()))) return pid;
        }
    }
    return std::nullopt;
}

void RemoveStaleTemporaries(const std::string& folder, std::string_view targetName) {
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return;
    // On success the listing owns folderFd: closedir closes it, and the calls relative to the
    // folder may use it until then.
    DIR* listing = ::fdopendir(folderFd);
    if (listing == nullptr) {
        ::close(folderFd);
        return;
    }
    const int64_t self = ::getpid();
    while (const dirent* entry = ::readdir(listing)) {
        const std::optional<int64_t> owner = TemporaryNameOwner(entry->d_name, targetName);
        // PID 0 would make kill ask about the caller's own process group, and a value above
        // INT32_MAX would not survive the cast to pid_t.
        if (!owner || *owner == self || *owner <= 0 || *owner > INT32_MAX) continue;
        // A process that still runs (or one of another user's, which cannot be asked) may
        // still be writing it.
        if (::kill(static_cast<pid_t>(*owner), 0) == 0 || errno != ESRCH) continue;
        struct stat info {};
        // A symbolic link is examined itself, not its target, so it fails the regular-file test
        // below.
        if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) continue;
        ::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(listing);
}

}  // namespace bam::files
