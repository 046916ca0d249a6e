#pragma once
// The temporary files that saves are writing right now, kept where a signal handler can
// reach them: a fixed table of paths, filled and emptied without locks or allocation, so that
// RemovePendingTempFiles may be called from a signal handler (it only calls unlink).
//
// A save remembers its temporary file (its absolute path) from the moment it is created
// until it has been renamed over its target or removed. A handler for a signal that ends the
// program calls RemovePendingTempFiles before the program goes, so an interrupted save leaves
// no temporary file behind. InstallPendingTempCleanup gives SIGHUP, SIGINT and SIGTERM such a
// handler wherever they still have their default action (a signal the program handles or
// ignores itself is left alone): it removes the files and then lets the signal end the
// program as it would have. A program that handles these signals itself and ends at once,
// without letting the save finish or cancel, calls RemovePendingTempFiles in its handler.
namespace bam::files {

// Remembers `path` (absolute, NUL-terminated); returns the entry to forget later, or -1 when
// the table is full or the path too long (the file is then only removed by the save itself,
// or as a stale file by a later save).
int RememberPendingTemp(const char* path) noexcept;

// Forgets entry `entry` (from RememberPendingTemp; -1 is ignored). Call it before the file is
// renamed or removed by the save itself.
void ForgetPendingTemp(int entry) noexcept;

// Removes every remembered file. Async-signal-safe; each file is removed at most once.
void RemovePendingTempFiles() noexcept;

// Installs the cleanup handler described above, once per process (later calls do nothing).
void InstallPendingTempCleanup() noexcept;

}  // namespace bam::files
