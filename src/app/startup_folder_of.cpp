/*
 * Picks the start-up folder: the --words value unchanged, otherwise "words" beside the executable,
 * wherever the program was started from.
 */
#include <filesystem>
#include <system_error>

#include "app/run_modes.h"

namespace bam {

namespace {

// The folder that holds the running executable.
std::string ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the link cannot be read, the default becomes "./words".
    return error ? std::string(".") : exe.parent_path().string();
}

}  // namespace

std::string StartupFolderOf(const ProgramOptions& options) {
    if (!options.wordsFolder.empty()) return options.wordsFolder;
    return ExecutableFolder() + "/words";
}

}  // namespace bam
