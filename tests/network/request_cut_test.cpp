#include "network/request_cut.h"

#include <string>

#include <gtest/gtest.h>

namespace bam {
namespace {

TEST(CutRequest, AtTheLastLineEndOrOnACharacterBoundaryOfTheLine) {
    constexpr auto kUtf8 = TextEncoding::Utf8;
    constexpr auto kCp932 = TextEncoding::Cp932;
    const std::optional<TextEncoding> none;
    struct Case {
        const char* name;
        std::string buffered;
        bool full;
        std::optional<TextEncoding> longLine;
        bool flush;
        size_t bytes;
        std::optional<TextEncoding> encoding;
        bool continues;
    };
    const Case cases[] = {
        {"whole lines", "a=1\r\nb=2\r\n", false, none, false, 10, none, false},
        {"an unfinished last line waits", "a=1\r\nb=", false, none, false, 5, none, false},
        {"nothing but an unfinished line", "b=", false, none, false, 0, none, false},
        {"served once no more comes", "b=", false, none, true, 2, none, false},
        {"a lone CR LF half is no line end", "a=1\r", false, none, false, 0, none, false},
        {"a full buffer still ends at a line end", "a=1\r\n犬", true, none, false, 5, none, false},
        // One line fills the buffer: cut between characters, the line's encoding kept.
        {"UTF-8 cut short", "犬犬\xE7\x8A", true, none, false, 6, kUtf8, true},
        {"UTF-8 whole", "犬犬", true, none, false, 6, kUtf8, true},
        {"Shift_JIS lead byte at the end", "\x8C\xA2\x8C", true, none, false, 2, kCp932, true},
        // A byte that starts no UTF-8 character is no UTF-8 cut short: the line is Shift_JIS.
        {"Shift_JIS lead byte beyond UTF-8's at the end", "ab\xFA", true, none, false, 2, kCp932, true},
        {"never between CR and LF", "xx\r", true, none, false, 2, kUtf8, true},
        // Later parts of a long line: up to its end, in its encoding.
        {"the long line ends", "\x82\xA0=1\r\nb=2\r\n", false, kCp932, false, 6, kCp932, false},
        {"the long line goes on", "\xA0\x82\xA0\x82", true, kCp932, false, 3, kCp932, true},
        {"the long line waits", "\x82\xA0", false, kCp932, false, 0, none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RequestCut cut = CutRequest(c.buffered, c.full, c.longLine, c.flush);
        EXPECT_EQ(cut.bytes, c.bytes);
        if (cut.bytes > 0) {
            EXPECT_EQ(cut.encoding, c.encoding);
            EXPECT_EQ(cut.lineContinues, c.continues);
        }
    }
}

}  // namespace
}  // namespace bam
