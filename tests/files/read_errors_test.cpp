// A file that cannot be read: the general read failure names the system's reason in
// Japanese, with the system's own text, after the path, for every kind of file read (CSV
// memories, pair files, word files); a named pipe is refused at once
// instead of being waited on; a failure of the program's own checks adds no reason.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/system_error_text.h"
#include "files/csv_memory_file.h"
#include "files/input_file.h"
#include "files/messages.h"
#include "files/pair_file.h"
#include "files/word_file_folder.h"
#include "support/scripted_dialogs.h"
#include "support/shown_outcome.h"
#include "temp_folder.h"

namespace bam {
namespace {

using testing::ScriptedDialogs;
using testing::TempFolder;
namespace msg = files_messages;

std::vector<std::string> CsvLoadMessages(const TempFolder& folder, const std::string& name) {
    AssociativeMemoryClass memory;
    memory.Init();
    ScriptedDialogs dialogs;
    EXPECT_FALSE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path() + "/", name)));
    EXPECT_FALSE(memory.IsMatrixLoaded());
    return dialogs.texts();
}

// (A missing file and a folder: the CSV file's own tests.)
TEST(ReadErrors, AFailureTheProgramFindsItselfHasNoSystemReason) {
    TempFolder folder;
    folder.write("header_only.csv", "x,a\r\n");  // no data line
    EXPECT_EQ(CsvLoadMessages(folder, "header_only.csv"),
              std::vector<std::string>{msg::kReadFailedPrefix + folder.path() + "/header_only.csv"});
}

TEST(ReadErrors, ANamedPipeIsNotWaitedOn) {
    TempFolder folder;
    ASSERT_EQ(::mkfifo((folder.path() + "/pipe.csv").c_str(), 0644), 0);
    // In a child, so that a load that waits for a writer cannot hold the tests: it is ended.
    const pid_t child = ::fork();
    if (child == 0) {
        files::InputFile file;
        ::alarm(5);
        ::_exit(!file.Open(folder.path() + "/pipe.csv") && file.ErrorNumber() == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(CsvLoadMessages(folder, "pipe.csv"),
              std::vector<std::string>{msg::kReadFailedPrefix + folder.path() + "/pipe.csv"});
}

TEST(ReadErrors, AFileTheUserMayNotReadSaysSo) {
    TempFolder folder;
    const std::string path = folder.write("secret.csv", "x,a\r\nr,1\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
    std::string text;
    int error = 0;
    const pid_t child = ::fork();
    if (child == 0) {
        // The superuser reads anything: the read is made as the user "nobody" instead.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        ::_exit(!files::ReadWholeFile(path, text, &error) && error == EACCES ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "running as root and cannot become the user nobody";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(msg::ReadFailed("/a.csv", EACCES), std::string(msg::kReadFailedPrefix)
                                                     .append("/a.csv\r\nアクセスが許可されていません（")
                                                     .append(std::strerror(EACCES))
                                                     .append("）"));
}

// A pair file or a word file the system cannot read names the file and the system's reason.
// /proc/self/mem is a regular file whose first bytes give EIO: a read that fails after the
// file opened.
TEST(ReadErrors, PairAndWordFilesGiveTheSystemsReason) {
    TempFolder folder;
    folder.makeFolder("sub.csv");
    folder.makeFolder("words");
    const std::string broken = folder.path() + "/broken.csv";
    const std::string brokenWord = folder.path() + "/words/a.txt";
    ASSERT_EQ(::symlink("/proc/self/mem", broken.c_str()), 0);
    ASSERT_EQ(::symlink("/proc/self/mem", brokenWord.c_str()), 0);
    for (const auto& [name, error] :
         {std::pair{"missing.csv", ENOENT}, std::pair{"sub.csv", EISDIR}, std::pair{"broken.csv", EIO}}) {
        AssociativeMemoryClass memory;
        memory.Init();
        ScriptedDialogs dialogs;
        EXPECT_FALSE(testing::Shown(dialogs, LoadPairFile(memory, dialogs, folder.path() + "/", name)));
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{msg::ReadFailed(folder.path() + "/" + name, error)})
            << name;
    }
    AssociativeMemoryClass memory;
    memory.Init();
    ScriptedDialogs dialogs;
    dialogs.answerNo();
    EXPECT_FALSE(testing::Shown(dialogs, LoadDirectory(memory, dialogs, folder.path() + "/words", false)));
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{msg::kSquareQuestion, msg::ReadFailed(brokenWord, EIO)}));
    EXPECT_FALSE(memory.IsMatrixLoaded());
}

}  // namespace
}  // namespace bam
