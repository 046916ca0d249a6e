#include "network/reply_encoding.h"

#include "core/utf8.h"

namespace bam {

TextEncoding ChooseReplyEncoding(ReplyEncoding setting, TextEncoding requestEncoding,
                                 bool requestIsAscii) {
    switch (setting) {
    case ReplyEncoding::Cp932:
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
    return ChooseReplyEncoding(setting, DetectEncoding(requestBytes), IsAscii(requestBytes));
}

}  // namespace bam
