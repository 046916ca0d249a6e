#pragma once
// Whether a byte stream fed in pieces is valid UTF-8 as a whole, without holding it: a
// sequence cut by a piece boundary is completed from the next piece. Decides the encoding of
// a large file in the same pass that reads it for other reasons.
#include <cstddef>
#include <string>

#include "core/text.h"

namespace bam::files {

class Utf8StreamCheck {
public:
    void Feed(const char* data, size_t size);
    // After the last piece: UTF-8 when every byte fed was valid UTF-8, CP932 otherwise.
    TextEncoding Finish() const;

private:
    bool valid_ = true;
    std::string pending_;  // the start of a sequence cut by the end of the last piece
};

}  // namespace bam::files
