#include "files/csv_memory_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/system_error_text.h"
#include "core/text.h"
#include "files/csv_load.h"
#include "files/messages.h"
#include "support/scripted_dialogs.h"
#include "support/shown_outcome.h"
#include "temp_folder.h"

namespace bam {
namespace {

using testing::ColLabels;
using testing::FreeMemory;
using testing::RowLabels;
using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::Weights;
namespace msg = files_messages;

const std::string kGeneral = msg::kReadFailedPrefix;  // followed by the path

// `head`, then `zeros` zeros, then `tail`: a value whose long mantissa moves the point far.
std::string WithZeros(const char* head, size_t zeros, const char* tail) {
    std::string text(head);
    text.append(zeros, '0');
    text.append(tail);
    return text;
}

struct LoadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;
    std::vector<std::string> cols;
    std::vector<double> weights;
};
void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class CsvLoads : public ::testing::TestWithParam<LoadCase> {};

TEST_P(CsvLoads, LoadsTheTable) {
    const LoadCase& c = GetParam();
    TempFolder folder;
    folder.write("m.csv", c.bytes);
    ScriptedDialogs dialogs;
    AssociativeMemoryClass memory = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), "m.csv")))
        << ::testing::PrintToString(dialogs.texts());
    EXPECT_TRUE(dialogs.texts().empty());
    EXPECT_TRUE(memory.IsMatrixLoaded());
    EXPECT_EQ(RowLabels(memory), c.rows);
    EXPECT_EQ(ColLabels(memory), c.cols);
    EXPECT_EQ(Weights(memory), c.weights);
    EXPECT_EQ(memory.GetMatrixName(), "m.csv");
    EXPECT_EQ(memory.GetMatrixPath(), folder.path() + "/m.csv");
    for (int r = 0; r <= memory.GetMatrixSizeRow(); ++r) {
        EXPECT_EQ(memory.GetMatrixOutputRow(static_cast<int16_t>(r)), 0.0);
        EXPECT_EQ(memory.GetMatrixInitialInputRow(static_cast<int16_t>(r)), 0.0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CsvLoads,
    ::testing::Values(
        LoadCase{"Basic", "x,a,b\r\nr1,1,0.5\r\nr2,-1,0\r\n", {"r1", "r2"}, {"a", "b"}, {1, 0.5, -1, 0}},
        LoadCase{"NoFinalLineEnd", "x,a,b\r\nr1,1,0.5\r\nr2,-1,0", {"r1", "r2"}, {"a", "b"}, {1, 0.5, -1, 0}},
        // Lone LF and lone CR end lines as CR LF does.
        LoadCase{"LoneLf", "x,a,b\nr1,1,0.5\nr2,-1,0\n", {"r1", "r2"}, {"a", "b"}, {1, 0.5, -1, 0}},
        LoadCase{"LoneCr", "x,a,b\rr1,1,0.5\rr2,-1,0\r", {"r1", "r2"}, {"a", "b"}, {1, 0.5, -1, 0}},
        LoadCase{"MixedLineEnds", "x,a\r\nr1,1\nr2,2\rr3,3", {"r1", "r2", "r3"}, {"a"}, {1, 2, 3}},
        LoadCase{"HeaderTrailingComma", "x,a,b,\r\nr1,1,2,\r\nr2,3,4\r\n", {"r1", "r2"}, {"a", "b"}, {1, 2, 3, 4}},
        LoadCase{"BlanksAroundValues", "x,a,b\r\nr1, 1 ,\t2\t\r\n", {"r1"}, {"a", "b"}, {1, 2}},
        LoadCase{"NumberForms",
                 "x,a,b,c,d,e\r\nr1,1.5e-3,.5,5.,+3,-2E2\r\n",
                 {"r1"},
                 {"a", "b", "c", "d", "e"},
                 {0.0015, 0.5, 5, 3, -200}},
        LoadCase{"CaseMatters", "x,A,a\r\nR,1,2\r\nr,3,4\r\n", {"R", "r"}, {"A", "a"}, {1, 2, 3, 4}},
        LoadCase{"RowLabelMayEqualColumnLabel", "x,a\r\na,7\r\n", {"a"}, {"a"}, {7}},
        // A quoted row label keeps its comma and loses its quotes; a column label keeps them.
        LoadCase{
            "QuotedLabels", "x,\"a\",b\r\n\"r,1\",1,2\r\n  \"q\" ,3,4\r\n", {"r,1", "q"}, {"\"a\"", "b"}, {1, 2, 3, 4}},
        LoadCase{"QuotedCornerWithComma", "\"x,y\",a\r\nr,1\r\n", {"r"}, {"a"}, {1}},
        LoadCase{"BlanksBeforeLabelSkippedAfterKept", "x,a\r\n \tr1 ,1\r\n", {"r1 "}, {"a"}, {1}},
        LoadCase{"NumericLabelsStayAsWritten", "x,007,1.50\r\n1e3,1,2\r\n", {"1e3"}, {"007", "1.50"}, {1, 2}},
        // A corner field with no comma after it: the column labels are the whole next line.
        LoadCase{"CornerAloneOnItsLine", "x\r\na,b\r\nr,1,2\r\n", {"r"}, {"a", "b"}, {1, 2}},
        // Invalid bytes never fail the load; they read as U+FFFD.
        LoadCase{"InvalidBytes", "x,a\xFF\r\nr\xFE,1\r\n", {"r\xEF\xBF\xBD"}, {"a\xEF\xBF\xBD"}, {1}},
        // A value beyond the smallest double reads as 0.
        LoadCase{"Underflow", "x,a\r\nr,1e-400\r\n", {"r"}, {"a"}, {0}},
        // About 1e-396 and -1e-396 written with a positive exponent still read as 0, and a
        // long mantissa that stays in range is read as its value.
        LoadCase{"LongMantissaUnderflow",
                 std::string("x,a,b,c\r\nr,")
                     .append(WithZeros("0.", 400, "1e5,"))
                     .append(WithZeros("-0.", 400, "1e5,"))
                     .append(WithZeros("1", 400, "e-400\r\n")),
                 {"r"},
                 {"a", "b", "c"},
                 {0, 0, 1}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

struct FailureCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> messages;  // before the general one, which always ends the list
};
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class CsvFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CsvFailures, ShowsTheMessagesAndLoadsNothing) {
    const FailureCase& c = GetParam();
    TempFolder folder;
    folder.write("bad.csv", c.bytes);
    ScriptedDialogs dialogs;
    AssociativeMemoryClass memory = FreeMemory();
    EXPECT_FALSE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path() + "/", "bad.csv")));
    EXPECT_FALSE(memory.IsMatrixLoaded());
    std::vector<std::string> expected = c.messages;
    expected.push_back(kGeneral + folder.path() + "/bad.csv");
    EXPECT_EQ(dialogs.texts(), expected);
    for (const auto& entry : dialogs.log) EXPECT_EQ(entry.kind, testing::RecordedDialog::Kind::Error);
    EXPECT_EQ(dialogs.unanswered, 0);

    // The slot is still free: a good file loads into the same object.
    folder.write("good.csv", "x,a\r\nr,1\r\n");
    dialogs.clear();
    EXPECT_TRUE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), "good.csv")));
    EXPECT_EQ(RowLabels(memory), std::vector<std::string>{"r"});
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CsvFailures,
    ::testing::Values(
        FailureCase{"EmptyFile", "", {}}, FailureCase{"HeaderWithoutColumnLabel", "x,\r\nr,1\r\n", {}},
        FailureCase{"HeaderAloneWithoutComma", "x", {}},
        FailureCase{"HeaderEndsWithTwoCommas", "x,a,,\r\nr,1\r\n", {msg::kBlankColumnLabel}},
        FailureCase{"BlankColumnLabelInside", "x,a,,b\r\nr,1,2,3\r\n", {msg::kBlankColumnLabel}},
        FailureCase{"DuplicateColumnLabel", "x,a,b,a\r\nr,1,2,3\r\n", {msg::kDuplicateColumnLabel}},
        // The first offending column ends the checks.
        FailureCase{"DuplicateBeforeBlank", "x,a,a,,\r\nr,1,2,3\r\n", {msg::kDuplicateColumnLabel}},
        FailureCase{"NoDataLine", "x,a,b\r\n", {}},
        FailureCase{"TwoTrailingCommas", "x,a,b\r\nr,1,2,,\r\n", {msg::kWrongElementCount}},
        FailureCase{"OneValueTooMany", "x,a,b\r\nr,1,2,3\r\n", {msg::kWrongElementCount}},
        FailureCase{"OneValueTooFew", "x,a,b\r\nr,1\r\n", {msg::kWrongElementCount}},
        // A wrong count is found before a value that does not convert.
        FailureCase{"WrongCountBeforeBadValue", "x,a,b\r\nr,zz\r\n", {msg::kWrongElementCount}},
        FailureCase{"BlankLineAfterHeader", "x,a\r\n\r\nr,1\r\n", {msg::kBlankRowLabel}},
        FailureCase{"BlankLastLine", "x,a\r\nr,1\r\n\r\n", {msg::kBlankRowLabel}},
        FailureCase{"BlankLastLineLoneLf", "x,a\nr,1\n\n", {msg::kBlankRowLabel}},
        FailureCase{"LineStartsWithComma", "x,a\r\n,1\r\n", {msg::kBlankRowLabel}},
        FailureCase{"DuplicateRowLabel", "x,a\r\nr,1\r\ns,2\r\nr,3\r\n", {msg::kDuplicateRowLabel}},
        // The label is checked before its values.
        FailureCase{"DuplicateRowBeforeWrongCount", "x,a\r\nr,1\r\nr,1,2,3\r\n", {msg::kDuplicateRowLabel}},
        FailureCase{"NothingAfterLabelComma", "x,a\r\nr,\r\n", {}},
        FailureCase{"TwoCommasInsideValues", "x,a,b,c\r\nr,1,,2\r\n", {}},
        FailureCase{"NotANumber", "x,a\r\nr,abc\r\n", {}}, FailureCase{"HexIsNotANumber", "x,a\r\nr,0x10\r\n", {}},
        FailureCase{"Overflow", "x,a\r\nr,1e400\r\n", {}},
        // About 1e395 and -1e395, written with a negative exponent.
        FailureCase{"LongMantissaOverflow", std::string("x,a\r\nr,").append(WithZeros("1", 400, "e-5\r\n")), {}},
        FailureCase{
            "LongMantissaNegativeOverflow", std::string("x,a,b\r\nr,0,").append(WithZeros("-1", 400, "e-5\r\n")), {}},
        FailureCase{"Infinity", "x,a\r\nr,inf\r\n", {}},
        // The last data line has no comma: its values would come from a line that is not there.
        FailureCase{"LastLineWithoutComma", "x,a\r\nr1,1\r\nr2\r\n", {}},
        // A label line without comma takes the next line as its values, which shifts every
        // row after it: here the values of r1 are "r2,1" (two pieces for one column).
        FailureCase{"MiddleLineWithoutComma", "x,a\r\nr1\r\nr2,1\r\nr3,1\r\n", {msg::kWrongElementCount}},
        FailureCase{"MiddleLineWithoutCommaRunsOut", "x,a\r\nr1\r\n5\r\nr2,1\r\n", {}},
        FailureCase{"ShiftedRowsStillChecked", "x,a\r\nr1\r\n5\r\nr1,1\r\n", {msg::kDuplicateRowLabel}}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(CsvFile, ALoneLfFileLoadsLikeItsCrLfTwin) {
    TempFolder folder;
    folder.write("lf.csv", "c,p,q\nr1,1,2\nr2,3,4\n");
    folder.write("crlf.csv", "c,p,q\r\nr1,1,2\r\nr2,3,4\r\n");
    ScriptedDialogs dialogs;
    AssociativeMemoryClass lf = FreeMemory(), crlf = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadFile(lf, dialogs, folder.path(), "lf.csv")));
    ASSERT_TRUE(testing::Shown(dialogs, LoadFile(crlf, dialogs, folder.path(), "crlf.csv")));
    EXPECT_EQ(RowLabels(lf), RowLabels(crlf));
    EXPECT_EQ(ColLabels(lf), ColLabels(crlf));
    EXPECT_EQ(Weights(lf), Weights(crlf));
}

