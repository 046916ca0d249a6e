#pragma once
// The start of a text that may be very long, for a view that must cost the same whatever the
// size of a request or a reply: the first bytes up to a limit, cut between two characters.
#include <cstddef>
#include <string>
#include <string_view>

namespace bam {

struct TextPreview {
    std::string_view shown;  // the first bytes of the text, whole UTF-8 characters only
    size_t leftOutBytes = 0; // how many bytes of the text follow what is shown
};

// The first at most `limitBytes` bytes of the UTF-8 `text`; a character that would cross the
// limit is left out whole. A text within the limit is shown whole, with nothing left out.
TextPreview PreviewOf(std::string_view text, size_t limitBytes);

// A preview that outlives its text: what PreviewOf shows, copied.
struct KeptPreview {
    std::string shown;
    size_t leftOutBytes = 0;
};
KeptPreview KeepPreviewOf(std::string_view text, size_t limitBytes);

}  // namespace bam
