#pragma once
// Where a request ends in the bytes a connection has buffered. A request is cut only at a
// line end (CR LF); the bytes after the last line end wait for the next read, so that a line
// is never split between two requests and never read as two halves in two encodings. Only a
// line that alone fills the whole read buffer is cut inside: on a character boundary of the
// encoding its first part is read in, and every later part of that line is read in that same
// encoding. Plain C++.
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/text.h"

namespace bam {

struct RequestCut {
    size_t bytes = 0;  // how many of the buffered bytes make the request; 0: wait for more
    // The encoding the request must be read in: that of a line longer than the buffer,
    // chosen from its first part; nothing when the request's own bytes choose it.
    std::optional<TextEncoding> encoding;
    // The request ends inside a line longer than the buffer; its next part continues it.
    bool lineContinues = false;
};

// `buffered`: the bytes waiting to be read. `full`: they fill the read buffer, so no more can
// come in before some are read. `longLine`: the encoding of a line longer than the buffer
// whose earlier parts have been served (nothing otherwise). `flush`: no more bytes have come
// for a while, so an unfinished last line is served as it stands.
RequestCut CutRequest(std::string_view buffered, bool full, std::optional<TextEncoding> longLine, bool flush);

}  // namespace bam
