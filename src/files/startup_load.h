#pragma once
// The start-up load: what each start-up format (memory_format.h) reads of the folder `words`
// beside the program: every CSV memory there, each into a memory of its own, then the
// folder's word files as one more memory.
#include <cstdint>
#include <string>

#include "core/dialogs.h"
#include "core/outcome.h"
#include "memory/associative_memory.h"

namespace bam {

// What the start-up load needs of the program around it.
class StartupLoadTarget {
public:
    virtual ~StartupLoadTarget() = default;
    // The lowest free slot, or -1 after the no-free-slot message.
    virtual int16_t FindFreeMemorySlot() = 0;
    virtual AssociativeMemoryClass& Memory(int16_t slot) = 0;
    // Adds the freshly loaded slot to the memory list: list entry, list rebuild, selection of
    // the new last row, label registration and label count.
    virtual void AddMemoryToList(int16_t slot) = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    // Shows the messages of a load's outcome (its failure, or its warning), as they come.
    virtual void ShowMessagesOf(const Outcome& outcome) = 0;
};

// Loads the start-up memories from `folder` (a missing folder loads nothing, silently). Each
// load's questions go through `dialogs`; its messages go to the target right after it.
void LoadStartupMemories(StartupLoadTarget& target, Dialogs& dialogs, const std::string& folder);

}  // namespace bam
