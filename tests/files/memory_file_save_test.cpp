// Saving a memory as a CSV memory file: what the file holds, that the CSV loader reads it
// back bit for bit in both encodings, the refusals before anything is written, and the save
// command through the dialog port.
#include "files/memory_file_save.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/text.h"
#include "core/utf8.h"
#include "files/csv_memory_file.h"
#include "core/system_error_text.h"
#include "files/messages.h"
#include "save_test_support.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/shown_outcome.h"
#include "temp_folder.h"

namespace bam {
namespace {

using files::SaveMemoryCsv;
using testing::Bits;
using testing::ColLabels;
using testing::FileBytes;
using testing::FolderEntries;
using testing::FreeMemory;
using testing::MemoryOf;
using testing::RowLabels;
using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::Weights;
namespace msg = files_messages;

constexpr double kMax = std::numeric_limits<double>::max();
constexpr double kDenormMin = std::numeric_limits<double>::denorm_min();
// min() is the smallest positive normal double, not the most negative one, so kMinNormal / 3 in
// the table below is a denormal.
constexpr double kMinNormal = std::numeric_limits<double>::min();
constexpr TextEncoding kUtf8 = TextEncoding::Utf8;
constexpr TextEncoding kCp932 = TextEncoding::Cp932;

const char* EncodingName(TextEncoding encoding) { return encoding == TextEncoding::Utf8 ? "Utf8" : "Cp932"; }

// Loads `path` with the real loader into a fresh object; no message is expected.
AssociativeMemoryClass LoadBack(const std::string& path) {
    // The path must hold a '/': what stands before the last one is the folder, passed without its
    // slash, and the rest is the file name.
    const size_t slash = path.rfind('/');
    ScriptedDialogs dialogs;
    dialogs.answerYes();  // a large table brings the size question
    AssociativeMemoryClass memory = FreeMemory();
    // EXPECT and not ASSERT, because an ASSERT can only return from a void function. After a
    // failed load the test goes on with whatever the memory holds, and the loader's messages are
    // printed with the failure.
    EXPECT_TRUE(testing::Shown(dialogs, LoadFile(memory, dialogs, path.substr(0, slash), path.substr(slash + 1))))
        << ::testing::PrintToString(dialogs.texts());
    return memory;
}

void ExpectSameMemory(const AssociativeMemoryClass& loaded, const AssociativeMemoryClass& saved) {
    // Labels are compared in order, so a file that held the right rows in another order would fail
    // too.
    EXPECT_EQ(RowLabels(loaded), RowLabels(saved));
    EXPECT_EQ(ColLabels(loaded), ColLabels(saved));
    EXPECT_EQ(Bits(Weights(loaded)), Bits(Weights(saved)));  // bit for bit: -0 and denormals too
}

struct RoundTripCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> cols;
    // Row by row, rows.size() * cols.size() numbers in all.
    std::vector<double> weights;
};
void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.name; }

// Each case is saved in both encodings, so a label added here must be one that CP932 can hold;
// labels it cannot hold belong in the refusal table. The number-like labels 007 and 1.50 must come
// back as text, not as 7 and 1.5.
const RoundTripCase kRoundTrips[] = {
    {"SpecialDoubles",
     {"r1", "r2", "r3"},
     {"a", "b", "c", "d"},
     {-0.0, 0.0, kDenormMin, -kDenormMin,       //
      kMinNormal, kMinNormal / 3, kMax, -kMax,  //
      0.1, 1.0 / 3, 1e22, -123456789.125}},
    {"RowLabelsThatNeedQuotes", {"a,b", " lead", "\ttab", ",", "  "}, {"x"}, {1, 2, 3, 4, 5}},
    {"RowLabelsAsTheyAre", {"trail  ", "a\"b", "end\"", "007", "1.50", "-1"}, {"x"}, {1, 2, 3, 4, 5, 6}},
    {"ColumnLabelsWithQuotesAndBlanks", {"r"}, {"\"q\"", " c", "c ", "\"", "a\"b"}, {1, 2, 3, 4, 5}},
    {"Japanese", {"犬", "猫", "ﾃｱ", "①"}, {"毛", "～波", "ｱ"}, {1, -1, 0.5, 2, 0, -0.25, 3, 4, 5, 6, 7, 8}},
    {"SameLabelOnBothSides", {"a", "b"}, {"b", "a"}, {1, 2, 3, 4}},
};

