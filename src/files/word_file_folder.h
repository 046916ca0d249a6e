#pragma once
// Building an association memory from a folder of word files ("*.txt", one head word per file,
// lines of a word and an optional weight), in the rectangular or the square form.
#include <string>

#include "core/dialogs.h"
#include "core/outcome.h"
#include "memory/associative_memory.h"

namespace bam {

// Loads a folder memory into `memory` (which must not be loaded). With an empty
// `defaultDirectoryName` the user chooses the folder; otherwise it is a full path ending with
// "/". The questions (square form, size, diagonal) and the progress go through the dialog
// port. A cancel of the chooser or of the progress, or a No to the size question, is a cancel.
// A failure carries its messages: that the folder holds no word file (unless
// `noWarningMessage`), that a word file cannot be read, or that a side has too many labels;
// any other failure (a side with no label, a weight beyond the range, no memory) has none.
// Ok when the memory was loaded.
Outcome LoadDirectory(AssociativeMemoryClass& memory, Dialogs& dialogs, const std::string& defaultDirectoryName,
                      bool noWarningMessage);

}  // namespace bam
