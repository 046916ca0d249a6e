#pragma once
// The kinds of memory the program reads, behind one interface: the CSV memory file, the
// folder of word files and the pair file. Each format says how the user chooses one (a file,
// with its chooser filter, or a folder), loads it into a free memory, writes it where the
// format can be written, and what the start-up load reads of it. The session opens every
// format through one path, and the start-up load goes over StartupFormats() in order.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dialogs.h"
#include "core/outcome.h"
#include "core/text.h"
#include "memory/associative_memory.h"

namespace bam::files {

// Where a memory is read from. An empty `folder` means that the user chooses (in the file
// chooser with the format's filter, or in the folder chooser); a cancel loads nothing and
// is a cancel. A format read from a file takes the file `name` in `folder` and fails, with no
// message, when `name` is empty; a folder format reads `folder` itself.
struct MemorySource {
    std::string folder;
    std::string name;
    // Silences only the message that a word-file folder holds no word file (the start-up
    // load's folder need not have any).
    bool quietWhenEmpty = false;
};

class MemoryFormat {
public:
    virtual ~MemoryFormat() = default;

    // True for a format read from a folder (chosen in the folder chooser), false for one read
    // from a file (chosen in the file chooser with Filter()).
    virtual bool IsFolder() const = 0;
    // The file chooser's filter, "description|pattern"; empty for a folder format.
    virtual std::string_view Filter() const = 0;

    // Loads `source` into `memory` (which must not be loaded). The load's questions and its
    // progress go through `dialogs`; its failure messages (or a warning about a memory that
    // loaded) come back in the outcome, for the caller to show. A failed or cancelled load
    // leaves the memory not loaded. Ok when the memory was loaded.
    virtual Outcome Load(AssociativeMemoryClass& memory, Dialogs& dialogs, const MemorySource& source) const = 0;

    // Whether Save writes this format.
    virtual bool CanSave() const { return false; }
    // Writes the loaded `memory` at `path` in `encoding`, reporting a long save's progress to
    // `progress` when it is not null (a cancel saves nothing). A format that cannot be written
    // fails with no message.
    virtual Outcome Save(const AssociativeMemoryClass& memory, const std::string& path, TextEncoding encoding,
                         Dialogs* progress) const;

    // What the start-up load reads of this format from the start-up folder `folder` (ending
    // with "/"), in order, each source into a memory of its own. None by default.
    virtual std::vector<MemorySource> StartupSources(const std::string& folder) const;
    // The status text after a start-up load of this format loaded a memory; empty for none.
    virtual std::string_view StartupStatus() const { return {}; }
};

const MemoryFormat& CsvMemoryFormat();
const MemoryFormat& WordFolderFormat();
const MemoryFormat& PairFileFormat();

// The formats the start-up load reads, in its order: every CSV memory file of the folder,
// then the folder's word files as one more memory. (A pair file is a ".csv" file too, so it
// is never read at start-up.)
std::span<const MemoryFormat* const> StartupFormats();

}  // namespace bam::files
