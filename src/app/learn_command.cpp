#include <iostream>

#include "app/run_modes.h"
#include "files/learn_pair_file.h"
#include "session/answered_dialogs.h"

namespace bam {

int RunLearnCommand(const ProgramOptions& options) {
    AnsweredDialogs dialogs(options.answers, std::cerr);
    const std::optional<TextEncoding> encoding = files::ParseSaveEncoding(options.learnEncoding);
    if (!encoding) return 1;  // the command line takes only the two names it knows
    return files::LearnPairFile(options.learnPairs, options.learnOutput, *encoding, dialogs) ? 0 : 1;
}

}  // namespace bam