TEST(CsvFile, AByteOrderMarkAtTheStartIsSkipped) {
    // Headers with a corner field, an empty one, and one standing alone on line 1.
    for (const std::string text : {"c,p,q\r\nr1,1,2\r\nr2,3,4\r\n", ",p,q\r\nr1,1,2\r\n", "c\r\np,q\r\nr1,1,2\r\n"}) {
        SCOPED_TRACE(text);
        TempFolder folder;
        folder.write("plain.csv", text);
        folder.write("marked.csv", "\xEF\xBB\xBF" + text);
        ScriptedDialogs dialogs;
        AssociativeMemoryClass plain = FreeMemory(), marked = FreeMemory();
        ASSERT_TRUE(testing::Shown(dialogs, LoadFile(plain, dialogs, folder.path(), "plain.csv")));
        ASSERT_TRUE(testing::Shown(dialogs, LoadFile(marked, dialogs, folder.path(), "marked.csv")))
            << ::testing::PrintToString(dialogs.texts());
        EXPECT_EQ(RowLabels(marked), RowLabels(plain));
        EXPECT_EQ(ColLabels(marked), ColLabels(plain));
        EXPECT_EQ(Weights(marked), Weights(plain));
    }
}

TEST(CsvFile, Cp932AndUtf8FilesLoadToTheSameLabels) {
    ScriptedDialogs dialogs;
    AssociativeMemoryClass cp932 = FreeMemory(), utf8 = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadFile(cp932, dialogs, BAM_TEST_DATA, "animals_cp932.csv")));
    ASSERT_TRUE(testing::Shown(dialogs, LoadFile(utf8, dialogs, BAM_TEST_DATA, "animals_utf8.csv")));
    EXPECT_TRUE(dialogs.texts().empty());
    const std::vector<std::string> rows{"犬", "猫", "ｱｲｳ"};
    const std::vector<std::string> cols{"動物", "ペット", "～波"};
    EXPECT_EQ(RowLabels(cp932), rows);
    EXPECT_EQ(ColLabels(cp932), cols);
    EXPECT_EQ(RowLabels(utf8), rows);
    EXPECT_EQ(ColLabels(utf8), cols);
    EXPECT_EQ(Weights(cp932), Weights(utf8));
}

