#pragma once
// One stretch of long work reported through the dialog port, the one way the program reports
// progress: what the progress says, the fraction done while the work runs, and ProgressDone()
// when the stretch ends, on every path out of the scope (a return, a break, an exception), or
// earlier by End() where a message box follows. A scope that has reported nothing closes
// nothing.
#include "core/dialogs.h"

namespace bam {

class ProgressScope {
public:
    // Reports to `dialogs`; none: nothing is reported and the work is never cancelled. With a
    // `text`, the progress says it from now on (and is closed at the end even if the work ends
    // before its first report); without, the port's own text is shown.
    explicit ProgressScope(Dialogs* dialogs, const char* text = nullptr) : dialogs_(dialogs) {
        if (text != nullptr) Describe(text);
    }
    explicit ProgressScope(Dialogs& dialogs, const char* text = nullptr) : ProgressScope(&dialogs, text) {}
    ~ProgressScope() { End(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    // Reports the fraction done (0 to 1); true when the user asked to cancel.
    bool Cancelled(double fractionDone) {
        if (dialogs_ == nullptr) return false;
        open_ = true;
        return dialogs_->ProgressCancelled(fractionDone);
    }

    // The progress says `text` from now on, and is closed at the end.
    void Describe(const char* text) {
        if (dialogs_ == nullptr) return;
        dialogs_->DescribeProgress(text);
        open_ = true;
    }

    // Closes the progress now, if anything was reported; a later report opens it again.
    void End() {
        if (!open_) return;
        open_ = false;
        dialogs_->ProgressDone();
    }

private:
    Dialogs* dialogs_;
    bool open_ = false;
};

}  // namespace bam