class RoundTrips : public ::testing::TestWithParam<std::tuple<RoundTripCase, TextEncoding>> {};

// The encoding check holds for the all-ASCII cases as well, because the corner field 連想メモリ is in
// each file and its CP932 bytes are not valid UTF-8.
TEST_P(RoundTrips, LoadsBackBitForBit) {
    const auto& [c, encoding] = GetParam();
    TempFolder folder;
    const AssociativeMemoryClass memory = MemoryOf(c.rows, c.cols, c.weights);
    const std::string path = folder.path() + "/saved.csv";
    const Outcome result = SaveMemoryCsv(memory, path, encoding);
    ASSERT_TRUE(result.IsOk()) << ::testing::PrintToString(result);
    EXPECT_TRUE(result.Messages().empty());
    // The reader decides the encoding from the bytes: Shift_JIS files are never valid UTF-8.
    EXPECT_EQ(IsValidUtf8(FileBytes(path)), encoding == TextEncoding::Utf8);
    ExpectSameMemory(LoadBack(path), memory);
}

INSTANTIATE_TEST_SUITE_P(Memories, RoundTrips,
                         ::testing::Combine(::testing::ValuesIn(kRoundTrips),
                                            ::testing::Values(TextEncoding::Utf8, TextEncoding::Cp932)),
                         [](const auto& info) {
                             // Gives names such as Japanese_Cp932. GoogleTest wants these suffixes
                             // unique and made of letters, digits and underscores, so the case
                             // names must keep to that.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    EncodingName(std::get<1>(info.param));
                         });

class RandomRoundTrip : public ::testing::TestWithParam<TextEncoding> {};

TEST_P(RandomRoundTrip, EveryFiniteBitPatternReadsBack) {
    // Random bit patterns cover every exponent, denormals and both zeros.
    std::mt19937_64 random(2024);
    const size_t rows = 40, cols = 25;
    std::vector<double> weights;
    // A pattern whose 11 exponent bits are all ones, about one in 2048, is an infinity or a NaN.
    // The saver refuses those, so they are drawn again until there are exactly 1000 finite
    // weights.
    while (weights.size() < rows * cols) {
        const double v = std::bit_cast<double>(random());
        if (std::isfinite(v)) weights.push_back(v);
    }
    // A random draw would hardly ever hit negative zero, so one is placed by hand, in row 0,
    // column 7.
    weights[7] = -0.0;
    std::vector<std::string> rowLabels, colLabels;
    // The number makes the labels distinct, which the saver demands, and the Japanese prefix gives
    // the two encodings different bytes to write.
    for (size_t r = 0; r < rows; ++r) rowLabels.push_back(std::string("行").append(std::to_string(r)));
    for (size_t c = 0; c < cols; ++c) colLabels.push_back(std::string("列").append(std::to_string(c)));
    const AssociativeMemoryClass memory = MemoryOf(rowLabels, colLabels, weights);
    TempFolder folder;
    const std::string path = folder.path() + "/random.csv";
    ASSERT_TRUE(SaveMemoryCsv(memory, path, GetParam()).IsOk());
    ExpectSameMemory(LoadBack(path), memory);
}

INSTANTIATE_TEST_SUITE_P(Encodings, RandomRoundTrip, ::testing::Values(TextEncoding::Utf8, TextEncoding::Cp932),
                         [](const auto& info) { return std::string(EncodingName(info.param)); });

TEST(MemoryFileSave, WritesTheCornerLabelsAndShortestNumbersWithCrLf) {
    const AssociativeMemoryClass memory =
        MemoryOf({"r1", "r,2", " r3"}, {"a", "\"b\""}, {1, 0.5, -0.0, kDenormMin, 1e-7, -kMax});
    TempFolder folder;
    const std::string path = folder.path() + "/m.csv";
    ASSERT_TRUE(SaveMemoryCsv(memory, path, TextEncoding::Utf8).IsOk());
    // The label r,2 is quoted for its comma and " r3" for its leading blank, while the column
    // label "b" goes out with its own quotes and no more. Numbers take the fewest digits that read
    // back to the same double: the smallest denormal is 5e-324, and negative zero keeps its sign
    // as -0.
    EXPECT_EQ(FileBytes(path),
              "連想メモリ,a,\"b\"\r\n"
              "r1,1,0.5\r\n"
              "\"r,2\",-0,5e-324\r\n"
              "\" r3\",1e-07,-1.7976931348623157e+308\r\n");
}

