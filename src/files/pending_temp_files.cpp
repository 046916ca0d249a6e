#include "files/pending_temp_files.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace bam::files {

namespace {

constexpr int kEntries = 64;

// An entry's states: free, being filled by its save, remembered (the handler may remove it),
// taken by the handler (removed or being removed; never reused, the program is ending).
enum State : int { kFree = 0, kFilling = 1, kRemembered = 2, kTaken = 3 };

struct Entry {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

Entry entries[kEntries];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free atomics");

void CleanUpAndEnd(int signalNumber) {
    RemovePendingTempFiles();
    // The handler was installed with SA_RESETHAND: the signal's action is the default again,
    // and the signal raised here ends the program as soon as this handler returns.
    ::raise(signalNumber);
}

}  // namespace

int RememberPendingTemp(const char* path) noexcept {
    const size_t length = std::strlen(path);
    if (length >= PATH_MAX || path[0] != '/') return -1;
    for (int i = 0; i < kEntries; ++i) {
        int expected = kFree;
        if (!entries[i].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) continue;
        std::memcpy(entries[i].path, path, length + 1);
        entries[i].state.store(kRemembered, std::memory_order_release);
        return i;
    }
    return -1;
}

void ForgetPendingTemp(int entry) noexcept {
    if (entry < 0 || entry >= kEntries) return;
    int expected = kRemembered;
    // When the handler has taken the entry the program is ending; the entry stays taken.
    entries[entry].state.compare_exchange_strong(expected, kFree, std::memory_order_acq_rel);
}

void RemovePendingTempFiles() noexcept {
    for (Entry& entry : entries) {
        int expected = kRemembered;
        if (entry.state.compare_exchange_strong(expected, kTaken, std::memory_order_acq_rel)) ::unlink(entry.path);
    }
}

void InstallPendingTempCleanup() noexcept {
    static std::once_flag once;
    std::call_once(once, [] {
        for (const int signalNumber : {SIGHUP, SIGINT, SIGTERM}) {
            struct sigaction current {};
            if (::sigaction(signalNumber, nullptr, &current) != 0) continue;
            if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
            struct sigaction action {};
            action.sa_handler = CleanUpAndEnd;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESETHAND;
            ::sigaction(signalNumber, &action, nullptr);
        }
    });
}

}  // namespace bam::files
