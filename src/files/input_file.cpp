#include "files/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace bam::files {

InputFile::~InputFile() { Close(); }

bool InputFile::Open(const std::string& path) {
    Close();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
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
            return -1;
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(done);
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    InputFile file;
    if (!file.Open(path)) return false;
    out.clear();
    // Read to the real end even if the size changed since opening.
    size_t capacity = static_cast<size_t>(file.Size()) + 1;
    uint64_t offset = 0;
    for (;;) {
        out.resize(static_cast<size_t>(offset) + capacity);
        const int64_t n = file.ReadAt(offset, out.data() + offset, capacity);
        if (n < 0) return false;
        offset += static_cast<uint64_t>(n);
        if (static_cast<size_t>(n) < capacity) break;
        capacity = 64 * 1024;
    }
    out.resize(static_cast<size_t>(offset));
    return true;
}

}  // namespace bam::files
