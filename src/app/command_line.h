#pragma once
// The command line: which way the program runs (window, headless server, one-shot query)
// and its settings. `bam-workbench` with no flags opens the window.
#include <cstdint>
#include <functional>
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
    std::string listenAddress;  // --listen; empty: loopback (or the window's setting)
    ReplyEncoding replyEncoding = ReplyEncoding::Auto;
    std::vector<std::string> queries;  // the pieces of the one-shot request
    bool json = false;
    InferenceOptions inference;
    // --learn: the pair file, the memory file to write and its encoding.
    std::string learnPairs;
    std::string learnOutput;
    std::string learnEncoding = "utf-8";
    bool untilStable = false;  // requests recall until stable instead of one step
    RecallSettings recall;     // the pass, epsilon and step limit
    std::string graphPath;     // --graph: the concept graph of the query's end state, .svg or .png
    // CSV files and folders named after the flags, opened after the start-up memories into
    // the next free slots, as the file menu opens them.
    std::vector<std::string> openPaths;
};

// One flag of the command line. The table of them (Flags) is read in one loop: the help, the
// manual page and the shell completion are made from it, and every value goes through its
// row's reader, the same reader the window uses for that setting.
struct Flag {
    const char* name;          // without the leading "--"
    char shortName;            // '\0': none
    const char* help;          // one paragraph, from app/messages.h
    const char* valueName;     // nullptr: a switch without a value
    const char* defaultValue;  // applied before the given flags; nullptr: none
    // The row's parser and setter in one: reads the value (empty for a switch) and sets it in
    // the options; the reason, without the flag's name, when the value is refused.
    std::function<std::optional<std::string>(const QString& value, ProgramOptions& options)> read;
};

// Every flag, in the order the help lists them.
const std::vector<Flag>& Flags();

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
