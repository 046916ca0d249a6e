#pragma once
// The three ways the program runs. Each returns the process's exit status.
#include <string>

#include "app/command_line.h"

namespace bam {

class Session;

// The main window with its start-up (network server, start-up memories).
int RunWindow(int argc, char** argv, const ProgramOptions& options);
// The network server without any window or display; ends on SIGINT or SIGTERM with 0, or at
// once with 1 when the port cannot be opened.
int RunHeadless(int argc, char** argv, const ProgramOptions& options);
// One request made of the --query pieces; the reply goes to standard output.
int RunQueryCommand(const ProgramOptions& options);

// Builds the memory of a pair file and saves it (--learn, --output, --encoding); 0 when the
// memory file was written, 1 otherwise (the reason on standard error).
int RunLearnCommand(const ProgramOptions& options);

// The folder whose memories are loaded at start: --words, or the usual start-up folder.
std::string StartupFolderOf(const ProgramOptions& options);

// What every way of running does to its new session: the shared random generator seeded from
// the clock, then the command line's inference options, recall settings, whether requests
// recall until stable, and the reply encoding.
void ApplyCommandLine(Session& session, const ProgramOptions& options);

}  // namespace bam
