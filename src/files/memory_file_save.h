#pragma once
// Saving a memory as a CSV memory file that the CSV loader reads back bit for bit: the same
// labels byte for byte and every weight as the same double.
//
// The file: line 1 is the corner field "連想メモリ" and the column labels; every further line
// is a row label (in double quotes where it needs them, see memory_csv_labels.h) and its
// weights in the shortest form that reads back exactly (shortest_number.h). Fields are
// separated by "," and every line ends with CR LF. Encoding UTF-8 or Shift_JIS (CP932).
//
// Every label and weight is checked before anything is written; a label the file cannot
// hold, a label outside Shift_JIS for a Shift_JIS save, or a weight that is not finite
// refuses the save with a message naming it. The file is written through a temporary file
// (atomic_file_writer.h), so a refused or failed save leaves an existing file as it was.
#include <string>

#include "core/dialogs.h"
#include "core/outcome.h"
#include "core/text.h"
#include "memory/associative_memory.h"

namespace bam::files {

struct MemorySaveOptions {
    // Threads in all (the calling thread, which writes, included) while helpers format the
    // weights: 0 picks as many as help (one for a small memory), 1 keeps the whole save on
    // the calling thread. Every count is held to the worker thread limit
    // (memory/pass_threads.h). The file is the same for every count.
    unsigned threads = 0;
    // Where a long save reports its progress and may be cancelled (save_progress.h); none:
    // the save runs to its end.
    Dialogs* progress = nullptr;
};

// Saves the loaded `memory` at `path` (the bytes to create). A refusal fails with the message
// naming what the file cannot hold, a write that fails with the path and the system's reason;
// a cancelled progress is a cancel. An empty memory saves nothing and fails with no message.
Outcome SaveMemoryCsv(const AssociativeMemoryClass& memory, const std::string& path, TextEncoding encoding,
                      const MemorySaveOptions& options = {});

// The file name proposed for saving a memory: its name, with ".csv" added unless it ends
// so already (in any case).
std::string ProposedMemoryFileName(const std::string& memoryName);

// The save command: the save-file dialog with the CSV memory filter and the proposed name,
// then SaveMemoryCsv in the chosen encoding, whose outcome it gives (nothing is shown here).
// After a save the memory's name and path are the saved file's (so the memory list shows
// them); any other outcome changes nothing. A cancel of the dialog is a cancel; an empty
// memory asks nothing and fails with no message.
Outcome SaveMemoryFileAs(AssociativeMemoryClass& memory, Dialogs& dialogs);

}  // namespace bam::files
