#pragma once
// Writing a file so that it is never half-written: the bytes go to a temporary file in the
// target's own folder, which is flushed, synced and then renamed over the target (and the
// folder synced). Until Commit succeeds the target is untouched; a failure, or an object
// destroyed before Commit, removes the temporary file.
//
// Output is buffered and written in large blocks, so that a big file is streamed through a
// fixed amount of memory. A symbolic link at the target is replaced by the new file, not
// followed. A process killed in the middle leaves its hidden temporary file behind
// (".NAME.PID.N.tmp"), never a half-written target. After the first failure every further write is dropped and Commit
// fails; Error() then tells the system's reason ("No space left on device", ...).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace bam::files {

class AtomicFileWriter {
public:
    AtomicFileWriter();
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file beside `target` (the path's bytes as given). False, with
    // Error() set, when the target is a folder or the temporary file cannot be created.
    // The temporary file gets the target's permissions if the target exists, else the
    // usual ones for a new file (0666 less the umask).
    bool Open(const std::string& target);

    // Room for at least `size` more bytes at the end of the buffer; fill them, then call
    // Advance with the number of bytes actually used.
    char* Room(size_t size);
    void Advance(size_t used) { used_ += used; }
    // Adds bytes after everything before them (a large piece is written without copying).
    void Append(std::string_view bytes);

    // Writes what is left, syncs the file, renames it over the target and syncs the folder.
    // False, with Error() set and the temporary file removed, when any of it fails.
    bool Commit();

    // Drops the temporary file (nothing happens to the target).
    void Abandon();

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    bool Flush();
    bool WriteAll(const char* data, size_t size);
    void Fail(int errorNumber);

    int fd_ = -1;
    std::string target_;
    std::string temporary_;
    std::string folder_;
    std::vector<char> buffer_;
    size_t used_ = 0;
    std::string error_;
};

}  // namespace bam::files