TEST(CsvFile, OneInvalidByteMakesTheWholeFileCp932) {
    // "犬" in UTF-8 is E7 8A AC; read as CP932 it is a different pair of characters plus a
    // half-width one, and the label on the other line shows the file is not UTF-8.
    TempFolder folder;
    folder.write("m.csv", "x,\xE7\x8A\xAC\r\n\x8C\xA2,1\r\n");
    ScriptedDialogs dialogs;
    AssociativeMemoryClass memory = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), "m.csv")));
    EXPECT_EQ(memory.GetMatrixLabelRow(0), "犬");
    EXPECT_EQ(memory.GetMatrixLabelCol(0), DecodeAs("\xE7\x8A\xAC", TextEncoding::Cp932));
    EXPECT_NE(memory.GetMatrixLabelCol(0), "犬");
}

// Writes a table of the given size with labels r0.., c0.. and every weight 1.
std::string Table(int rows, int cols) {
    std::string text = "x";
    for (int c = 0; c < cols; ++c) text.append(",c").append(std::to_string(c));
    text += "\r\n";
    for (int r = 0; r < rows; ++r) {
        text.append("r").append(std::to_string(r));
        for (int c = 0; c < cols; ++c) text += ",1";
        text += "\r\n";
    }
    return text;
}

struct SizeCase {
    int rows;
    int cols;
    bool asks;
};
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.rows << "x" << c.cols; }

