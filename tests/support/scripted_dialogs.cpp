/*
 * Stands in for the user: a call that asks something is first written to the log, then answered
 * from the front of the queue for its kind. An empty queue raises the unanswered count and gives a
 * refusal, so the code under test runs on without blocking. Progress calls use no queue; their own
 * call count decides when they cancel or throw.
 */
#include "support/scripted_dialogs.h"

namespace bam::testing {

void ScriptedDialogs::ShowError(const std::string& text) {
    log.push_back({RecordedDialog::Kind::Error, text, MessageIcon::Error, {}, {}});
}

bool ScriptedDialogs::AskYesNo(const std::string& text, MessageIcon icon) {
    log.push_back({RecordedDialog::Kind::Question, text, icon, {}, {}});
    if (yesNo_.empty()) {
        ++unanswered;
        return false;
    }
    const bool answer = yesNo_.front();
    yesNo_.pop_front();
    return answer;
}

bool ScriptedDialogs::AskYesNoDefaultNo(const std::string& text, MessageIcon icon) {
    const bool answer = AskYesNo(text, icon);
    // AskYesNo has just pushed this entry, so the mark must be set after that call and before
    // anything else is logged.
    log.back().defaultNo = true;
    return answer;
}

std::string ScriptedDialogs::AskText(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) {
    log.push_back({RecordedDialog::Kind::Input, prompt, MessageIcon::Question, title, defaultText});
    if (texts_.empty()) {
        ++unanswered;
        return {};
    }
    // Copied before the pop, which destroys the queued element.
    std::string answer = texts_.front();
    texts_.pop_front();
    return answer;
}

std::optional<FileChoice> ScriptedDialogs::ChooseFile(const std::string& filter) {
    log.push_back({RecordedDialog::Kind::FileChooser, filter, MessageIcon::Information, {}, {}});
    if (files_.empty()) {
        ++unanswered;
        return std::nullopt;
    }
    // A queued nullopt is a cancel the test planned: it comes back like the one above but does not
    // count as unanswered.
    auto answer = files_.front();
    files_.pop_front();
    return answer;
}

std::optional<FolderChoice> ScriptedDialogs::ChooseFolder(const std::string& prompt) {
    log.push_back({RecordedDialog::Kind::FolderChooser, prompt, MessageIcon::Information, {}, {}});
    if (folders_.empty()) {
        ++unanswered;
        return std::nullopt;
    }
    auto answer = folders_.front();
    folders_.pop_front();
    return answer;
}

std::optional<SaveFileChoice> ScriptedDialogs::ChooseSaveFile(const std::string& filter,
                                                              const std::string& defaultName) {
    log.push_back({RecordedDialog::Kind::SaveFileChooser, filter, MessageIcon::Information, {}, defaultName});
    if (saveFiles_.empty()) {
        ++unanswered;
        return std::nullopt;
    }
    auto answer = saveFiles_.front();
    saveFiles_.pop_front();
    return answer;
}

// Takes from the same queue as ChooseSaveFile, so a test using both must queue the choices in the
// order of the calls.
std::optional<FileChoice> ScriptedDialogs::ChooseSavePicture(const std::string& defaultName) {
    log.push_back({RecordedDialog::Kind::SaveFileChooser, "picture", MessageIcon::Information, {}, defaultName});
    if (saveFiles_.empty()) {
        ++unanswered;
        return std::nullopt;
    }
    const std::optional<SaveFileChoice> answer = saveFiles_.front();
    saveFiles_.pop_front();
    // The cancel has already been popped and so uses up one answer; the check must come before the
    // choice is read.
    if (!answer) return std::nullopt;
    return FileChoice{answer->path, answer->name};
}

bool ScriptedDialogs::ProgressCancelled(double fractionDone) {
    // Counted before the comparisons, so the first call is number 1. clear() does not reset the
    // count, so a later cancel or throw must be set relative to the current progressCalls.
    ++progressCalls;
    progressFractions.push_back(fractionDone);
    // Throws at that one call only, with its fraction already recorded, and wins over a cancel due
    // at the same call.
    if (throwAt_ > 0 && progressCalls == throwAt_) throw ProgressFailure{};
    // Once reached, the cancel stays: with cancelAt_ at 3 the answers are false, false, true,
    // true.
    return cancelAt_ > 0 && progressCalls >= cancelAt_;
}

std::vector<std::string> ScriptedDialogs::texts() const {
    std::vector<std::string> out;
    for (const auto& entry : log) {
        // Questions with No as default have the kind Question too and are included; input boxes
        // and choosers are left out.
        if (entry.kind == RecordedDialog::Kind::Error || entry.kind == RecordedDialog::Kind::Question) {
            out.push_back(entry.text);
        }
    }
    return out;
}

}  // namespace bam::testing
