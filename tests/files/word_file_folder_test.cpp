#include "files/word_file_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/text.h"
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

using Files = std::map<std::string, std::string>;  // name -> bytes

std::string MakeFolder(const TempFolder& temp, const Files& files) {
    const std::string folder = temp.makeFolder("words");
    for (const auto& [name, bytes] : files) temp.write("words/" + name, bytes);
    return folder + "/";
}

const Files kFruit{{"apple.txt", "red\r\nfruit,2\r\n"}, {"banana.txt", "yellow\r\nfruit,0.5\r\n"}};

struct BuildCase {
    const char* name;
    Files files;
    bool square;
    std::vector<bool> laterAnswers;      // after the square question
    std::vector<std::string> questions;  // every question after the square one
    std::vector<std::string> rows;
    std::vector<std::string> cols;
    std::vector<double> weights;
};
void PrintTo(const BuildCase& c, std::ostream* out) { *out << c.name; }

class WordFolderBuilds : public ::testing::TestWithParam<BuildCase> {};

TEST_P(WordFolderBuilds, BuildsTheMemory) {
    const BuildCase& c = GetParam();
    TempFolder temp;
    const std::string folder = MakeFolder(temp, c.files);
    ScriptedDialogs dialogs;
    c.square ? dialogs.answerYes() : dialogs.answerNo();
    for (bool answer : c.laterAnswers) answer ? dialogs.answerYes() : dialogs.answerNo();
    AssociativeMemoryClass memory = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadDirectory(memory, dialogs, folder, false)))
        << ::testing::PrintToString(dialogs.texts());
    std::vector<std::string> questions{msg::kSquareQuestion};
    questions.insert(questions.end(), c.questions.begin(), c.questions.end());
    EXPECT_EQ(dialogs.texts(), questions);
    for (const auto& entry : dialogs.log) EXPECT_EQ(entry.icon, MessageIcon::Information);
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_EQ(RowLabels(memory), c.rows);
    EXPECT_EQ(ColLabels(memory), c.cols);
    EXPECT_EQ(Weights(memory), c.weights);
    EXPECT_EQ(memory.GetMatrixName(), "words");
    EXPECT_EQ(memory.GetMatrixPath(), folder);
}

