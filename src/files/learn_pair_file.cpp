/*
 * Maps an encoding name to its TextEncoding by comparing a copy lowered for ASCII letters alone,
 * so the result does not depend on the locale.
 */
#include "files/learn_pair_file.h"

namespace bam::files {

std::optional<TextEncoding> ParseSaveEncoding(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower == "utf-8" || lower == "utf8") return TextEncoding::Utf8;
    if (lower == "shift_jis" || lower == "shift-jis" || lower == "sjis" || lower == "cp932") {
        return TextEncoding::Cp932;
    }
    return std::nullopt;
}

}  // namespace bam::files
