#pragma once
// A load or a save called straight from a test, without the session around it: the session
// shows the messages of the outcome in error boxes after the work returns, so a test that
// compares everything the user meets (the questions asked during the load, then the failure
// messages) shows them through the same port. The work itself shows none of them.
#include <string>

#include "core/dialogs.h"
#include "core/outcome.h"

namespace bam::testing {

// Shows every message of `outcome` through `dialogs`, in order; true when it is ok.
inline bool Shown(Dialogs& dialogs, const Outcome& outcome) {
    for (const std::string& message : outcome.Messages()) dialogs.ShowError(message);
    return outcome.IsOk();
}

}  // namespace bam::testing
