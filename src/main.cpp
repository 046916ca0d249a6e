// Main: reads the command line and runs the window (no flags), the headless server
// (--headless), one request (--query) or the learning of a pair file (--learn). --help and
// --version print and stop; a bad flag prints what is wrong and stops with status 2.
// SIGTERM, SIGINT and SIGHUP stop the running work and end the program with status 0
// (app/stop_signals.h); SIGPIPE is ignored.
#include <iostream>

#include "app/command_line.h"
#include "app/messages.h"
#include "app/run_modes.h"
#include "app/stop_signals.h"

int main(int argc, char** argv) {
    // Before anything is written: a closed standard error must not end the program.
    if (!bam::CatchStopSignals()) {
        std::cerr << "bam-workbench: " << bam::app_messages::kNoSignals << "\n";
        return 1;
    }
    const bam::CommandLine commandLine = bam::ReadCommandLine(bam::ArgumentsOf(argc, argv));
    std::cout << commandLine.standardOutput << std::flush;
    std::cerr << commandLine.standardError << std::flush;
    if (!commandLine.options) return commandLine.exitStatus;

    const bam::ProgramOptions& options = *commandLine.options;
    switch (options.mode) {
        case bam::ProgramMode::Headless: return bam::RunHeadless(argc, argv, options);
        case bam::ProgramMode::Query: return bam::RunQueryCommand(options);
        case bam::ProgramMode::Learn: return bam::RunLearnCommand(options);
        case bam::ProgramMode::Window: break;
    }
    return bam::RunWindow(argc, argv, options);
}
