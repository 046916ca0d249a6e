/*
 * Answers the session's file and folder choosers with paths from the command line.
 * OpenArgumentMemories hands one path to the chooser, runs the session command that fits a folder
 * or a file, and then clears the path. ChooseFile and ChooseFolder use a waiting path once and
 * otherwise ask the inner dialogs.
 */
#include "app/argument_memories.h"

#include <filesystem>
#include <system_error>

#include "session/session.h"

namespace bam {

namespace {

// The path as a chooser gives it: absolute, without "." or ".." and without a trailing "/".
std::filesystem::path Chosen(const std::string& path) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(path, error).lexically_normal();
    // After normalizing, "/data/words/" still ends in an empty file name; its parent is
    // "/data/words", whose last part can serve as the name.
    if (!full.has_filename() && full.has_parent_path() && full != full.root_path()) full = full.parent_path();
    return full;
}

}  // namespace

std::optional<FileChoice> ArgumentChooser::ChooseFile(const std::string& filter) {
    if (!next_) return inner_.ChooseFile(filter);
    const std::filesystem::path path = Chosen(*next_);
    next_.reset();
    return FileChoice{path.string(), path.filename().string()};
}

std::optional<FolderChoice> ArgumentChooser::ChooseFolder(const std::string& prompt) {
    if (!next_) return inner_.ChooseFolder(prompt);
    const std::filesystem::path path = Chosen(*next_);
    next_.reset();
    return FolderChoice{path.string(), path.filename().string()};
}

void OpenArgumentMemories(Session& session, ArgumentChooser& chooser, const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::error_code error;
        chooser.AnswerNextChooser(path);
        // A path that cannot be examined counts as a file here, without an exception.
        if (std::filesystem::is_directory(path, error)) {
            session.OpenDirectory();
        } else {
            session.OpenFile();
        }
        chooser.ForgetAnswer();  // a command that asked nothing (every slot taken) leaves it
    }
}

}  // namespace bam
