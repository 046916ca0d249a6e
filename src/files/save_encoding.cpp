#include "files/save_encoding.h"

#include "core/utf8.h"

namespace bam::files {

std::optional<std::string> EncodeForSave(std::string_view text, TextEncoding encoding) {
    if (!IsValidUtf8(text)) return std::nullopt;
    if (encoding == TextEncoding::Utf8) return std::string(text);
    std::string bytes = EncodeAs(text, TextEncoding::Cp932);
    // The encoder writes "?" for what it cannot hold; the decoder tells whether the bytes
    // give the text back as it was.
    if (DecodeAs(bytes, TextEncoding::Cp932) != text) return std::nullopt;
    return bytes;
}

std::string Printable(std::string_view text) { return DecodeAs(text, TextEncoding::Utf8); }

}  // namespace bam::files
