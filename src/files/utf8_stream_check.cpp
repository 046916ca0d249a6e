#include "files/utf8_stream_check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bam::files {

namespace {

// Length of the sequence a byte starts; 1 for ASCII and for bytes that start nothing (those
// are then judged by the validator as they stand).
size_t SequenceLength(unsigned char c) {
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 1;
}

// Where to cut a piece so that no sequence is split: before a trailing lead byte whose
// continuation bytes have not all arrived yet.
size_t SafeCut(const unsigned char* s, size_t size) {
    for (size_t back = 1; back <= 3 && back <= size; ++back) {
        const unsigned char c = s[size - back];
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        return SequenceLength(c) > back ? size - back : size;
    }
    return size;
}

}  // namespace

void Utf8StreamCheck::Feed(const char* data, size_t size) {
    if (!valid_) return;
    if (!pending_.empty()) {
        const size_t length = SequenceLength(static_cast<unsigned char>(pending_[0]));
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
    // Most files are ASCII: skip it 32 bytes at a time, which is much faster than the byte
    // rules, and check only from the first byte that is not ASCII on.
    size_t ascii = 0;
    const auto word = [data](size_t at) {
        uint64_t w;
        std::memcpy(&w, data + at, sizeof w);
        return w;
    };
    while (ascii + 32 <= size) {
        const uint64_t any = word(ascii) | word(ascii + 8) | word(ascii + 16) | word(ascii + 24);
        if ((any & 0x8080808080808080ULL) != 0) break;
        ascii += 32;
    }
    data += ascii;
    size -= ascii;
    const size_t cut = SafeCut(reinterpret_cast<const unsigned char*>(data), size);
    if (!IsValidUtf8(std::string_view(data, cut))) {
        valid_ = false;
        return;
    }
    pending_.assign(data + cut, size - cut);
}

TextEncoding Utf8StreamCheck::Finish() const {
    return valid_ && pending_.empty() ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

}  // namespace bam::files
