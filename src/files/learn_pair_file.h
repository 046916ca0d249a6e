#pragma once
// The command line's learning: `bam-workbench --learn PAIRS.csv --output MEMORY.csv [--encoding
// utf-8|shift_jis]` builds the memory of a pair file and saves it as a CSV memory file, each
// through its format (memory_format.h), so that a memory can be made in a script and loaded
// later.
#include <optional>
#include <string>
#include <string_view>

#include "core/dialogs.h"
#include "core/outcome.h"
#include "core/text.h"

namespace bam::files {

// The encoding named on the command line: "utf-8" / "utf8", or "shift_jis" / "shift-jis" /
// "sjis" / "cp932" (letters in any case). Nothing for any other name.
std::optional<TextEncoding> ParseSaveEncoding(std::string_view name);

// Loads `pairsPath` as a pair file and saves the memory at `outputPath` in `encoding`. The
// load's questions and the save's progress go through `dialogs`; what is to be shown comes
// back in the outcome: the load's failure or its warning, then the save's refusal or failure.
// Ok when the memory file was written.
Outcome LearnPairFile(const std::string& pairsPath, const std::string& outputPath, TextEncoding encoding,
                   Dialogs& dialogs);

}  // namespace bam::files
