/*
 * Runs ProgressScope against scripted dialogs that count calls, and compares the counts once the
 * scope is gone. A table drives one work function through a normal end, an early return, an
 * exception and an explicit early end, expecting a close for whatever was opened. The other tests
 * cover a scope without a port and a cancel coming from the port.
 */
#include "core/progress_scope.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/scripted_dialogs.h"

namespace bam {
namespace {

using testing::ScriptedDialogs;

// How the work with its progress scope ends.
enum class Way { Finished, EndedEarlyThenReported, Thrown, Returned };

// Work of `reports` reports that leaves its scope the given way.
void Work(ScriptedDialogs& dialogs, const char* text, int reports, Way way) {
    ProgressScope progress(dialogs, text);
    for (int i = 0; i < reports; ++i) {
        // Leaving at i == 1 means one report was made, so the scope is open at that moment. Cases
        // with these two ways need at least two reports, or the loop ends before either line acts.
        if (way == Way::Returned && i == 1) return;
        if (way == Way::Thrown && i == 1) throw std::runtime_error("work failed");
        progress.Cancelled(0.1 * i);
    }
    if (way == Way::EndedEarlyThenReported) {
        progress.End();  // before a message box, say
        // Opens the progress again, so the destructor must close a second time: two loop reports
        // plus this one give 3 calls and 2 closes.
        progress.Cancelled(0.9);
    }
}

TEST(ProgressScope, ClosesWhatItOpenedOnEveryWayOut) {
    struct Case {
        const char* what;
        const char* text;
        int reports;
        Way way;
        int calls, done;
        std::vector<std::string> described;
    };
    const Case cases[] = {
        {"nothing reported closes nothing", nullptr, 0, Way::Finished, 0, 0, {}},
        {"reports close once", nullptr, 3, Way::Finished, 3, 1, {}},
        {"a text opens it before any report", "作業中", 0, Way::Finished, 0, 1, {"作業中"}},
        {"a text and reports", "作業中", 2, Way::Finished, 2, 1, {"作業中"}},
        {"an early return", nullptr, 3, Way::Returned, 1, 1, {}},
        {"an exception", "作業中", 3, Way::Thrown, 1, 1, {"作業中"}},
        {"ended early, then reported again", nullptr, 2, Way::EndedEarlyThenReported, 3, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        if (c.way == Way::Thrown) {
            // Unwinding destroys the scope before the exception is caught here, so the counts
            // below already include its close.
            EXPECT_THROW(Work(dialogs, c.text, c.reports, c.way), std::runtime_error);
        } else {
            Work(dialogs, c.text, c.reports, c.way);
        }
        EXPECT_EQ(dialogs.progressCalls, c.calls);
        EXPECT_EQ(dialogs.progressDoneCalls, c.done);
        EXPECT_EQ(dialogs.progressTexts, c.described);
    }
}

TEST(ProgressScope, WithoutAPortReportsNothingAndNeverCancels) {
    ProgressScope progress(nullptr, "作業中");
    EXPECT_FALSE(progress.Cancelled(0.5));
    progress.End();
}

TEST(ProgressScope, ACancelIsTheAnswerOfThePort) {
    ScriptedDialogs dialogs;
    dialogs.cancelProgressAtCall(2);
    ProgressScope progress(dialogs);
    EXPECT_FALSE(progress.Cancelled(0.1));
    EXPECT_TRUE(progress.Cancelled(0.2));
}

}  // namespace
}  // namespace bam
