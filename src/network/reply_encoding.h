#pragma once
// The encoding a reply goes back in. The protocol's own encoding is Shift_JIS (CP932); a
// peer that writes UTF-8 shows it by sending characters beyond ASCII, and only then can it be
// told apart. A reply may carry Japanese labels the peer never sent, so a request made of
// ASCII alone is answered in CP932 like any CP932 request. The network tab can force either.
#include <string_view>

#include "core/text.h"

namespace bam {

// The choice on the network tab: the rule above (the default), or one encoding for every reply.
enum class ReplyEncoding { Auto, Cp932, Utf8 };

// The encoding of the reply to a request (chosen where the reply is built, send_string.cpp).
// Auto: UTF-8 when the request is valid UTF-8 and holds at least one byte beyond ASCII; CP932
// for every other request (CP932 bytes, or ASCII only). Cp932 and Utf8 give that encoding
// whatever the request.
// `requestEncoding` is how the request was read (UTF-8 when valid, CP932 otherwise).
TextEncoding ChooseReplyEncoding(ReplyEncoding setting, TextEncoding requestEncoding, bool requestIsAscii);

// The same, working out both facts from the request's bytes.
TextEncoding ChooseReplyEncoding(ReplyEncoding setting, std::string_view requestBytes);

}  // namespace bam
