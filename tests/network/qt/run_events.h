#pragma once
// Waiting in a test while the server, on the test's thread, runs at the speed the program's
// own event loop gives it. QTest::qWaitFor sleeps 10 ms between its looks, which would count
// against any time a test measures.
#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace bam::testing {

// Builds with AddressSanitizer (the debug preset) keep freed memory in quarantine: memory
// bounds mean nothing there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// Runs the event loop until `done` holds (true) or `timeoutMs` have passed (false). A 1 ms
// timer wakes the loop to look at `done`, which may be set by another thread.
inline bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
    QTimer wake;
    wake.start(1);
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() >= timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace bam::testing
