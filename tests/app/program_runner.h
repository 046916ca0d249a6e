#pragma once
// Runs the real executable as a child process: with its output collected (one-shot runs) or
// left running (the headless server), always without a display.
#include <string>
#include <vector>

namespace bam::testing {

struct ProgramRun {
    int exitStatus = -1;  // the exit status, or 128 + the signal that ended it
    std::string standardOutput;
    std::string standardError;
};

// Runs the program to its end with the given arguments (the program name not included).
ProgramRun RunProgram(const std::vector<std::string>& arguments);

// A program left running; its standard error is collected until it ends.
class RunningProgram {
public:
    explicit RunningProgram(const std::vector<std::string>& arguments);
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Sends a signal and waits for the end; returns what ProgramRun::exitStatus would hold.
    int Stop(int signal);
    // Waits for the program to end by itself (at most `seconds`); -1 if it did not.
    int WaitForExit(double seconds);
    // Everything written to standard error so far (after the end: all of it).
    const std::string& StandardError();

private:
    void ReadAvailable(int timeoutMs);
    int pid_ = -1;
    int errorPipe_ = -1;
    int exitStatus_ = -1;
    std::string error_;
};

// A TCP port on loopback that was free a moment ago.
int FreePort();
// Connects to 127.0.0.1:port, retrying for up to `seconds`; -1 when it never answers.
int ConnectWithin(int port, double seconds);
// Sends `request` and reads until `expectedLines` CR LF line ends have arrived or the peer is
// silent for `seconds`.
std::string Exchange(int socket, const std::string& request, int expectedLines, double seconds);

}  // namespace bam::testing
