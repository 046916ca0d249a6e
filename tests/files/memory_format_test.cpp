// The memory formats behind one interface: each loads what its own loader loads, from a
// named source or from the chooser it names, and the start-up load reads the formats it lists.
#include "files/memory_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/messages.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/shown_outcome.h"
#include "temp_folder.h"

namespace bam {
namespace {

using testing::ColLabels;
using testing::FreeMemory;
using testing::RecordedDialog;
using testing::RowLabels;
using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::Weights;
namespace msg = files_messages;

struct FormatCase {
    const char* name;
    // Held as a function, so the format is fetched when the test runs and not while the table is
    // built.
    const files::MemoryFormat& (*format)();
    const char* file;  // written into the folder as "m.csv", or as "words/a.txt" for a folder
    std::vector<std::string> rows;
    std::vector<std::string> cols;
    std::vector<double> weights;
};
void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class Formats : public ::testing::TestWithParam<FormatCase> {};

// Named: the file (or folder) is read without asking; chosen: the format's own chooser.
TEST_P(Formats, LoadFromANamedSourceAndFromTheirChooser) {
    const FormatCase& c = GetParam();
    const files::MemoryFormat& format = c.format();
    TempFolder temp;
    const bool folder = format.IsFolder();
    const std::string written = temp.write(folder ? "words/a.txt" : "m.csv", c.file);
    const std::string place = folder ? temp.path() + "/words/" : temp.path() + "/";
    // Both rounds read the same file and must end with the same memory, name for name and weight
    // for weight. The dialogs and the memory are new in each round, so nothing is carried over
    // from the first.
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen);
        ScriptedDialogs dialogs;
        if (folder) dialogs.answerNo();  // the square question: rectangular
        // The chosen folder comes without a trailing slash, while the path expected below has one:
        // the load must add it, so that a chosen folder and a named one end up with the same path.
        if (chosen && folder) dialogs.chooseFolderAnswer(FolderChoice{temp.path() + "/words", "words"});
        if (chosen && !folder) dialogs.chooseFileAnswer(FileChoice{written, "m.csv"});
        AssociativeMemoryClass memory = FreeMemory();
        // An empty source is what makes a format open its chooser. A folder needs only its place,
        // so its name stays empty.
        const files::MemorySource source =
            chosen ? files::MemorySource{} : files::MemorySource{place, folder ? "" : "m.csv"};
        ASSERT_TRUE(testing::Shown(dialogs, format.Load(memory, dialogs, source)))
            << ::testing::PrintToString(dialogs.texts());
        EXPECT_EQ(RowLabels(memory), c.rows);
        EXPECT_EQ(ColLabels(memory), c.cols);
        EXPECT_EQ(Weights(memory), c.weights);
        EXPECT_EQ(memory.GetMatrixPath(), folder ? place : written);
        // Searched for and not taken from a fixed position, because a folder load also asks the
        // square question and so logs another dialog.
        const auto chooser = std::find_if(dialogs.log.begin(), dialogs.log.end(), [](const RecordedDialog& d) {
            return d.kind == RecordedDialog::Kind::FileChooser || d.kind == RecordedDialog::Kind::FolderChooser;
        });
        // Checks both ways: a chosen source must open a chooser and a named one must not. It also
        // guards the use of the iterator below.
        ASSERT_EQ(chooser != dialogs.log.end(), chosen);
        if (chosen) {
            EXPECT_EQ(chooser->text, folder ? std::string(msg::kChooseFolderPrompt) : std::string(format.Filter()));
        }
    }
}

