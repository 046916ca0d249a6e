// Pair files: a memory made from pattern pairs by the correlation rule, loaded with the CSV
// loader's checks, messages and size question; and the command line's pair file to memory file.
#include "files/pair_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/text.h"
#include "core/utf8.h"
#include "files/csv_memory_file.h"
#include "files/learn_pair_file.h"
#include "files/messages.h"
#include "save_test_support.h"
#include "support/printers.h"
#include "support/scripted_dialogs.h"
#include "support/shown_outcome.h"
#include "temp_folder.h"

namespace bam {
namespace {

using testing::Bits;
using testing::ColLabels;
using testing::FileBytes;
using testing::FolderEntries;
using testing::FreeMemory;
using testing::RowLabels;
using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::Weights;
namespace msg = files_messages;

// The failure tests append the path straight to this prefix, with no system reason after it,
// because the loader itself rejects the contents of a file it could read.
const std::string kGeneral = msg::kReadFailedPrefix;
const std::vector<std::string> kRows = {"x1", "x2", "x3", "x4", "x5", "x6"};
const std::vector<std::string> kCols = {"y1", "y2", "y3", "y4"};
// (1 -1 1 -1 1 -1) <-> (1 1 -1 -1) and (1 1 1 -1 -1 -1) <-> (1 -1 1 -1).
const std::vector<double> kTextbook = {
    2, 0, 0, -2, 0, -2, 2, 0, 2, 0, 0, -2, -2, 0, 0, 2, 0, 2, -2, 0, -2, 0, 0, 2,
};

// One spelling of the same two pairs. The name also becomes the end of the test's name, where
// GoogleTest accepts letters, digits and underscores, and two cases may not share one.
struct LoadCase {
    const char* name;
    std::string bytes;
};
// GoogleTest finds this by argument type and prints the name for a case; without it a failure
// would show the struct as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class TextbookPairFiles : public ::testing::TestWithParam<LoadCase> {};

// Every case must give the same labels and weights, so a new case needs the same two pairs and may
// differ in its line ends, blanks, commas or number style.
TEST_P(TextbookPairFiles, GiveTheTextbookWeights) {
    TempFolder folder;
    folder.write("pairs.csv", GetParam().bytes);
    ScriptedDialogs dialogs;
    AssociativeMemoryClass memory = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadPairFile(memory, dialogs, folder.path(), "pairs.csv")))
        << ::testing::PrintToString(dialogs.texts());
    // Two pairs are within the smaller side of four labels, so not even the capacity warning may
    // appear.
    EXPECT_TRUE(dialogs.log.empty());
    EXPECT_EQ(RowLabels(memory), kRows);
    EXPECT_EQ(ColLabels(memory), kCols);
    // Weights run row by row, each the sum over the pairs of row value times column value. For x2
    // the row values are -1 and 1: -1 * (1 1 -1 -1) + 1 * (1 -1 1 -1) = (0 -2 2 0), the second
    // four numbers of the table.
    EXPECT_EQ(Weights(memory), kTextbook);
    EXPECT_EQ(memory.GetMatrixName(), "pairs.csv");
    EXPECT_EQ(memory.GetMatrixPath(), folder.path() + "/pairs.csv");
    EXPECT_EQ(memory.GetMatrixOutputRow(0), 0.0);
    // Column 3 is y4, which is -1 in both pairs, so a loader that left the last pair standing in
    // the inputs would fail here.
    EXPECT_EQ(memory.GetMatrixInitialInputCol(3), 0.0);
}

