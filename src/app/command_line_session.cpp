/*
 * Applies the parsed options to a session and finds the start-up folder from the named folder, the
 * executable's folder and the environment.
 */
#include <filesystem>
#include <system_error>

#include "app/run_modes.h"
#include "core/random.h"
#include "files/startup_folder.h"
#include "session/session.h"

namespace bam {

namespace {

// The folder that holds the running executable.
std::string ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the link cannot be read, the current directory is used and the search still goes on.
    return error ? std::string(".") : exe.parent_path().string();
}

}  // namespace

std::string StartupFolderOf(const ProgramOptions& options) {
    std::optional<std::string> given;
    // An empty name is passed on as no name at all.
    if (!options.wordsFolder.empty()) given = options.wordsFolder;
    return files::FindStartupFolder(given, ExecutableFolder(), files::ProcessEnvironment());
}

void ApplyCommandLine(Session& session, const ProgramOptions& options) {
    SeedSharedRandomFromClock();
    session.SetOptions(options.inference);
    session.SetRecall(options.recall);
    session.SetNetworkUntilStable(options.untilStable);
    session.SetReplyEncoding(options.replyEncoding);
}

}  // namespace bam
