#pragma once
// Writing a file so that it is never half-written: the bytes go to a temporary file in the
// target's own folder, which is flushed, synced and then renamed over the target (and the
// folder synced). Until Commit succeeds the target is untouched; a failure, a cancel
// (Abandon), or an object destroyed before Commit removes the temporary file.
//
// What is written and what is refused (save_target.h): a symbolic link is followed and the
// file it names is written (the link stays a link); a folder, a named pipe, a device or a
// socket is refused, and so is a file the user may not write (read-only), before anything
// is made. A replaced file's permissions are kept, and when the program runs as the
// superuser its owner and group too (otherwise the group where the user may set it).
//
// A file with more than one name (hard links) is not replaced but rewritten in place, so
// that every name sees the new content: the complete content is first written and synced in
// the temporary file beside it, space for it is reserved in the target, and only then is it
// copied over the target, which is synced and cut to the new size; the temporary file is
// then removed. Replacing would leave the other names with the old content, and refusing
// would leave no way to save such a file. If the copying fails after it began, the temporary
// file is kept (the message names it), since it is then the only complete copy.
//
// The temporary file's name (temporary_names.h) never exceeds what the folder allows. It is
// remembered where a signal handler can remove it (pending_temp_files.h), so a save ended by
// SIGHUP, SIGINT or SIGTERM leaves none behind; each Open also removes the temporary files of
// the same target that a killed process left (their process no longer runs).
//
// Output is buffered and written in large blocks, so that a big file is streamed through a
// fixed amount of memory. After the first failure every further write is dropped and Commit
// fails; Error() then tells the reason in Japanese with the system's own text
// (core/system_error_text.h) or the refusal (files/messages.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/save_target.h"

namespace bam::files {

class AtomicFileWriter {
public:
    AtomicFileWriter();
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Checks `target` (the path's bytes as given) and creates the temporary file beside the
    // file it names. False, with Error() set and nothing changed, when the target is refused
    // or the temporary file cannot be made. The temporary file gets the target's permissions
    // if the target exists, else the usual ones for a new file (0666 less the umask).
    bool Open(const std::string& target);

    // Room for at least `size` more bytes at the end of the buffer; fill them, then call
    // Advance with the number of bytes actually used.
    char* Room(size_t size);
    void Advance(size_t used) {
        used_ += used;
        given_ += used;
    }
    // Adds bytes after everything before them (a large piece is written without copying).
    void Append(std::string_view bytes);
    // The bytes given so far.
    uint64_t Given() const { return given_; }

    // Writes what is left, syncs the file, puts it in place of the target (renamed over it, or
    // copied into it for a file with several names) and syncs the folder. False, with Error()
    // set, when any of it fails; the temporary file is then removed (but see above).
    bool Commit();

    // Drops the temporary file (nothing happens to the target).
    void Abandon();

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }
    // The system's error number behind Error(); 0 for a refusal of the program's own.
    int ErrorNumber() const { return errorNumber_; }

private:
    bool Flush();
    bool WriteAll(const char* data, size_t size);
    bool RenameOverTarget();
    bool RewriteTargetInPlace();
    void Fail(int errorNumber);
    void Fail(std::string reason, int errorNumber);
    void RemoveTemporary();

    int fd_ = -1;
    SaveTarget target_;
    std::string temporary_;
    int pendingEntry_ = -1;
    std::vector<char> buffer_;
    size_t used_ = 0;
    uint64_t given_ = 0;
    std::string error_;
    int errorNumber_ = 0;
};

}  // namespace bam::files
