#pragma once
// The label list's filter: a label passes when the typed text is any part of it, Latin
// letters compared without regard to case. Plain C++ on UTF-8 text.
#include <string>
#include <string_view>

namespace bam {

// `text` with the capital Latin letters made small: A-Z, the capitals of Latin-1 (U+00C0 to
// U+00DE but the multiplication sign U+00D7) and the full-width Ａ-Ｚ. Every other byte is kept,
// so the result is as long as the text. Written into `out`, which is reused between calls.
void FoldLatinCase(std::string_view text, std::string& out);

// Matches labels against one typed text.
class LabelFilter {
public:
    explicit LabelFilter(std::string_view typed = {});

    // True for an empty typed text: every label passes.
    bool Empty() const { return needle_.empty(); }
    bool Passes(std::string_view label) const;

private:
    std::string needle_;          // the typed text, folded
    mutable std::string folded_;  // the label being tested, folded
};

}  // namespace bam
