/*
 * Collects output in a buffer, passes it to a temporary file through one write loop, and at Commit
 * puts the result in the target's place, by a rename or by a copy into a target with several
 * names. The order is Open, then any mix of Append and Room with Advance, then Commit or Abandon;
 * after that the object can be opened again. The first Fail fills error_, and from then on
 * WriteAll does nothing. fd_, temporary_ and pendingEntry_ together tell what is left to clean up,
 * so a step that settles one of them resets it.
 */
#include "files/atomic_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "core/system_error_text.h"
#include "files/folder_listing.h"
#include "files/messages.h"
#include "files/pending_temp_files.h"
#include "files/temporary_names.h"

namespace bam::files {

namespace {

constexpr size_t kBufferBytes = size_t{1} << 20;
constexpr int kNameAttempts = 100;
constexpr size_t kUsualNameMax = 255;

// Shared by all writers of the process, so two saves at the same time draw different numbers; the
// process id passed along with it tells processes apart.
std::atomic<uint64_t> temporaryCounter{0};

// pathconf gives -1 both for an error and for a folder without a limit; either way the usual limit
// is used.
size_t NameMaxOf(const std::string& folder) {
    const long most = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return most > 0 ? static_cast<size_t>(most) : kUsualNameMax;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter() = default;

AtomicFileWriter::~AtomicFileWriter() { Abandon(); }

bool AtomicFileWriter::Open(const std::string& target) {
    Abandon();
    error_.clear();
    errorNumber_ = 0;
    given_ = 0;
    target_ = ResolveSaveTarget(target);
    if (!target_.refusal.empty()) {
        error_ = target_.refusal;
        errorNumber_ = target_.errorNumber;
        return false;
    }

    InstallPendingTempCleanup();
    RemoveStaleTemporaries(target_.folder, target_.name);

    const size_t nameMax = NameMaxOf(target_.folder);
    const std::string prefix = target_.folder + (target_.folder == "/" ? "" : "/");
    for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
        std::string candidate =
            prefix + TemporaryName(target_.name, ::getpid(), temporaryCounter.fetch_add(1), nameMax);
        // O_EXCL never opens a file or link that is already there, so a taken name only leads to
        // the next attempt. Read access is for RewriteTargetInPlace, which reads the file back.
        const int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            fd_ = fd;
            temporary_ = std::move(candidate);
            pendingEntry_ = RememberPendingTemp(temporary_.c_str());
        } else if (errno != EEXIST) {
            Fail(errno);
            return false;
        }
    }
    if (fd_ < 0) {
        Fail(EEXIST);
        return false;
    }
    if (target_.exists) {
        const struct stat& old = target_.info;
        if (::geteuid() == 0) {
            if (::fchown(fd_, old.st_uid, old.st_gid) != 0) Fail(errno);
        } else if (old.st_gid != ::getegid()) {
            // Allowed when the user is in that group; otherwise the user's own group it is.
            [[maybe_unused]] const int ignored = ::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
        }
        // After the change of owner, which clears the set-user and set-group bits.
        if (!Failed() && ::fchmod(fd_, old.st_mode & 07777) != 0) Fail(errno);
        if (Failed()) {
            Abandon();
            return false;
        }
    }
    buffer_.resize(kBufferBytes);
    used_ = 0;
    return true;
}

// The pointer holds only until the next Room or Append, which may reuse or move the buffer. After
// a failed Flush the caller still gets memory it may fill.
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
        given_ += bytes.size();
        return;
    }
    char* out = Room(bytes.size());
    std::memcpy(out, bytes.data(), bytes.size());
    Advance(bytes.size());
}

