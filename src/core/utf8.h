#pragma once
// The byte rules of UTF-8, kept in one place: which bytes stand alone (ASCII), which start a
// sequence and how long it is, which continue one, and whether bytes are well-formed UTF-8 (no
// overlong forms, no surrogates, nothing past U+10FFFF). Every piece of the program that looks
// at UTF-8 bytes itself uses these.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bam {

// A byte below 0x80: a whole character on its own.
constexpr bool IsAsciiByte(unsigned char byte) { return byte < 0x80; }

// A byte 10xxxxxx: the second, third or fourth byte of a sequence, never its start.
constexpr bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length of the sequence that `lead` starts: 1 for ASCII, 2 for C2..DF, 3 for E0..EF and
// 4 for F0..F4; 0 for a byte that starts no well-formed sequence (a continuation byte, C0, C1
// and F5..FF).
constexpr size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// Whether `byte` may follow `lead` as the sequence's second byte. E0, ED, F0 and F4 narrow the
// usual 80..BF, which rules out overlong forms (E0, F0), surrogates (ED) and code points past
// U+10FFFF (F4).
constexpr bool IsUtf8SecondByte(unsigned char lead, unsigned char byte) {
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
    return byte >= low && byte <= high;
}

// The number of ASCII bytes in `bytes` from `from` on, up to the first byte that is not ASCII.
// Reads 32 and then 8 bytes at a time: files and requests can be many megabytes of ASCII.
inline size_t AsciiRunLength(std::string_view bytes, size_t from = 0) {
    const char* s = bytes.data();
    const size_t n = bytes.size();
    const auto word = [s](size_t at) {
        uint64_t w;
        std::memcpy(&w, s + at, sizeof w);
        return w;
    };
    constexpr uint64_t kHighBits = 0x8080808080808080ULL;
    size_t i = from;
    while (i + 32 <= n && ((word(i) | word(i + 8) | word(i + 16) | word(i + 24)) & kHighBits) == 0) i += 32;
    while (i + 8 <= n && (word(i) & kHighBits) == 0) i += 8;
    while (i < n && IsAsciiByte(static_cast<unsigned char>(s[i]))) ++i;
    return i - from;
}

// True when every byte is below 0x80 (the empty text included).
inline bool IsAscii(std::string_view bytes) { return AsciiRunLength(bytes) == bytes.size(); }

// The length of the well-formed sequence that starts at bytes[at]; 0 when none does (a byte
// that starts nothing, a byte that cannot continue, or a sequence cut short by the end).
size_t Utf8SequenceAt(std::string_view bytes, size_t at);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// `at` moved back to the start of the character it falls in, over at most three continuation
// bytes; `at` itself when it is not on a continuation byte.
size_t Utf8CharacterStart(std::string_view text, size_t at);

// The length of the longest start of `bytes` that does not end inside a character: a last
// sequence that is well-formed as far as it goes but cut short by the end is left out.
// Anything else at the end (whole characters, bytes that are no UTF-8) stays, for the
// validity check to judge.
size_t Utf8WholeLength(std::string_view bytes);

}  // namespace bam
