// Nothing half-written: a save goes through a temporary file beside the target, and a save
// that fails (file too large or disk full, no permission, a folder of that name, a missing
// folder) reports the system's reason, leaves an existing file as it was and leaves no
// temporary file behind.
#include "files/atomic_file_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include "files/memory_file_save.h"
#include "core/system_error_text.h"
#include "files/messages.h"
#include "save_test_support.h"
#include "temp_folder.h"

namespace bam {
namespace {

using files::AtomicFileWriter;
using files::SaveMemoryCsv;
using testing::FileBytes;
using testing::FolderEntries;
using testing::MemoryOf;
using testing::TempFolder;
namespace msg = files_messages;

// A memory whose file takes about 60 KB.
AssociativeMemoryClass SixtyBySixty() {
    std::vector<std::string> rows, cols;
    for (int i = 0; i < 60; ++i) {
        rows.push_back(std::string("r").append(std::to_string(i)));
        cols.push_back(std::string("c").append(std::to_string(i)));
    }
    std::vector<double> weights;
    for (int i = 0; i < 3600; ++i) weights.push_back(1.0 / (i + 3));
    return MemoryOf(rows, cols, weights);
}

struct ChildOutcome {
    std::string skipped;  // why the child could not set up the case (empty: it ran)
    bool saved = false;
    std::string message;
};

// Runs `prepare` and then the save in a child process, so that resource limits and a changed
// user stay out of the test program. `prepare` returns a reason to skip, or nothing.
ChildOutcome InChild(const std::function<std::string()>& prepare, const AssociativeMemoryClass& memory,
                     const std::string& path) {
    int channel[2];
    EXPECT_EQ(::pipe(channel), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string report;
        const std::string skip = prepare();
        if (!skip.empty()) {
            report = std::string("S").append(skip);
        } else {
            const Outcome result = SaveMemoryCsv(memory, path, TextEncoding::Utf8);
            report =
                std::string(result.IsOk() ? "Y" : "N").append(result.Messages().empty() ? "" : result.Messages()[0]);
        }
        const ssize_t ignored = ::write(channel[1], report.data(), report.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string report;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0) report.append(buffer, static_cast<size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child did not end normally";
    ChildOutcome outcome;
    if (report.empty()) return outcome;
    if (report[0] == 'S') outcome.skipped = report.substr(1);
    outcome.saved = report[0] == 'Y';
    outcome.message = report.substr(1);
    return outcome;
}

// The reason a save message gives for a system error.
std::string Reason(int errorNumber) { return SystemErrorText(errorNumber); }

TEST(FailedSaves, AFileSizeLimitLeavesTheOldFileAndNoTemporaryFile) {
    TempFolder folder;
    const std::string path = folder.write("m.csv", "old contents");
    const ChildOutcome outcome = InChild(
        [] {
            // Writes past the limit fail with EFBIG instead of ending the process.
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 8192;
            return ::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? std::string() : std::string("setrlimit failed");
        },
        SixtyBySixty(), path);
    ASSERT_EQ(outcome.skipped, "");
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.message, msg::SaveFailed(path, Reason(EFBIG)));
    EXPECT_EQ(FileBytes(path), "old contents");
    EXPECT_EQ(FolderEntries(folder.path()), std::set<std::string>{"m.csv"});
}

TEST(FailedSaves, AReadOnlyFolderLeavesTheOldFile) {
    TempFolder folder;
    const std::string readOnly = folder.makeFolder("ro");
    const std::string path = folder.write("ro/m.csv", "old contents");
    // Others may pass through the test's folder; nobody but root may write into "ro". The
    // file itself anyone may write: it is the folder that stops the save.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
    const ChildOutcome outcome = InChild(
        [] {
            if (::geteuid() != 0) return std::string();
            // Root writes anywhere: the save runs as the unprivileged user "nobody" instead.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
                return std::string("running as root and cannot become the user nobody (") + Reason(errno) + ")";
            }
            return std::string();
        },
        SixtyBySixty(), path);
    ::chmod(readOnly.c_str(), 0755);
    if (!outcome.skipped.empty()) GTEST_SKIP() << outcome.skipped;
    EXPECT_FALSE(outcome.saved);
    EXPECT_EQ(outcome.message, msg::SaveFailed(path, Reason(EACCES)));
    EXPECT_EQ(FileBytes(path), "old contents");
    EXPECT_EQ(FolderEntries(readOnly), std::set<std::string>{"m.csv"});
}

struct PathCase {
    const char* name;
    const char* target;  // inside the test's folder
    int error;
};
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class FailedTargets : public ::testing::TestWithParam<PathCase> {};

TEST_P(FailedTargets, ReportTheReasonAndWriteNothing) {
    TempFolder folder;
    folder.write("sub/keep.txt", "kept");
    const std::string path = folder.path() + "/" + GetParam().target;
    const Outcome result = SaveMemoryCsv(SixtyBySixty(), path, TextEncoding::Utf8);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(result.Messages(), std::vector<std::string>{msg::SaveFailed(path, Reason(GetParam().error))});
    EXPECT_EQ(FolderEntries(folder.path()), std::set<std::string>{"sub"});
    EXPECT_EQ(FolderEntries(folder.path() + "/sub"), std::set<std::string>{"keep.txt"});
    EXPECT_EQ(FileBytes(folder.path() + "/sub/keep.txt"), "kept");
}

INSTANTIATE_TEST_SUITE_P(Targets, FailedTargets,
                         ::testing::Values(PathCase{"AFolderOfThatName", "sub", EISDIR},
                                           PathCase{"AMissingFolder", "missing/m.csv", ENOENT},
                                           PathCase{"AFileWhereAFolderShouldBe", "sub/keep.txt/m.csv", ENOTDIR}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFileWriter, AReplacedFileKeepsItsPermissions) {
    TempFolder folder;
    const std::string path = folder.write("m.csv", "old");
    ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(path));
    writer.Append("new");
    ASSERT_TRUE(writer.Commit()) << writer.Error();
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0604u);
    EXPECT_EQ(FileBytes(path), "new");
}

TEST(AtomicFileWriter, ANewFileGetsTheUsualPermissions) {
    TempFolder folder;
    const mode_t before = ::umask(027);
    AtomicFileWriter writer;
    const bool opened = writer.Open(folder.path() + "/new.csv");
    ::umask(before);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(writer.Commit());
    struct stat info {};
    ASSERT_EQ(::stat((folder.path() + "/new.csv").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST(AtomicFileWriter, NothingReachesTheTargetBeforeCommit) {
    TempFolder folder;
    const std::string path = folder.write("m.csv", "old");
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(path));
        writer.Append(std::string(3 << 20, 'x'));  // more than one buffer: some of it is written
        EXPECT_EQ(FileBytes(path), "old");
        EXPECT_EQ(FolderEntries(folder.path()).size(), 2u);  // the target and the temporary file
    }
    // Dropped without a commit: the temporary file is gone, the target as it was.
    EXPECT_EQ(FileBytes(path), "old");
    EXPECT_EQ(FolderEntries(folder.path()), std::set<std::string>{"m.csv"});
}

TEST(AtomicFileWriter, StreamsMoreThanItsBufferInOrder) {
    TempFolder folder;
    std::string expected;
    AtomicFileWriter writer;
    ASSERT_TRUE(writer.Open(folder.path() + "/big"));
    for (int i = 0; i < 200000; ++i) {
        const std::string piece = std::to_string(i) + ",";
        writer.Append(piece);
        expected += piece;
    }
    const std::string large(3 << 20, 'y');  // larger than the buffer in one go
    char* room = writer.Room(large.size());
    std::memcpy(room, large.data(), large.size());
    writer.Advance(large.size());
    expected += large;
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(FileBytes(folder.path() + "/big"), expected);
}

}  // namespace
}  // namespace bam