class CsvSizeQuestion : public ::testing::TestWithParam<SizeCase> {};

TEST_P(CsvSizeQuestion, AsksOnlyOver101RowsOrColumns) {
    const SizeCase& c = GetParam();
    TempFolder folder;
    folder.write("m.csv", Table(c.rows, c.cols));
    {
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        AssociativeMemoryClass memory = FreeMemory();
        EXPECT_TRUE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), "m.csv")));
        EXPECT_EQ(memory.GetMatrixSizeRow(), c.rows - 1);
        EXPECT_EQ(memory.GetMatrixSizeCol(), c.cols - 1);
        if (c.asks) {
            ASSERT_EQ(dialogs.log.size(), 1u);
            EXPECT_EQ(dialogs.log[0].kind, testing::RecordedDialog::Kind::Question);
            EXPECT_EQ(dialogs.log[0].text, msg::kTooLarge);
            EXPECT_EQ(dialogs.log[0].icon, MessageIcon::Information);
        } else {
            EXPECT_TRUE(dialogs.log.empty());
        }
    }
    if (c.asks) {
        // No: false, nothing more shown, the slot stays free.
        ScriptedDialogs dialogs;
        dialogs.answerNo();
        AssociativeMemoryClass memory = FreeMemory();
        EXPECT_FALSE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), "m.csv")));
        EXPECT_FALSE(memory.IsMatrixLoaded());
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{msg::kTooLarge});
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CsvSizeQuestion,
                         ::testing::Values(SizeCase{101, 101, false}, SizeCase{102, 1, true}, SizeCase{1, 102, true},
                                           SizeCase{102, 102, true}));