// In TrailingCommas the last line has no extra comma while the others do: each line may end with
// one or not, whatever the first line does. The blanks case also covers a plus sign, a decimal
// point, an exponent, and a separator field holding a space or a tab.
INSTANTIATE_TEST_SUITE_P(
    Files, TextbookPairFiles,
    ::testing::Values(
        LoadCase{"CrLf",
                 "x1,x2,x3,x4,x5,x6,,y1,y2,y3,y4\r\n1,-1,1,-1,1,-1,,1,1,-1,-1\r\n1,1,1,-1,-1,-1,,1,-1,1,-1\r\n"},
        LoadCase{"LfAndNoFinalLineEnd",
                 "x1,x2,x3,x4,x5,x6,,y1,y2,y3,y4\n1,-1,1,-1,1,-1,,1,1,-1,-1\n1,1,1,-1,-1,-1,,1,-1,1,-1"},
        LoadCase{"TrailingCommas",
                 "x1,x2,x3,x4,x5,x6,,y1,y2,y3,y4,\r\n1,-1,1,-1,1,-1,,1,1,-1,-1,\r\n1,1,1,-1,-1,-1,,1,-1,1,-1\r\n"},
        LoadCase{"EmptyLinesSkipped",
                 "x1,x2,x3,x4,x5,x6,,y1,y2,y3,y4\r\n\r\n1,-1,1,-1,1,-1,,1,1,-1,-1\r\n\r\n"
                 "1,1,1,-1,-1,-1,,1,-1,1,-1\r\n\r\n\r\n"},
        // A byte-order mark is no part of the first label.
        LoadCase{"ByteOrderMark",
                 "\xEF\xBB\xBFx1,x2,x3,x4,x5,x6,,y1,y2,y3,y4\r\n1,-1,1,-1,1,-1,,1,1,-1,-1\r\n"
                 "1,1,1,-1,-1,-1,,1,-1,1,-1\r\n"},
        LoadCase{"BlanksAroundValuesAndInTheSeparator",
                 "x1,x2,x3,x4,x5,x6,,y1,y2,y3,y4\r\n 1,-1 ,+1,-1.0,1e0,-1, ,1,1,-1,-1\r\n"
                 "1,1,1,-1,-1,-1,\t,1,-1,1,-1\r\n"}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Blanks and quotes stay part of a label, unlike the blanks around values, which are ignored. The
// loader gets CP932 bytes without being told so, and the labels must still equal the UTF-8 text
// here.
TEST(PairFile, LabelsAreTakenAsWrittenAndDecodedLikeAnyFile) {
    TempFolder folder;
    folder.write("p.csv", EncodeAs("犬, 猫 ,\"q\",,毛,羽\r\n1,2,3,,0.5,-1\r\n", TextEncoding::Cp932));
    ScriptedDialogs dialogs;
    AssociativeMemoryClass memory = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadPairFile(memory, dialogs, folder.path(), "p.csv")));
    EXPECT_EQ(RowLabels(memory), (std::vector<std::string>{"犬", " 猫 ", "\"q\""}));
    EXPECT_EQ(ColLabels(memory), (std::vector<std::string>{"毛", "羽"}));
    // One pair, so each weight is a single product: (1 2 3) against (0.5 -1) gives 1 * 0.5, 1 *
    // -1, 2 * 0.5, and so on.
    EXPECT_EQ(Weights(memory), (std::vector<double>{0.5, -1, 1, -2, 1.5, -3}));
}

// With no pairs each weight is an empty sum, 0. A file without pair lines is a success and shows
// no message, unlike an empty file, which fails.
TEST(PairFile, TheFirstLineAloneMakesAMemoryOfZeros) {
    TempFolder folder;
    folder.write("p.csv", "a,b,,c\r\n");
    ScriptedDialogs dialogs;
    AssociativeMemoryClass memory = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadPairFile(memory, dialogs, folder.path(), "p.csv")));
    EXPECT_TRUE(dialogs.log.empty());
    EXPECT_EQ(Weights(memory), (std::vector<double>{0, 0}));
}

