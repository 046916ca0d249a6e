#pragma once
// The dialog port: every message box, question, input box, file or folder chooser and
// progress report of the program goes through this interface. Core code never includes Qt;
// the window implements the port with Qt dialogs, and tests use a scripted double.
#include <optional>
#include <string>

#include "core/text.h"

namespace bam {

enum class MessageIcon { Error, Information, Question };

// A file picked in the open-file dialog.
struct FileChoice {
    std::string path;  // full path of the file
    std::string name;  // the file's name without its folder
};

// A file named in the save-file dialog, with the encoding picked for it.
struct SaveFileChoice {
    std::string path;                            // full path of the file (which need not exist yet)
    std::string name;                            // the file's name without its folder
    TextEncoding encoding = TextEncoding::Utf8;  // UTF-8, or Shift_JIS (CP932)
};

// A folder picked in the folder chooser.
struct FolderChoice {
    std::string path;         // full path of the folder, without a trailing separator
    std::string displayName;  // the name shown for it (its own name)
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Modal message box with the error icon and an OK button.
    virtual void ShowError(const std::string& text) = 0;

    // Modal question with Yes and No buttons and the given icon; true on Yes.
    virtual bool AskYesNo(const std::string& text, MessageIcon icon) = 0;

    // The same question with No as the default button (the one Enter presses): for questions
    // that commit more than 1 GiB or a change that cannot be undone. A port without a default
    // button asks the plain question.
    virtual bool AskYesNoDefaultNo(const std::string& text, MessageIcon icon) { return AskYesNo(text, icon); }

    // Input box: prompt, title and default text. Returns the typed text, or the empty
    // text when the user cancels.
    virtual std::string AskText(const std::string& prompt, const std::string& title,
                                const std::string& defaultText) = 0;

    // Open-file dialog with one filter entry ("description|pattern"); the file must exist.
    // Nothing when the user cancels.
    virtual std::optional<FileChoice> ChooseFile(const std::string& filter) = 0;

    // Folder chooser with a prompt; only file-system folders. Nothing when cancelled.
    virtual std::optional<FolderChoice> ChooseFolder(const std::string& prompt) = 0;

    // Save-file dialog with one filter entry ("description|pattern"), offered once for each
    // encoding (UTF-8 first, the default; then Shift_JIS), and `defaultName` as the proposed
    // file name. Asks before an existing file is replaced. Nothing when the user cancels.
    virtual std::optional<SaveFileChoice> ChooseSaveFile(const std::string& filter, const std::string& defaultName) = 0;

    // Save-file dialog for a picture: SVG or PNG, as the user picks (the name then ends with
    // ".svg" or ".png"); `defaultName` is proposed. Nothing when the user cancels.
    virtual std::optional<FileChoice> ChooseSavePicture(const std::string& defaultName) = 0;

    // Progress of long work, as the fraction done (0 to 1). Returns true when the user
    // asked to cancel; the work then stops as if it had been refused. The port decides
    // whether and when to show anything (a short piece of work shows nothing).
    virtual bool ProgressCancelled(double fractionDone) = 0;

    // The long work has ended (finished, failed or cancelled): hide any progress shown.
    virtual void ProgressDone() = 0;

    // What the progress of the coming piece of long work says, until ProgressDone; the
    // port's own text (that of a load) otherwise.
    virtual void DescribeProgress(const std::string& text) { (void)text; }
};

// A port that shows nothing and answers every question with No and every chooser with
// a cancel. For work that must never ask (benchmarks, fuzzing).
class SilentDialogs : public Dialogs {
public:
    void ShowError(const std::string&) override {}
    bool AskYesNo(const std::string&, MessageIcon) override { return false; }
    std::string AskText(const std::string&, const std::string&, const std::string&) override { return {}; }
    std::optional<FileChoice> ChooseFile(const std::string&) override { return std::nullopt; }
    std::optional<FolderChoice> ChooseFolder(const std::string&) override { return std::nullopt; }
    std::optional<SaveFileChoice> ChooseSaveFile(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    std::optional<FileChoice> ChooseSavePicture(const std::string&) override { return std::nullopt; }
    bool ProgressCancelled(double) override { return false; }
    void ProgressDone() override {}
};

}  // namespace bam
