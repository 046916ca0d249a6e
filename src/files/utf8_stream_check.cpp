#include "files/utf8_stream_check.h"

#include <algorithm>
#include <string_view>

#include "core/utf8.h"

namespace bam::files {

void Utf8StreamCheck::Feed(const char* data, size_t size) {
    if (!valid_) return;
    if (!pending_.empty()) {
        const size_t length = Utf8SequenceLength(static_cast<unsigned char>(pending_[0]));
        const size_t take = std::min(length - pending_.size(), size);
        pending_.append(data, take);
        data += take;
        size -= take;
        if (pending_.size() < length) return;  // still cut: wait for more
        if (!IsValidUtf8(pending_)) {
            valid_ = false;
            return;
        }
        pending_.clear();
    }
    // Most files are ASCII: skip it in words, which is much faster than the byte rules, and
    // check only from the first byte that is not ASCII on.
    const std::string_view piece(data, size);
    const size_t ascii = AsciiRunLength(piece);
    // A sequence that the end of the piece cuts short waits for the next piece.
    const std::string_view rest = piece.substr(ascii);
    const size_t whole = Utf8WholeLength(rest);
    if (!IsValidUtf8(rest.substr(0, whole))) {
        valid_ = false;
        return;
    }
    pending_.assign(rest.substr(whole));
}

TextEncoding Utf8StreamCheck::Finish() const {
    return valid_ && pending_.empty() ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

}  // namespace bam::files
