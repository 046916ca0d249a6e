#include "files/startup_load.h"

#include <vector>

#include "files/csv_memory_file.h"
#include "files/folder_listing.h"
#include "files/messages.h"
#include "files/word_file_folder.h"

namespace bam {

void LoadStartupMemories(StartupLoadTarget& target, Dialogs& dialogs, const std::string& folder) {
    const std::string path = files::WithTrailingSlash(folder);

    // Every CSV memory of the folder, each into the first free slot, in listing order.
    for (const std::string& name : files::ListFolderFiles(path, ".csv")) {
        const int16_t slot = target.FindFreeMemorySlot();
        if (slot < 0) continue;  // the search has shown its message; this file is skipped
        if (LoadFile(target.Memory(slot), dialogs, path, name)) target.AddMemoryToList(slot);
    }

    // Then the folder's word files as one more memory.
    const int16_t slot = target.FindFreeMemorySlot();
    if (slot < 0) return;
    if (!LoadDirectory(target.Memory(slot), dialogs, path, true)) return;
    target.ShowStatus(files_messages::kFolderLoaded);
    target.AddMemoryToList(slot);
}

}  // namespace bam