const char* const kDiagonal = msg::kDiagonalQuestion;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Tables, WordFolderBuilds,
    ::testing::Values(
        BuildCase{"Rectangular", kFruit, false, {}, {}, {"apple", "banana"}, {"red", "fruit", "yellow"},
                  {1, 2, 0, 0, 0.5, 1}},
        BuildCase{"Square", kFruit, true, {false}, {kDiagonal},
                  {"apple", "red", "fruit", "banana", "yellow"}, {"apple", "red", "fruit", "banana", "yellow"},
                  {0, 1, 2, 0, 0,  //
                   1, 0, 0, 0, 0,  //
                   2, 0, 0, 0.5, 0,  //
                   0, 0, 0.5, 0, 1,  //
                   0, 0, 0, 1, 0}},
        BuildCase{"SquareDiagonalOne", kFruit, true, {true}, {kDiagonal},
                  {"apple", "red", "fruit", "banana", "yellow"}, {"apple", "red", "fruit", "banana", "yellow"},
                  {1, 1, 2, 0, 0,  //
                   1, 1, 0, 0, 0,  //
                   2, 0, 1, 0.5, 0,  //
                   0, 0, 0.5, 1, 1,  //
                   0, 0, 0, 1, 1}},
        BuildCase{"RepeatedWordAddsUp", {{"a.txt", "w,1\r\nw,2\r\n"}}, false, {}, {}, {"a"}, {"w"}, {3}},
        // "w," has an empty weight (0); "," is the empty word with an empty weight.
        BuildCase{"EmptyPieces", {{"a.txt", "w,\r\n,\r\n"}}, false, {}, {}, {"a"}, {"w", ""}, {0, 0}},
        // Blank lines are skipped; a line of blanks is a word.
        BuildCase{"BlankLines", {{"a.txt", "\r\n\r\n  \r\nw\n\n"}}, false, {}, {}, {"a"}, {"  ", "w"}, {1, 1}},
        BuildCase{"LenientWeights", {{"a.txt", "p,2x\r\nq,1 2\r\nr,x\r\ns,&H10\r\nt,-1.5e1,9\r\nu,1,5\r\n"}}, false,
                  {}, {}, {"a"}, {"p", "q", "r", "s", "t", "u"}, {2, 12, 0, 16, -15, 1}},
        // A word equal to its head counts twice on the square diagonal, once in the rectangle.
        BuildCase{"SelfLinkSquare", {{"apple.txt", "apple,1\r\n"}}, true, {false}, {kDiagonal}, {"apple"},
                  {"apple"}, {2}},
        BuildCase{"SelfLinkSquareDiagonalOne", {{"apple.txt", "apple,1\r\n"}}, true, {true}, {kDiagonal},
                  {"apple"}, {"apple"}, {1}},
        BuildCase{"SelfLinkRectangular", {{"apple.txt", "apple,1\r\n"}}, false, {}, {}, {"apple"}, {"apple"}, {1}},
        // The head is the name before its first "."; files with the same head share a row.
        BuildCase{"SharedHead", {{"a.b.txt", "x\r\n"}, {"a.txt", "y,3\r\n"}}, false, {}, {}, {"a"}, {"x", "y"},
                  {1, 3}},
        // Listing order is byte order; the pattern ignores case; other files are ignored.
        BuildCase{"ListingOrder", {{"b.TXT", "q\r\n"}, {"a.txt", "p\r\n"}, {"c.csv", "x,a\r\nr,1\r\n"},
                                    {"d.txt.bak", "z\r\n"}, {".hidden.txt", "h\r\n"}},
                  false, {}, {}, {"a", "b"}, {"p", "q"}, {1, 0, 0, 1}},
        // A lone LF and a lone CR end lines.
        BuildCase{"LoneLfAndCr", {{"a.txt", "p,1\nq,2\rr,3"}}, false, {}, {}, {"a"}, {"p", "q", "r"}, {1, 2, 3}},
        // A file with no non-empty line still gives its head a row.
        BuildCase{"EmptyFileKeepsItsRow", {{"a.txt", ""}, {"b.txt", "p\r\n"}}, false, {}, {}, {"a", "b"}, {"p"},
                  {0, 1}},
        // A byte-order mark is no part of the first word, in a UTF-8 or a CP932 file.
        BuildCase{"ByteOrderMark", {{"a.txt", "\xEF\xBB\xBFred\r\nfruit,2\r\n"}}, false, {}, {}, {"a"},
                  {"red", "fruit"}, {1, 2}},
        BuildCase{"ByteOrderMarkInCp932", {{"a.txt", "\xEF\xBB\xBF\x94\x4C,2\r\n"}}, false, {}, {}, {"a"},
                  {"猫"}, {2}},
        // Invalid bytes never fail: they read as U+FFFD.
        BuildCase{"InvalidBytes", {{"a.txt", "p\xFF\r\n"}}, false, {}, {}, {"a"}, {"p\xEF\xBF\xBD"}, {1}}),
    // clang-format on
    [](const ::testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

// A folder whose single file lists `words` distinct words.
Files ManyWords(int words) {
    std::string text;
    for (int i = 0; i < words; ++i) text.append("w").append(std::to_string(i)).append("\r\n");
    return {{"h.txt", text}};
}

// `count` files f0.txt, f1.txt, ... each of the same `words` words.
Files ManyFiles(int count, int words) {
    const std::string text = ManyWords(words)["h.txt"];
    Files files;
    for (int f = 0; f < count; ++f) files[std::string("f").append(std::to_string(f)).append(".txt")] = text;
    return files;
}

struct SizeCase {
    const char* name;
    Files files;
    bool square;
    bool asks;
};
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class WordFolderSizeQuestion : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WordFolderSizeQuestion, AsksOverTheLimitAndStopsOnNo) {
    const SizeCase& c = GetParam();
    TempFolder temp;
    const std::string folder = MakeFolder(temp, c.files);
    ScriptedDialogs dialogs;
    c.square ? dialogs.answerYes() : dialogs.answerNo();
    AssociativeMemoryClass memory = FreeMemory();
    // No to every later question: the size question (if asked) stops the load.
    const bool loaded = testing::Shown(dialogs, LoadDirectory(memory, dialogs, folder, false));
    std::vector<std::string> expected{msg::kSquareQuestion};
    if (c.asks) expected.push_back(msg::kTooLarge);
    if (!c.asks && c.square) expected.push_back(msg::kDiagonalQuestion);
    EXPECT_EQ(dialogs.texts(), expected);
    EXPECT_EQ(loaded, !c.asks);
    EXPECT_EQ(memory.IsMatrixLoaded(), !c.asks);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WordFolderSizeQuestion,
                         ::testing::Values(
                             // One row: the product of the highest indices is 0, however many words.
                             SizeCase{"SingleFileRectangular", ManyWords(20000), false, false},
                             SizeCase{"Square101Labels", ManyWords(100), true, false},
                             SizeCase{"Square102Labels", ManyWords(101), true, true},
                             SizeCase{"Rectangular101By101", ManyFiles(101, 101), false, false},
                             SizeCase{"Rectangular102By102", ManyFiles(102, 102), false, true}),
                         [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

struct FailCase {
    const char* name;
    Files files;
    bool square;
};
void PrintTo(const FailCase& c, std::ostream* out) { *out << c.name; }

class WordFolderFailures : public ::testing::TestWithParam<FailCase> {};

TEST_P(WordFolderFailures, FailWithoutAMessage) {
    const FailCase& c = GetParam();
    TempFolder temp;
    const std::string folder = MakeFolder(temp, c.files);
    ScriptedDialogs dialogs;
    c.square ? dialogs.answerYes() : dialogs.answerNo();
    AssociativeMemoryClass memory = FreeMemory();
    EXPECT_FALSE(testing::Shown(dialogs, LoadDirectory(memory, dialogs, folder, false)));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{msg::kSquareQuestion});
    EXPECT_FALSE(memory.IsMatrixLoaded());
    EXPECT_EQ(dialogs.progressCalls > 0, dialogs.progressDoneCalls > 0);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, WordFolderFailures,
    ::testing::Values(
        // A rectangular folder with no word at all has no column.
        FailCase{"NoColumn", {{"a.txt", "\r\n"}, {"b.txt", ""}}, false},
        FailCase{"WeightBeyondTheRange", {{"a.txt", "p,1e400\r\n"}}, false},
        FailCase{"SumBeyondTheRange", {{"a.txt", "p,1e308\r\np,1e308\r\n"}}, false},
        FailCase{"SquareSumBeyondTheRange", {{"a.txt", "a,1e308\r\n"}}, true},
        // (A file that cannot be read gives the system's reason: read_errors_test.cpp.)
        FailCase{"SquareSumBeyondTheRangeInALaterRun", {{"a.txt", "b,1e308\r\n"}, {"b.txt", "a,1e308\r\n"}}, true}),
    [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

// More labels than a side holds: the count (every distinct label met) and the folder are
// named, after the square question and before anything else is asked.
TEST(WordFolder, MoreLabelsThanASideHoldsAreNamedWithTheirCount) {
    Files manyHeads;
    for (int f = 0; f < 32768; ++f) manyHeads[std::string("h").append(std::to_string(f)).append(".txt")] = "";
    Files twoFiles = ManyWords(30000);
    std::string more;
    for (int i = 20000; i < 40000; ++i) more.append("w").append(std::to_string(i)).append("\r\n");
    twoFiles["i.txt"] = more;  // 10000 of its words are in h.txt already
    struct Case {
        const char* name;
        Files files;
        bool square;
        const char* what;
        size_t count;
    };
    const Case cases[] = {
        {"TooManyColumns", ManyWords(32768), false, msg::kColumnLabels, 32768},
        {"TooManySquareLabels", ManyWords(32767), true, msg::kLabels, 32768},
        {"TooManyRows", manyHeads, false, msg::kRowLabels, 32768},
        {"CountedAcrossFiles", twoFiles, false, msg::kColumnLabels, 40000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string folder = MakeFolder(temp, c.files);
        ScriptedDialogs dialogs;
        c.square ? dialogs.answerYes() : dialogs.answerNo();
        AssociativeMemoryClass memory = FreeMemory();
        EXPECT_FALSE(testing::Shown(dialogs, LoadDirectory(memory, dialogs, folder, false)));
        EXPECT_EQ(dialogs.texts(),
                  (std::vector<std::string>{msg::kSquareQuestion, msg::TooManyLabels(c.what, c.count, folder)}));
        EXPECT_FALSE(memory.IsMatrixLoaded());
    }
}

TEST(WordFolder, NoWordFileShowsItsMessageUnlessSilenced) {
    TempFolder temp;
    const std::string folder = MakeFolder(temp, {{"a.csv", "x,a\r\nr,1\r\n"}, {".b.txt", "p\r\n"}});
    temp.makeFolder("words/sub.txt");
    for (bool silent : {false, true}) {
        ScriptedDialogs dialogs;
        AssociativeMemoryClass memory = FreeMemory();
        EXPECT_FALSE(testing::Shown(dialogs, LoadDirectory(memory, dialogs, folder, silent)));
        EXPECT_EQ(dialogs.texts(), silent ? std::vector<std::string>{} : std::vector<std::string>{msg::kNoWordFiles});
        EXPECT_FALSE(memory.IsMatrixLoaded());
    }
}

TEST(WordFolder, AMissingFolderHasNoWordFile) {
    TempFolder temp;
    ScriptedDialogs dialogs;
    AssociativeMemoryClass memory = FreeMemory();
    EXPECT_FALSE(testing::Shown(dialogs, LoadDirectory(memory, dialogs, temp.path() + "/nowhere/", false)));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{msg::kNoWordFiles});
}

TEST(WordFolder, AGivenFolderIsNamedAfterItsLastFolder) {
    TempFolder temp;
    MakeFolder(temp, kFruit);
    for (const std::string& given : {temp.path() + "/words/", temp.path() + "/words"}) {
        ScriptedDialogs dialogs;
        dialogs.answerNo();
        AssociativeMemoryClass memory = FreeMemory();
        ASSERT_TRUE(testing::Shown(dialogs, LoadDirectory(memory, dialogs, given, false)));
        EXPECT_EQ(memory.GetMatrixName(), "words");
        EXPECT_EQ(memory.GetMatrixPath(), temp.path() + "/words/");
        EXPECT_EQ(memory.GetMatrixFileList(), (std::vector<std::string>{"apple.txt", "banana.txt"}));
    }
}

TEST(WordFolder, AChosenFolderIsNamedByItsDisplayName) {
    TempFolder temp;
    MakeFolder(temp, kFruit);
    ScriptedDialogs dialogs;
    dialogs.chooseFolderAnswer(FolderChoice{temp.path() + "/words", "Words shown"}).answerNo();
    AssociativeMemoryClass memory = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadDirectory(memory, dialogs, "", false)));
    ASSERT_FALSE(dialogs.log.empty());
    EXPECT_EQ(dialogs.log[0].kind, testing::RecordedDialog::Kind::FolderChooser);
    EXPECT_EQ(dialogs.log[0].text, "連想メモリフォルダを選択してください。");
    EXPECT_EQ(memory.GetMatrixName(), "Words shown");
    EXPECT_EQ(memory.GetMatrixPath(), temp.path() + "/words/");
}

TEST(WordFolder, CancellingTheChooserChangesNothing) {
    ScriptedDialogs dialogs;
    dialogs.chooseFolderAnswer(std::nullopt);
    AssociativeMemoryClass memory = FreeMemory();
    EXPECT_FALSE(testing::Shown(dialogs, LoadDirectory(memory, dialogs, "", false)));
    EXPECT_EQ(dialogs.log.size(), 1u);
    EXPECT_FALSE(memory.IsMatrixLoaded());
    EXPECT_TRUE(memory.GetMatrixFileList().empty());
}

TEST(WordFolder, Cp932AndUtf8WordFilesGiveTheSameLabels) {
    TempFolder temp;
    // The head of the CP932 file comes from a CP932 file name.
    const std::string cp932 = MakeFolder(temp, {{"\x8C\xA2.txt", "\x94\x4C,2\r\n\x93\xAE\x95\xA8\r\n"}});
    const std::string utf8 = temp.makeFolder("utf8") + "/";
    temp.write("utf8/犬.txt", "猫,2\n動物\n");
    std::vector<std::vector<std::string>> labels;
    for (const std::string& folder : {cp932, utf8}) {
        ScriptedDialogs dialogs;
        dialogs.answerNo();
        AssociativeMemoryClass memory = FreeMemory();
        ASSERT_TRUE(testing::Shown(dialogs, LoadDirectory(memory, dialogs, folder, false)));
        EXPECT_EQ(RowLabels(memory), std::vector<std::string>{"犬"});
        EXPECT_EQ(ColLabels(memory), (std::vector<std::string>{"猫", "動物"}));
        EXPECT_EQ(Weights(memory), (std::vector<double>{2, 1}));
    }
}

TEST(WordFolder, CancelDuringProgressEndsTheLoadLikeANo) {
    TempFolder temp;
    const std::string folder = MakeFolder(temp, kFruit);
    for (int call : {1, 2}) {  // collecting the labels, then adding the weights
        ScriptedDialogs dialogs;
        dialogs.answerYes();
        dialogs.cancelProgressAtCall(call);
        AssociativeMemoryClass memory = FreeMemory();
        EXPECT_FALSE(testing::Shown(dialogs, LoadDirectory(memory, dialogs, folder, false)));
        EXPECT_EQ(dialogs.texts(), std::vector<std::string>{msg::kSquareQuestion}) << call;
        EXPECT_EQ(dialogs.progressDoneCalls, call);
        EXPECT_FALSE(memory.IsMatrixLoaded());
    }
}

// A folder of many heads with a few words each: the memory is built compressed and holds, bit
// for bit, what adding every line's weight into a dense array in file and line order gives.
// Words repeat within and across files with weights whose sum depends on the order.
TEST(WordFolder, AMostlyZeroFolderIsBuiltCompressedWithTheDenseSums) {
    const int heads = 60;
    Files files;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, double>>>> lines;
    const double weights[] = {0.1, 0.2, 0.3, 1e-17, -0.7, 3.0};
    for (int h = 0; h < heads; ++h) {
        std::string head = h < 10 ? "h0" : "h";
        head += std::to_string(h);
        std::vector<std::pair<std::string, double>> words;
        for (int k = 0; k < 3; ++k) {
            std::string word = "w";
            word += std::to_string((h * 7 + k * 13) % 40);
            words.emplace_back(word, weights[(h + k) % 6]);
        }
        words.emplace_back("w" + std::to_string(h % 5), weights[(h + 3) % 6]);  // shared by many heads
        if (h % 9 == 0) words.emplace_back(head, 0.5);                          // the head itself
        if (h == 1 || h == 2) {
            // (0.1 + 0.2) + 0.3 is not 0.1 + (0.2 + 0.3): the cell's sum shows its order.
            for (double v : {0.1, 0.2, 0.3}) words.emplace_back("w33", v);
        }
        std::string text;
        for (const auto& [word, weight] : words) text += word + "," + std::to_string(weight) + "\r\n";
        // std::to_string writes six decimals: read the weights back as the loader will.
        for (auto& [word, weight] : words) weight = std::stod(std::to_string(weight));
        files[head + ".txt"] = text;
        lines.emplace_back(head, words);
    }
    TempFolder temp;
    const std::string folder = MakeFolder(temp, files);
    for (int form = 0; form < 3; ++form) {  // rectangular, square, square with the diagonal at 1
        const bool square = form > 0, diagonal = form == 2;
        SCOPED_TRACE(form);
        // The plain build: labels in order of first appearance, sums in a dense array.
        std::vector<std::string> rows, cols;
        auto index = [](std::vector<std::string>& side, const std::string& label) {
            const auto found = std::find(side.begin(), side.end(), label);
            if (found != side.end()) return size_t(found - side.begin());
            side.push_back(label);
            return side.size() - 1;
        };
        for (const auto& [head, words] : lines) {
            index(rows, head);
            for (const auto& word : words) index(square ? rows : cols, word.first);
        }
        if (square) cols = rows;
        std::vector<double> expected(rows.size() * cols.size(), 0.0);
        for (const auto& [head, words] : lines) {
            const size_t h = index(rows, head);
            for (const auto& [word, weight] : words) {
                const size_t w = index(square ? rows : cols, word);
                expected[h * cols.size() + w] += weight;
                if (square) expected[w * cols.size() + h] += weight;
            }
        }
        if (diagonal) {
            for (size_t i = 0; i < rows.size(); ++i) expected[i * cols.size() + i] = 1.0;
        }
        ScriptedDialogs dialogs;
        square ? dialogs.answerYes() : dialogs.answerNo();
        if ((rows.size() - 1) * (cols.size() - 1) > 10000) dialogs.answerYes();  // the size question
        if (square) diagonal ? dialogs.answerYes() : dialogs.answerNo();
        AssociativeMemoryClass memory = FreeMemory();
        ASSERT_TRUE(testing::Shown(dialogs, LoadDirectory(memory, dialogs, folder, false)));
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_TRUE(memory.IsSparse());
        EXPECT_EQ(RowLabels(memory), rows);
        EXPECT_EQ(ColLabels(memory), cols);
        const std::vector<double> got = Weights(memory);
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(double)), 0);
    }
}

