/*
 * Turns the path a save was given into the file that will really be written, and decides whether
 * that may go on, before anything is written. ResolveSaveTarget makes the path absolute and
 * follows links in a loop, which ends at a path where nothing exists yet or at an existing file.
 * Only an existing file goes on to the checks of its type, its mode bits and the system's own
 * answer. Each refusal is returned in the result through Refused, so callers look at its text and
 * need no exception handling.
 */
#include "files/save_target.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/system_error_text.h"
#include "files/messages.h"

namespace bam::files {

namespace {

namespace msg = files_messages;

constexpr int kMostLinks = 40;  // as the system's own limit for a path (ELOOP)

std::string CurrentFolder() {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
        if (errno != ERANGE) return ".";
        buffer.resize(buffer.size() * 2);
    }
}

// The effective group is compared first because the system need not list it among the
// supplementary groups.
bool InGroup(gid_t group) {
    if (group == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // Should this second call fail, it gives -1, the loop does not run and the answer is no.
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<size_t>(i)] == group) return true;
    }
    return false;
}

// Needs a "/" in `path`, which holds for every path the loop builds. "/d/a.csv" gives "/d" and
// "a.csv"; "/a.csv" gives "/" and not an empty folder.
void Split(const std::string& path, std::string& folder, std::string& name) {
    const size_t slash = path.rfind('/');
    folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    name = path.substr(slash + 1);
}

SaveTarget Refused(SaveTarget target, int errorNumber) {
    target.errorNumber = errorNumber;
    target.refusal = SystemErrorText(errorNumber);
    return target;
}

SaveTarget Refused(SaveTarget target, const char* refusal) {
    target.refusal = refusal;
    return target;
}

}  // namespace

// The first class that fits decides alone: with mode 0464 the owner is refused, though members of
// the group may write.
bool ModeAllowsWriting(const struct stat& info) {
    const uid_t user = ::geteuid();
    if (user == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
    if (info.st_uid == user) return (info.st_mode & S_IWUSR) != 0;
    if (InGroup(info.st_gid)) return (info.st_mode & S_IWGRP) != 0;
    return (info.st_mode & S_IWOTH) != 0;
}

SaveTarget ResolveSaveTarget(const std::string& target) {
    SaveTarget out;
    if (target.empty() || target.back() == '/') return Refused(std::move(out), EISDIR);
    std::string path = target.front() == '/' ? target : CurrentFolder() + "/" + target;
    for (int links = 0;; ++links) {
        Split(path, out.folder, out.name);
        if (out.name.empty() || out.name == "." || out.name == "..") return Refused(std::move(out), EISDIR);
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno != ENOENT) return Refused(std::move(out), errno);
            out.path = path;  // a new file (its folder is checked when the temporary file is made)
            return out;
        }
        if (!S_ISLNK(info.st_mode)) {
            out.path = path;
            out.exists = true;
            out.info = info;
            break;
        }
        // Forty links are followed and the next is refused, which also ends a circle of links.
        if (links == kMostLinks) return Refused(std::move(out), ELOOP);
        // One byte more than the link's length, because readlink cuts a long text without saying
        // so: a completely filled buffer means it did not fit. Some links, such as those in /proc,
        // report size 0 and get PATH_MAX instead.
        std::string linked(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1, '\0');
        const ssize_t size = ::readlink(path.c_str(), linked.data(), linked.size());
        if (size < 0) return Refused(std::move(out), errno);
        if (static_cast<size_t>(size) >= linked.size()) return Refused(std::move(out), ENAMETOOLONG);
        linked.resize(static_cast<size_t>(size));
        if (linked.empty()) return Refused(std::move(out), ENOENT);
        path = linked.front() == '/' ? linked : out.folder + (out.folder == "/" ? "" : "/") + linked;
    }

    const mode_t type = out.info.st_mode & S_IFMT;
    if (type == S_IFDIR) return Refused(std::move(out), EISDIR);
    if (type == S_IFIFO) return Refused(std::move(out), msg::kTargetIsFifo);
    if (type == S_IFCHR || type == S_IFBLK) return Refused(std::move(out), msg::kTargetIsDevice);
    if (type == S_IFSOCK) return Refused(std::move(out), msg::kTargetIsSocket);
    if (type != S_IFREG) return Refused(std::move(out), msg::kTargetIsOther);
    if (!ModeAllowsWriting(out.info)) return Refused(std::move(out), msg::kTargetReadOnly);
    // AT_EACCESS asks for the effective user, the same one ModeAllowsWriting judges; the default
    // would be the real user.
    if (::faccessat(AT_FDCWD, out.path.c_str(), W_OK, AT_EACCESS) != 0) {
        if (errno == EACCES) return Refused(std::move(out), msg::kTargetReadOnly);
        return Refused(std::move(out), errno);
    }
    return out;
}

}  // namespace bam::files
