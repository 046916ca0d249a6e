// What a save does to what it replaces: a symbolic link is written through and stays a link;
// a folder, a named pipe, a device, a socket and a write-protected file are refused with
// nothing changed; a replaced file keeps its mode (and, as the superuser, its owner and
// group); a file with several names is rewritten so that every name sees the new content.
// The temporary file's name fits the folder's limit, a cancelled or signalled save leaves no
// temporary file, and a save removes the temporary files a killed process left.
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/system_error_text.h"
#include "files/atomic_file_writer.h"
#include "files/memory_file_save.h"
#include "files/messages.h"
#include "files/temporary_names.h"
#include "save_test_support.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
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

AssociativeMemoryClass Small() { return MemoryOf({"r1", "r2"}, {"a", "b"}, {1, 0.5, -1, 0}); }

// The bytes a save of `memory` writes, from a save to a plain new file.
std::string SavedBytes(const AssociativeMemoryClass& memory) {
    TempFolder folder;
    const std::string path = folder.path() + "/plain.csv";
    EXPECT_TRUE(SaveMemoryCsv(memory, path, TextEncoding::Utf8).IsOk());
    return FileBytes(path);
}

struct stat StatOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

std::string LinkText(const std::string& path) {
    char text[4096];
    const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
    return n < 0 ? std::string() : std::string(text, static_cast<size_t>(n));
}

// --- symbolic links -------------------------------------------------------------------------

struct LinkCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> links;  // link name -> what it says
    const char* target;                                      // the save's path
    const char* writtenFile;                                 // the file that must get the content
    bool targetExisted;
};
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.name; }

class LinkedTargets : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkedTargets, AreWrittenThroughAndStayLinks) {
    const LinkCase& c = GetParam();
    TempFolder folder;
    folder.makeFolder("sub");
    if (c.targetExisted) folder.write(c.writtenFile, "old");
    for (const auto& [link, text] : c.links) {
        ASSERT_EQ(::symlink(text, (folder.path() + "/" + link).c_str()), 0) << link;
    }
    const Outcome result = SaveMemoryCsv(Small(), folder.path() + "/" + c.target, TextEncoding::Utf8);
    ASSERT_TRUE(result.IsOk()) << ::testing::PrintToString(result);
    EXPECT_EQ(FileBytes(folder.path() + "/" + c.writtenFile), SavedBytes(Small()));
    EXPECT_TRUE(S_ISREG(StatOf(folder.path() + "/" + c.writtenFile).st_mode));
    for (const auto& [link, text] : c.links) {
        EXPECT_TRUE(S_ISLNK(StatOf(folder.path() + "/" + link).st_mode)) << link;
        EXPECT_EQ(LinkText(folder.path() + "/" + link), text);
    }
    // No temporary file anywhere.
    std::set<std::string> expected{"sub"};
    for (const auto& [link, text] : c.links) expected.insert(link);
    if (std::string(c.writtenFile).find('/') == std::string::npos) expected.insert(c.writtenFile);
    EXPECT_EQ(FolderEntries(folder.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkedTargets,
    ::testing::Values(LinkCase{"ToAnExistingFile", {{"link.csv", "real.csv"}}, "link.csv", "real.csv", true},
                      LinkCase{"ToAFileNotYetThere", {{"link.csv", "real.csv"}}, "link.csv", "real.csv", false},
                      LinkCase{"IntoAnotherFolder", {{"link.csv", "sub/real.csv"}}, "link.csv", "sub/real.csv", true},
                      LinkCase{"ThroughAChainOfTwo",
                               {{"one.csv", "two.csv"}, {"two.csv", "sub/real.csv"}},
                               "one.csv",
                               "sub/real.csv",
                               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinkedTargets, ALinkToAFolderOrALoopIsRefused) {
    TempFolder folder;
    folder.makeFolder("sub");
    ASSERT_EQ(::symlink("sub", (folder.path() + "/to_folder").c_str()), 0);
    ASSERT_EQ(::symlink("loop", (folder.path() + "/loop").c_str()), 0);
    for (const auto& [name, error] : {std::pair{"to_folder", EISDIR}, std::pair{"loop", ELOOP}}) {
        const std::string path = folder.path() + "/" + name;
        const Outcome result = SaveMemoryCsv(Small(), path, TextEncoding::Utf8);
        EXPECT_TRUE(result.IsFailed());
        EXPECT_EQ(result.Messages(), std::vector<std::string>{msg::SaveFailed(path, SystemErrorText(error))});
        EXPECT_TRUE(S_ISLNK(StatOf(path).st_mode));
    }
    EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"sub", "to_folder", "loop"}));
    EXPECT_TRUE(FolderEntries(folder.path() + "/sub").empty());
}

// --- targets that are refused ------------------------------------------------------------

struct RefusedCase {
    const char* name;
    // Makes the target at `path`; returns a reason to skip, or "".
    std::string (*make)(const std::string& path);
    std::string reason;
    bool viaLink;  // saved through a link to the target
};
void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

std::string MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0666) == 0 ? "" : "mkfifo failed"; }
std::string MakeDevice(const std::string& path) {
    // A node of the null device, made in the test's folder (only the superuser may).
    if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) return "";
    return std::string("cannot make a device node here: ") + std::strerror(errno);
}
std::string MakeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return "the folder's path is too long for a socket";
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound ? "" : "bind failed";
}
std::string MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 ? "" : "mkdir failed"; }
std::string MakeWriteProtected(const std::string& path) {
    std::ofstream(path, std::ios::binary) << "old";
    return ::chmod(path.c_str(), 0444) == 0 ? "" : "chmod failed";
}

