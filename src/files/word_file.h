#pragma once
// One word file: its head label comes from its name, and each non-empty line gives a word
// and its weight. A line is split at every ","; the first piece is the word exactly as read
// (it may be empty), the second, if any, is the weight by the lenient number parse (1 when
// there is no second piece); further pieces are ignored.
//
// A word file is read line by line (text_file_lines.h) and never held whole: a load holds at
// most one chunk of the file and its longest line (once as read, once decoded). A UTF-8
// byte-order mark at the start of the file is skipped.
#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"
#include "files/text_file_lines.h"

namespace bam::files {

// The head label of a word file: its name before the first ".", decoded.
std::string WordFileHead(std::string_view rawName);

// The weight of a line: the lenient number parse of its second piece (`text`, as read), in
// the file's encoding.
double WordWeight(std::string_view text, TextEncoding encoding);

// Reads the word file at `path` and calls onWord(word, weight) for every non-empty line, the
// word decoded in `encoding`. When `encoding` holds nothing it is first decided from all the
// file's bytes (UTF-8 when every byte is valid UTF-8, CP932 otherwise) and kept there, so that
// a second reading of the file decodes it alike. False when the file cannot be opened or read,
// with the system's error number (0 when it gave none) in `errorNumber`.
template <class OnWord>
bool ReadWordFile(const std::string& path, std::optional<TextEncoding>& encoding, int& errorNumber, OnWord&& onWord) {
    errorNumber = 0;
    if (!encoding) {
        TextEncoding found = TextEncoding::Utf8;
        if (!DetectFileEncoding(path, found, &errorNumber)) return false;
        encoding = found;
    }
    TextFileLines lines;
    const auto fail = [&] {
        errorNumber = lines.ErrorNumber();
        return false;
    };
    if (!lines.Open(path)) return fail();
    std::string decoded;
    std::string_view line;
    while (lines.Next(line)) {
        if (line.empty()) continue;
        const size_t comma = line.find(',');
        std::string_view word = line.substr(0, comma);
        double weight = 1.0;
        if (comma != std::string_view::npos) {
            std::string_view piece = line.substr(comma + 1);
            weight = WordWeight(piece.substr(0, piece.find(',')), *encoding);
        }
        // A CP932 trail byte is never a comma, CR or LF, so the line and its pieces are cut
        // alike before and after decoding; valid UTF-8 reads as it stands.
        if (*encoding == TextEncoding::Cp932) {
            decoded = DecodeAs(word, TextEncoding::Cp932);
            word = decoded;
        }
        onWord(word, weight);
    }
    return !lines.ReadFailed() || fail();
}

}  // namespace bam::files
