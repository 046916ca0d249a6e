#pragma once
// A file opened for reading only, closed when the object goes. Reads go straight to the
// file (no whole-file buffering) so that a large file is streamed in chunks.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace bam::files {

class InputFile {
public:
    InputFile() = default;
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Opens `path` (the bytes as given). False when it cannot be opened or is not a file
    // (a named pipe or a device is never waited on).
    bool Open(const std::string& path);
    void Close();
    // Size in bytes at the time of opening.
    uint64_t Size() const { return size_; }

    // Reads up to `size` bytes at `offset` into `buffer`, retrying short reads; returns the
    // number read (less than `size` only at the end of the file), or -1 on a read error.
    // Safe to call from several threads at once.
    int64_t ReadAt(uint64_t offset, char* buffer, size_t size) const;

    // The system's error number of the last Open or ReadAt that failed since the last Open
    // (EISDIR for a folder), for the message (core/system_error_text.h); 0 when none failed
    // or the file is only not a regular file.
    int ErrorNumber() const { return errorNumber_.load(std::memory_order_relaxed); }

private:
    int fd_ = -1;
    uint64_t size_ = 0;
    mutable std::atomic<int> errorNumber_{0};
};

// Reads a whole (small) file into `out`. False when it cannot be opened or read, with the
// system's error number in `errorNumber` when one is given (as InputFile::ErrorNumber).
bool ReadWholeFile(const std::string& path, std::string& out, int* errorNumber = nullptr);

}  // namespace bam::files
