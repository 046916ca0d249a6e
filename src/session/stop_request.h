#pragma once
// A request to stop the program, made from a signal handler (SIGTERM, SIGINT, SIGHUP). Long
// work checks it at every progress point and ends there as if キャンセル had been pressed;
// the way of running then ends the program. StopDialogs makes every progress report of a
// dialog port answer "cancel" once the stop is requested, so loads and saves need nothing
// of their own. Plain C++.
#include <atomic>
#include <optional>
#include <string>

#include "core/dialogs.h"

namespace bam {

namespace stop_detail {
inline std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
}  // namespace stop_detail

// Safe in a signal handler.
inline void RequestStop() noexcept { stop_detail::stopRequested.store(true, std::memory_order_relaxed); }
inline bool StopRequested() noexcept { return stop_detail::stopRequested.load(std::memory_order_relaxed); }

// A dialog port that passes everything to `inner`, except that a progress report answers
// "cancel" once a stop is requested.
class StopDialogs : public Dialogs {
public:
    explicit StopDialogs(Dialogs& inner) : inner_(inner) {}
    void ShowError(const std::string& text) override { inner_.ShowError(text); }
    bool AskYesNo(const std::string& text, MessageIcon icon) override { return inner_.AskYesNo(text, icon); }
    std::string AskText(const std::string& prompt, const std::string& title, const std::string& defaultText) override {
        return inner_.AskText(prompt, title, defaultText);
    }
    std::optional<FileChoice> ChooseFile(const std::string& filter) override { return inner_.ChooseFile(filter); }
    std::optional<FolderChoice> ChooseFolder(const std::string& prompt) override { return inner_.ChooseFolder(prompt); }
    std::optional<SaveFileChoice> ChooseSaveFile(const std::string& filter, const std::string& defaultName) override {
        return inner_.ChooseSaveFile(filter, defaultName);
    }
    std::optional<FileChoice> ChooseSavePicture(const std::string& defaultName) override {
        return inner_.ChooseSavePicture(defaultName);
    }
    bool ProgressCancelled(double fractionDone) override {
        return inner_.ProgressCancelled(fractionDone) || StopRequested();
    }
    void ProgressDone() override { inner_.ProgressDone(); }
    void DescribeProgress(const std::string& text) override { inner_.DescribeProgress(text); }

private:
    Dialogs& inner_;
};

}  // namespace bam
