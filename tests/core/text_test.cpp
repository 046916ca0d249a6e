#include "core/text.h"

#include <gtest/gtest.h>

#include "core/utf8.h"

namespace bam {
namespace {

// "犬" in UTF-8 and in CP932.
const std::string kDogUtf8 = "\xE7\x8A\xAC";
const std::string kDogCp932 = "\x8C\xA2";

TEST(Text, Utf8StaysUtf8) {
    EXPECT_EQ(DetectEncoding(kDogUtf8 + "abc"), TextEncoding::Utf8);
    EXPECT_EQ(DecodeText(kDogUtf8), kDogUtf8);
    EXPECT_EQ(DecodeText("plain ascii"), "plain ascii");
}

TEST(Text, Cp932IsDecoded) {
    EXPECT_EQ(DetectEncoding(kDogCp932), TextEncoding::Cp932);
    EXPECT_EQ(DecodeText(kDogCp932), kDogUtf8);
    // Half-width katakana and the Windows forms of CP932 (0x5C is a backslash, 0x8160 a wave dash).
    EXPECT_EQ(DecodeText("\xB1\x5C"), "\xEF\xBD\xB1\\");
    EXPECT_EQ(DecodeText("\x81\x60"), "\xEF\xBD\x9E");
}

TEST(Text, InvalidBytesBecomeReplacementCharacters) {
    // 0xFF is not valid in either encoding; a lead byte at the end has no trail byte.
    EXPECT_EQ(DecodeText("a\xFF"
                         "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(DecodeText(kDogCp932 + "\x8C"), kDogUtf8 + "\xEF\xBF\xBD");
    EXPECT_EQ(DecodeAs("x\xC3", TextEncoding::Utf8), "x\xEF\xBF\xBD");
}

TEST(Text, RejectsMalformedUtf8) {
    for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE7\x8A", "\x80"}) {
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    }
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
}

TEST(Text, EncodesBackIntoTheRequestEncoding) {
    EXPECT_EQ(EncodeAs(kDogUtf8 + "=1\r\n", TextEncoding::Cp932), kDogCp932 + "=1\r\n");
    EXPECT_EQ(EncodeAs(kDogUtf8, TextEncoding::Utf8), kDogUtf8);
    // A character CP932 cannot hold.
    EXPECT_EQ(EncodeAs("a\xF0\x9F\x98\x80"
                       "b",
                       TextEncoding::Cp932),
              "a?b");
}

}  // namespace
}  // namespace bam
