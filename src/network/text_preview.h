#pragma once
// The start of a text that may be very long, for a view that must cost the same whatever the
// size of a request or a reply: the first bytes up to a limit, cut between two characters.
#include <cstddef>
#include <string>
#include <string_view>

#include "core/utf8.h"

namespace bam {

struct TextPreview {
    std::string_view shown;   // the first bytes of the text, whole UTF-8 characters only
    size_t leftOutBytes = 0;  // how many bytes of the text follow what is shown
};

// The first at most `limitBytes` bytes of the UTF-8 `text`; a character that would cross the
// limit is left out whole. A text within the limit is shown whole, with nothing left out.
inline TextPreview PreviewOf(std::string_view text, size_t limitBytes) {
    if (text.size() <= limitBytes) return {text, 0};
    // Back to the start of the character that the limit would split, so that the shown part
    // ends on a character boundary.
    const size_t cut = Utf8CharacterStart(text, limitBytes);
    return {text.substr(0, cut), text.size() - cut};
}

// A preview that outlives its text: what PreviewOf shows, copied.
struct KeptPreview {
    std::string shown;
    size_t leftOutBytes = 0;
};
inline KeptPreview KeepPreviewOf(std::string_view text, size_t limitBytes) {
    const TextPreview preview = PreviewOf(text, limitBytes);
    return {std::string(preview.shown), preview.leftOutBytes};
}

}  // namespace bam
