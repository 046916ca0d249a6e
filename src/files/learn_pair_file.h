#pragma once
// The command line's learning: `bam-workbench --learn PAIRS.csv --output MEMORY.csv [--encoding
// utf-8|shift_jis]` builds the memory of a pair file and saves it as a CSV memory file (the
// session's LearnPairFile), so that a memory can be made in a script and loaded later. Here:
// the names its --encoding takes.
#include <optional>
#include <string>
#include <string_view>

#include "core/text.h"

namespace bam::files {

// The encoding named on the command line: "utf-8" / "utf8", or "shift_jis" / "shift-jis" /
// "sjis" / "cp932" (letters in any case). Nothing for any other name.
std::optional<TextEncoding> ParseSaveEncoding(std::string_view name);

}  // namespace bam::files