bool AtomicFileWriter::Flush() {
    const size_t size = used_;
    // Cleared before the write, so that after a failure the bytes are dropped and the buffer can
    // be filled again.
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
    // The sync comes before the rename: otherwise a crash could leave the target's name on a file
    // whose content never reached the disk.
    if (!Flush() || Failed() || ::fsync(fd_) != 0) {
        if (!Failed()) Fail(errno);
        Abandon();
        return false;
    }
    const bool placed = target_.exists && target_.info.st_nlink > 1 ? RewriteTargetInPlace() : RenameOverTarget();
    if (!placed) {
        Abandon();
        return false;
    }
    // The new content is in place by now whatever this gives, so a folder that cannot be
    // synced does not fail the save.
    const int folderFd = ::open(target_.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    buffer_.clear();
    buffer_.shrink_to_fit();
    return true;
}

bool AtomicFileWriter::RenameOverTarget() {
    const int fd = fd_;
    // Given up before close, so that Abandon cannot close the same number again, even when close
    // reports an error.
    fd_ = -1;
    if (::close(fd) != 0) {
        Fail(errno);
        return false;
    }
    if (::rename(temporary_.c_str(), target_.path.c_str()) != 0) {
        Fail(errno);
        return false;
    }
    // Forgotten only now: a signal handler that removes the name after the rename finds
    // nothing there, while one before it leaves the target as it was.
    ForgetPendingTemp(pendingEntry_);
    pendingEntry_ = -1;
    temporary_.clear();
    return true;
}

bool AtomicFileWriter::RewriteTargetInPlace() {
    const off_t size = ::lseek(fd_, 0, SEEK_END);
    if (size < 0) {
        Fail(errno);
        return false;
    }
    // Opened without O_TRUNC, so the old content stays until the copying starts; O_NOFOLLOW
    // refuses a symbolic link put there since Open.
    const int out = ::open(target_.path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (out < 0) {
        Fail(errno);
        return false;
    }
    // Reserve the room first, so that a full disk refuses before the target is touched.
    if (size > 0) {
        // KEEP_SIZE leaves the visible length alone. Where the file system cannot reserve, the
        // copy goes on without the reservation.
        if (::fallocate(out, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
            Fail(errno);
            ::close(out);
            return false;
        }
    }
    // From here the temporary file may be the only complete copy: no handler removes it.
    ForgetPendingTemp(pendingEntry_);
    pendingEntry_ = -1;
    off_t done = 0;
    int failure = 0;
    buffer_.resize(kBufferBytes);
    while (done < size && failure == 0) {
        const size_t piece = static_cast<size_t>(std::min<off_t>(size - done, static_cast<off_t>(buffer_.size())));
        const ssize_t got = ::pread(fd_, buffer_.data(), piece, done);
        if (got < 0 && errno == EINTR) continue;
        // A read of 0 bytes before the known size means the file is shorter than expected; errno
        // says nothing then, so EIO is reported.
        if (got <= 0) {
            failure = got < 0 ? errno : EIO;
            break;
        }
        for (ssize_t written = 0; written < got;) {
            const ssize_t n =
                ::pwrite(out, buffer_.data() + written, static_cast<size_t>(got - written), done + written);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                failure = errno;
                break;
            }
            written += n;
        }
        done += got;
    }
    // Needed when the old content was longer: copying 3 bytes over 10 leaves 7 old ones behind
    // until this cut.
    if (failure == 0 && ::ftruncate(out, size) != 0) failure = errno;
    if (failure == 0 && ::fsync(out) != 0) failure = errno;
    if (::close(out) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        Fail(files_messages::InPlaceRewriteFailed(SystemErrorText(failure), DecodePath(temporary_)), failure);
        // Kept: it holds the complete new content.
        ::close(fd_);
        fd_ = -1;
        // With the name cleared, the Abandon in Commit finds nothing to delete and the copy
        // survives.
        temporary_.clear();
        return false;
    }
    RemoveTemporary();
    return true;
}

void AtomicFileWriter::Abandon() { RemoveTemporary(); }

// Can be called repeatedly, as by the destructor after a successful Commit. The pending entry is
// forgotten only after the unlink, so a signal in between still finds the name.
void AtomicFileWriter::RemoveTemporary() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    ForgetPendingTemp(pendingEntry_);
    pendingEntry_ = -1;
    used_ = 0;
}

// Only the first failure is kept, so that errors met afterwards cannot hide the cause.
void AtomicFileWriter::Fail(int errorNumber) {
    if (!error_.empty()) return;
    errorNumber_ = errorNumber;
    error_ = SystemErrorText(errorNumber);
}

void AtomicFileWriter::Fail(std::string reason, int errorNumber) {
    if (!error_.empty()) return;
    errorNumber_ = errorNumber;
    error_ = std::move(reason);
}

}  // namespace bam::files
