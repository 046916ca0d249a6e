#pragma once
// A scripted dialog port for tests: records every message and question in order and
// answers questions, input boxes and choosers from queues set up by the test.
// A question with no queued answer is recorded as unanswered and gets No (or a cancel),
// so a test can assert that nothing unexpected was asked.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/dialogs.h"

namespace bam::testing {

struct RecordedDialog {
    enum class Kind { Error, Question, Input, FileChooser, FolderChooser, SaveFileChooser };
    Kind kind;
    std::string text;  // message, question or prompt; the filter for a file chooser
    MessageIcon icon = MessageIcon::Error;
    std::string title;        // input box only
    std::string defaultText;  // input box; the proposed file name for a save-file chooser
    bool defaultNo = false;   // a question whose default button is No
};

class ScriptedDialogs : public Dialogs {
public:
    // Queue answers, consumed in order.
    ScriptedDialogs& answerYes() {
        yesNo_.push_back(true);
        return *this;
    }
    ScriptedDialogs& answerNo() {
        yesNo_.push_back(false);
        return *this;
    }
    ScriptedDialogs& answerText(std::string text) {
        texts_.push_back(std::move(text));
        return *this;
    }
    ScriptedDialogs& chooseFileAnswer(std::optional<FileChoice> c) {
        files_.push_back(std::move(c));
        return *this;
    }
    ScriptedDialogs& chooseFolderAnswer(std::optional<FolderChoice> c) {
        folders_.push_back(std::move(c));
        return *this;
    }
    ScriptedDialogs& chooseSaveFileAnswer(std::optional<SaveFileChoice> c) {
        saveFiles_.push_back(std::move(c));
        return *this;
    }
    // The progress report answers "cancel" from its n-th call on (counted from 1); 0 never.
    void cancelProgressAtCall(int n) { cancelAt_ = n; }
    // The progress report throws ProgressFailure at its n-th call (counted from 1); 0 never:
    // the work then leaves by an exception while its progress is shown.
    void throwAtProgressCall(int n) { throwAt_ = n; }
    struct ProgressFailure {};

    void ShowError(const std::string& text) override;
    bool AskYesNo(const std::string& text, MessageIcon icon) override;
    bool AskYesNoDefaultNo(const std::string& text, MessageIcon icon) override;
    std::string AskText(const std::string& prompt, const std::string& title, const std::string& defaultText) override;
    std::optional<FileChoice> ChooseFile(const std::string& filter) override;
    std::optional<FolderChoice> ChooseFolder(const std::string& prompt) override;
    // Answered from the save-file queue too (the path and name of the queued choice).
    std::optional<FileChoice> ChooseSavePicture(const std::string& defaultName) override;
    std::optional<SaveFileChoice> ChooseSaveFile(const std::string& filter, const std::string& defaultName) override;
    bool ProgressCancelled(double fractionDone) override;
    void ProgressDone() override { ++progressDoneCalls; }
    void DescribeProgress(const std::string& text) override { progressTexts.push_back(text); }

    // Everything shown, in order.
    std::vector<RecordedDialog> log;
    // The texts of error messages and questions, in order (handy for comparing sequences).
    std::vector<std::string> texts() const;
    // Questions, inputs and choosers met with an empty queue.
    int unanswered = 0;
    int progressCalls = 0;
    int progressDoneCalls = 0;
    std::vector<double> progressFractions;
    std::vector<std::string> progressTexts;  // every DescribeProgress, in order

    bool allAnswersUsed() const {
        return yesNo_.empty() && texts_.empty() && files_.empty() && folders_.empty() && saveFiles_.empty();
    }
    void clear() {
        log.clear();
        unanswered = 0;
    }

private:
    std::deque<bool> yesNo_;
    std::deque<std::string> texts_;
    std::deque<std::optional<FileChoice>> files_;
    std::deque<std::optional<FolderChoice>> folders_;
    std::deque<std::optional<SaveFileChoice>> saveFiles_;
    int cancelAt_ = 0;
    int throwAt_ = 0;
};

}  // namespace bam::testing
