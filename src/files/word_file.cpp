/*
 * Turns a word file's raw name into its label and a weight's text into a number.
 */
#include "files/word_file.h"

#include "core/numbers.h"
#include "core/utf8.h"

namespace bam::files {

// Without a dot, find gives npos and the whole name is taken.
std::string WordFileHead(std::string_view rawName) { return DecodeText(rawName.substr(0, rawName.find('.'))); }

double WordWeight(std::string_view text, TextEncoding encoding) {
    if (IsAscii(text) || encoding == TextEncoding::Utf8) return ParseLenientNumber(text);
    return ParseLenientNumber(DecodeAs(text, encoding));
}

}  // namespace bam::files