TEST(PairFile, MorePairsThanTheSmallerSideLoadWithAWarning) {
    TempFolder folder;
    // Three labels against two: two pairs fit, a third is past what the memory can recall.
    const std::string header = "a,b,c,,p,q\r\n";
    const std::string pairs = "1,-1,1,,1,-1\r\n-1,1,1,,1,1\r\n";
    folder.write("two.csv", header + pairs);
    folder.write("three.csv", header + pairs + "1,1,-1,,-1,1\r\n");
    ScriptedDialogs dialogs;
    AssociativeMemoryClass memory = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadPairFile(memory, dialogs, folder.path(), "two.csv")));
    EXPECT_TRUE(dialogs.log.empty());

    // The dialogs are shared with the first load, whose log was just found empty, so the one text
    // expected below belongs to this load.
    AssociativeMemoryClass more = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadPairFile(more, dialogs, folder.path(), "three.csv")));
    EXPECT_TRUE(more.IsMatrixLoaded());
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{msg::PairCapacityWarning(3, 2)});
    // The warning does not drop the extra pair: the last term of each sum is the third pair's. For
    // a and p the products are 1 * 1, -1 * 1 and 1 * -1, together -1.
    EXPECT_EQ(Weights(more),
              (std::vector<double>{1 - 1 - 1, -1 - 1 + 1, -1 + 1 - 1, 1 + 1 + 1, 1 + 1 + 1, -1 + 1 - 1}));
}

// An empty message list means that the general message stands alone, as for a file with no bytes
// or with only a byte-order mark.
struct FailureCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> messages;  // before the general one
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class PairFailures : public ::testing::TestWithParam<FailureCase> {};

// The cases fix the order of the checks on a pair line. After the header a,b,,c four fields are
// due. "x,y" has two, so the count is reported; "x,y,z," has four but z stands where the blank
// separator belongs, so the separator is reported; bad values are looked at only after both.
TEST_P(PairFailures, ShowTheMessagesAndLoadNothing) {
    const FailureCase& c = GetParam();
    TempFolder folder;
    folder.write("bad.csv", c.bytes);
    ScriptedDialogs dialogs;
    AssociativeMemoryClass memory = FreeMemory();
    EXPECT_FALSE(testing::Shown(dialogs, LoadPairFile(memory, dialogs, folder.path(), "bad.csv")));
    EXPECT_FALSE(memory.IsMatrixLoaded());
    std::vector<std::string> expected = c.messages;
    // The specific message comes first and the general one, with the path, is last.
    expected.push_back(kGeneral + folder.path() + "/bad.csv");
    EXPECT_EQ(dialogs.texts(), expected);
    EXPECT_EQ(dialogs.unanswered, 0);

    // The slot is still free for the next load.
    folder.write("good.csv", "a,,b\r\n1,,1\r\n");
    dialogs.clear();
    EXPECT_TRUE(testing::Shown(dialogs, LoadPairFile(memory, dialogs, folder.path(), "good.csv")));
    EXPECT_EQ(Weights(memory), std::vector<double>{1});
}