// In the word folder the row label is the file name without its extension, and a word without a
// number counts 1, so red gives 1 and fruit,2 gives 2. The pair file gives products of the two
// sides: p is 1 and q is -1 against a at 2, hence 2 and -2.
INSTANTIATE_TEST_SUITE_P(
    Files, Formats,
    ::testing::Values(
        FormatCase{"CsvMemory", files::CsvMemoryFormat, "x,a,b\r\nr,1,2\r\n", {"r"}, {"a", "b"}, {1, 2}},
        FormatCase{"WordFolder", files::WordFolderFormat, "red\r\nfruit,2\r\n", {"a"}, {"red", "fruit"}, {1, 2}},
        FormatCase{"PairFile", files::PairFileFormat, "p,q,,a\r\n1,-1,,2\r\n", {"p", "q"}, {"a"}, {2, -2}}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(MemoryFormats, TheirFiltersAndKinds) {
    EXPECT_EQ(files::CsvMemoryFormat().Filter(), msg::kCsvFilter);
    EXPECT_EQ(files::PairFileFormat().Filter(), msg::kPairFilter);
    EXPECT_EQ(files::WordFolderFormat().Filter(), "");
    EXPECT_FALSE(files::CsvMemoryFormat().IsFolder());
    EXPECT_FALSE(files::PairFileFormat().IsFolder());
    EXPECT_TRUE(files::WordFolderFormat().IsFolder());
}

// Every format's load shows nothing itself: what went wrong comes back in its outcome, in the
// order the session shows it, and a cancelled chooser is a cancel, never a failure.
TEST(MemoryFormats, ALoadGivesItsMessagesBackAndACancelledChoiceIsACancel) {
    TempFolder temp;
    const std::string csv = temp.write("bad.csv", "x,a,a\r\nr,1,2\r\n");
    const std::string pairs = temp.write("pairs.csv", "a,b,a,,c\r\n");
    const std::string empty = temp.makeFolder("empty");
    // The first two files repeat a label, a column in bad.csv and a row in pairs.csv, and the
    // reason must come before the line that names the file. The last two rows load the same empty
    // folder and differ only in the third member of the source, quietWhenEmpty, which drops the
    // message but still leaves a failure.
    const struct {
        const char* name;
        const files::MemoryFormat& format;
        files::MemorySource source;
        std::vector<std::string> messages;
    } failures[] = {
        {"a CSV memory",
         files::CsvMemoryFormat(),
         {temp.path(), "bad.csv"},
         {msg::kDuplicateColumnLabel, msg::kReadFailedPrefix + csv}},
        {"a pair file",
         files::PairFileFormat(),
         {temp.path(), "pairs.csv"},
         {msg::kDuplicateRowLabel, msg::kReadFailedPrefix + pairs}},
        {"a folder without word files", files::WordFolderFormat(), {empty, {}}, {msg::kNoWordFiles}},
        {"the start-up folder without word files", files::WordFolderFormat(), {empty, {}, true}, {}},
    };
    for (const auto& c : failures) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        AssociativeMemoryClass memory = FreeMemory();
        const Outcome outcome = c.format.Load(memory, dialogs, c.source);
        EXPECT_TRUE(outcome.IsFailed());
        EXPECT_EQ(outcome.Messages(), c.messages);
        EXPECT_TRUE(dialogs.texts().empty());
        // A failed load must not leave a half-filled memory behind.
        EXPECT_FALSE(memory.IsMatrixLoaded());
    }
    for (const files::MemoryFormat* format :
         {&files::CsvMemoryFormat(), &files::PairFileFormat(), &files::WordFolderFormat()}) {
        ScriptedDialogs dialogs;
        // Both kinds of chooser get an empty answer, so one loop serves file and folder formats; a
        // format uses only the one it opens.
        dialogs.chooseFileAnswer(std::nullopt).chooseFolderAnswer(std::nullopt);
        AssociativeMemoryClass memory = FreeMemory();
        const Outcome outcome = format->Load(memory, dialogs, {});
        EXPECT_TRUE(outcome.IsCancelled()) << ::testing::PrintToString(outcome);
        EXPECT_TRUE(outcome.Messages().empty());
        // For the word folder this also shows that the square question is not asked once the
        // choice is cancelled.
        ASSERT_EQ(dialogs.log.size(), 1u);  // the chooser only
        EXPECT_NE(dialogs.log[0].kind, RecordedDialog::Kind::Error);
    }
}

// A file format given a folder but no file name reads nothing and asks nothing.
TEST(MemoryFormats, AFolderWithoutAFileNameNamesNothing) {
    TempFolder temp;
    for (const files::MemoryFormat* format : {&files::CsvMemoryFormat(), &files::PairFileFormat()}) {
        ScriptedDialogs dialogs;
        AssociativeMemoryClass memory = FreeMemory();
        // The folder alone makes this a named source, so the chooser must stay closed, unlike with
        // the wholly empty source above. With no file to read, the load fails without a message.
        const Outcome outcome = format->Load(memory, dialogs, {temp.path() + "/", ""});
        EXPECT_TRUE(outcome.IsFailed());
        EXPECT_TRUE(outcome.Messages().empty());
        EXPECT_TRUE(dialogs.log.empty());
        EXPECT_FALSE(memory.IsMatrixLoaded());
    }
}

// The CSV memory is the one format written: what it writes loads back as it was.
TEST(MemoryFormats, OnlyTheCsvMemoryIsWrittenAndItReadsBack) {
    TempFolder temp;
    // The pair gives products with both signs: row p holds 0.5 and 2, row q holds -0.5 and -2.
    temp.write("p.csv", "p,q,,a,b\r\n1,-1,,0.5,2\r\n");
    ScriptedDialogs dialogs;
    AssociativeMemoryClass memory = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, files::PairFileFormat().Load(memory, dialogs, {temp.path() + "/", "p.csv"})));
    EXPECT_FALSE(files::PairFileFormat().CanSave());
    EXPECT_FALSE(files::WordFolderFormat().CanSave());
    // Calling Save in spite of CanSave must fail and leave no file behind.
    EXPECT_FALSE(files::PairFileFormat().Save(memory, temp.path() + "/no.csv", TextEncoding::Utf8, nullptr).IsOk());
    EXPECT_FALSE(std::filesystem::exists(temp.path() + "/no.csv"));
    ASSERT_TRUE(files::CsvMemoryFormat().CanSave());
    ASSERT_TRUE(files::CsvMemoryFormat().Save(memory, temp.path() + "/m.csv", TextEncoding::Cp932, nullptr).IsOk());
    AssociativeMemoryClass loaded = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, files::CsvMemoryFormat().Load(loaded, dialogs, {temp.path() + "/", "m.csv"})));
    EXPECT_EQ(RowLabels(loaded), RowLabels(memory));
    EXPECT_EQ(ColLabels(loaded), ColLabels(memory));
    EXPECT_EQ(Weights(loaded), Weights(memory));
}

