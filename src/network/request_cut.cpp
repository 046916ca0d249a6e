#include "network/request_cut.h"

#include "core/utf8.h"

namespace bam {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool IsCp932Lead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The longest start of `bytes` that ends between two CP932 characters, reading from the start
// (which is a boundary): a lead byte whose trail byte is missing is left out.
size_t Cp932Boundary(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const size_t length = IsCp932Lead(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
        if (i + length > bytes.size()) break;
        i += length;
    }
    return i;
}

// A cut inside a long line: on a character boundary, and never between the CR and the LF of
// the line end that may follow.
size_t InsideLine(std::string_view bytes, TextEncoding encoding) {
    size_t cut = encoding == TextEncoding::Utf8 ? Utf8WholeLength(bytes) : Cp932Boundary(bytes);
    if (cut > 1 && bytes[cut - 1] == '\r') --cut;
    return cut;
}

}  // namespace

RequestCut CutRequest(std::string_view buffered, bool full, std::optional<TextEncoding> longLine, bool flush) {
    if (buffered.empty()) return {};
    if (longLine) {
        // The rest of a long line is a request of its own, read in the line's encoding.
        const size_t end = buffered.find(kLineEnd);
        if (end != std::string_view::npos) return {end + kLineEnd.size(), longLine, false};
        if (flush) return {buffered.size(), longLine, false};
        if (!full) return {};
        return {InsideLine(buffered, *longLine), longLine, true};
    }
    const size_t last = buffered.rfind(kLineEnd);
    if (last != std::string_view::npos) return {last + kLineEnd.size(), std::nullopt, false};
    if (flush) return {buffered.size(), std::nullopt, false};
    if (!full) return {};
    // One line fills the buffer: its encoding is chosen from this first part, as the whole
    // request's would be (a UTF-8 character that the buffer's end cuts short still counts
    // as UTF-8).
    const size_t utf8 = Utf8WholeLength(buffered);
    const TextEncoding encoding = IsValidUtf8(buffered.substr(0, utf8)) ? TextEncoding::Utf8 : TextEncoding::Cp932;
    return {InsideLine(buffered, encoding), encoding, true};
}

}  // namespace bam
