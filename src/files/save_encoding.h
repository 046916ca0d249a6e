#pragma once
// Text as the files this program writes hold it. Inside the program text is UTF-8; a file is
// saved in UTF-8 or in Shift_JIS (CP932). A saved text must come back exactly when the file
// is read again, and the reader decides a file's encoding as a whole (UTF-8 when all of its
// bytes are valid UTF-8, CP932 otherwise):
//
// - A UTF-8 file holds valid UTF-8 only, so it is read as UTF-8.
// - A Shift_JIS file always starts with Japanese text in CP932 (the corner field of a memory
//   file, the header of an activities file), whose bytes are never valid UTF-8, so the file
//   is read as CP932 even when every other text in it happens to be valid UTF-8 as well
//   (half-width katakana "ﾃｱ" is C3 B1 in CP932, which is also "ñ" in UTF-8).
#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"

namespace bam::files {

// The bytes that `text` is saved as, or nothing when no bytes read back as `text`: for
// UTF-8, text that is not valid UTF-8; for Shift_JIS, a character CP932 cannot hold, or one
// that CP932 maps to a character that reads back as another one.
std::optional<std::string> EncodeForSave(std::string_view text, TextEncoding encoding);

// `text` with invalid UTF-8 bytes shown as U+FFFD, for naming it in a message.
std::string Printable(std::string_view text);

}  // namespace bam::files
