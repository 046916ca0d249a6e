#include "core/text.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

#include "core/utf8.h"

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

}  // namespace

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
            const size_t length = Utf8SequenceAt(bytes, i);
            if (length == 0) {
                out += kReplacement;
                ++i;
            } else {
                out.append(bytes.substr(i, length));
                i += length;
            }
        }
        return out;
    }

    // Pure ASCII reads the same in both.
    if (IsAscii(bytes)) return std::string(bytes);
    Converter& converter = FromCp932();
    if (converter.handle == reinterpret_cast<iconv_t>(-1)) {
        std::string out;
        for (unsigned char c : bytes) {
            if (IsAsciiByte(c))
                out.push_back(static_cast<char>(c));
            else
                out += kReplacement;
        }
        return out;
    }
    return Convert(converter, bytes, [](std::string_view, std::string& out) {
        out += kReplacement;  // one bad byte
        return size_t{1};
    });
}

std::string DecodeText(std::string_view bytes) { return DecodeAs(bytes, DetectEncoding(bytes)); }

std::string EncodeAs(std::string_view utf8, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8 || IsAscii(utf8)) return std::string(utf8);
    Converter& converter = ToCp932();
    if (converter.handle == reinterpret_cast<iconv_t>(-1)) {
        std::string out;
        for (unsigned char c : utf8) {
            if (IsAsciiByte(c)) out.push_back(static_cast<char>(c));
        }
        return out;
    }
    return Convert(converter, utf8, [](std::string_view rest, std::string& out) {
        // A character CP932 cannot hold: "?" for the whole UTF-8 sequence.
        out.push_back('?');
        size_t skip = 1;
        while (skip < rest.size() && IsUtf8Continuation(static_cast<unsigned char>(rest[skip]))) ++skip;
        return skip;
    });
}

}  // namespace bam