TEST(MemoryFileSave, HelperThreadsWriteTheSameBytesAsOneThread) {
    // Enough rows for many blocks, labels of every kind of field, random weights.
    std::mt19937_64 random(5);
    // That makes 600,000 weights. Every third row label holds a comma, so quoted and plain fields
    // are mixed all through the file.
    const size_t rows = 300, cols = 2000;
    std::vector<std::string> rowLabels, colLabels;
    for (size_t r = 0; r < rows; ++r)
        rowLabels.push_back(std::string(r % 3 == 0 ? "行," : "r").append(std::to_string(r)));
    for (size_t c = 0; c < cols; ++c) colLabels.push_back(std::string("c").append(std::to_string(c)));
    std::vector<double> weights(rows * cols);
    for (double& w : weights) w = std::uniform_real_distribution<double>(-1e3, 1e3)(random);
    const AssociativeMemoryClass memory = MemoryOf(rowLabels, colLabels, weights);
    TempFolder folder;
    const std::string one = folder.path() + "/one.csv";
    // The braces set the number of threads. The file written by one thread is the measure for the
    // others.
    ASSERT_TRUE(SaveMemoryCsv(memory, one, kUtf8, {1}).IsOk());
    // Each round saves over the same many.csv, so the comparison reads the file just written by
    // that number of threads.
    for (unsigned threads : {2u, 3u, 8u}) {
        const std::string many = folder.path() + "/many.csv";
        ASSERT_TRUE(SaveMemoryCsv(memory, many, kUtf8, {threads}).IsOk());
        EXPECT_EQ(FileBytes(many), FileBytes(one)) << threads << " threads";
    }
    // Equal bytes show only that the thread counts agree, not that the contents are right. One
    // load is enough for that, since the other files were the same byte for byte.
    ExpectSameMemory(LoadBack(one), memory);
}

TEST(MemoryFileSave, ACp932SaveWritesTheEncodedText) {
    const AssociativeMemoryClass memory = MemoryOf({"犬", "ﾃｱ"}, {"毛", "～波"}, {1, 2, 3, 4});
    TempFolder folder;
    const std::string path = folder.path() + "/m.csv";
    ASSERT_TRUE(SaveMemoryCsv(memory, path, TextEncoding::Cp932).IsOk());
    // The expected text is encoded in one go, corner and line ends included, so the saver must
    // write the same bytes as a conversion of the whole file would give.
    const std::string utf8 = "連想メモリ,毛,～波\r\n犬,1,2\r\nﾃｱ,3,4\r\n";
    EXPECT_EQ(FileBytes(path), EncodeAs(utf8, TextEncoding::Cp932));
}

TEST(MemoryFileSave, AHalfWidthKatakanaLabelThatLooksLikeUtf8ReadsBackInCp932) {
    // ﾃｱ is C3 B1 in CP932, which is also valid UTF-8 (ñ); were it the only non-ASCII text of
    // the file, the reader would take the file as UTF-8.
    ASSERT_EQ(EncodeAs("ﾃｱ", TextEncoding::Cp932), "\xC3\xB1");
    const AssociativeMemoryClass memory = MemoryOf({"ﾃｱ"}, {"x"}, {1});
    TempFolder folder;
    const std::string path = folder.path() + "/m.csv";
    ASSERT_TRUE(SaveMemoryCsv(memory, path, TextEncoding::Cp932).IsOk());
    // The label stands at the start of its line as the bare bytes C3 B1, with nothing added to
    // mark it as CP932.
    EXPECT_NE(FileBytes(path).find("\n\xC3\xB1,1\r\n"), std::string::npos);
    // The column label is plain ASCII, so it is the corner field that keeps the file from being
    // valid UTF-8. Were the corner ASCII too, this label would come back as ñ.
    EXPECT_EQ(RowLabels(LoadBack(path)), std::vector<std::string>{"ﾃｱ"});
}