// The start-up load reads every CSV memory in listing order, then the folder once, quietly;
// never a pair file (it is a ".csv" file like a memory).
TEST(MemoryFormats, StartupReadsTheCsvMemoriesThenTheFolder) {
    TempFolder temp;
    // Written in the order b, a, so that the sorted listing differs from the order of creation.
    // The contents do not matter, as the sources are only listed here and not loaded.
    temp.write("words/b.csv", "x");
    temp.write("words/a.CSV", "x");
    temp.write("words/c.txt", "x");
    const std::string folder = temp.path() + "/words/";
    const auto formats = files::StartupFormats();
    ASSERT_EQ(formats.size(), 2u);
    EXPECT_EQ(formats[0], &files::CsvMemoryFormat());
    EXPECT_EQ(formats[1], &files::WordFolderFormat());
    std::vector<std::string> read;
    for (const files::MemoryFormat* format : formats) {
        for (const files::MemorySource& s : format->StartupSources(folder)) {
            read.push_back(s.folder + s.name + (s.quietWhenEmpty ? " quiet" : ""));
        }
    }
    // a.CSV is found in spite of its capitals, and c.txt is no CSV memory. The folder's own source
    // has an empty name, so only its path and the quiet mark remain, and it comes once however
    // many files it holds.
    EXPECT_EQ(read, (std::vector<std::string>{folder + "a.CSV", folder + "b.csv", folder + " quiet"}));
    EXPECT_TRUE(files::PairFileFormat().StartupSources(folder).empty());
    EXPECT_EQ(files::WordFolderFormat().StartupStatus(), msg::kFolderLoaded);
    EXPECT_EQ(files::CsvMemoryFormat().StartupStatus(), "");
}

}  // namespace
}  // namespace bam