TEST(CsvFile, MoreThan32767ColumnsFailLikeAReadError) {
    TempFolder folder;
    folder.write("wide.csv", Table(1, 32768));
    folder.write("widest.csv", Table(1, 32767));
    ScriptedDialogs dialogs;
    dialogs.answerYes().answerYes();
    AssociativeMemoryClass memory = FreeMemory();
    EXPECT_FALSE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), "wide.csv")));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kGeneral + folder.path() + "/wide.csv"});
    dialogs.clear();
    EXPECT_TRUE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), "widest.csv")));
    EXPECT_EQ(memory.GetMatrixSizeCol(), 32766);
}

// Too many rows fail like a read error, before the size question is asked; the column
// checks still come first.
TEST(CsvFile, MoreThan32767RowsFailLikeAReadErrorBeforeTheQuestion) {
    TempFolder folder;
    folder.write("tall.csv", Table(32768, 1));
    std::string duplicate = Table(32768, 2);
    duplicate.replace(duplicate.find("c1"), 2, "c0");
    folder.write("tall_duplicate.csv", duplicate);
    folder.write("tallest.csv", Table(32767, 1));
    ScriptedDialogs dialogs;
    AssociativeMemoryClass memory = FreeMemory();
    EXPECT_FALSE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), "tall.csv")));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kGeneral + folder.path() + "/tall.csv"});
    EXPECT_EQ(dialogs.unanswered, 0);
    dialogs.clear();
    EXPECT_FALSE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), "tall_duplicate.csv")));
    EXPECT_EQ(dialogs.texts(),
              (std::vector<std::string>{msg::kDuplicateColumnLabel, kGeneral + folder.path() + "/tall_duplicate.csv"}));
    dialogs.clear();
    dialogs.answerYes();
    EXPECT_TRUE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), "tallest.csv")));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{msg::kTooLarge});
    EXPECT_EQ(memory.GetMatrixSizeRow(), 32766);
}

// The header is held whole, so it may take at most 64 MiB (line 1, with line 2 when the
// corner field stands alone on line 1); one byte more fails like a read error.
TEST(CsvFile, AHeaderOver64MiBFailsLikeAReadError) {
    constexpr size_t kLimit = size_t{64} << 20;
    struct Case {
        const char* name;
        const char* head;     // the header up to its long label
        size_t headerBytes;   // the header's bytes, line ends excluded
        const char* between;  // the line end inside a two-line header, if any
        bool loads;
    };
    const Case cases[] = {
        {"at_the_limit", "x,", kLimit, "", true},
        {"one_byte_over", "x,", kLimit + 1, "", false},
        {"two_lines_at_the_limit", "x", kLimit, "\r\n", true},
        {"two_lines_one_byte_over", "x", kLimit + 1, "\r\n", false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The long label is a run of NUL bytes left by growing the file (nothing is written
        // for it, which keeps the test fast); NUL is an ordinary byte to the loader.
        const size_t labelBytes = c.headerBytes - std::strlen(c.head);
        const std::string path = folder.write("wide.csv", std::string(c.head).append(c.between));
        std::filesystem::resize_file(path, std::filesystem::file_size(path) + labelBytes);
        std::ofstream(path, std::ios::binary | std::ios::app) << "\r\nr,1\r\n";
        ScriptedDialogs dialogs;
        AssociativeMemoryClass memory = FreeMemory();
        EXPECT_EQ(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), "wide.csv")), c.loads);
        if (c.loads) {
            EXPECT_TRUE(dialogs.texts().empty());
            EXPECT_EQ(memory.GetMatrixLabelCol(0), std::string(labelBytes, '\0'));
            EXPECT_EQ(RowLabels(memory), std::vector<std::string>{"r"});
        } else {
            EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kGeneral + folder.path() + "/wide.csv"});
            EXPECT_FALSE(memory.IsMatrixLoaded());
        }
    }
}

