#include <iostream>

#include "app/run_modes.h"
#include "core/random.h"
#include "session/answered_dialogs.h"
#include "session/query.h"
#include "session/session.h"

namespace bam {

int RunQueryCommand(const ProgramOptions& options) {
    AnsweredDialogs dialogs(options.answers, std::cerr);
    SeedSharedRandomFromClock();
    Session session(dialogs);
    session.SetOptions(options.inference);
    session.SetRecall(options.recall);
    session.SetNetworkUntilStable(options.untilStable);
    session.LoadStartupMemories(StartupFolderOf(options));
    const QueryOutcome outcome = RunQuery(session, options.queries);
    std::cout << (options.json ? FormatJsonReply(outcome) : FormatPlainReply(outcome)) << std::flush;
    return std::cout ? 0 : 1;
}

}  // namespace bam
