#include "files/startup_load.h"

#include "files/folder_listing.h"
#include "files/memory_format.h"

namespace bam {

void LoadStartupMemories(StartupLoadTarget& target, Dialogs& dialogs, const std::string& folder) {
    const std::string path = files::WithTrailingSlash(folder);
    // Each format in turn, each of its sources into the first free slot. Without a free slot
    // the search has shown its message and that source is skipped; a failed load's messages
    // are shown, and the next source is tried.
    for (const files::MemoryFormat* format : files::StartupFormats()) {
        for (const files::MemorySource& source : format->StartupSources(path)) {
            const int16_t slot = target.FindFreeMemorySlot();
            if (slot < 0) continue;
            const Outcome loaded = format->Load(target.Memory(slot), dialogs, source);
            target.ShowMessagesOf(loaded);
            if (!loaded.IsOk()) continue;
            if (!format->StartupStatus().empty()) target.ShowStatus(std::string(format->StartupStatus()));
            target.AddMemoryToList(slot);
        }
    }
}

}  // namespace bam
