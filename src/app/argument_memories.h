#pragma once
// The CSV files and folders named on the command line, opened after the start-up memories into
// the next free slots by the file menu's own commands: the chooser those commands ask is
// answered with the named path, and everything else they ask (the size question, the square
// or rectangular question, their messages) goes to the way of running's own dialog port.
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs.h"

namespace bam {

class Session;

// A dialog port that answers the next file or folder chooser with a path given beforehand and
// passes every other call, and every chooser without such a path, on to `inner`.
class ArgumentChooser : public Dialogs {
public:
    explicit ArgumentChooser(Dialogs& inner) : inner_(inner) {}
    void AnswerNextChooser(const std::string& path) { next_ = path; }
    void ForgetAnswer() { next_.reset(); }

    void ShowError(const std::string& text) override { inner_.ShowError(text); }
    bool AskYesNo(const std::string& text, MessageIcon icon) override { return inner_.AskYesNo(text, icon); }
    std::string AskText(const std::string& prompt, const std::string& title, const std::string& defaultText) override {
        return inner_.AskText(prompt, title, defaultText);
    }
    std::optional<FileChoice> ChooseFile(const std::string& filter) override;
    std::optional<FolderChoice> ChooseFolder(const std::string& prompt) override;
    std::optional<SaveFileChoice> ChooseSaveFile(const std::string& filter, const std::string& defaultName) override {
        return inner_.ChooseSaveFile(filter, defaultName);
    }
    std::optional<FileChoice> ChooseSavePicture(const std::string& defaultName) override {
        return inner_.ChooseSavePicture(defaultName);
    }
    bool ProgressCancelled(double fractionDone) override { return inner_.ProgressCancelled(fractionDone); }
    void ProgressDone() override { inner_.ProgressDone(); }
    void DescribeProgress(const std::string& text) override { inner_.DescribeProgress(text); }

private:
    Dialogs& inner_;
    std::optional<std::string> next_;
};

// Opens each path in turn, a folder as 連想メモリディレクトリを開く and anything else as
// 連想メモリファイルを開く does; `chooser` must be the session's dialog port.
void OpenArgumentMemories(Session& session, ArgumentChooser& chooser, const std::vector<std::string>& paths);

}  // namespace bam
