#include "network/text_preview.h"

#include "core/utf8.h"

namespace bam {

TextPreview PreviewOf(std::string_view text, size_t limitBytes) {
    if (text.size() <= limitBytes) return {text, 0};
    // Back to the start of the character that the limit would split, so that the shown part
    // ends on a character boundary.
    const size_t cut = Utf8CharacterStart(text, limitBytes);
    return {text.substr(0, cut), text.size() - cut};
}

}  // namespace bam

namespace bam {

KeptPreview KeepPreviewOf(std::string_view text, size_t limitBytes) {
    const TextPreview preview = PreviewOf(text, limitBytes);
    return {std::string(preview.shown), preview.leftOutBytes};
}

}  // namespace bam