// A file with no line end at all (4 GiB, sparse) is given up once its first line has passed
// the limit, long before its end.
TEST(CsvFile, ALineEndlessFileStopsBeingReadPastTheHeaderLimit) {
    TempFolder folder;
    const std::string path = folder.write("endless.csv", "x,a");
    std::error_code error;
    std::filesystem::resize_file(path, uint64_t{4} << 30, error);
    if (error) GTEST_SKIP() << "no sparse file here: " << error.message();
    ScriptedDialogs dialogs;
    AssociativeMemoryClass memory = FreeMemory();
    EXPECT_FALSE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), "endless.csv")));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kGeneral + path});
    // The first pass reports what share of the file it has read (a tenth of the bar in all):
    // 65 MiB of 4 GiB, where reading on to the end would report the whole tenth.
    ASSERT_FALSE(dialogs.progressFractions.empty());
    EXPECT_LT(*std::max_element(dialogs.progressFractions.begin(), dialogs.progressFractions.end()), 0.01);
}

TEST(CsvFile, MissingFileOrFolderShowsTheGeneralMessage) {
    TempFolder folder;
    folder.makeFolder("sub.csv");
    for (const auto& [name, error] : {std::pair{"missing.csv", ENOENT}, std::pair{"sub.csv", EISDIR}}) {
        ScriptedDialogs dialogs;
        AssociativeMemoryClass memory = FreeMemory();
        EXPECT_FALSE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), name)));
        // After the path, the system's reason.
        EXPECT_EQ(dialogs.texts(),
                  std::vector<std::string>{kGeneral + folder.path() + "/" + name + "\r\n" + SystemErrorText(error)});
        EXPECT_EQ(dialogs.progressDoneCalls, dialogs.progressCalls > 0 ? 1 : 0);
    }
}

TEST(CsvFile, ChoosesTheFileWhenFolderOrNameIsEmpty) {
    TempFolder folder;
    const std::string path = folder.write("picked.csv", "x,a\r\nr,1\r\n");
    for (const auto& [directory, name] :
         std::vector<std::pair<std::string, std::string>>{{"", ""}, {folder.path(), ""}, {"", "picked.csv"}}) {
        ScriptedDialogs dialogs;
        dialogs.chooseFileAnswer(FileChoice{path, "picked.csv"});
        AssociativeMemoryClass memory = FreeMemory();
        ASSERT_TRUE(testing::Shown(dialogs, LoadFile(memory, dialogs, directory, name)));
        ASSERT_EQ(dialogs.log.size(), 1u);
        EXPECT_EQ(dialogs.log[0].kind, testing::RecordedDialog::Kind::FileChooser);
        EXPECT_EQ(dialogs.log[0].text, "連想メモリファイル(*.csv)|*.csv");
        EXPECT_EQ(memory.GetMatrixPath(), path);
        EXPECT_EQ(memory.GetMatrixName(), "picked.csv");
    }
}

TEST(CsvFile, CancelInTheDialogChangesNothing) {
    ScriptedDialogs dialogs;
    dialogs.chooseFileAnswer(std::nullopt);
    AssociativeMemoryClass memory = FreeMemory();
    EXPECT_FALSE(testing::Shown(dialogs, LoadFile(memory, dialogs, "", "")));
    EXPECT_EQ(dialogs.log.size(), 1u);
    EXPECT_EQ(dialogs.progressCalls, 0);
    EXPECT_FALSE(memory.IsMatrixLoaded());
}

