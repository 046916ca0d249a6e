#pragma once
// The progress of a save through the dialog port, asked once per 16 MiB written so that a
// long save can be cancelled (by the user, or by a signal that asks the running work to stop).
// A short save asks nothing and shows nothing. A cancelled save removes its temporary file and
// leaves the target as it was.
#include <cstdint>

#include "core/dialogs.h"
#include "core/progress_scope.h"
#include "files/messages.h"

namespace bam::files {

class SaveProgress {
public:
    // Reports to `dialogs`; none: the save is never cancelled.
    explicit SaveProgress(Dialogs* dialogs) : dialogs_(dialogs), scope_(dialogs) {}
    SaveProgress(const SaveProgress&) = delete;
    SaveProgress& operator=(const SaveProgress&) = delete;

    // `given` bytes are written so far, `fractionDone` of the whole; true when the save is to
    // stop.
    bool Cancelled(uint64_t given, double fractionDone) {
        if (dialogs_ == nullptr || given < next_) return false;
        next_ = given + kBytesPerReport;
        // The save's progress opens at its first report, and closes (before the save's caller
        // shows a message) when this ends.
        if (!described_) scope_.Describe(files_messages::kSaveProgress);
        described_ = true;
        return scope_.Cancelled(fractionDone);
    }

private:
    static constexpr uint64_t kBytesPerReport = uint64_t{16} << 20;
    Dialogs* dialogs_;
    ProgressScope scope_;
    bool described_ = false;
    uint64_t next_ = kBytesPerReport;
};

}  // namespace bam::files