INSTANTIATE_TEST_SUITE_P(
    Files, PairFailures,
    ::testing::Values(
        FailureCase{"EmptyFile", "", {}}, FailureCase{"NoSeparator", "a,b,c\r\n1,2,3\r\n", {msg::kPairNoSeparator}},
        FailureCase{"NoRowLabels", ",a,b\r\n", {msg::kPairNoRowLabels}},
        FailureCase{"NoColumnLabels", "a,b,\r\n", {msg::kPairNoColumnLabels}},
        FailureCase{"NoColumnLabelsAfterTheTrailingComma", "a,b,,\r\n", {msg::kPairNoColumnLabels}},
        FailureCase{"BlankColumnLabel", "a,,b,,c\r\n", {msg::kBlankColumnLabel}},
        FailureCase{"TwoTrailingCommas", "a,,b,,\r\n", {msg::kBlankColumnLabel}},
        FailureCase{"DuplicateRowLabel", "a,b,a,,c\r\n", {msg::kDuplicateRowLabel}},
        FailureCase{"DuplicateColumnLabel", "a,,c,C,c\r\n", {msg::kDuplicateColumnLabel}},
        // A bad pair line is named by its number; empty lines count, CR LF is one line end.
        FailureCase{"TooFewValues", "a,b,,c\r\n1,,3\r\n", {msg::PairLineWrongCount(2)}},
        FailureCase{"TooManyValues", "a,b,,c\r\n1,2,,3,4\r\n", {msg::PairLineWrongCount(2)}},
        FailureCase{"WrongCountBeforeBadValue", "a,b,,c\r\nx,y\r\n", {msg::PairLineWrongCount(2)}},
        FailureCase{"NoSeparatorInAPair", "a,b,,c\r\n1,2,3,\r\n", {msg::PairLineNoSeparator(2)}},
        FailureCase{"NoSeparatorBeforeBadValue", "a,b,,c\r\nx,y,z,\r\n", {msg::PairLineNoSeparator(2)}},
        FailureCase{"NotANumber", "a,b,,c\r\n1,x,,3\r\n", {msg::PairLineBadValue(2)}},
        FailureCase{"EmptyRowValue", "a,b,,c\r\n1,,,3\r\n", {msg::PairLineBadValue(2)}},
        FailureCase{"EmptyColumnValue", "a,b,,c\r\n1,2,,\r\n", {msg::PairLineBadValue(2)}},
        FailureCase{"LineNumberCountsEveryLineEnd", "a,,b\r\n1,,1\n\n\r1,,x\r\n1,,1\r\n", {msg::PairLineBadValue(5)}},
        FailureCase{"LineNumberAfterAByteOrderMark",
                    "\xEF\xBB\xBF"
                    "a,,b\n1,,1\n1,1\n",
                    {msg::PairLineWrongCount(3)}},
        FailureCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF", {}},
        FailureCase{"WeightBeyondTheDoubleRange", "a,,b\r\n1e200,,1e200\r\n", {msg::kPairWeightTooLarge}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// Each row label brings its own comma and the end adds another, which leaves the blank separator
// field: 2 rows give "r0,r1,,c".
std::string WideHeader(int rows) {
    std::string header;
    for (int i = 0; i < rows; ++i) header.append("r").append(std::to_string(i)).append(",");
    return header + ",c\r\n";
}

// More labels on a side than a memory holds: the count and the file are named, then the
// general message; nothing is asked.
TEST(PairFile, MoreLabelsThanASideHoldsAreNamedWithTheirCount) {
    struct Case {
        const char* what;
        int rows;
        int cols;
        // A function, not a list, since the path is known only once the folder exists. Null marks
        // the case that must load.
        std::vector<std::string> (*messages)(const std::string& path);
    };
    const Case cases[] = {
        {"rows", 32768, 1,
         [](const std::string& p) {
             // 32768 is one more than the largest 16-bit signed number, 32767, which the last case
             // shows to be still accepted.
             return std::vector<std::string>{msg::TooManyLabels(msg::kRowLabels, 32768, p), kGeneral + p};
         }},
        {"columns", 2, 40000,
         [](const std::string& p) {
             return std::vector<std::string>{msg::TooManyLabels(msg::kColumnLabels, 40000, p), kGeneral + p};
         }},
        {"both at the limit", 32767, 32767, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string header;
        for (int i = 0; i < c.rows; ++i) header.append("r").append(std::to_string(i)).append(",");
        // Column labels carry their comma in front and row labels behind, so a blank separator
        // field lies between the two groups.
        for (int j = 0; j < c.cols; ++j) header.append(",c").append(std::to_string(j));
        TempFolder folder;
        const std::string path = folder.write("big.csv", header + "\r\n");
        ScriptedDialogs dialogs;
        // The yes is needed only by the case that loads. For the others the exact list of texts
        // below shows that the size question never came up.
        dialogs.answerYes();
        AssociativeMemoryClass memory = FreeMemory();
        if (c.messages == nullptr) {
            // The largest table of line 1 only loads, its weights all 0 and kept compressed.
            ASSERT_TRUE(testing::Shown(dialogs, LoadPairFile(memory, dialogs, folder.path(), "big.csv")));
            EXPECT_EQ(memory.RowCount(), 32767u);
            EXPECT_EQ(memory.ColumnCount(), 32767u);
            // The last cell of 32767 * 32767, about 1.07 billion weights. As plain doubles they
            // would take some 8.6 GB, so reading them all out, as the other tests do, is no option
            // here.
            EXPECT_EQ(memory.GetMatrixAssociativeMemory(32766, 32766), 0.0);
            EXPECT_EQ(dialogs.texts(), std::vector<std::string>{msg::kTooLarge});
            continue;
        }
        EXPECT_FALSE(testing::Shown(dialogs, LoadPairFile(memory, dialogs, folder.path(), "big.csv")));
        EXPECT_EQ(dialogs.texts(), c.messages(path));
    }
}

// With one column, 101 row labels load without a question and 102 are the first to ask, so the two
// files sit on either side of the limit.
TEST(PairFile, ALargeTableAsksFirstAndNoStopsSilently) {
    TempFolder folder;
    folder.write("wide.csv", WideHeader(102));
    folder.write("fits.csv", WideHeader(101));
    ScriptedDialogs dialogs;
    AssociativeMemoryClass memory = FreeMemory();
    EXPECT_TRUE(testing::Shown(dialogs, LoadPairFile(memory, dialogs, folder.path(), "fits.csv")));
    EXPECT_TRUE(dialogs.log.empty());

    AssociativeMemoryClass refused = FreeMemory();
    dialogs.answerNo();
    EXPECT_FALSE(testing::Shown(dialogs, LoadPairFile(refused, dialogs, folder.path(), "wide.csv")));
    // Only the question is logged: a No returns false like a failure, but without the general
    // message.
    ASSERT_EQ(dialogs.log.size(), 1u);
    EXPECT_EQ(dialogs.log[0].text, msg::kTooLarge);
    EXPECT_EQ(dialogs.log[0].icon, MessageIcon::Information);
    EXPECT_FALSE(refused.IsMatrixLoaded());

    dialogs.clear();
    dialogs.answerYes();
    // The same memory is used again on purpose: a refusal must leave it free for a later load.
    EXPECT_TRUE(testing::Shown(dialogs, LoadPairFile(refused, dialogs, folder.path(), "wide.csv")));
    EXPECT_EQ(refused.RowCount(), 102u);
}

TEST(PairFile, TheChooserIsShownWhenNoFileIsNamedAndACancelSaysNothing) {
    TempFolder folder;
    const std::string path = folder.write("p.csv", "a,,b\r\n2,,3\r\n");
    ScriptedDialogs dialogs;
    // The answers are used in the order given: the first load gets the cancel, the second the
    // file.
    dialogs.chooseFileAnswer(std::nullopt).chooseFileAnswer(FileChoice{path, "p.csv"});
    AssociativeMemoryClass memory = FreeMemory();
    EXPECT_FALSE(testing::Shown(dialogs, LoadPairFile(memory, dialogs, "", "")));
    ASSERT_EQ(dialogs.log.size(), 1u);
    EXPECT_EQ(dialogs.log[0].kind, testing::RecordedDialog::Kind::FileChooser);
    EXPECT_EQ(dialogs.log[0].text, "対のファイル(*.csv)|*.csv");
    ASSERT_TRUE(testing::Shown(dialogs, LoadPairFile(memory, dialogs, "", "")));
    // The path comes from the choice as it is, since both the folder and the name passed in are
    // empty.
    EXPECT_EQ(memory.GetMatrixPath(), path);
    EXPECT_EQ(Weights(memory), std::vector<double>{6});
}

TEST(PairFile, StoresPairsExactlyAsLearningTheSameInputsDoes) {
    // Values with many digits: the sums must agree bit for bit, pair after pair.
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> value(-2, 2);
    const size_t rows = 7, cols = 5, pairs = 4;
    std::vector<std::vector<double>> xs(pairs, std::vector<double>(rows)), ys(pairs, std::vector<double>(cols));
    std::string text;
    for (size_t i = 0; i < rows; ++i) text.append("r").append(std::to_string(i)).append(",");
    for (size_t j = 0; j < cols; ++j) text.append(",c").append(std::to_string(j));
    text += "\r\n";
    char number[32];
    for (size_t p = 0; p < pairs; ++p) {
        std::string line;
        for (double& x : xs[p]) {
            x = value(random);
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // double, so the file loses nothing against the values kept in xs and ys. That takes
            // at most 24 characters, which fit the buffer.
            line.append(number, std::to_chars(number, number + sizeof number, x).ptr).append(",");
        }
        for (double& y : ys[p]) {
            y = value(random);
            // The comma goes before each column value; after the comma that ends the last row
            // value, this makes the blank separator.
            line.append(",").append(number, std::to_chars(number, number + sizeof number, y).ptr);
        }
        text += line + "\r\n";
    }
    TempFolder folder;
    folder.write("p.csv", text);
    ScriptedDialogs dialogs;
    AssociativeMemoryClass fromFile = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadPairFile(fromFile, dialogs, folder.path(), "p.csv")))
        << ::testing::PrintToString(dialogs.texts());

    // Learning adds to the weights already there, so this memory has to start from zeros, with the
    // same labels in the same order.
    AssociativeMemoryClass learnt =
        testing::MemoryOf(RowLabels(fromFile), ColLabels(fromFile), std::vector<double>(rows * cols, 0.0));
    // The pairs must be learnt in file order, because floating-point sums can differ in their last
    // bits when the order changes. Both inputs have to be set in full before each learning step.
    for (size_t p = 0; p < pairs; ++p) {
        for (size_t i = 0; i < rows; ++i) learnt.SetMatrixInitialInputRow(static_cast<int16_t>(i), xs[p][i]);
        for (size_t j = 0; j < cols; ++j) learnt.SetMatrixInitialInputCol(static_cast<int16_t>(j), ys[p][j]);
        learnt.MatrixLearnCurrentPair(dialogs, true);
    }
    // Comparing the doubles themselves would let 0.0 pass for -0.0; their bits do not.
    EXPECT_EQ(Bits(Weights(fromFile)), Bits(Weights(learnt)));
}

// An empty encoding means that the name must be refused.
struct EncodingName {
    const char* name;
    std::optional<TextEncoding> encoding;
};
// The quotes make the empty name and the one with a blank at its end visible in a failure.
void PrintTo(const EncodingName& c, std::ostream* out) { *out << bam::testing::Quoted(c.name); }

class SaveEncodingNames : public ::testing::TestWithParam<EncodingName> {};

TEST_P(SaveEncodingNames, AreReadWithoutRegardToCase) {
    EXPECT_EQ(files::ParseSaveEncoding(GetParam().name), GetParam().encoding);
}

// No naming function is given here: hyphens, blanks and an empty string are not allowed in
// GoogleTest names, so the cases go by their index. The last case shows that blanks are not
// trimmed before the name is compared.
INSTANTIATE_TEST_SUITE_P(
    Names, SaveEncodingNames,
    ::testing::Values(EncodingName{"utf-8", TextEncoding::Utf8}, EncodingName{"UTF8", TextEncoding::Utf8},
                      EncodingName{"shift_jis", TextEncoding::Cp932}, EncodingName{"Shift-JIS", TextEncoding::Cp932},
                      EncodingName{"sjis", TextEncoding::Cp932}, EncodingName{"CP932", TextEncoding::Cp932},
                      EncodingName{"latin1", std::nullopt}, EncodingName{"", std::nullopt},
                      EncodingName{"utf-8 ", std::nullopt}));

}  // namespace
}  // namespace bam
