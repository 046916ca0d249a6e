#pragma once
// The dialog port of the Python module. A Python call names its file, folder and answers
// itself, so the choosers answer with what the call gave and the load questions with the
// call's arguments; messages are kept for the call to raise or warn with; and the progress
// of long work is cancelled when Python has a signal waiting (Ctrl-C), as the window's
// キャンセル cancels it.
//
// The session runs with the GIL released. Only ProgressCancelled touches Python: it takes
// the GIL for the moment it asks whether a signal arrived.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "core/dialogs.h"

namespace bam::python {

// What the choosers and the load questions of the coming command answer.
struct CallAnswers {
    std::string path;                            // the file or folder the call names
    TextEncoding encoding = TextEncoding::Utf8;  // for a save
    bool squareFolder = true;                    // "連想マトリクスを正方行列にしますか？"
    bool diagonalOne = false;                    // "対角成分は +1 にしますか？"
};

class PythonDialogs : public Dialogs {
public:
    // Sets what the coming command is answered and forgets the messages of the last one.
    void BeginCall(CallAnswers answers = {});
    // The messages shown since BeginCall, each with CR LF turned into LF.
    const std::vector<std::string>& Messages() const { return messages_; }
    // The Python exception (KeyboardInterrupt, or whatever a signal handler raised) that
    // cancelled the command, if one did; needs the GIL.
    std::unique_ptr<pybind11::error_already_set> TakeInterrupt() { return std::move(interrupt_); }

    void ShowError(const std::string& text) override;
    // The size questions are answered Yes (the caller asked for the memory by name); the
    // folder's form questions as the call says; any other question No.
    bool AskYesNo(const std::string& text, MessageIcon icon) override;
    std::string AskText(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::optional<FileChoice> ChooseFile(const std::string& filter) override;
    std::optional<FolderChoice> ChooseFolder(const std::string& prompt) override;
    std::optional<SaveFileChoice> ChooseSaveFile(const std::string& filter, const std::string& defaultName) override;
    std::optional<FileChoice> ChooseSavePicture(const std::string&) override { return std::nullopt; }
    bool ProgressCancelled(double fractionDone) override;
    void ProgressDone() override {}

private:
    CallAnswers answers_;
    std::vector<std::string> messages_;
    std::unique_ptr<pybind11::error_already_set> interrupt_;
};

}  // namespace bam::python
