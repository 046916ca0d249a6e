#include <iostream>

#include "app/run_modes.h"
#include "files/learn_pair_file.h"
#include "session/answered_dialogs.h"
#include "session/session.h"
#include "session/stop_request.h"

namespace bam {

int RunLearnCommand(const ProgramOptions& options) {
    AnsweredDialogs answered(options.answers, std::cerr);
    StopDialogs dialogs(answered);
    const std::optional<TextEncoding> encoding = files::ParseSaveEncoding(options.learnEncoding);
    if (!encoding) return 1;  // the command line takes only the two names it knows
    Session session(dialogs);
    const Outcome learned = session.LearnPairFile(options.learnPairs, options.learnOutput, *encoding);
    // A stop signal ends the work as a cancel does, and the program with status 0.
    return learned.IsOk() || StopRequested() ? 0 : 1;
}

}  // namespace bam