class RefusedTargets : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTargets, AreLeftAsTheyWereWithAClearReason) {
    const RefusedCase& c = GetParam();
    TempFolder folder;
    const std::string target = folder.path() + "/t.csv";
    if (const std::string skip = c.make(target); !skip.empty()) GTEST_SKIP() << skip;
    const struct stat before = StatOf(target);
    std::string path = target;
    if (c.viaLink) {
        path = folder.path() + "/link.csv";
        ASSERT_EQ(::symlink("t.csv", path.c_str()), 0);
    }
    const std::set<std::string> entries = FolderEntries(folder.path());

    const Outcome result = SaveMemoryCsv(Small(), path, TextEncoding::Utf8);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(result.Messages(), std::vector<std::string>{msg::SaveFailed(path, c.reason)});
    const struct stat after = StatOf(target);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_size, before.st_size);
    if (S_ISREG(before.st_mode)) {
        EXPECT_EQ(FileBytes(target), "old");
    }
    if (c.viaLink) {
        EXPECT_TRUE(S_ISLNK(StatOf(path).st_mode));
    }
    EXPECT_EQ(FolderEntries(folder.path()), entries);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RefusedTargets,
    ::testing::Values(RefusedCase{"ANamedPipe", MakeFifo, msg::kTargetIsFifo, false},
                      RefusedCase{"ALinkToANamedPipe", MakeFifo, msg::kTargetIsFifo, true},
                      RefusedCase{"ADevice", MakeDevice, msg::kTargetIsDevice, false},
                      RefusedCase{"ALinkToADevice", MakeDevice, msg::kTargetIsDevice, true},
                      RefusedCase{"ASocket", MakeSocket, msg::kTargetIsSocket, false},
                      RefusedCase{"AFolder", MakeFolder, SystemErrorText(EISDIR), false},
                      RefusedCase{"AWriteProtectedFile", MakeWriteProtected, msg::kTargetReadOnly, false},
                      RefusedCase{"ALinkToAWriteProtectedFile", MakeWriteProtected, msg::kTargetReadOnly, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The mode bits decide for the user's class: the owner's own write bit, not the others'.
TEST(SaveTargets, TheOwnersWriteBitDecidesForTheOwner) {
    struct stat info {};
    info.st_uid = ::geteuid();
    info.st_gid = ::getegid();
    info.st_mode = S_IFREG | 0466;                                // others may write, the owner may not
    EXPECT_EQ(files::ModeAllowsWriting(info), ::geteuid() == 0);  // the superuser: some bit is set
    info.st_mode = S_IFREG | 0644;
    EXPECT_TRUE(files::ModeAllowsWriting(info));
    info.st_mode = S_IFREG | 0444;
    EXPECT_FALSE(files::ModeAllowsWriting(info));
}

// --- what a replaced file keeps -----------------------------------------------------------

TEST(SaveTargets, AReplacedFileKeepsItsModeAndAsSuperuserItsOwnerAndGroup) {
    TempFolder folder;
    const std::string path = folder.write("m.csv", "old");
    const bool root = ::geteuid() == 0;
    // As the superuser, a file of the user "nobody"; else the user's own.
    const uid_t owner = root ? 65534 : ::geteuid();
    const gid_t group = root ? 65534 : ::getegid();
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
    }
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(SaveMemoryCsv(Small(), path, TextEncoding::Utf8).IsOk());
    const struct stat info = StatOf(path);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(info.st_uid, owner);
    EXPECT_EQ(info.st_gid, group);
    EXPECT_EQ(FileBytes(path), SavedBytes(Small()));
}

TEST(SaveTargets, AFileWithSeveralNamesIsRewrittenSoThatEveryNameSeesIt) {
    const std::string small = SavedBytes(Small());
    // Old content longer and shorter than the new: the file ends where the new content does.
    for (const std::string& old : {std::string(5000, 'x'), std::string("old")}) {
        SCOPED_TRACE(old.size());
        TempFolder folder;
        const std::string first = folder.write("one.csv", old);
        const std::string second = folder.path() + "/two.csv";
        ASSERT_EQ(::link(first.c_str(), second.c_str()), 0);
        ASSERT_EQ(::chmod(first.c_str(), 0604), 0);
        const ino_t inode = StatOf(first).st_ino;
        const Outcome result = SaveMemoryCsv(Small(), first, TextEncoding::Utf8);
        ASSERT_TRUE(result.IsOk()) << ::testing::PrintToString(result);
        EXPECT_EQ(FileBytes(first), small);
        EXPECT_EQ(FileBytes(second), small);
        const struct stat info = StatOf(first);
        EXPECT_EQ(info.st_ino, inode);
        EXPECT_EQ(info.st_nlink, 2u);
        EXPECT_EQ(info.st_mode & 07777, 0604u);
        EXPECT_EQ(FolderEntries(folder.path()), (std::set<std::string>{"one.csv", "two.csv"}));
    }
}

// --- the temporary file's name -----------------------------------------------------------

TEST(TemporaryNames, FitTheLimitAndTellWhoseTheyAre) {
    for (const size_t length : {size_t{5}, size_t{100}, size_t{230}, size_t{250}, size_t{255}}) {
        SCOPED_TRACE(length);
        const std::string target = std::string(length - 4, 'n') + ".csv";
        const std::string name = files::TemporaryName(target, 4194304, 123456, 255);
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(name.front(), '.');
        EXPECT_EQ(files::TemporaryNameOwner(name, target), 4194304);
        EXPECT_EQ(files::TemporaryNameOwner(name, target + "x"), std::nullopt);
    }
    EXPECT_EQ(files::TemporaryName("m.csv", 42, 7, 255), ".m.csv.42.7.tmp");
    // Not one of m.csv's: another target's, other shapes.
    for (const char* other : {".m.csv.42.tmp", ".m.csv.42.7.tmp.bak", ".m.csv.4x.7.tmp", ".m.csv..7.tmp",
                              ".m.csv.42.7.8.tmp", "m.csv.42.7.tmp", ".m.csv.1.42.7.tmp"}) {
        EXPECT_EQ(files::TemporaryNameOwner(other, "m.csv"), std::nullopt) << other;
    }
}

TEST(TemporaryNames, ASaveToTheLongestLegalNameWorks) {
    for (const size_t length : {size_t{250}, size_t{255}}) {
        SCOPED_TRACE(length);
        TempFolder folder;
        const std::string name = std::string(length - 4, 'n') + ".csv";
        const std::string path = folder.path() + "/" + name;
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(path)) << writer.Error();
        writer.Append("new");
        const std::set<std::string> entries = FolderEntries(folder.path());
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(files::TemporaryNameOwner(*entries.begin(), name), ::getpid()) << *entries.begin();
        ASSERT_TRUE(writer.Commit()) << writer.Error();
        EXPECT_EQ(FileBytes(path), "new");
        EXPECT_EQ(FolderEntries(folder.path()), std::set<std::string>{name});
    }
}

