#pragma once
// The command line: which way the program runs (window, headless server, one-shot query)
// and its settings. `bam-workbench` with no flags opens the window.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QStringList>

#include "memoryset/inference_options.h"
#include "network/reply_encoding.h"
#include "session/answered_dialogs.h"
#include "session/recall.h"

namespace bam {

enum class ProgramMode { Window, Headless, Query, Learn };

struct ProgramOptions {
    ProgramMode mode = ProgramMode::Window;
    std::string wordsFolder;  // empty: the usual start-up folder
    LoadAnswers answers;
    std::string portText = "8000";
    ReplyEncoding replyEncoding = ReplyEncoding::Auto;
    std::vector<std::string> queries;    // the pieces of the one-shot request
    bool json = false;
    InferenceOptions inference;
    // --learn: the pair file, the memory file to write and its encoding.
    std::string learnPairs;
    std::string learnOutput;
    std::string learnEncoding = "utf-8";
    bool untilStable = false;  // requests recall until stable instead of one step
    RecallSettings recall;     // the pass, epsilon and step limit
    std::string graphPath;     // --graph: the concept graph of the query's end state, .svg or .png
};

// The outcome of reading the command line: the options to run with, or what to print and
// the exit status when the program stops right away (--help, --version, a bad flag).
struct CommandLine {
    std::optional<ProgramOptions> options;
    int exitStatus = 0;
    std::string standardOutput;
    std::string standardError;
};

// Reads the arguments (the program name first, as argv gives them).
CommandLine ReadCommandLine(const QStringList& arguments);

// The arguments of main as text. Arguments are bytes: valid UTF-8 reads as text, and every
// other byte is kept as the lone surrogate U+DC00 + byte, so that a path or a request in
// another encoding (a Shift_JIS folder name, say) comes back byte for byte from ArgumentBytes.
QStringList ArgumentsOf(int argc, char** argv);
QString ArgumentText(std::string_view bytes);
std::string ArgumentBytes(const QString& text);

}  // namespace bam
