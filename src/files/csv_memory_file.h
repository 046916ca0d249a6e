#pragma once
// Reading an association memory from a CSV file.
//
// Line 1 is the corner field, then the column labels; every further line is a row label and
// one value per column. The questions and the progress go through the dialog port; the
// failure messages come back in the outcome (a failed check's own message, then the general
// "ファイルの読み込みに失敗しました。" with the path). A failed or cancelled load leaves the
// memory not loaded.
#include <string>

#include "core/dialogs.h"
#include "core/outcome.h"
#include "memory/associative_memory.h"

namespace bam {

// Reads a CSV memory into `memory` (which must not be loaded). With `directory` and `fileName`
// both non-empty that file is read without asking; otherwise the user chooses it in the
// open-file dialog. A cancel of the dialog or of the progress, or a No to the size question,
// is a cancel. Ok when the memory was loaded.
Outcome LoadFile(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& directory,
                 const std::string& fileName);

}  // namespace bam
