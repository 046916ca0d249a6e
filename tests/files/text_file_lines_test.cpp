// Reading a text file line by line in chunks: the lines are those of the whole text, whatever
// falls on a chunk boundary, and a byte-order mark is skipped at the start only.
#include "files/text_file_lines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "files/line_breaks.h"
#include "temp_folder.h"

namespace bam {
namespace {

using files::TextFileLines;
using testing::TempFolder;

std::vector<std::string> ReadLines(const std::string& path, std::vector<uint64_t>* numbers = nullptr) {
    TextFileLines lines;
    EXPECT_TRUE(lines.Open(path));
    std::vector<std::string> out;
    std::string_view line;
    while (lines.Next(line)) {
        out.emplace_back(line);
        if (numbers != nullptr) numbers->push_back(lines.LineNumber());
    }
    EXPECT_FALSE(lines.ReadFailed());
    return out;
}

std::vector<std::string> InMemoryLines(std::string_view text) {
    std::vector<std::string> out;
    files::ForEachLine(text, [&](std::string_view line) { out.emplace_back(line); });
    return out;
}

// Texts whose line ends straddle the first chunk boundary, and a line longer than two chunks.
TEST(TextFileLines, GivesTheLinesOfTheWholeTextAcrossChunks) {
    const size_t chunk = TextFileLines::kChunkBytes;
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"CrLfCutByTheChunk", std::string(chunk - 1, 'a') + "\r\nb\r\n"},
        {"CrAloneAtTheChunkEnd", std::string(chunk - 1, 'a') + "\rb"},
        {"EmptyLineAfterACutCrLf", std::string(chunk - 1, 'a') + "\r\n\r\nc"},
        {"LfAtTheChunkStart", std::string(chunk, 'a') + "\nb\n"},
        {"LongerThanTwoChunks", "x\n" + std::string(2 * chunk + 5, 'l') + "\r\ny"},
        {"NoFinalLineEnd", "a\r\nb"},
        {"OnlyLineEnds", "\r\n\n\r\r\n"},
        {"Empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string path = temp.write("t.txt", c.text);
        std::vector<uint64_t> numbers;
        const std::vector<std::string> lines = ReadLines(path, &numbers);
        EXPECT_EQ(lines, InMemoryLines(c.text));
        for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], i + 1);
    }
}

// A small file is read in a read of about its size; one that grows after it was opened (a line
// end cut at the old end, lines and a long line added) still gives every line it holds when read.
TEST(TextFileLines, AFileThatGrowsAfterOpeningGivesEveryLine) {
    TempFolder temp;
    const std::string path = temp.write("g.txt", "a\r");
    TextFileLines lines;
    ASSERT_TRUE(lines.Open(path));
    const std::string added = "\nb\r\n" + std::string(10000, 'l') + "\nc";
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << added;
    }
    std::vector<std::string> read;
    std::string_view line;
    while (lines.Next(line)) read.emplace_back(line);
    EXPECT_FALSE(lines.ReadFailed());
    EXPECT_EQ(read, InMemoryLines("a\r" + added));
}

TEST(TextFileLines, SkipsAByteOrderMarkAtTheStartOnly) {
    TempFolder temp;
    EXPECT_EQ(ReadLines(temp.write("a.txt",
                                   "\xEF\xBB\xBF"
                                   "a\r\n\xEF\xBB\xBF"
                                   "b")),
              (std::vector<std::string>{"a",
                                        "\xEF\xBB\xBF"
                                        "b"}));
    EXPECT_EQ(ReadLines(temp.write("b.txt", "\xEF\xBB\xBF")), std::vector<std::string>{});
    EXPECT_EQ(ReadLines(temp.write("c.txt",
                                   "\xEF\xBB"
                                   "a")),
              std::vector<std::string>{"\xEF\xBB"
                                       "a"});
}

TEST(TextFileLines, TheWholeFileDecidesItsEncoding) {
    TempFolder temp;
    const size_t chunk = TextFileLines::kChunkBytes;
    TextEncoding encoding = TextEncoding::Cp932;
    // A UTF-8 sequence cut by the chunk boundary is still valid; a bad byte late in the file is not.
    ASSERT_TRUE(files::DetectFileEncoding(temp.write("u.txt", std::string(chunk - 1, 'a') + "犬"), encoding));
    EXPECT_EQ(encoding, TextEncoding::Utf8);
    ASSERT_TRUE(
        files::DetectFileEncoding(temp.write("s.txt", "犬\n" + std::string(chunk, 'a') + "\x94\x4C"), encoding));
    EXPECT_EQ(encoding, TextEncoding::Cp932);
    EXPECT_FALSE(files::DetectFileEncoding(temp.path() + "/missing.txt", encoding));
}

}  // namespace
}  // namespace bam
