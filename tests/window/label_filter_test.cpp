// The label list's filter: Latin capitals folded (ASCII, Latin-1, full-width), everything
// else kept byte for byte, and a label passes when the typed text is any part of it.
#include "window/label_filter.h"

#include <gtest/gtest.h>

namespace bam {
namespace {

TEST(LabelFilterTest, FoldingMakesLatinCapitalsSmallAndKeepsEveryOtherByte) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"ABCxyz09", "abcxyz09"},
        {"ÀÉÞ", "àéþ"},            // Latin-1 capitals
        {"×÷ß", "×÷ß"},            // the multiplication sign and the small letters stay
        {"ＡＢＺａ", "ａｂｚａ"},  // full-width
        {"犬ＡＩ猫", "犬ａｉ猫"},
        {"［］", "［］"},  // full-width signs beside the letters stay
        {"", ""},
        {"\xC3", "\xC3"},  // a cut sequence at the end is kept as it is
    };
    std::string out;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FoldLatinCase(c.text, out);
        EXPECT_EQ(out, c.folded);
    }
}

TEST(LabelFilterTest, ALabelPassesWhenTheTypedTextIsAnyPartOfIt) {
    const struct {
        const char* typed;
        const char* label;
        bool passes;
    } cases[] = {
        {"", "anything", true},    {"dog", "Hotdogs", true},   {"DOG", "hotdogs", true}, {"dOg", "HOTDOG", true},
        {"cat", "Hotdogs", false}, {"ｄｏｇ", "ＤＯＧ", true}, {"é", "CAFÉ", true},      {"犬", "大きな犬", true},
        {"犬犬", "犬", false},     {"dog", "ｄｏｇ", false},  // full-width and ASCII letters are different letters
        {"gs!", "Hotdogs", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.label);
        EXPECT_EQ(LabelFilter(c.typed).Passes(c.label), c.passes);
    }
    EXPECT_TRUE(LabelFilter().Empty());
    EXPECT_FALSE(LabelFilter("a").Empty());
}

}  // namespace
}  // namespace bam