TEST(CsvFile, CancelDuringEitherPassEndsTheLoadSilently) {
    TempFolder folder;
    folder.write("m.csv", Table(5, 5));
    for (int call : {1, 2}) {  // the first pass reports first, then the second
        ScriptedDialogs dialogs;
        dialogs.cancelProgressAtCall(call);
        AssociativeMemoryClass memory = FreeMemory();
        EXPECT_FALSE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), "m.csv"))) << call;
        EXPECT_TRUE(dialogs.log.empty()) << call;
        EXPECT_EQ(dialogs.progressCalls, call);
        EXPECT_EQ(dialogs.progressDoneCalls, call);
        EXPECT_FALSE(memory.IsMatrixLoaded());
    }
}

// A cancel while the values are converted, past the first report of that pass (a file of
// about 21 MiB: the first pass reports at its start and at 16 MiB, the conversion at its
// start and once 16 MiB of rows are converted), ends the load at once and silently.
TEST(CsvFile, CancelDuringTheConversionEndsTheLoadSilently) {
    TempFolder folder;
    std::string table = "x";
    for (int c = 0; c < 100; ++c) table.append(",c").append(std::to_string(c));
    table += "\r\n";
    for (int r = 0; r < 12000; ++r) {
        table.append("r").append(std::to_string(r));
        for (int c = 0; c < 100; ++c) table.append(",0.123456789012345");
        table += "\r\n";
    }
    ASSERT_GT(table.size(), size_t{20} << 20);
    folder.write("m.csv", table);
    ScriptedDialogs dialogs;
    dialogs.answerYes();
    dialogs.cancelProgressAtCall(4);
    AssociativeMemoryClass memory = FreeMemory();
    EXPECT_FALSE(testing::Shown(dialogs, files::LoadCsvMemory(memory, dialogs, folder.path(), "m.csv", {1})));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{msg::kTooLarge});
    EXPECT_EQ(dialogs.progressCalls, 4);
    EXPECT_EQ(dialogs.progressDoneCalls, 2);
    ASSERT_EQ(dialogs.progressFractions.size(), 4u);
    EXPECT_GT(dialogs.progressFractions[3], 0.1);
    EXPECT_LT(dialogs.progressFractions[3], 1.0);
    EXPECT_FALSE(memory.IsMatrixLoaded());
}

// Records progress ends among the messages, to check that no message shows over a progress bar.
class OrderedDialogs : public ScriptedDialogs {
public:
    void ShowError(const std::string& text) override {
        events.push_back(text);
        ScriptedDialogs::ShowError(text);
    }
    bool AskYesNo(const std::string& text, MessageIcon icon) override {
        events.push_back(text);
        return ScriptedDialogs::AskYesNo(text, icon);
    }
    void ProgressDone() override {
        events.push_back("done");
        ScriptedDialogs::ProgressDone();
    }
    std::vector<std::string> events;
};

TEST(CsvFile, ProgressEndsBeforeEveryMessage) {
    TempFolder folder;
    folder.write("bad.csv", "x,a\r\nr,1\r\nr,2\r\n");
    const std::string general = kGeneral + folder.path() + "/";
    struct Case {
        std::string name;
        std::vector<std::string> events;
    };
    for (const Case& c :
         std::vector<Case>{{"missing.csv", {"done", general + "missing.csv\r\n" + SystemErrorText(ENOENT)}},
                           {"bad.csv", {"done", "done", msg::kDuplicateRowLabel, general + "bad.csv"}}}) {
        OrderedDialogs dialogs;
        AssociativeMemoryClass memory = FreeMemory();
        EXPECT_FALSE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), c.name)));
        EXPECT_EQ(dialogs.events, c.events);
    }
}

TEST(CsvFile, ProgressIsHiddenBeforeTheSizeQuestionAndAtTheEnd) {
    TempFolder folder;
    folder.write("m.csv", Table(200, 2));
    ScriptedDialogs dialogs;
    dialogs.answerYes();
    AssociativeMemoryClass memory = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadFile(memory, dialogs, folder.path(), "m.csv")));
    EXPECT_EQ(dialogs.progressDoneCalls, 2);
    ASSERT_FALSE(dialogs.progressFractions.empty());
    for (size_t i = 1; i < dialogs.progressFractions.size(); ++i) {
        EXPECT_LE(dialogs.progressFractions[i - 1], dialogs.progressFractions[i]);
    }
    EXPECT_LE(dialogs.progressFractions.back(), 1.0);
}

