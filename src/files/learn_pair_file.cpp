#include "files/learn_pair_file.h"

#include "files/memory_format.h"
#include "memory/associative_memory.h"

namespace bam::files {

std::optional<TextEncoding> ParseSaveEncoding(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (lower == "utf-8" || lower == "utf8") return TextEncoding::Utf8;
    if (lower == "shift_jis" || lower == "shift-jis" || lower == "sjis" || lower == "cp932") {
        return TextEncoding::Cp932;
    }
    return std::nullopt;
}

Outcome LearnPairFile(const std::string& pairsPath, const std::string& outputPath, TextEncoding encoding,
                      Dialogs& dialogs) {
    // The loader takes a folder and a name; a bare name is in the current folder.
    const size_t slash = pairsPath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : pairsPath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? pairsPath : pairsPath.substr(slash + 1);
    AssociativeMemoryClass memory;
    memory.Init();
    // The load has shown its own messages.
    if (!PairFileFormat().Load(memory, dialogs, {folder, name.empty() ? std::string(".") : name})) {
        return Outcome::Failed();
    }
    return CsvMemoryFormat().Save(memory, outputPath, encoding, &dialogs);
}

}  // namespace bam::files
