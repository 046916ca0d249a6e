/*
 * Folds the typed text once, then folds each tested label the same way and searches it byte by
 * byte.
 */
#include "window/label_filter.h"

namespace bam {

void FoldLatinCase(std::string_view text, std::string& out) {
    out.assign(text.data(), text.size());
    const size_t n = out.size();
    for (size_t i = 0; i < n; ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte < 0x80) {
            if (byte >= 'A' && byte <= 'Z') out[i] = static_cast<char>(byte + ('a' - 'A'));
            continue;
        }
        // Two-byte capitals of Latin-1: C3 80..9E, but C3 97 (the multiplication sign).
        if (byte == 0xC3 && i + 1 < n) {
            const auto next = static_cast<unsigned char>(out[i + 1]);
            // The small letter lies 20 hex higher: É, C3 89, becomes C3 A9. 9F is ß and stays out,
            // or it would turn into ÿ.
            if (next >= 0x80 && next <= 0x9E && next != 0x97) out[i + 1] = static_cast<char>(next + 0x20);
            ++i;
            continue;
        }
        // Full-width capitals: EF BC A1..BA become EF BD 81..9A.
        if (byte == 0xEF && i + 2 < n && static_cast<unsigned char>(out[i + 1]) == 0xBC) {
            const auto last = static_cast<unsigned char>(out[i + 2]);
            if (last >= 0xA1 && last <= 0xBA) {
                out[i + 1] = static_cast<char>(0xBD);
                out[i + 2] = static_cast<char>(last - 0x20);
            }
            i += 2;
        }
    }
}

LabelFilter::LabelFilter(std::string_view typed) { FoldLatinCase(typed, needle_); }

// Folding keeps the length, so a label shorter than the needle is rejected before any folding. The
// call writes folded_ although const, so threads must not share one filter.
bool LabelFilter::Passes(std::string_view label) const {
    if (needle_.empty()) return true;
    if (label.size() < needle_.size()) return false;
    FoldLatinCase(label, folded_);
    return folded_.find(needle_) != std::string::npos;
}

}  // namespace bam
