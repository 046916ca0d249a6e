#include "network/reply_encoding.h"

#include <cstdint>
#include <cstring>

namespace bam {

bool IsAsciiOnly(std::string_view bytes) {
    const char* p = bytes.data();
    size_t n = bytes.size();
    // Eight bytes at a time: a request can be many megabytes.
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ULL) return false;
    }
    for (; n > 0; ++p, --n) {
        if (static_cast<unsigned char>(*p) >= 0x80) return false;
    }
    return true;
}

TextEncoding ChooseReplyEncoding(ReplyEncoding setting, TextEncoding requestEncoding,
                                 bool requestIsAscii) {
    switch (setting) {
    case ReplyEncoding::ShiftJis:
        return TextEncoding::Cp932;
    case ReplyEncoding::Utf8:
        return TextEncoding::Utf8;
    case ReplyEncoding::Auto:
        break;
    }
    // Only non-ASCII UTF-8 shows that the peer writes UTF-8; ASCII alone reads the same in
    // both, and then the protocol's own encoding holds.
    return requestEncoding == TextEncoding::Utf8 && !requestIsAscii ? TextEncoding::Utf8
                                                                     : TextEncoding::Cp932;
}

TextEncoding ChooseReplyEncoding(ReplyEncoding setting, std::string_view requestBytes) {
    return ChooseReplyEncoding(setting, DetectEncoding(requestBytes), IsAsciiOnly(requestBytes));
}

}  // namespace bam
