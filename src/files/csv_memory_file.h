#pragma once
// Reading an association memory from a CSV file.
//
// Line 1 is the corner field, then the column labels; every further line is a row label and
// one value per column. Every check, question and failure message is shown through the
// dialog port; a failed or cancelled load leaves the memory not loaded.
#include <string>

#include "core/dialogs.h"
#include "memory/associative_memory.h"

namespace bam {

// Reads a CSV memory into `memory` (which must not be loaded). With `directory` and `fileName`
// both non-empty that file is read without asking; otherwise the user chooses it in the
// open-file dialog (a cancel returns false with no message). True when the memory was loaded.
bool LoadFile(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& directory,
              const std::string& fileName);

}  // namespace bam