TEST(MemoryFileSave, ACp932FileSavedAsCp932KeepsItsLinesByteForByte) {
    const std::string original = std::string(BAM_TEST_DATA) + "/animals_cp932.csv";
    const AssociativeMemoryClass memory = LoadBack(original);
    TempFolder folder;
    const std::string path = folder.path() + "/again.csv";
    ASSERT_TRUE(SaveMemoryCsv(memory, path, TextEncoding::Cp932).IsOk());
    // Everything after the corner field is as it was (the corner is read and ignored).
    const std::string before = FileBytes(original);
    const std::string after = FileBytes(path);
    // The first comma ends the corner. Searching the raw bytes works because 2C cannot be the
    // second byte of a CP932 character. The lines match only if the data file already has its
    // numbers in the saver's shortest form: 0.50 would come back as 0.5.
    EXPECT_EQ(after.substr(after.find(',')), before.substr(before.find(',')));
    ExpectSameMemory(LoadBack(path), memory);
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> rows;
    std::vector<std::string> cols;
    std::vector<double> weights;
    TextEncoding encoding;
    std::string message;
};
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

class Refusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refusals, RefuseBeforeWritingAndLeaveTheOldFile) {
    const RefusalCase& c = GetParam();
    TempFolder folder;
    // An old file stands at the target, so a save that opened or emptied it before checking the
    // memory would be caught.
    const std::string path = folder.write("m.csv", "old contents");
    const AssociativeMemoryClass memory = MemoryOf(c.rows, c.cols, c.weights);
    const Outcome result = SaveMemoryCsv(memory, path, c.encoding);
    EXPECT_TRUE(result.IsFailed());
    // Exactly one message, even where a memory has several labels that could be refused: the check
    // stops at the first.
    EXPECT_EQ(result.Messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(FileBytes(path), "old contents");
    // Nothing else may be left in the folder, such as a partly written file under another name.
    EXPECT_EQ(FolderEntries(folder.path()), std::set<std::string>{"m.csv"});
}

// The message must name the place at fault. In the two by two Infinity case the fourth weight is
// in row r2, column b. The byte FF of the invalid label is not repeated in the message but shown
// as EF BF BD, the replacement character U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Memories, Refusals,
    ::testing::Values(
        RefusalCase{"ColumnLabelWithComma", {"r"}, {"a", "b,c"}, {1, 2}, kUtf8, msg::UnwritableColumnLabel("b,c")},
        RefusalCase{"ColumnLabelWithLineFeed", {"r"}, {"a\nb"}, {1}, kUtf8, msg::UnwritableColumnLabel("a\nb")},
        RefusalCase{
            "RowLabelWithCommaAndQuote", {"ok", "a,\"b"}, {"x"}, {1, 2}, kUtf8, msg::UnwritableRowLabel("a,\"b")},
        RefusalCase{"RowLabelStartingWithQuote", {"\"q"}, {"x"}, {1}, kUtf8, msg::UnwritableRowLabel("\"q")},
        RefusalCase{"RowLabelWithBlanksAndQuote", {" a\"b"}, {"x"}, {1}, kUtf8, msg::UnwritableRowLabel(" a\"b")},
        RefusalCase{"RowLabelWithCarriageReturn", {"a\rb"}, {"x"}, {1}, kUtf8, msg::UnwritableRowLabel("a\rb")},
        RefusalCase{"BlankRowLabel", {"a", ""}, {"x"}, {1, 2}, kUtf8, msg::BlankLabel(Side::Row)},
        RefusalCase{"BlankColumnLabel", {"a"}, {""}, {1}, kUtf8, msg::BlankLabel(Side::Column)},
        RefusalCase{"DuplicateRowLabel", {"a", "b", "a"}, {"x"}, {1, 2, 3}, kUtf8, msg::DuplicateLabel(Side::Row, "a")},
        RefusalCase{"DuplicateColumnLabel", {"a"}, {"x", "x"}, {1, 2}, kUtf8, msg::DuplicateLabel(Side::Column, "x")},
        RefusalCase{"InvalidUtf8Label", {"a\xFF"}, {"x"}, {1}, kUtf8, msg::NotUtf8("a\xEF\xBF\xBD")},
        // The first label outside Shift_JIS in the file's order (the header comes first).
        RefusalCase{"EmojiOutsideCp932", {"😀"}, {"x", "é"}, {1, 2}, kCp932, msg::NotInCp932("é")},
        RefusalCase{"RowLabelOutsideCp932", {"犬", "😀"}, {"x"}, {1, 2}, kCp932, msg::NotInCp932("😀")},
        // Shift_JIS holds a wave dash only as the full-width tilde, which reads back as ～.
        RefusalCase{"WaveDashWouldReadBackAsTilde", {"〜"}, {"x"}, {1}, kCp932, msg::NotInCp932("〜")},
        RefusalCase{"YenSignWouldReadBackAsBackslash", {"r"}, {"¥"}, {1}, kCp932, msg::NotInCp932("¥")},
        RefusalCase{"Infinity", {"r1", "r2"}, {"a", "b"}, {1, 2, 3, kInf}, kUtf8, msg::NotFiniteWeight("r2", "b")},
        RefusalCase{"NaN", {"r1"}, {"a", "b"}, {kNaN, 1}, kCp932, msg::NotFiniteWeight("r1", "a")}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST(MemoryFileSave, TheSameLabelsSaveInUtf8WhenCp932Refuses) {
    // These three labels are refused for CP932 in the table above. UTF-8 has a form for each, and
    // the wave dash comes back as itself and not as the full-width tilde.
    const AssociativeMemoryClass memory = MemoryOf({"😀", "〜"}, {"é"}, {1, 2});
    TempFolder folder;
    const std::string path = folder.path() + "/m.csv";
    ASSERT_TRUE(SaveMemoryCsv(memory, path, kUtf8).IsOk());
    ExpectSameMemory(LoadBack(path), memory);
}

TEST(MemoryFileSave, AnEmptyMemorySavesNothing) {
    AssociativeMemoryClass memory = FreeMemory();
    TempFolder folder;
    const Outcome result = SaveMemoryCsv(memory, folder.path() + "/m.csv", kUtf8);
    EXPECT_TRUE(result.IsFailed());
    // A failure without messages leaves the session nothing to show, unlike the refusals above,
    // which each give a reason.
    EXPECT_TRUE(result.Messages().empty());
    EXPECT_TRUE(FolderEntries(folder.path()).empty());
}

TEST(MemoryFileSave, ReplacesAnExistingFile) {
    TempFolder folder;
    const std::string path = folder.write("m.csv", "x,a\r\nold,1\r\n");
    const AssociativeMemoryClass memory = MemoryOf({"new"}, {"a"}, {2});
    ASSERT_TRUE(SaveMemoryCsv(memory, path, kUtf8).IsOk());
    EXPECT_EQ(FileBytes(path), "連想メモリ,a\r\nnew,2\r\n");
    // The new file takes the old one's place under the same name, with no second file left beside
    // it.
    EXPECT_EQ(FolderEntries(folder.path()), std::set<std::string>{"m.csv"});
}

// --- the save command through the dialog port ------------------------------------------------

struct NameCase {
    const char* memoryName;
    const char* proposed;
};
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.memoryName; }

class ProposedNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(ProposedNames, AddCsvUnlessTheNameEndsWithIt) {
    EXPECT_EQ(files::ProposedMemoryFileName(GetParam().memoryName), GetParam().proposed);
}

INSTANTIATE_TEST_SUITE_P(Names, ProposedNames,
                         ::testing::Values(NameCase{"m.csv", "m.csv"}, NameCase{"M.CSV", "M.CSV"},
                                           NameCase{"words", "words.csv"}, NameCase{"a.txt", "a.txt.csv"},
                                           NameCase{"csv", "csv.csv"}, NameCase{"動物.csv", "動物.csv"}));

TEST(SaveMemoryFileAs, SavesThroughTheChooserAndTakesTheFilesNameAndPath) {
    TempFolder folder;
    AssociativeMemoryClass memory = MemoryOf({"犬"}, {"毛"}, {0.75}, "words");
    ScriptedDialogs dialogs;
    const std::string path = folder.path() + "/動物.csv";
    // The answer has to be set before the command runs. It carries the path, the name and the
    // encoding, so the choice of encoding reaches the file through the chooser as well.
    dialogs.chooseSaveFileAnswer(SaveFileChoice{path, "動物.csv", kCp932});
    ASSERT_TRUE(files::SaveMemoryFileAs(memory, dialogs).IsOk());
    // One entry means that a successful save shows no message after the chooser. ASSERT, because
    // log[0] is read next.
    ASSERT_EQ(dialogs.log.size(), 1u);
    EXPECT_EQ(dialogs.log[0].kind, testing::RecordedDialog::Kind::SaveFileChooser);
    EXPECT_EQ(dialogs.log[0].text, msg::kCsvFilter);
    // The memory is called words, and the proposal adds the extension.
    EXPECT_EQ(dialogs.log[0].defaultText, "words.csv");
    // The name and path come from the choice, not from the proposal: after the save the memory
    // stands for the file it was written to.
    EXPECT_EQ(memory.GetMatrixName(), "動物.csv");
    EXPECT_EQ(memory.GetMatrixPath(), path);
    EXPECT_EQ(FileBytes(path), EncodeAs("連想メモリ,毛\r\n犬,0.75\r\n", kCp932));
}

// The command gives its refusal or failure back and shows nothing itself: the session shows it.
TEST(SaveMemoryFileAs, ARefusalIsGivenBackAndChangesNothing) {
    TempFolder folder;
    AssociativeMemoryClass memory = MemoryOf({"r"}, {"a,b"}, {1}, "m.csv");
    ScriptedDialogs dialogs;
    dialogs.chooseSaveFileAnswer(SaveFileChoice{folder.path() + "/out.csv", "out.csv", kUtf8});
    const Outcome outcome = files::SaveMemoryFileAs(memory, dialogs);
    EXPECT_TRUE(outcome.IsFailed());
    EXPECT_EQ(outcome.Messages(), std::vector<std::string>{msg::UnwritableColumnLabel("a,b")});
    EXPECT_TRUE(dialogs.texts().empty());
    EXPECT_EQ(memory.GetMatrixName(), "m.csv");
    // The path the memory had from MemoryOf. The name and path may change only once the file is
    // written, or the memory would point at a file that does not exist.
    EXPECT_EQ(memory.GetMatrixPath(), "/data/m.csv");
    EXPECT_TRUE(FolderEntries(folder.path()).empty());
}

TEST(SaveMemoryFileAs, AFailedWriteIsGivenBackWithItsReason) {
    TempFolder folder;
    AssociativeMemoryClass memory = MemoryOf({"r"}, {"a"}, {1}, "m.csv");
    ScriptedDialogs dialogs;
    // The folder "missing" is not created, so opening the file fails with ENOENT. This memory
    // passes the checks on labels and weights, and the failure comes from the system.
    const std::string path = folder.path() + "/missing/out.csv";
    dialogs.chooseSaveFileAnswer(SaveFileChoice{path, "out.csv", kUtf8});
    const Outcome outcome = files::SaveMemoryFileAs(memory, dialogs);
    EXPECT_TRUE(outcome.IsFailed());
    EXPECT_EQ(outcome.Messages(), std::vector<std::string>{msg::SaveFailed(path, SystemErrorText(ENOENT))});
    EXPECT_TRUE(dialogs.texts().empty());
    EXPECT_EQ(memory.GetMatrixName(), "m.csv");
}

TEST(SaveMemoryFileAs, ACancelOrAnEmptyMemoryDoesNothing) {
    AssociativeMemoryClass memory = MemoryOf({"r"}, {"a"}, {1}, "m.csv");
    ScriptedDialogs dialogs;
    // An empty answer stands for a closed chooser. It must come back as a cancel and not as a
    // failure, so that the caller can tell the two apart.
    dialogs.chooseSaveFileAnswer(std::nullopt);
    EXPECT_TRUE(files::SaveMemoryFileAs(memory, dialogs).IsCancelled());
    EXPECT_EQ(dialogs.log.size(), 1u);  // the chooser only
    EXPECT_EQ(memory.GetMatrixName(), "m.csv");

    AssociativeMemoryClass empty = FreeMemory();
    // No answer is scripted, because an empty memory must be turned away before the chooser opens.
    // Asking for a file name first would show up in this log.
    ScriptedDialogs untouched;
    const Outcome nothing = files::SaveMemoryFileAs(empty, untouched);
    EXPECT_TRUE(nothing.IsFailed());
    EXPECT_TRUE(nothing.Messages().empty());
    EXPECT_TRUE(untouched.log.empty());
}

}  // namespace
}  // namespace bam
