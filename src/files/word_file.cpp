#include "files/word_file.h"

#include <algorithm>

#include "core/numbers.h"

namespace bam::files {

std::string WordFileHead(std::string_view rawName) {
    return DecodeText(rawName.substr(0, rawName.find('.')));
}

double WordWeight(std::string_view text, TextEncoding encoding) {
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii || encoding == TextEncoding::Utf8) return ParseLenientNumber(text);
    return ParseLenientNumber(DecodeAs(text, encoding));
}

}  // namespace bam::files
