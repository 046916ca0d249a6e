#pragma once
// Where a save writes, and whether it may: the file a save path names once its symbolic links
// are followed, and the checks made before anything is written.
//
// - A symbolic link is followed (link by link, relative links from the link's own folder) to
//   the file it names, which is written; the link stays as it was. A link to a file that does
//   not exist yet creates that file.
// - A folder, a named pipe (FIFO), a device or a socket is refused.
// - A file the user may not write is refused as read-only. The mode bits decide for the
//   class the user is in (owner, group, others), whoever owns the file, so that a write-
//   protected file is refused even for its owner; the superuser, whom no mode bit stops, is
//   refused a file that nobody may write (no write bit at all). The system's own check
//   (access rules, a read-only file system) must also allow it.
#include <sys/stat.h>

#include <string>

namespace bam::files {

struct SaveTarget {
    std::string path;    // the file to write, absolute: the target, or the file its links name
    std::string folder;  // the folder that holds it (absolute)
    std::string name;    // its name in that folder
    bool exists = false;
    struct stat info {};  // the existing file's status (when it exists)
    // Why the save cannot go on: a message text (empty when it may), and the system's error
    // number when the system gave the reason (0 for the program's own refusals).
    std::string refusal;
    int errorNumber = 0;
};

SaveTarget ResolveSaveTarget(const std::string& target);

// Whether the mode bits let the current user write the file described by `info` (the rule
// above; the system's own check is not made here).
bool ModeAllowsWriting(const struct stat& info);

}  // namespace bam::files
