#include "app/stop_signals.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "files/pending_temp_files.h"
#include "session/stop_request.h"

namespace bam {

namespace {

int stopPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int signal) {
    if (StopRequested()) {
        // Asked again: the user insists. The default action ends the program now, and a save
        // under way leaves no temporary file behind.
        files::RemovePendingTempFiles();
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    RequestStop();
    // A save under way finishes, or sees the stop at its next progress report and ends as
    // cancelled, removing its own temporary file either way.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(stopPipe[1], &byte, 1);
}

}  // namespace

bool CatchStopSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    if (stopPipe[0] < 0 && ::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        if (::sigaction(signal, &action, nullptr) != 0) return false;
    }
    return true;
}

int StopSignalDescriptor() { return stopPipe[0]; }

}  // namespace bam
