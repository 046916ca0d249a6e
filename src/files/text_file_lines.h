#pragma once
// Reads a text file line by line without holding it whole: the file is read in chunks of
// kChunkBytes, and only the line being read is kept (a line longer than a chunk is gathered
// whole, so the reader holds at most one chunk plus the longest line). Lines end at CR LF, a
// lone CR and a lone LF (line_breaks.h); a line's text never holds CR or LF, and the last line
// needs no line end. A UTF-8 byte-order mark at the very start of the file is skipped: it is
// no part of line 1.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text.h"
#include "files/input_file.h"

namespace bam::files {

class TextFileLines {
public:
    static constexpr size_t kChunkBytes = size_t{1} << 20;

    // Opens `path` (the bytes as given). False when it cannot be opened or is not a file.
    bool Open(const std::string& path);

    // The next line into `line` (valid until the next call); false at the end of the file or
    // after a read error (ReadFailed tells which).
    bool Next(std::string_view& line);

    // The number of the line Next gave last, counted from 1 (empty lines count).
    uint64_t LineNumber() const { return lineNumber_; }
    bool ReadFailed() const { return readFailed_; }
    // The system's error number of a failed Open or read (InputFile::ErrorNumber), for the
    // message; 0 when none failed or the path is only not a regular file.
    int ErrorNumber() const { return file_.ErrorNumber(); }
    // Bytes of the file read so far and the file's size, for progress.
    uint64_t BytesRead() const { return offset_; }
    uint64_t FileSize() const { return file_.Size(); }

private:
    // Reads the next chunk behind what is left of the buffer; false at the end or on an error.
    bool Fill();

    InputFile file_;
    std::string buffer_;
    size_t begin_ = 0;  // the unread bytes are buffer_[begin_, end_)
    size_t end_ = 0;
    uint64_t offset_ = 0;  // where the next chunk starts in the file
    uint64_t lineNumber_ = 0;
    bool atEnd_ = false;
    bool readFailed_ = false;
    bool skipLf_ = false;  // a CR ended the last chunk: an LF at the start of the next one is its pair
    bool started_ = false;
};

// The encoding of a whole file, read in chunks (the byte-order mark is valid UTF-8 like any
// other sequence): UTF-8 when every byte is valid UTF-8, CP932 otherwise. False when the file
// cannot be opened or read, with the system's error number in `errorNumber` when one is given.
bool DetectFileEncoding(const std::string& path, TextEncoding& encoding, int* errorNumber = nullptr);

// Whether `text` starts with the UTF-8 byte-order mark (EF BB BF).
bool StartsWithByteOrderMark(std::string_view text);

}  // namespace bam::files