// A process that has ended (its number is not in use for as long as this test runs, unless
// the system hands it out again, which it does only after going round all numbers).
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(TemporaryNames, ASaveRemovesTheStaleTemporaryFilesOfItsTarget) {
    TempFolder folder;
    const std::string path = folder.write("m.csv", "old");
    const long dead = EndedProcess();
    const long alive = ::getppid();
    const std::string deadLong = files::TemporaryName("m.csv", dead, 0, 255);
    const std::string deadShort = files::TemporaryName("m.csv", dead, 3, 10);  // the short form
    const std::set<std::string> kept{
        files::TemporaryName("m.csv", alive, 0, 255),     // its process still runs
        files::TemporaryName("other.csv", dead, 0, 255),  // another target's
        deadLong + ".bak",                                // not a temporary name
        std::string(".m.csv.").append(std::to_string(dead)).append(".tmp"),
    };
    ASSERT_NE(deadShort.find(".bam-"), std::string::npos);
    folder.write(deadLong, std::string(1000, 'x'));
    folder.write(deadShort, "x");
    for (const std::string& name : kept) folder.write(name, "x");
    ASSERT_TRUE(SaveMemoryCsv(Small(), path, TextEncoding::Utf8).IsOk());
    std::set<std::string> expected = kept;
    expected.insert("m.csv");
    EXPECT_EQ(FolderEntries(folder.path()), expected);
}

