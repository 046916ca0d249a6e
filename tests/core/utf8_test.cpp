/*
 * Checks the UTF-8 helpers from single bytes up to whole strings. The expected lengths are written
 * out by hand, so the helpers are not merely compared with each other. The tables sit on the edges
 * of the well-formed ranges, where overlong forms, surrogates and values past U+10FFFF begin.
 * Longer ASCII runs exercise the paths that take many bytes per step.
 */
#include "core/utf8.h"

#include <string>

#include <gtest/gtest.h>

namespace bam {
namespace {

TEST(Utf8, EveryLeadByteAnnouncesItsLength) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        // Stays 0 for bytes that can't start a sequence: continuation bytes, C0 and C1, which
        // could only begin overlong forms, and F5 upwards.
        size_t expected = 0;
        if (b < 0x80)
            expected = 1;
        else if (b >= 0xC2 && b <= 0xDF)
            expected = 2;
        else if (b >= 0xE0 && b <= 0xEF)
            expected = 3;
        else if (b >= 0xF0 && b <= 0xF4)
            expected = 4;
        EXPECT_EQ(Utf8SequenceLength(byte), expected) << b;
        EXPECT_EQ(IsUtf8Continuation(byte), b >= 0x80 && b <= 0xBF) << b;
        EXPECT_EQ(IsAsciiByte(byte), b < 0x80) << b;
    }
}

TEST(Utf8, SequencesAreWellFormedOnlyWithinTheirRanges) {
    struct Case {
        const char* what;
        std::string bytes;
        size_t length;  // of the sequence at 0; 0 when none is well-formed there
    };
    const Case cases[] = {
        {"ASCII", "A", 1},
        {"highest ASCII", "\x7F", 1},
        {"lowest two-byte", "\xC2\x80", 2},
        {"highest two-byte", "\xDF\xBF", 2},
        {"overlong two-byte", "\xC0\x80", 0},
        {"overlong two-byte C1", "\xC1\xBF", 0},
        {"lowest three-byte", "\xE0\xA0\x80", 3},
        {"overlong three-byte", "\xE0\x9F\xBF", 0},
        {"last before the surrogates", "\xED\x9F\xBF", 3},
        {"a surrogate", "\xED\xA0\x80", 0},
        {"highest three-byte", "\xEF\xBF\xBF", 3},
        {"lowest four-byte", "\xF0\x90\x80\x80", 4},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", 4},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
        {"F5 starts nothing", "\xF5\x80\x80\x80", 0},
        {"a lone continuation byte", "\x80", 0},
        {"a third byte that is no continuation", "\xE7\x8A\x41", 0},
        {"cut short", "\xE7\x8A", 0},
        {"a lead alone", "\xC3", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8SequenceAt(c.bytes, 0), c.length);
        // Each case holds a single sequence, so the string is valid exactly when that sequence
        // spans all its bytes; a length of 0 never equals the size here.
        EXPECT_EQ(IsValidUtf8(c.bytes), c.length == c.bytes.size());
        // The same sequence between ASCII runs long enough for the word-at-a-time skip.
        const std::string run(40, 'a');
        // The leading run of 40 is more than one 32-byte step, so the sequence is met after a
        // skip. For a sequence cut short, the byte that follows is now an 'a' instead of the end,
        // and it must still be refused.
        EXPECT_EQ(IsValidUtf8(run + c.bytes + run), c.length == c.bytes.size());
    }
}

TEST(Utf8, AsciiRunsEndAtTheFirstByteThatIsNotAscii) {
    // Runs across the 32- and 8-byte steps, the odd byte at every place near their edges.
    for (size_t size : {0u, 1u, 7u, 8u, 9u, 31u, 32u, 33u, 40u, 64u, 71u}) {
        const std::string ascii(size, 'x');
        EXPECT_EQ(AsciiRunLength(ascii), size);
        EXPECT_TRUE(IsAscii(ascii));
        for (size_t at = 0; at < size; ++at) {
            std::string bytes = ascii;
            // The lowest byte that is not ASCII: only its top bit is set.
            bytes[at] = '\x80';
            EXPECT_EQ(AsciiRunLength(bytes), at) << size << " " << at;
            EXPECT_FALSE(IsAscii(bytes)) << size << " " << at;
            // The length counts from the given start, not from 0: with size 33 and the odd byte at
            // 31, the run from 32 is 1. With the odd byte last, the start equals the size and the
            // run is 0.
            EXPECT_EQ(AsciiRunLength(bytes, at + 1), size - at - 1) << size << " " << at;
        }
    }
}

TEST(Utf8, AWholeLengthLeavesOutOnlyACharacterCutShort) {
    struct Case {
        const char* what;
        std::string bytes;
        // Bytes left after dropping an unfinished last character. E7 8A could still become a
        // character, so "ab" before it gives 2; E0 80 can't, as E0 needs A0 to BF next, so all 4
        // bytes stay.
        size_t whole;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"ASCII", "ab", 2},
        {"a whole character", "a犬", 4},
        {"a four-byte character", "a\xF0\x9F\x98\x80", 5},
        {"one byte of three", "ab\xE7", 2},
        {"two bytes of three", "ab\xE7\x8A", 2},
        {"three bytes of four", "ab\xF0\x9F\x98", 2},
        {"a two-byte lead alone", "ab\xC3", 2},
        // Bytes that no character could continue from stay for the validity check.
        {"a byte that starts nothing", "ab\xFA", 3},
        {"C0 starts nothing", "ab\xC0", 3},
        {"a lead with a second byte out of its range", "ab\xE0\x80", 4},
        {"the start of a surrogate", "ab\xED\xA0", 4},
        {"continuation bytes only", "\x80\x80\x80\x80", 4},
        {"a stray continuation byte", "a\x80", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8WholeLength(c.bytes), c.whole);
    }
}

TEST(Utf8, ACharacterStartIsFoundFromAnyOfItsBytes) {
    const std::string text =
        "a犬\xF0\x9F\x98\x80"
        "b";  // a, 3 bytes, 4 bytes, b
    // One entry per byte of the text, nine in all: each byte of a character maps to the offset of
    // its lead byte, so offsets 4 to 7 all give 4.
    const size_t starts[] = {0, 1, 1, 1, 4, 4, 4, 4, 8};
    for (size_t at = 0; at < text.size(); ++at) EXPECT_EQ(Utf8CharacterStart(text, at), starts[at]) << at;
}

}  // namespace
}  // namespace bam
