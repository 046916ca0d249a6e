#pragma once
// The state behind one Python Session object: the program's session with the Python dialog
// port, a lock that lets one call at a time work on it, and what the Memory objects and the
// weight views need to know about the slots.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>
#include <memory>

#include <pybind11/pybind11.h>

#include "label_texts.h"
#include "python_dialogs.h"
#include "session/session.h"

namespace bam::python {

// What a command left for its caller: the messages it showed and what cancelled it.
struct CallReport {
    std::vector<std::string> messages;
    std::unique_ptr<pybind11::error_already_set> interrupt;
};

struct PySession {
    PythonDialogs dialogs;
    Session session{dialogs};
    std::mutex lock;
    // Counts closings of each slot: a Memory object names its slot and the count it saw.
    std::array<uint64_t, kSlotCount> closings{};
    // Live NumPy views of each slot's dense weights. A slot's weights stay where they are
    // until a new memory is taken into that slot, which is refused while views are alive.
    std::array<std::atomic<int>, kSlotCount> weightViews{};
    // The str of the labels that query results name (GIL held).
    LabelTexts labelTexts;

    // Runs `work` on the session with the GIL released and the lock held.
    template <class Work>
    auto Run(Work&& work) {
        pybind11::gil_scoped_release release;
        std::lock_guard<std::mutex> hold(lock);
        return work(session);
    }
    // The same for a command: its choosers and questions are answered from `answers`, and
    // what it showed or what cancelled it is left in `report`.
    template <class Work>
    auto Run(Work&& work, CallReport& report, CallAnswers answers = {}) {
        pybind11::gil_scoped_release release;
        std::lock_guard<std::mutex> hold(lock);
        dialogs.BeginCall(std::move(answers));
        struct Collect {
            PythonDialogs& dialogs;
            CallReport& report;
            ~Collect() {
                report.messages = dialogs.Messages();
                report.interrupt = dialogs.TakeInterrupt();
            }
        } collect{dialogs, report};
        return work(session);
    }
};

// The kinds of exception a failed command raises.
enum class Failure {
    Value,  // ValueError
    Load,   // OSError (with errno) when the path cannot be reached, else ValueError
    Save,   // OSError when the file could not be written, else ValueError (a refusal)
};

// After a command (with the GIL held): a cancel raises the exception that cancelled it; a
// failure (`ok` false) raises as `failure` says, with the command's messages; the messages of
// a command that did its work are issued as warnings.
void FinishCommand(CallReport& report, bool ok, Failure failure, const std::string& path = {});

// Binds the Memory class, the result classes and the Session class.
void BindMemory(pybind11::module_& m);
void BindResults(pybind11::module_& m);
void BindSession(pybind11::module_& m);

}  // namespace bam::python
