#pragma once
// Where lines end in the files this program reads: at CR LF, at a lone CR and at a lone LF
// (files written on Windows and on Linux both read line by line). A line's text never holds
// CR or LF. The last line needs no line end; a file that ends with a line end has no empty
// line after it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bam::files {

// Finds the lines of a byte stream fed in consecutive pieces (so a large file can be read in
// chunks). onLine(begin, end) receives the absolute offsets of each line's text.
class LineScanner {
public:
    template <class OnLine>
    void Feed(uint64_t base, const char* data, size_t size, OnLine&& onLine) {
        size_t i = 0;
        if (pendingCr_) {
            // A CR ended the previous piece; an LF right after it belongs to the same line end.
            pendingCr_ = false;
            if (size > 0 && data[0] == '\n') {
                i = 1;
                lineStart_ = base + 1;
            }
        }
        // Next CR and next LF at or after i (size when there is none), searched lazily.
        size_t nextCr = i, nextLf = i;
        bool crValid = false, lfValid = false;
        while (i < size) {
            if (!crValid || nextCr < i) {
                const void* p = std::memchr(data + i, '\r', size - i);
                nextCr = p ? static_cast<size_t>(static_cast<const char*>(p) - data) : size;
                crValid = true;
            }
            if (!lfValid || nextLf < i) {
                const void* p = std::memchr(data + i, '\n', size - i);
                nextLf = p ? static_cast<size_t>(static_cast<const char*>(p) - data) : size;
                lfValid = true;
            }
            const size_t end = nextCr < nextLf ? nextCr : nextLf;
            if (end >= size) break;
            onLine(lineStart_, base + end);
            i = end + 1;
            if (data[end] == '\r') {
                if (i < size) {
                    if (data[i] == '\n') ++i;
                } else {
                    pendingCr_ = true;
                }
            }
            lineStart_ = base + i;
        }
    }

    // The end of the stream: the last line, if it has no line end of its own.
    template <class OnLine>
    void Finish(uint64_t streamSize, OnLine&& onLine) {
        if (lineStart_ < streamSize) onLine(lineStart_, streamSize);
        lineStart_ = streamSize;
        pendingCr_ = false;
    }

private:
    uint64_t lineStart_ = 0;
    bool pendingCr_ = false;
};

// Calls onLine(line) for every line of a text held in memory.
template <class OnLine>
void ForEachLine(std::string_view text, OnLine&& onLine) {
    LineScanner scanner;
    auto emit = [&](uint64_t begin, uint64_t end) {
        onLine(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
    };
    scanner.Feed(0, text.data(), text.size(), emit);
    scanner.Finish(text.size(), emit);
}

}  // namespace bam::files
