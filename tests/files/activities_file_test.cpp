// Saving the activities as CSV for spreadsheets: one line per label place of every loaded
// memory, texts quoted the usual CSV way, numbers in their shortest exact form.
#include "files/activities_file.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/text.h"
#include "core/system_error_text.h"
#include "files/messages.h"
#include "save_test_support.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "temp_folder.h"

namespace bam {
namespace {

using files::QuotedCsvField;
using files::SaveActivitiesCsv;
using testing::FileBytes;
using testing::FolderEntries;
using testing::FreeMemory;
using testing::MemoryOf;
using testing::ScriptedDialogs;
using testing::TempFolder;
namespace msg = files_messages;

// A raw text and the exact field it must become. The two are equal where no quoting is needed, so
// one comparison also catches needless quotes.
struct QuoteCase {
    std::string text;
    std::string field;
};
// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter when a case
// fails.
void PrintTo(const QuoteCase& c, std::ostream* out) { *out << bam::testing::Quoted(c.text); }

class QuotedFields : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedFields, QuoteOnlyWhatASpreadsheetWouldMisread) {
    EXPECT_EQ(QuotedCsvField(GetParam().text), GetParam().field);
}

// Quotes are expected for a comma, a quote, a CR or LF, or a blank at either end; a blank inside,
// a non-ASCII letter and the empty text stay bare. A quote within a quoted field is doubled, so a
// lone quote becomes four: the opening one, two for itself and the closing one.
INSTANTIATE_TEST_SUITE_P(Texts, QuotedFields,
                         ::testing::Values(QuoteCase{"dog", "dog"}, QuoteCase{"犬", "犬"}, QuoteCase{"", ""},
                                           QuoteCase{"a,b", "\"a,b\""}, QuoteCase{"say \"hi\"", "\"say \"\"hi\"\"\""},
                                           QuoteCase{"\"", "\"\"\"\""}, QuoteCase{"two\nlines", "\"two\nlines\""},
                                           QuoteCase{"cr\r", "\"cr\r\""}, QuoteCase{" lead", "\" lead\""},
                                           QuoteCase{"trail\t", "\"trail\t\""}, QuoteCase{"in side", "in side"}));

// Slots 0 and 2 loaded, slot 1 free: the free one is skipped.
class TwoMemories : public ::testing::Test {
protected:
    // The numbers are picked for their written form: 0.1 + 0.2 needs all 17 digits
    // (0.30000000000000004), negative zero keeps its sign, and infinity and 1e-300 must come out
    // as "inf" and "1e-300".
    void SetUp() override {
        slots[0] = MemoryOf({"犬", "a,b"}, {"毛"}, {1, 2}, "動物.csv");
        slots[1] = FreeMemory();
        slots[2] = MemoryOf({"x"}, {"say \"hi\"", " y"}, {1, 2}, "m 2.csv");
        // The initial input is set before the output on purpose. The expected line for 毛 shows 0.5
        // in both columns though only its initial input is set below, so the reverse order could
        // lose the 0.1 + 0.2.
        slots[0].SetMatrixInitialInputRow(0, 1);
        slots[0].SetMatrixOutputRow(0, 0.1 + 0.2);
        slots[0].SetMatrixOutputRow(1, -0.0);
        slots[0].SetMatrixInitialInputCol(0, 0.5);
        slots[2].SetMatrixOutputCol(1, 1e-300);
        slots[2].SetMatrixOutputRow(0, std::numeric_limits<double>::infinity());
        pointers = files::SlotMemories(slots, static_cast<int>(slots.size()));
    }
    std::array<AssociativeMemoryClass, 3> slots;
    // These point into `slots`, so a test that assigns a new memory to a slot saves the new one
    // without rebuilding the list.
    std::vector<const AssociativeMemoryClass*> pointers;
    // A header and six label places: two rows and one column from slot 0, then one row and two
    // columns from slot 2. Within a memory rows precede columns, and every line, the last
    // included, ends in CR LF.
    const std::string expected =
        "連想メモリ,行/列,ラベル,初期入力値,活性値\r\n"
        "動物.csv,行,犬,1,0.30000000000000004\r\n"
        "動物.csv,行,\"a,b\",0,-0\r\n"
        "動物.csv,列,毛,0.5,0.5\r\n"
        "m 2.csv,行,x,0,inf\r\n"
        "m 2.csv,列,\"say \"\"hi\"\"\",0,0\r\n"
        "m 2.csv,列,\" y\",0,1e-300\r\n";
};

// The whole file is compared byte for byte, so a byte order mark or a different line end would
// fail too.
TEST_F(TwoMemories, WritesEveryLabelPlaceInSlotOrder) {
    TempFolder folder;
    const std::string path = folder.path() + "/activities.csv";
    const Outcome result = SaveActivitiesCsv(pointers, path, TextEncoding::Utf8);
    ASSERT_TRUE(result.IsOk()) << ::testing::PrintToString(result);
    EXPECT_EQ(FileBytes(path), expected);
}

TEST_F(TwoMemories, ACp932SaveWritesTheEncodedText) {
    TempFolder folder;
    const std::string path = folder.path() + "/activities.csv";
    ASSERT_TRUE(SaveActivitiesCsv(pointers, path, TextEncoding::Cp932).IsOk());
    EXPECT_EQ(FileBytes(path), EncodeAs(expected, TextEncoding::Cp932));
}

// The refusal must come without touching the target: the old bytes stay and no second file is left
// in the folder.
TEST_F(TwoMemories, Cp932RefusesALabelOrNameItCannotHold) {
    TempFolder folder;
    const std::string path = folder.write("activities.csv", "old");
    // Both the row label 😀 and the column label é are beyond CP932, yet one message is expected:
    // the first in writing order.
    slots[2] = MemoryOf({"x", "😀"}, {"é"}, {1, 2}, "m.csv");
    Outcome result = SaveActivitiesCsv(pointers, path, TextEncoding::Cp932);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(result.Messages(), std::vector<std::string>{msg::NotInCp932("😀")});  // rows come before columns
    // The labels are plain ASCII here, which leaves the memory's name as the only text that can be
    // refused.
    slots[2] = MemoryOf({"x"}, {"y"}, {1}, "mémoire.csv");
    result = SaveActivitiesCsv(pointers, path, TextEncoding::Cp932);
    EXPECT_EQ(result.Messages(), std::vector<std::string>{msg::NotInCp932("mémoire.csv")});
    EXPECT_EQ(FileBytes(path), "old");
    EXPECT_EQ(FolderEntries(folder.path()), std::set<std::string>{"activities.csv"});
    // UTF-8 holds them all.
    EXPECT_TRUE(SaveActivitiesCsv(pointers, path, TextEncoding::Utf8).IsOk());
}

TEST_F(TwoMemories, AFailedWriteGivesTheReason) {
    TempFolder folder;
    // A folder already holds the target's name, so the save must fail with EISDIR.
    const std::string path = folder.makeFolder("taken");
    const Outcome result = SaveActivitiesCsv(pointers, path, TextEncoding::Utf8);
    EXPECT_TRUE(result.IsFailed());
    EXPECT_EQ(result.Messages(), std::vector<std::string>{msg::SaveFailed(path, SystemErrorText(EISDIR))});
}

TEST_F(TwoMemories, TheSaveCommandAsksForTheFileAndEncoding) {
    TempFolder folder;
    ScriptedDialogs dialogs;
    const std::string path = folder.path() + "/a.csv";
    // The scripted answer picks CP932, and the byte comparison below proves that the chosen
    // encoding reaches the file.
    dialogs.chooseSaveFileAnswer(SaveFileChoice{path, "a.csv", TextEncoding::Cp932});
    ASSERT_TRUE(files::SaveActivitiesFileAs(pointers, dialogs).IsOk());
    ASSERT_EQ(dialogs.log.size(), 1u);
    EXPECT_EQ(dialogs.log[0].kind, testing::RecordedDialog::Kind::SaveFileChooser);
    EXPECT_EQ(dialogs.log[0].text, "CSV ファイル(*.csv)|*.csv");
    EXPECT_EQ(dialogs.log[0].defaultText, "活性値.csv");
    EXPECT_EQ(FileBytes(path), EncodeAs(expected, TextEncoding::Cp932));
    // The memories keep their own names and paths.
    EXPECT_EQ(slots[0].GetMatrixName(), "動物.csv");
}

TEST_F(TwoMemories, TheSaveCommandGivesAFailureBackAndACancelAsACancel) {
    TempFolder folder;
    ScriptedDialogs dialogs;
    // The folder "none" is never made, hence ENOENT.
    const std::string path = folder.path() + "/none/a.csv";
    dialogs.chooseSaveFileAnswer(SaveFileChoice{path, "a.csv", TextEncoding::Utf8});
    const Outcome outcome = files::SaveActivitiesFileAs(pointers, dialogs);
    EXPECT_TRUE(outcome.IsFailed());
    EXPECT_EQ(outcome.Messages(), std::vector<std::string>{msg::SaveFailed(path, SystemErrorText(ENOENT))});
    EXPECT_TRUE(dialogs.texts().empty());  // the session shows it

    // No choice means the user cancelled, which must stay distinct from a failure.
    dialogs.chooseSaveFileAnswer(std::nullopt);
    EXPECT_TRUE(files::SaveActivitiesFileAs(pointers, dialogs).IsCancelled());
}

// With every slot free the command fails before it opens the file chooser, and its empty message
// list leaves nothing to show.
TEST(SaveActivitiesFileAs, DoesNothingWithoutALoadedMemory) {
    std::array<AssociativeMemoryClass, 2> slots{FreeMemory(), FreeMemory()};
    const std::vector<const AssociativeMemoryClass*> pointers{&slots[0], &slots[1]};
    ScriptedDialogs dialogs;
    const Outcome outcome = files::SaveActivitiesFileAs(pointers, dialogs);
    EXPECT_TRUE(outcome.IsFailed());
    EXPECT_TRUE(outcome.Messages().empty());
    EXPECT_TRUE(dialogs.log.empty());
}

}  // namespace
}  // namespace bam