// Heads that are also words of other heads, and one head whose files are not next to each
// other in the listing (a CP932 and a UTF-8 name of the same head around another): every cell
// of a compressed build still adds its weights in file and line order, as a dense array would.
TEST(WordFolder, CellsLinkedFromSeveralFilesAddUpInFileOrder) {
    // Each file's head as the loader decodes it; sorted below into the listing's (byte) order.
    struct File {
        std::string name;
        std::string head;
        std::vector<std::pair<std::string, double>> words;
    };
    std::vector<File> listing = {
        {"a.txt", "a", {{"b", 0.1}, {"c", 0.2}, {"a", 0.3}}},
        {"b.txt", "b", {{"a", 0.2}, {"a", 0.3}, {"x", 1e16}}},
        {"c.txt", "c", {{"a", 1e-17}, {"b", -0.7}, {"x", 1.0}}},
        {"\x82\xA0.txt", "あ", {{"b", 0.1}, {"x", 0.2}}},
        {"\xB1.txt", "ｱ", {{"あ", 0.3}, {"x", 3.0}}},
        {"\xE3\x81\x82.txt", "あ", {{"b", 0.2}, {"ｱ", 0.1}, {"x", 1.0}}},
    };
    for (int f = 0; f < 40; ++f)
        listing.push_back(
            {"z" + std::to_string(f) + ".txt", "z" + std::to_string(f), {{"y" + std::to_string(f), 1.0}}});
    std::sort(listing.begin(), listing.end(), [](const File& a, const File& b) { return a.name < b.name; });
    Files files;
    for (const File& file : listing) {
        std::string text;
        for (const auto& [word, weight] : file.words) {
            char number[32];
            std::snprintf(number, sizeof number, "%.17g", weight);
            // The CP932 file holds its words in CP932.
            const bool cp932 = file.name[0] == '\x82' || file.name[0] == '\xB1';
            text += (cp932 ? EncodeAs(word, TextEncoding::Cp932) : word) + "," + number + "\r\n";
        }
        files[file.name] = text;
    }
    TempFolder temp;
    const std::string folder = MakeFolder(temp, files);
    for (const bool square : {false, true}) {
        SCOPED_TRACE(square);
        std::vector<std::string> rows, cols;
        auto index = [](std::vector<std::string>& side, const std::string& label) {
            const auto found = std::find(side.begin(), side.end(), label);
            if (found != side.end()) return size_t(found - side.begin());
            side.push_back(label);
            return side.size() - 1;
        };
        for (const File& file : listing) {
            index(rows, file.head);
            for (const auto& word : file.words) index(square ? rows : cols, word.first);
        }
        if (square) cols = rows;
        std::vector<double> expected(rows.size() * cols.size(), 0.0);
        for (const File& file : listing) {
            const size_t h = index(rows, file.head);
            for (const auto& [word, weight] : file.words) {
                const size_t w = index(square ? rows : cols, word);
                expected[h * cols.size() + w] += weight;
                if (square) expected[w * cols.size() + h] += weight;
            }
        }
        ScriptedDialogs dialogs;
        square ? dialogs.answerYes() : dialogs.answerNo();
        if (square) dialogs.answerNo();  // the diagonal stays as summed
        AssociativeMemoryClass memory = FreeMemory();
        ASSERT_TRUE(testing::Shown(dialogs, LoadDirectory(memory, dialogs, folder, false)))
            << ::testing::PrintToString(dialogs.texts());
        EXPECT_TRUE(dialogs.allAnswersUsed());
        EXPECT_TRUE(memory.IsSparse());
        EXPECT_EQ(RowLabels(memory), rows);
        EXPECT_EQ(ColLabels(memory), cols);
        const std::vector<double> got = Weights(memory);
        ASSERT_EQ(got.size(), expected.size());
        EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * sizeof(double)), 0);
    }
}

TEST(WordFolder, ASmallFolderIsKeptDense) {
    TempFolder temp;
    const std::string folder = MakeFolder(temp, kFruit);
    ScriptedDialogs dialogs;
    dialogs.answerNo();
    AssociativeMemoryClass memory = FreeMemory();
    ASSERT_TRUE(testing::Shown(dialogs, LoadDirectory(memory, dialogs, folder, false)));
    EXPECT_FALSE(memory.IsSparse());  // 4 of 6 weights are not zero
    EXPECT_EQ(Weights(memory), (std::vector<double>{1, 2, 0, 0, 0.5, 1}));
}

}  // namespace
}  // namespace bam
