#pragma once
// How test parameters print, so that test names and failure messages read ("Utf8" rather
// than "4-byte object <01-00 00-00>"). A parameter struct of a test file gets its PrintTo
// beside it in that file; what several files share is here.
#include <ostream>
#include <string>
#include <string_view>

#include "core/outcome.h"
#include "core/text.h"

namespace bam {

inline void PrintTo(TextEncoding encoding, std::ostream* out) {
    *out << (encoding == TextEncoding::Utf8 ? "Utf8" : "Cp932");
}

// "Ok", "Cancelled" or "Failed", then the messages, each quoted.
inline void PrintTo(const Outcome& outcome, std::ostream* out);

namespace testing {

// A text in double quotes on one line: quotes, backslashes, CR, LF and tabs escaped, every
// other byte (UTF-8 Japanese included) as it is.
inline std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    for (char c : text) {
        switch (c) {
            case '"': quoted += "\\\""; break;
            case '\\': quoted += "\\\\"; break;
            case '\r': quoted += "\\r"; break;
            case '\n': quoted += "\\n"; break;
            case '\t': quoted += "\\t"; break;
            default: quoted += c; break;
        }
    }
    return quoted + "\"";
}

}  // namespace testing

inline void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << (outcome.IsOk() ? "Ok" : outcome.IsCancelled() ? "Cancelled" : "Failed");
    for (const std::string& message : outcome.Messages()) *out << ' ' << testing::Quoted(message);
}

}  // namespace bam
