#pragma once
// One stretch of long work reported through the dialog port: fractions while it runs, and
// ProgressDone() when it ends (on every path, before any message box of the load is shown).
#include "core/dialogs.h"

namespace bam::files {

class ProgressPhase {
public:
    explicit ProgressPhase(Dialogs& dialogs) : dialogs_(dialogs) {}
    ~ProgressPhase() { End(); }
    ProgressPhase(const ProgressPhase&) = delete;
    ProgressPhase& operator=(const ProgressPhase&) = delete;

    // Reports the fraction done; true when the user asked to cancel.
    bool Cancelled(double fractionDone) {
        active_ = true;
        return dialogs_.ProgressCancelled(fractionDone);
    }
    void End() {
        if (!active_) return;
        active_ = false;
        dialogs_.ProgressDone();
    }

private:
    Dialogs& dialogs_;
    bool active_ = false;
};

}  // namespace bam::files
