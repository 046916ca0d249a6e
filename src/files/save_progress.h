#pragma once
// The progress of a save through the dialog port, asked once per 16 MiB written so that a
// long save can be cancelled (by the user, or by a signal that asks the running work to stop).
// A short save asks nothing and shows nothing. A cancelled save removes its temporary file and
// leaves the target as it was.
#include <cstdint>

#include "core/dialogs.h"
#include "files/messages.h"

namespace bam::files {

class SaveProgress {
public:
    // Reports to `dialogs`; none: the save is never cancelled.
    explicit SaveProgress(Dialogs* dialogs) : dialogs_(dialogs) {}
    // Ends the progress shown, if any, before the save's caller shows a message.
    ~SaveProgress() {
        if (asked_) dialogs_->ProgressDone();
    }
    SaveProgress(const SaveProgress&) = delete;
    SaveProgress& operator=(const SaveProgress&) = delete;

    // `given` bytes are written so far, `fractionDone` of the whole; true when the save is to
    // stop.
    bool Cancelled(uint64_t given, double fractionDone) {
        if (dialogs_ == nullptr || given < next_) return false;
        next_ = given + kBytesPerReport;
        if (!asked_) dialogs_->DescribeProgress(files_messages::kSaveProgress);
        asked_ = true;
        return dialogs_->ProgressCancelled(fractionDone);
    }

private:
    static constexpr uint64_t kBytesPerReport = uint64_t{16} << 20;
    Dialogs* dialogs_;
    bool asked_ = false;
    uint64_t next_ = kBytesPerReport;
};

}  // namespace bam::files