// --- cancelled and interrupted saves -----------------------------------------------------

// A memory whose file takes about 20 MB: more than one progress report's worth.
AssociativeMemoryClass Large() {
    std::vector<std::string> rows, cols;
    for (int i = 0; i < 1000; ++i) {
        rows.push_back(std::string("r").append(std::to_string(i)));
        cols.push_back(std::string("c").append(std::to_string(i)));
    }
    std::vector<double> weights(1000 * 1000);
    for (size_t i = 0; i < weights.size(); ++i) weights[i] = 1.0 / static_cast<double>(i + 3);
    return MemoryOf(rows, cols, weights);
}

TEST(InterruptedSaves, ACancelledSaveLeavesTheTargetAndNoTemporaryFile) {
    const AssociativeMemoryClass memory = Large();
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        TempFolder folder;
        const std::string path = folder.write("m.csv", "old");
        testing::ScriptedDialogs dialogs;
        dialogs.cancelProgressAtCall(1);
        const Outcome result =
            SaveMemoryCsv(memory, path, TextEncoding::Utf8, {.threads = threads, .progress = &dialogs});
        EXPECT_TRUE(result.IsCancelled());
        EXPECT_TRUE(result.Messages().empty());
        EXPECT_EQ(dialogs.progressCalls, 1);
        EXPECT_EQ(dialogs.progressDoneCalls, 1);
        EXPECT_EQ(FileBytes(path), "old");
        EXPECT_EQ(FolderEntries(folder.path()), std::set<std::string>{"m.csv"});
    }
}

TEST(InterruptedSaves, ASignalThatEndsTheProgramRemovesTheTemporaryFile) {
    for (const int signalNumber : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(signalNumber);
        TempFolder folder;
        const std::string path = folder.write("m.csv", "old");
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            AtomicFileWriter writer;
            if (!writer.Open(path)) ::_exit(3);
            writer.Append(std::string(3 << 20, 'x'));  // some of it is in the file
            const char byte = 1;
            if (::write(ready[1], &byte, 1) != 1) ::_exit(4);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(FolderEntries(folder.path()).size(), 2u);  // the target and the temporary file
        ::kill(child, signalNumber);
        int status = 0;
        ::waitpid(child, &status, 0);
        // The signal still ends the program as it would have.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signalNumber) << status;
        EXPECT_EQ(FileBytes(path), "old");
        EXPECT_EQ(FolderEntries(folder.path()), std::set<std::string>{"m.csv"});
    }
}

TEST(InterruptedSaves, ASignalTheProgramHandlesItselfIsLeftToIt) {
    TempFolder folder;
    const std::string path = folder.write("m.csv", "old");
    const pid_t child = ::fork();
    if (child == 0) {
        static volatile sig_atomic_t seen = 0;
        struct sigaction action {};
        action.sa_handler = [](int) { seen = 1; };
        ::sigaction(SIGTERM, &action, nullptr);
        AtomicFileWriter writer;
        if (!writer.Open(path)) ::_exit(3);
        writer.Append("new");
        ::raise(SIGTERM);
        // The program's own handler ran, and the save goes on to its end.
        ::_exit(seen == 1 && writer.Commit() ? 0 : 5);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(FileBytes(path), "new");
    EXPECT_EQ(FolderEntries(folder.path()), std::set<std::string>{"m.csv"});
}

}  // namespace
}  // namespace bam
