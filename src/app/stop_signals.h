#pragma once
// The signals that end the program. SIGPIPE is ignored, so that a write to a closed pipe or
// socket fails with EPIPE where it happens instead of ending the program (standard error
// that is a pipe whose reader has gone; a peer that has gone). SIGTERM, SIGINT and SIGHUP
// request a stop (session/stop_request.h): the running load, pass or recall ends at its next
// progress point as if キャンセル had been pressed, and one byte is written into a pipe whose
// read end an event loop watches to end the program with status 0. A second such signal
// while the first is still being honoured ends the program at once, as the signal does by
// default.
namespace bam {

// Installs the handlers, once, at the start of main. False when they cannot be installed.
bool CatchStopSignals();

// The read end of the pipe the handlers write to (readable once a stop has been requested);
// -1 before CatchStopSignals.
int StopSignalDescriptor();

}  // namespace bam
