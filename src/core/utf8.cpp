#include "core/utf8.h"

namespace bam {

size_t Utf8SequenceAt(std::string_view bytes, size_t at) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t length = Utf8SequenceLength(s[at]);
    if (length <= 1) return length;
    if (at + length > bytes.size() || !IsUtf8SecondByte(s[at], s[at + 1])) return 0;
    for (size_t k = 2; k < length; ++k) {
        if (!IsUtf8Continuation(s[at + k])) return 0;
    }
    return length;
}

bool IsValidUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        if (IsAsciiByte(static_cast<unsigned char>(bytes[i]))) {
            i += AsciiRunLength(bytes, i);
            continue;
        }
        const size_t length = Utf8SequenceAt(bytes, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

size_t Utf8CharacterStart(std::string_view text, size_t at) {
    for (int back = 0;
         back < 3 && at > 0 && at < text.size() && IsUtf8Continuation(static_cast<unsigned char>(text[at])); ++back) {
        --at;
    }
    return at;
}

size_t Utf8WholeLength(std::string_view bytes) {
    const size_t n = bytes.size();
    if (n == 0) return 0;
    // The start of the last character, then whether what follows it is a sequence begun
    // well but not ended.
    size_t start = n - 1;
    for (int back = 0; back < 3 && start > 0 && IsUtf8Continuation(static_cast<unsigned char>(bytes[start])); ++back) {
        --start;
    }
    const auto lead = static_cast<unsigned char>(bytes[start]);
    const size_t length = Utf8SequenceLength(lead);
    const size_t present = n - start;
    if (length <= present) return n;
    // The bytes after the lead are continuation bytes; the second must also suit the lead.
    if (present >= 2 && !IsUtf8SecondByte(lead, static_cast<unsigned char>(bytes[start + 1]))) return n;
    return start;
}

}  // namespace bam
