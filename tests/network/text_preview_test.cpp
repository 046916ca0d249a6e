/*
 * Checks that PreviewOf keeps the longest prefix of whole UTF-8 characters within a byte limit and
 * counts the bytes left out.
 */
#include "network/text_preview.h"

#include <string>

#include <gtest/gtest.h>

namespace bam {
namespace {

TEST(PreviewOf, CutsAtTheLimitBetweenTwoCharacters) {
    struct Case {
        const char* name;
        std::string text;
        size_t limit;
        std::string shown;
        size_t leftOut;
    };
    const std::string dogs = "犬犬犬";  // three characters of three bytes each
    // With limit 4, dogs keeps 3 bytes, because its second character would end at byte 6; 9 - 3 =
    // 6 are left out.
    const Case cases[] = {
        {"empty", "", 4, "", 0},
        {"shorter than the limit", "ab", 4, "ab", 0},
        {"exactly the limit", "abcd", 4, "abcd", 0},
        {"one byte over", "abcde", 4, "abcd", 1},
        {"limit on a boundary", dogs, 6, "犬犬", 3},
        {"limit inside the second character", dogs, 4, "犬", 6},
        {"limit inside the first character", dogs, 2, "", 9},
        {"limit one short of the end", dogs, 8, "犬犬", 3},
        {"mixed widths", "a犬b", 3, "a", 4},
        {"zero limit", "ab", 0, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TextPreview preview = PreviewOf(c.text, c.limit);
        EXPECT_EQ(preview.shown, c.shown);
        EXPECT_EQ(preview.leftOutBytes, c.leftOut);
        EXPECT_EQ(preview.shown.size() + preview.leftOutBytes, c.text.size());
        // Equal pointers prove that the preview points into the caller's text instead of copying
        // it, even when nothing is shown.
        EXPECT_EQ(preview.shown.data(), c.text.data());
    }
}

}  // namespace
}  // namespace bam
