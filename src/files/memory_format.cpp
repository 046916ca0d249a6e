/*
 * Adapts the separate load and save functions for CSV files, word folders and pair files to one
 * interface, so that callers need not know which kind they hold. The three classes have no data
 * members: everything a call needs arrives in its arguments, and the outcome of the function
 * called is passed back unchanged. Callers reach them through the accessors at the end, which hand
 * out one shared constant object per format.
 */
#include "files/memory_format.h"

#include "files/csv_memory_file.h"
#include "files/folder_listing.h"
#include "files/memory_file_save.h"
#include "files/messages.h"
#include "files/pair_file.h"
#include "files/word_file_folder.h"

namespace bam::files {

namespace {

namespace msg = files_messages;

// A named file in a folder, or a choice when the folder is empty; a folder without a name
// names nothing.
bool NamesNothing(const MemorySource& source) { return !source.folder.empty() && source.name.empty(); }

class CsvMemory final : public MemoryFormat {
public:
    bool IsFolder() const override { return false; }
    std::string_view Filter() const override { return msg::kCsvFilter; }
    Outcome Load(AssociativeMemoryClass& memory, Dialogs& dialogs, const MemorySource& source) const override {
        if (NamesNothing(source)) return Outcome::Failed();
        return LoadFile(memory, dialogs, source.folder, source.name);
    }
    bool CanSave() const override { return true; }
    Outcome Save(const AssociativeMemoryClass& memory, const std::string& path, TextEncoding encoding,
                 Dialogs* progress) const override {
        // Only the progress is set, so `threads` keeps its default 0 and the save picks its own
        // thread count.
        return SaveMemoryCsv(memory, path, encoding, {.progress = progress});
    }
    // Every CSV memory file of the folder, in listing order.
    std::vector<MemorySource> StartupSources(const std::string& folder) const override {
        std::vector<MemorySource> sources;
        // A folder listing "a.csv" and "b.csv" gives {folder, "a.csv"} and {folder, "b.csv"}; an
        // empty listing gives no source.
        for (std::string& name : ListFolderFiles(folder, ".csv")) sources.push_back({folder, std::move(name)});
        return sources;
    }
};

class WordFolder final : public MemoryFormat {
public:
    bool IsFolder() const override { return true; }
    std::string_view Filter() const override { return {}; }
    Outcome Load(AssociativeMemoryClass& memory, Dialogs& dialogs, const MemorySource& source) const override {
        return LoadDirectory(memory, dialogs, source.folder, source.quietWhenEmpty);
    }
    // The folder itself, as one memory; quiet when it holds no word file.
    std::vector<MemorySource> StartupSources(const std::string& folder) const override {
        // Returned without looking into the folder; the `true` is `quietWhenEmpty`, which Load
        // hands on to LoadDirectory.
        return {MemorySource{folder, {}, true}};
    }
    std::string_view StartupStatus() const override { return msg::kFolderLoaded; }
};

class PairFile final : public MemoryFormat {
public:
    bool IsFolder() const override { return false; }
    std::string_view Filter() const override { return msg::kPairFilter; }
    Outcome Load(AssociativeMemoryClass& memory, Dialogs& dialogs, const MemorySource& source) const override {
        // Needed because LoadPairFile opens the file chooser when either part is empty, so a
        // folder without a name would otherwise prompt the user.
        if (NamesNothing(source)) return Outcome::Failed();
        return LoadPairFile(memory, dialogs, source.folder, source.name);
    }
};

}  // namespace

// A format that overrides this must override CanSave too, as the two defaults agree.
Outcome MemoryFormat::Save(const AssociativeMemoryClass&, const std::string&, TextEncoding, Dialogs*) const {
    return Outcome::Failed();
}

std::vector<MemorySource> MemoryFormat::StartupSources(const std::string&) const { return {}; }

const MemoryFormat& CsvMemoryFormat() {
    static const CsvMemory format;
    return format;
}

const MemoryFormat& WordFolderFormat() {
    static const WordFolder format;
    return format;
}

const MemoryFormat& PairFileFormat() {
    static const PairFile format;
    return format;
}

std::span<const MemoryFormat* const> StartupFormats() {
    // Static because the returned span only points at the array and would dangle otherwise.
    static const MemoryFormat* const formats[] = {&CsvMemoryFormat(), &WordFolderFormat()};
    return formats;
}

}  // namespace bam::files
