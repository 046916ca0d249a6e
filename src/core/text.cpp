#include "core/text.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace bam {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// One conversion descriptor per direction, opened on first use. iconv descriptors keep
// shift state, so every conversion resets them; the program converts on one thread, and
// the lock keeps the converters safe should a test or benchmark use threads.
struct Converter {
    iconv_t handle;
    std::mutex lock;
    Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {}
};

Converter& FromCp932() {
    static Converter converter("UTF-8", "CP932");
    return converter;
}

Converter& ToCp932() {
    static Converter converter("CP932", "UTF-8");
    return converter;
}

// Runs bytes through an iconv converter. At a sequence the converter cannot take, `onBad`
// appends its stand-in to the output and returns how many input bytes to skip.
template <typename OnBad>
std::string Convert(Converter& converter, std::string_view bytes, OnBad onBad) {
    std::lock_guard<std::mutex> guard(converter.lock);
    std::string out;
    out.reserve(bytes.size() * 3 / 2 + 4);
    iconv(converter.handle, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(converter.handle, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // EILSEQ, or EINVAL for a sequence cut off at the end.
            const size_t skip = onBad(std::string_view(in, inLeft), out);
            in += skip;
            inLeft -= skip;
            iconv(converter.handle, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

bool IsAscii(std::string_view bytes) {
    for (unsigned char c : bytes) {
        if (c >= 0x80) return false;
    }
    return true;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // Fast path over plain ASCII, eight bytes at a time.
        while (i + 8 <= n) {
            unsigned long long word;
            __builtin_memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= n) break;
        const unsigned char c = s[i];
        if (c < 0x80) { ++i; continue; }
        size_t length;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) length = 2;
        else if (c == 0xE0) { length = 3; low = 0xA0; }
        else if (c >= 0xE1 && c <= 0xEC) length = 3;
        else if (c == 0xED) { length = 3; high = 0x9F; }
        else if (c >= 0xEE && c <= 0xEF) length = 3;
        else if (c == 0xF0) { length = 4; low = 0x90; }
        else if (c >= 0xF1 && c <= 0xF3) length = 4;
        else if (c == 0xF4) { length = 4; high = 0x8F; }
        else return false;
        if (i + length > n) return false;
        if (s[i + 1] < low || s[i + 1] > high) return false;
        for (size_t k = 2; k < length; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
        }
        i += length;
    }
    return true;
}

TextEncoding DetectEncoding(std::string_view bytes) {
    return IsValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

std::string DecodeAs(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) {
        if (IsValidUtf8(bytes)) return std::string(bytes);
        // Keep the valid sequences and replace each bad byte.
        std::string out;
        size_t i = 0;
        while (i < bytes.size()) {
            size_t length = 0;
            for (size_t l = 1; l <= 4 && i + l <= bytes.size(); ++l) {
                if (IsValidUtf8(bytes.substr(i, l))) { length = l; break; }
            }
            if (length == 0) { out += kReplacement; ++i; }
            else { out.append(bytes.substr(i, length)); i += length; }
        }
        return out;
    }

    // Pure ASCII reads the same in both.
    if (IsAscii(bytes)) return std::string(bytes);
    Converter& converter = FromCp932();
    if (converter.handle == reinterpret_cast<iconv_t>(-1)) {
        std::string out;
        for (unsigned char c : bytes) {
            if (c < 0x80) out.push_back(static_cast<char>(c)); else out += kReplacement;
        }
        return out;
    }
    return Convert(converter, bytes, [](std::string_view, std::string& out) {
        out += kReplacement;  // one bad byte
        return size_t{1};
    });
}

std::string DecodeText(std::string_view bytes) {
    return DecodeAs(bytes, DetectEncoding(bytes));
}

std::string EncodeAs(std::string_view utf8, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8 || IsAscii(utf8)) return std::string(utf8);
    Converter& converter = ToCp932();
    if (converter.handle == reinterpret_cast<iconv_t>(-1)) {
        std::string out;
        for (unsigned char c : utf8) {
            if (c < 0x80) out.push_back(static_cast<char>(c));
        }
        return out;
    }
    return Convert(converter, utf8, [](std::string_view rest, std::string& out) {
        // A character CP932 cannot hold: "?" for the whole UTF-8 sequence.
        out.push_back('?');
        size_t skip = 1;
        while (skip < rest.size() && (static_cast<unsigned char>(rest[skip]) & 0xC0) == 0x80) ++skip;
        return skip;
    });
}

}  // namespace bam
