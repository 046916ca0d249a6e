/*
 * Reads regular files by position through a POSIX descriptor and keeps the errno of a failure for
 * the caller's message. Open stores the descriptor only after checking the kind of file, so an
 * object holds either a regular file or -1 with size 0. ReadAt uses pread, which moves no shared
 * file position that threads could disturb.
 */
#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bam::files {

InputFile::~InputFile() { Close(); }

bool InputFile::Open(const std::string& path) {
    // Closing first means that a failed Open leaves the object closed, not still on the earlier
    // file.
    Close();
    errorNumber_.store(0, std::memory_order_relaxed);
    // Without waiting: a named pipe with no writer would otherwise hold the open for ever.
    // The flag does nothing to the reads of a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        errorNumber_.store(errno, std::memory_order_relaxed);
        return false;
    }
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        // Taken before the close below, which could overwrite errno.
        errorNumber_.store(!known ? errno : S_ISDIR(info.st_mode) ? EISDIR : 0, std::memory_order_relaxed);
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = static_cast<uint64_t>(info.st_size);
    return true;
}

void InputFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

int64_t InputFile::ReadAt(uint64_t offset, char* buffer, size_t size) const {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd_, buffer + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            errorNumber_.store(errno, std::memory_order_relaxed);
            return -1;
        }
        // Zero bytes means the end of the file, so the caller gets a short count and not an error.
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

bool ReadWholeFile(const std::string& path, std::string& out, int* errorNumber) {
    InputFile file;
    const auto failed = [&] {
        if (errorNumber != nullptr) *errorNumber = file.ErrorNumber();
        return false;
    };
    if (!file.Open(path)) return failed();
    out.clear();
    // Read to the real end even if the size changed since opening.
    size_t capacity = static_cast<size_t>(file.Size()) + 1;
    uint64_t offset = 0;
    for (;;) {
        out.resize(static_cast<size_t>(offset) + capacity);
        const int64_t n = file.ReadAt(offset, out.data() + offset, capacity);
        if (n < 0) return failed();
        offset += static_cast<uint64_t>(n);
        // The first read asks for one byte more than the size: a 100-byte file gives 100 of 101,
        // and the short count ends the loop. A file that has grown fills the request and is read
        // on in 64 KiB steps.
        if (static_cast<size_t>(n) < capacity) break;
        capacity = 64 * 1024;
    }
    out.resize(static_cast<size_t>(offset));
    return true;
}

}  // namespace bam::files
