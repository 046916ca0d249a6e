/*
 * Answers the session's dialogs from values stored before each command instead of asking anyone.
 * BeginCall must come first; the choosers and questions then read those answers, while messages
 * and a pending Python exception pile up until the caller collects them.
 */
#include "python_dialogs.h"

#include <string_view>

#include "files/folder_listing.h"
#include "files/messages.h"
#include "memory/messages.h"

namespace py = pybind11;

namespace bam::python {

namespace {

// The name of the last part of a path, without the folder.
std::string LastPart(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // Without a slash the whole path is the name; "/" alone gives an empty one.
    const size_t cut = path.find_last_of('/');
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

}  // namespace

void PythonDialogs::BeginCall(CallAnswers answers) {
    answers_ = std::move(answers);
    messages_.clear();
}

void PythonDialogs::ShowError(const std::string& text) {
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        // Drops the CR of a CR LF pair, while a lone CR becomes LF: "a\r\nb\rc" ends as "a\nb\nc".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        line += text[i] == '\r' ? '\n' : text[i];
    }
    messages_.push_back(std::move(line));
}

bool PythonDialogs::AskYesNo(const std::string& text, MessageIcon) {
    if (text == files_messages::kSquareQuestion) return answers_.squareFolder;
    if (text == files_messages::kDiagonalQuestion) return answers_.diagonalOne;
    // The question before a large table and the one before a large dense form.
    static const std::string denseQuestion = memory_messages::DenseQuestion("", "\x01");
    // The marker shows where the variable part ends, so the fixed ending after it recognises the
    // question whatever was filled in.
    static const std::string denseQuestionEnd = denseQuestion.substr(denseQuestion.find('\x01') + 1);
    return text == files_messages::kTooLarge || text.ends_with(denseQuestionEnd);
}

std::optional<FileChoice> PythonDialogs::ChooseFile(const std::string&) {
    // An empty path counts as a cancelled chooser.
    if (answers_.path.empty()) return std::nullopt;
    return FileChoice{answers_.path, LastPart(answers_.path)};
}

std::optional<FolderChoice> PythonDialogs::ChooseFolder(const std::string&) {
    if (answers_.path.empty()) return std::nullopt;
    std::string folder = answers_.path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return FolderChoice{folder, files::DecodePath(LastPart(folder))};
}

std::optional<SaveFileChoice> PythonDialogs::ChooseSaveFile(const std::string&, const std::string&) {
    if (answers_.path.empty()) return std::nullopt;
    return SaveFileChoice{answers_.path, LastPart(answers_.path), answers_.encoding};
}

bool PythonDialogs::ProgressCancelled(double) {
    // Once cancelled, it stays so without taking the GIL again, and the first exception is kept.
    if (interrupt_) return true;
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() == 0) return false;
    interrupt_ = std::make_unique<py::error_already_set>();  // takes the exception, clearing it
    return true;
}

}  // namespace bam::python
