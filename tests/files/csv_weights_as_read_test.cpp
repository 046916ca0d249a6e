// The CSV memory built as it is read: a table with at most 10 % of its weights stored comes out
// compressed without a dense matrix first, a denser one dense, and either way the memory equals
// the one made from the dense table, bit for bit. Also the bounds of a data line and of a value,
// and the refusal of a table whose dense form does not fit in the free memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/numbers.h"
#include "files/csv_fields.h"
#include "files/csv_load.h"
#include "files/csv_memory_file.h"
#include "files/messages.h"
#include "memory/memory_use.h"
#include "support/scripted_dialogs.h"
#include "support/shown_outcome.h"
#include "temp_folder.h"

namespace bam {
namespace {

using testing::FreeMemory;
using testing::ScriptedDialogs;
using testing::TempFolder;
using testing::Weights;
namespace msg = files_messages;

const std::string kGeneral = msg::kReadFailedPrefix;

// Stored weights in all their kinds (a negative zero is stored too), and zeros in the ways a
// file may write them.
const double kStoredValues[] = {1.5, -0.0, -2.25e-300, 5e-324, 1e308, 0.1, -7.0};
const char* const kZeroTexts[] = {"0", "0.0", "+0", " 0 ", "0e9", ".0", "0.", "1e-400"};

// A rows x cols table in which the cells that `stored(r, c)` picks hold one of kStoredValues
// (in their shortest text) and every other cell a zero text; `pad` blanks before each value
// make long lines. The weights the dense table gives go to `expected`.
template <class Stored>
std::string Table(int rows, int cols, Stored stored, size_t pad, std::vector<double>& expected) {
    std::string text = "x";
    for (int c = 0; c < cols; ++c) text.append(",c").append(std::to_string(c));
    text += "\r\n";
    expected.clear();
    size_t k = 0;
    for (int r = 0; r < rows; ++r) {
        text.append("r").append(std::to_string(r));
        for (int c = 0; c < cols; ++c, ++k) {
            text.append(",").append(pad, ' ');
            if (stored(r, c)) {
                const double value = kStoredValues[k % std::size(kStoredValues)];
                text += FormatShortest(value);
                expected.push_back(value);
            } else {
                text += kZeroTexts[k % std::size(kZeroTexts)];
                expected.push_back(0.0);
            }
        }
        text += "\r\n";
    }
    return text;
}

struct FormCase {
    const char* name;
    int rows;
    int cols;
    bool (*stored)(int r, int c);
    size_t pad = 0;
};
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

class CsvWeightsAsRead : public ::testing::TestWithParam<FormCase> {};

// Every thread count, and both ways of switching to the dense form (the rows read so far
// spread into it, or read again), give the memory the dense table gives.
TEST_P(CsvWeightsAsRead, EqualsTheMemoryOfTheDenseTable) {
    const FormCase& c = GetParam();
    std::vector<double> expected;
    TempFolder folder;
    folder.write("m.csv", Table(c.rows, c.cols, c.stored, c.pad, expected));
    size_t storedCount = 0;
    for (double w : expected) storedCount += SparseWeights::Stored(w) ? 1 : 0;

    // The memory the dense table makes.
    AssociativeMemoryClass dense = FreeMemory();
    MatrixContents contents;
    for (int r = 0; r < c.rows; ++r) contents.rowLabels.push_back("r" + std::to_string(r));
    for (int k = 0; k < c.cols; ++k) contents.colLabels.push_back("c" + std::to_string(k));
    contents.weights = expected;
    ASSERT_TRUE(dense.TakeMatrix(std::move(contents)));
    EXPECT_EQ(dense.IsSparse(), storedCount * 10 <= expected.size()) << "the fixture's share";

    for (unsigned threads : {1u, 3u}) {
        for (size_t spreadBytes : {size_t{32} << 20, size_t{0}}) {
            SCOPED_TRACE(::testing::Message() << "threads " << threads << " spread " << spreadBytes);
            ScriptedDialogs dialogs;
            dialogs.answerYes();
            AssociativeMemoryClass memory = FreeMemory();
            ASSERT_TRUE(testing::Shown(
                dialogs, files::LoadCsvMemory(memory, dialogs, folder.path(), "m.csv", {threads, spreadBytes})))
                << ::testing::PrintToString(dialogs.texts());
            EXPECT_EQ(memory.IsSparse(), dense.IsSparse());
            EXPECT_EQ(memory.MatrixStorageBytes(), dense.MatrixStorageBytes());
            EXPECT_EQ(memory.MatrixNonZeroCount(), dense.MatrixNonZeroCount());
            const std::vector<double> loaded = Weights(memory);
            ASSERT_EQ(loaded.size(), expected.size());
            for (size_t i = 0; i < loaded.size(); ++i) {
                ASSERT_EQ(std::memcmp(&loaded[i], &expected[i], sizeof(double)), 0) << "weight " << i;
            }
            // A step from one lit row label, which reads only the weights of the inputs that
            // are not zero, gives the same activities in both memories.
            AssociativeMemoryClass twin = dense;
            memory.SetMatrixInitialInputRow(0, 1.0);
            twin.SetMatrixInitialInputRow(0, 1.0);
            memory.MatrixCalculationBidirection(1, false, false, false);
            twin.MatrixCalculationBidirection(1, false, false, false);
            for (int16_t r = 0; r < c.rows; ++r) {
                const double got = memory.GetMatrixOutputRow(r), want = twin.GetMatrixOutputRow(r);
                ASSERT_EQ(std::memcmp(&got, &want, sizeof(double)), 0) << "row activity " << r;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CsvWeightsAsRead,
    ::testing::Values(FormCase{"AllZero", 120, 30, [](int, int) { return false; }},
                      // 10 of 100 weights stored: compressed; 11: dense.
                      FormCase{"ExactlyTenPercent", 10, 10, [](int r, int c) { return r == c; }},
                      FormCase{"JustOverTenPercent", 10, 10, [](int r, int c) { return r == c || (r == 0 && c == 9); }},
                      // The share passes 10 % only in the last rows, after many rows were kept compressed.
                      FormCase{"DenseAtTheEnd", 200, 50, [](int r, int) { return r >= 179; }},
                      FormCase{"SparseAtTheEnd", 200, 50, [](int r, int c) { return r >= 190 && c % 5 != 0; }},
                      FormCase{"EveryWeight", 150, 40, [](int, int) { return true; }},
                      // Lines of about 1.3 MB, longer than the buffer a run reads through.
                      FormCase{"LongLinesSparse", 4, 4096, [](int r, int c) { return (r + c) % 16 == 0; }, 320},
                      FormCase{"LongLinesDense", 4, 4096, [](int r, int c) { return (r + c) % 4 != 0; }, 320}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// A file of `head`, `fill` NUL bytes (left by growing the file, so nothing is written for
// them) and `tail`.
std::string WriteWithGap(const TempFolder& folder, const std::string& head, uint64_t fill, const std::string& tail) {
    const std::string path = folder.write("m.csv", head);
    std::filesystem::resize_file(path, std::filesystem::file_size(path) + fill);
    std::ofstream(path, std::ios::binary | std::ios::app) << tail;
    return path;
}

// A data line may be kMaxDataLineBytes long and no longer: one that starts with its comma is a
// blank row label at the bound, and fails as a read error one byte past it, whether it is the
// first data line (which may still be a header line while the lines are found) or a later one.
TEST(CsvLineBound, ALineOneBytePastTheBoundFailsLikeAReadError) {
    struct Case {
        const char* name;
        const char* before;  // the lines before the long one
        size_t length;
        bool blankLabel;
    };
    const Case cases[] = {
        {"second_line_at_the_bound", "x,a\r\n", files::kMaxDataLineBytes, true},
        {"second_line_past_the_bound", "x,a\r\n", files::kMaxDataLineBytes + 1, false},
        {"third_line_at_the_bound", "x,a\r\nr,1\r\n", files::kMaxDataLineBytes, true},
        {"third_line_past_the_bound", "x,a\r\nr,1\r\n", files::kMaxDataLineBytes + 1, false},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteWithGap(folder, std::string(c.before) + ",", c.length - 1, "\r\nq,1\r\n");
        ScriptedDialogs dialogs;
        AssociativeMemoryClass memory = FreeMemory();
        EXPECT_FALSE(testing::Shown(dialogs, files::LoadCsvMemory(memory, dialogs, folder.path(), "m.csv", {3})));
        std::vector<std::string> expected;
        if (c.blankLabel) expected.push_back(msg::kBlankRowLabel);
        expected.push_back(kGeneral + path);
        EXPECT_EQ(dialogs.texts(), expected);
    }
}

// A line past the bound is given up as soon as it is: here a 4 GiB line after the header.
TEST(CsvLineBound, ALongLineStopsTheReadingAtTheBound) {
    TempFolder folder;
    const std::string path = folder.write("m.csv", "x,a\r\nr,");
    std::error_code error;
    std::filesystem::resize_file(path, uint64_t{4} << 30, error);
    if (error) GTEST_SKIP() << "no sparse file here: " << error.message();
    ScriptedDialogs dialogs;
    AssociativeMemoryClass memory = FreeMemory();
    EXPECT_FALSE(testing::Shown(dialogs, files::LoadCsvMemory(memory, dialogs, folder.path(), "m.csv", {})));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kGeneral + path});
    // The first pass reports the share of the file read (a tenth of the bar in all): 17 MiB
    // of 4 GiB, where reading on to the end would report the whole tenth.
    ASSERT_FALSE(dialogs.progressFractions.empty());
    EXPECT_LT(*std::max_element(dialogs.progressFractions.begin(), dialogs.progressFractions.end()), 0.001);
}

// A value piece of kMaxValueBytes (blanks included) is read; one byte more is not a number.
TEST(CsvLineBound, AValuePieceLongerThanTheBoundIsNotANumber) {
    for (size_t blanks : {files::kMaxValueBytes - 3, files::kMaxValueBytes - 2}) {
        for (const char* value : {"1.5", "x.5"}) {
            SCOPED_TRACE(::testing::Message() << blanks << " blanks before " << value);
            TempFolder folder;
            // The piece is the blanks and the value: kMaxValueBytes, or one byte more.
            const std::string piece = std::string(blanks, ' ') + value;
            const std::string path = folder.write("m.csv", "x,a,b\r\nr," + piece + ",2\r\n");
            ScriptedDialogs dialogs;
            AssociativeMemoryClass memory = FreeMemory();
            const bool loads = piece.size() <= files::kMaxValueBytes && value[0] == '1';
            EXPECT_EQ(testing::Shown(dialogs, files::LoadCsvMemory(memory, dialogs, folder.path(), "m.csv", {1})),
                      loads);
            if (loads) {
                EXPECT_EQ(Weights(memory), (std::vector<double>{1.5, 2}));
            } else {
                EXPECT_EQ(dialogs.texts(), std::vector<std::string>{kGeneral + path});
            }
        }
    }
}

// However many lines a file has past the most a table can take, the column checks still come
// first (the first pass counts the lines it does not keep).
TEST(CsvTallTables, TheColumnChecksComeFirstHoweverManyRows) {
    std::vector<double> expected;
    for (int rows : {32768, 40000}) {
        SCOPED_TRACE(rows);
        std::string text = Table(
            rows, 2, [](int, int) { return false; }, 0, expected);
        text.replace(text.find("c1"), 2, "c0");
        TempFolder folder;
        const std::string path = folder.write("m.csv", text);
        ScriptedDialogs dialogs;
        AssociativeMemoryClass memory = FreeMemory();
        EXPECT_FALSE(testing::Shown(dialogs, files::LoadCsvMemory(memory, dialogs, folder.path(), "m.csv", {})));
        EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{msg::kDuplicateColumnLabel, kGeneral + path}));
    }
}

// Sets what the system is said to have free for one test, and the real figure back after it.
class FreeMemoryOf {
public:
    explicit FreeMemoryOf(size_t bytes) { SetAvailableMemoryBytesForTesting(bytes); }
    ~FreeMemoryOf() { SetAvailableMemoryBytesForTesting(0); }
};

// A table that turns dense when its dense form does not fit: the reason, then the general
// message, and the memories already loaded stay as they are. A compressed table of the same
// size needs no dense form and loads.
TEST(CsvNoMemory, ADenseTableThatDoesNotFitSaysSoAndChangesNothingElse) {
    std::vector<double> expected;
    TempFolder folder;
    folder.write("dense.csv", Table(
                                  60, 50, [](int, int) { return true; }, 0, expected));
    folder.write("sparse.csv", Table(
                                   60, 50, [](int r, int c) { return r == c; }, 0, expected));
    folder.write("small.csv", "x,a\r\nr,2\r\n");
    ScriptedDialogs dialogs;
    AssociativeMemoryClass loaded = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadFile(loaded, dialogs, folder.path(), "small.csv")));

    const FreeMemoryOf free(60 * 50 * sizeof(double) - 1);
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        dialogs.clear();
        AssociativeMemoryClass memory = FreeMemory();
        EXPECT_FALSE(
            testing::Shown(dialogs, files::LoadCsvMemory(memory, dialogs, folder.path(), "dense.csv", {threads})));
        EXPECT_FALSE(memory.IsMatrixLoaded());
        EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{msg::NoMemoryToLoad(FormatBytes(60 * 50 * 8)),
                                                             kGeneral + folder.path() + "/dense.csv"}));
        EXPECT_EQ(Weights(loaded), std::vector<double>{2});

        dialogs.clear();
        EXPECT_TRUE(
            testing::Shown(dialogs, files::LoadCsvMemory(memory, dialogs, folder.path(), "sparse.csv", {threads})));
        EXPECT_TRUE(memory.IsSparse());
        EXPECT_EQ(Weights(memory), expected);
    }
}

}  // namespace
}  // namespace bam
