/*
 * Checks two piecewise readers: a line scanner that splits text at CR LF, CR and LF, and a UTF-8
 * check that settles the encoding of a text. The table texts are split in one call and then fed to
 * a scanner in two pieces, and both ways must give the lines in the table. The stream check is
 * compared with what DetectEncoding says of the whole text. Both readers are driven in one order:
 * the pieces from front to back, then a single Finish.
 */
#include "files/line_breaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "files/utf8_stream_check.h"
#include "support/printers.h"

namespace bam::files {
namespace {

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> out;
    ForEachLine(text, [&](std::string_view line) { out.emplace_back(line); });
    return out;
}

struct LinesCase {
    std::string text;
    std::vector<std::string> lines;
};
void PrintTo(const LinesCase& c, std::ostream* out) { *out << bam::testing::Quoted(c.text); }

class LineBreaks : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineBreaks, SplitsAtCrLfCrAndLf) { EXPECT_EQ(Lines(GetParam().text), GetParam().lines); }

TEST_P(LineBreaks, PiecesGiveTheSameLinesWhereverTheyAreCut) {
    // The same text fed in two pieces, cut at every place (a CR LF cut in the middle included).
    const std::string& text = GetParam().text;
    // Both ends count as cuts, so one piece is empty at 0 and at text.size(), and an empty piece
    // must add no line. For "a\r\nb" the cut at 2 parts CR from LF, and the lines must still be
    // "a" and "b", with no empty line between.
    for (size_t cut = 0; cut <= text.size(); ++cut) {
        std::vector<std::string> out;
        LineScanner scanner;
        // The offsets count from the start of the whole text, not of the piece, which is why Feed
        // is told where its piece begins.
        auto onLine = [&](uint64_t begin, uint64_t end) { out.push_back(text.substr(begin, end - begin)); };
        scanner.Feed(0, text.data(), cut, onLine);
        scanner.Feed(cut, text.data() + cut, text.size() - cut, onLine);
        // Only here is the end known: the "b" of "a\r\nb" has no break after it and must still
        // come out, while "a\r\n" must not gain an empty last line.
        scanner.Finish(text.size(), onLine);
        EXPECT_EQ(out, GetParam().lines) << "cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, LineBreaks,
                         ::testing::Values(LinesCase{"", {}}, LinesCase{"a", {"a"}}, LinesCase{"a\r\n", {"a"}},
                                           LinesCase{"a\r\nb", {"a", "b"}}, LinesCase{"a\nb\n", {"a", "b"}},
                                           LinesCase{"a\rb\r", {"a", "b"}}, LinesCase{"a\r\n\r\n", {"a", ""}},
                                           LinesCase{"\n", {""}}, LinesCase{"a\n\rb", {"a", "", "b"}},
                                           LinesCase{"a\r\r\nb", {"a", "", "b"}},
                                           LinesCase{"\r\n\r\nx", {"", "", "x"}}));

TEST(Utf8StreamCheck, AgreesWithTheWholeTextWhereverItIsCut) {
    // Runs of ASCII longer than the blocks the check skips at a time, before and after the
    // sequences, so that a cut falls inside a skipped block too.
    const std::string run(70, 'a');
    // The 31 'b' put the two bytes of C3 A9 at offsets 31 and 32, on either side of a multiple of
    // 32.
    const std::vector<std::string> texts{"plain",
                                         "\xE7\x8A\xAC\xE7\x8C\xAB",
                                         "\xF0\x9F\x98\x80x",
                                         "a\xE7\x8A",
                                         "\xE7\x8A\xACz\x8C\xA2",
                                         "\xC3",
                                         "\xED\xA0\x80",
                                         "\x80",
                                         "abc\xF4\x90\x80\x80",
                                         "\xC2\xA9\xC2\xA9\xC2",
                                         run,
                                         run + "\xE7\x8A\xAC" + run,
                                         run + "\xFF" + run,
                                         run + "\xE7\x8A" + run,
                                         run + "\x80",
                                         run + "\xF0\x9F\x98",
                                         std::string(31, 'b') + "\xC3\xA9" + std::string(40, 'c') + "\xC3"};
    for (const std::string& text : texts) {
        const TextEncoding whole = DetectEncoding(text);
        // Two cuts make three pieces, so a three-byte sequence can arrive one byte at a time: E7 |
        // 8A | AC at a = 1, b = 2.
        for (size_t a = 0; a <= text.size(); ++a) {
            for (size_t b = a; b <= text.size(); ++b) {
                Utf8StreamCheck check;
                check.Feed(text.data(), a);
                check.Feed(text.data() + a, b - a);
                check.Feed(text.data() + b, text.size() - b);
                EXPECT_EQ(check.Finish(), whole) << ::testing::PrintToString(text) << " cut " << a << "," << b;
            }
        }
    }
}

}  // namespace
}  // namespace bam::files
