#pragma once
// One word file: its head label comes from its name, and each non-empty line gives a word
// and its weight. A line is split at every ","; the first piece is the word exactly as read
// (it may be empty), the second, if any, is the weight by the lenient number parse (1 when
// there is no second piece); further pieces are ignored.
#include <string>
#include <string_view>

#include "core/numbers.h"
#include "files/line_breaks.h"

namespace bam::files {

// The head label of a word file: its name before the first ".", decoded.
std::string WordFileHead(std::string_view rawName);

// Calls onWord(word, weight) for every non-empty line of a word file's decoded text.
template <class OnWord>
void ForEachWordLine(std::string_view text, OnWord&& onWord) {
    ForEachLine(text, [&](std::string_view line) {
        if (line.empty()) return;
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            onWord(line, 1.0);
            return;
        }
        std::string_view weight = line.substr(comma + 1);
        weight = weight.substr(0, weight.find(','));
        onWord(line.substr(0, comma), ParseLenientNumber(weight));
    });
}

}  // namespace bam::files
