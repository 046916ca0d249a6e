#include "network/text_preview.h"

namespace bam {

TextPreview PreviewOf(std::string_view text, size_t limitBytes) {
    if (text.size() <= limitBytes) return {text, 0};
    size_t cut = limitBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the character that the
    // limit would split, so that the shown part ends on a character boundary.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return {text.substr(0, cut), text.size() - cut};
}

}  // namespace bam

namespace bam {

KeptPreview KeepPreviewOf(std::string_view text, size_t limitBytes) {
    const TextPreview preview = PreviewOf(text, limitBytes);
    return {std::string(preview.shown), preview.leftOutBytes};
}

}  // namespace bam
