#include "files/text_file_lines.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/utf8_stream_check.h"

namespace bam::files {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// How much to read at `offset` of a file of `size` bytes (as it was opened): a chunk, or for a
// small file what is left of it and a little more, so that a read short of that tells the end
// even when the file has grown since (it is then read on 4 KiB at a time). A folder of many
// small word files then fills no buffers of a whole chunk (each set to a megabyte of zeros
// first).
size_t ChunkFor(uint64_t size, uint64_t offset) {
    constexpr uint64_t kLeastRead = 4096;
    const uint64_t left = size > offset ? size - offset : 0;
    return static_cast<size_t>(std::min<uint64_t>(TextFileLines::kChunkBytes, std::max(left + 1, kLeastRead)));
}

}  // namespace

bool StartsWithByteOrderMark(std::string_view text) { return text.starts_with(kByteOrderMark); }

bool TextFileLines::Open(const std::string& path) {
    begin_ = end_ = 0;
    offset_ = lineNumber_ = 0;
    atEnd_ = readFailed_ = skipLf_ = started_ = false;
    return file_.Open(path);
}

bool TextFileLines::Fill() {
    if (atEnd_) return false;
    // Keep the unread bytes at the front, then read one chunk behind them.
    if (begin_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    const size_t want = ChunkFor(file_.Size(), offset_);
    if (buffer_.size() < end_ + want) buffer_.resize(end_ + want);
    const int64_t n = file_.ReadAt(offset_, buffer_.data() + end_, want);
    if (n < 0) {
        readFailed_ = true;
        atEnd_ = true;
        return false;
    }
    offset_ += static_cast<uint64_t>(n);
    end_ += static_cast<size_t>(n);
    if (static_cast<size_t>(n) < want) atEnd_ = true;
    if (!started_ && end_ > 0) {
        started_ = true;
        if (StartsWithByteOrderMark(std::string_view(buffer_.data(), end_))) begin_ = kByteOrderMark.size();
    }
    return n > 0;
}

bool TextFileLines::Next(std::string_view& line) {
    size_t searched = begin_;  // no line end before this point of the unread bytes
    for (;;) {
        if (skipLf_ && begin_ < end_) {
            skipLf_ = false;
            if (buffer_[begin_] == '\n') ++begin_;
            searched = begin_;
        }
        const char* data = buffer_.data();
        size_t end = searched;
        while (end < end_ &&
               (static_cast<unsigned char>(data[end]) > '\r' || (data[end] != '\n' && data[end] != '\r'))) {
            ++end;
        }
        if (end < end_) {
            line = std::string_view(data + begin_, end - begin_);
            begin_ = end + 1;
            if (data[end] == '\r') {
                if (begin_ < end_) {
                    if (data[begin_] == '\n') ++begin_;
                } else {
                    skipLf_ = true;
                }
            }
            ++lineNumber_;
            return true;
        }
        searched = end - begin_;  // kept relative: Fill moves the unread bytes to the front
        const bool more = Fill();
        searched += begin_;
        if (!more) {
            if (readFailed_) return false;
            if (skipLf_) skipLf_ = false;
            if (begin_ == end_) return false;
            line = std::string_view(buffer_.data() + begin_, end_ - begin_);
            begin_ = end_;
            ++lineNumber_;
            return true;
        }
    }
}

bool DetectFileEncoding(const std::string& path, TextEncoding& encoding, int* errorNumber) {
    InputFile file;
    const auto fail = [&] {
        if (errorNumber != nullptr) *errorNumber = file.ErrorNumber();
        return false;
    };
    if (!file.Open(path)) return fail();
    Utf8StreamCheck check;
    std::vector<char> chunk(ChunkFor(file.Size(), 0));
    for (uint64_t offset = 0;;) {
        const int64_t n = file.ReadAt(offset, chunk.data(), chunk.size());
        if (n < 0) return fail();
        if (n == 0) break;
        check.Feed(chunk.data(), static_cast<size_t>(n));
        offset += static_cast<uint64_t>(n);
    }
    encoding = check.Finish();
    return true;
}

}  // namespace bam::files