// A table of random values in many written forms, with a fault at a chosen row, read with
// one and with several threads: the same messages, and every value what strtod gives.
std::string RandomTable(int rows, int cols, unsigned seed, std::vector<double>& expected) {
    std::mt19937_64 generator(seed);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    std::uniform_int_distribution<int> form(0, 5);
    std::string text = "x";
    for (int c = 0; c < cols; ++c) text.append(",c").append(std::to_string(c));
    text += "\n";
    char piece[64];
    for (int r = 0; r < rows; ++r) {
        text.append("r").append(std::to_string(r));
        for (int c = 0; c < cols; ++c) {
            const double v = mantissa(generator) * std::pow(10.0, exponent(generator));
            switch (form(generator)) {
                case 0: std::snprintf(piece, sizeof piece, "%.17g", v); break;
                case 1: std::snprintf(piece, sizeof piece, "%.3e", v); break;
                case 2: std::snprintf(piece, sizeof piece, " %.25f ", v); break;
                case 3: std::snprintf(piece, sizeof piece, "%.0f", v); break;
                case 4: std::snprintf(piece, sizeof piece, "%.20E", v); break;
                default: std::snprintf(piece, sizeof piece, "%.9g", v);
            }
            expected.push_back(std::strtod(piece, nullptr));
            text += ",";
            text += piece;
        }
        text += r % 3 == 0 ? "\r\n" : "\n";
    }
    return text;
}

TEST(CsvFile, ValuesAreCorrectlyRoundedWithAnyThreadCount) {
    TempFolder folder;
    std::vector<double> expected;
    folder.write("m.csv", RandomTable(300, 40, 7, expected));
    for (unsigned threads : {1u, 3u, 8u}) {
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        AssociativeMemoryClass memory = FreeMemory();
        ASSERT_TRUE(testing::Shown(dialogs, files::LoadCsvMemory(memory, dialogs, folder.path(), "m.csv", {threads})));
        const std::vector<double> loaded = Weights(memory);
        ASSERT_EQ(loaded.size(), expected.size());
        for (size_t i = 0; i < loaded.size(); ++i) {
            ASSERT_EQ(std::memcmp(&loaded[i], &expected[i], sizeof(double)), 0) << i << " threads " << threads;
        }
    }
}

TEST(CsvFile, TheFirstFaultInRowOrderWinsWithAnyThreadCount) {
    struct Fault {
        int row;
        std::string line;
        std::vector<std::string> messages;
    };
    const std::vector<Fault> faults{
        {250, "r3,1,2", {msg::kDuplicateRowLabel}}, {10, "", {msg::kBlankRowLabel}},
        {299, "r299,1", {msg::kWrongElementCount}}, {150, "r150,1,x", {}},
        {100, "r100", {msg::kWrongElementCount}},  // takes "r101,1,2" as its values
    };
    for (const Fault& fault : faults) {
        std::string text = "x,a,b\n";
        for (int r = 0; r < 300; ++r) {
            text += r == fault.row ? fault.line : std::string("r").append(std::to_string(r)).append(",1,2");
            text += "\n";
        }
        TempFolder folder;
        folder.write("m.csv", text);
        for (unsigned threads : {1u, 4u}) {
            ScriptedDialogs dialogs;
            dialogs.answerYes();
            AssociativeMemoryClass memory = FreeMemory();
            EXPECT_FALSE(
                testing::Shown(dialogs, files::LoadCsvMemory(memory, dialogs, folder.path(), "m.csv", {threads})));
            std::vector<std::string> expected{msg::kTooLarge};
            expected.insert(expected.end(), fault.messages.begin(), fault.messages.end());
            expected.push_back(kGeneral + folder.path() + "/m.csv");
            EXPECT_EQ(dialogs.texts(), expected) << "row " << fault.row << " threads " << threads;
        }
    }
}

}  // namespace
}  // namespace bam
