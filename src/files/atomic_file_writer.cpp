#include "files/atomic_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>

namespace bam::files {

namespace {

constexpr size_t kBufferBytes = size_t{1} << 20;
constexpr int kNameAttempts = 100;

std::atomic<unsigned> temporaryCounter{0};

std::string Reason(int errorNumber) { return std::error_code(errorNumber, std::generic_category()).message(); }

}  // namespace

AtomicFileWriter::AtomicFileWriter() = default;

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

bool AtomicFileWriter::Open(const std::string& target) {
    Abandon();
    error_.clear();
    target_ = target;
    const size_t slash = target.rfind('/');
    folder_ = slash == std::string::npos ? std::string(".") : target.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) {
        Fail(EISDIR);
        return false;
    }

    // A folder of that name is never replaced; an existing file lends its permissions.
    struct stat existing {};
    bool keepMode = false;
    if (::stat(target.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) {
            Fail(EISDIR);
            return false;
        }
        keepMode = S_ISREG(existing.st_mode);
    }

    // A hidden name beside the target, made unique by the process and a counter.
    const std::string prefix = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
                               "." + name + "." + std::to_string(::getpid()) + ".";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string candidate = prefix + std::to_string(temporaryCounter.fetch_add(1)) + ".tmp";
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temporary_ = std::move(candidate);
            break;
        }
        if (errno != EEXIST) {
            Fail(errno);
            return false;
        }
    }
    if (fd_ < 0) {
        Fail(EEXIST);
        return false;
    }
    if (keepMode && ::fchmod(fd_, existing.st_mode & 07777) != 0) {
        Fail(errno);
        Abandon();
        return false;
    }
    buffer_.resize(kBufferBytes);
    used_ = 0;
    return true;
}

char* AtomicFileWriter::Room(size_t size) {
    if (buffer_.size() - used_ < size) {
        Flush();
        if (buffer_.size() < size) buffer_.resize(size);
    }
    return buffer_.data() + used_;
}

void AtomicFileWriter::Append(std::string_view bytes) {
    if (bytes.size() >= buffer_.size() / 2) {
        // A large piece goes to the file as it is, after what the buffer holds.
        Flush();
        WriteAll(bytes.data(), bytes.size());
        return;
    }
    char* out = Room(bytes.size());
    std::memcpy(out, bytes.data(), bytes.size());
    Advance(bytes.size());
}

bool AtomicFileWriter::Flush() {
    const size_t size = used_;
    used_ = 0;
    return WriteAll(buffer_.data(), size);
}

bool AtomicFileWriter::WriteAll(const char* data, size_t size) {
    if (Failed() || fd_ < 0) return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(errno);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit() {
    if (fd_ < 0 && !Failed()) Fail(EBADF);
    if (!Flush() || Failed()) {
        Abandon();
        return false;
    }
    if (::fsync(fd_) != 0) {
        Fail(errno);
        Abandon();
        return false;
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        Fail(errno);
        Abandon();
        return false;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        Fail(errno);
        Abandon();
        return false;
    }
    temporary_.clear();
    // The rename itself is made durable by syncing the folder. The new file is in place by
    // now whatever this gives, so a folder that cannot be synced does not fail the save.
    const int folderFd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    buffer_.clear();
    buffer_.shrink_to_fit();
    return true;
}

void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    used_ = 0;
}

void AtomicFileWriter::Fail(int errorNumber) {
    if (error_.empty()) error_ = Reason(errorNumber);
}

}  // namespace bam::files
