#pragma once
// Text decoding. Inside the program all text is UTF-8. Bytes from outside (files, file names,
// network requests) that are valid UTF-8 stay UTF-8; anything else is read as CP932
// (Shift_JIS as Windows writes it). Bytes that are invalid in CP932 become U+FFFD.
#include <string>
#include <string_view>

namespace bam {

enum class TextEncoding { Utf8, Cp932 };

// The encoding the bytes are read in: UTF-8 when valid, CP932 otherwise.
TextEncoding DetectEncoding(std::string_view bytes);

// Decodes bytes of a known encoding into UTF-8. Never fails: invalid bytes become U+FFFD.
std::string DecodeAs(std::string_view bytes, TextEncoding encoding);

// DecodeAs(bytes, DetectEncoding(bytes)).
std::string DecodeText(std::string_view bytes);

// Encodes UTF-8 text into the given encoding. Characters that CP932 cannot hold become "?".
std::string EncodeAs(std::string_view utf8, TextEncoding encoding);

}  // namespace bam
