#pragma once
// Building an association memory from a folder of word files ("*.txt", one head word per file,
// lines of a word and an optional weight), in the rectangular or the square form.
#include <string>

#include "core/dialogs.h"
#include "memory/associative_memory.h"

namespace bam {

// Loads a folder memory into `memory` (which must not be loaded). With an empty
// `defaultDirectoryName` the user chooses the folder (a cancel returns false with no message);
// otherwise it is a full path ending with "/". `noWarningMessage` silences only the message
// that the folder holds no word file. True when the memory was loaded.
bool LoadDirectory(AssociativeMemoryClass& memory, Dialogs& dialogs,
                   const std::string& defaultDirectoryName, bool noWarningMessage);

}  // namespace bam
