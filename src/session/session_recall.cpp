// The session's recall: a pass repeated until the state settles, and the energies.
#include <deque>

#include "core/progress_scope.h"
#include "files/atomic_file_writer.h"
#include "files/messages.h"
#include "files/save_encoding.h"
#include "memory/messages.h"
#include "session/recall_csv.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/session_scopes.h"
#include "session/stop_request.h"

namespace bam {

namespace {

// States kept for a run's picture: beyond this many values (256 MiB) only energies are kept.
constexpr size_t kMostKeptValues = size_t{32} << 20;
// Cycles of 2 to this many steps are recognised.
constexpr int kLongestCycle = 8;

// Whether memories are loaded and none of them is square: a Hopfield run has nothing to run.
bool NoneSquare(const MainModule& module) {
    bool loaded = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const AssociativeMemoryClass& memory = module.Memory(slot);
        if (!memory.IsMatrixLoaded()) continue;
        if (memory.GetMatrixSizeRow() == memory.GetMatrixSizeCol()) return false;
        loaded = true;
    }
    return loaded;
}

}  // namespace

RecallRun Session::RunRecall(const RecallSettings& settings, const RecallMode& mode) {
    RecallRun run;
    run.pass = settings.pass;
    if (settings.pass == RecallPass::Hopfield && NoneSquare(module_)) {
        // Each memory's message once for the run, and nothing to run.
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const AssociativeMemoryClass& memory = module_.Memory(slot);
            if (memory.IsMatrixLoaded()) dialogs_.ShowError(memory_messages::NotSquare(memory.GetMatrixName()));
        }
        run.end = RecallEnd::NotSquare;
        return run;
    }
    const InferenceDirection direction =
        settings.pass == RecallPass::Hopfield ? InferenceDirection::Hopfield : InferenceDirection::Bidirection;

    std::vector<double> current = ActivityState(module_);
    const size_t steps = static_cast<size_t>(std::max(settings.maxSteps, 0));
    const bool keepStates = mode.keepStates && current.size() * (steps + 1) <= kMostKeptValues;
    if (keepStates) {
        run.places = StatePlaces(module_);
        run.states.push_back(current);
    }
    if (mode.keepEnergies) run.energies.push_back(bam::TotalEnergy(module_, settings.pass));

    // The states of 1, 2, ... steps before the current one, newest first.
    std::deque<std::vector<double>> before;
    ProgressScope progress(mode.showProgress ? &dialogs_ : nullptr, session_messages::kRecallProgress);
    std::string stepStatus;
    run.end = RecallEnd::StepLimit;
    for (int step = 1; step <= settings.maxSteps; ++step) {
        before.push_front(std::move(current));
        if (before.size() > kLongestCycle) before.pop_back();

        // The memories a Hopfield step skips are named once, at the first step.
        stepStatus = module_.RunInference(direction, options_, step == 1);
        run.steps = step;
        current = ActivityState(module_);
        if (keepStates) run.states.push_back(current);
        if (mode.keepEnergies) run.energies.push_back(bam::TotalEnergy(module_, settings.pass));

        if (LargestChange(current, before[0]) <= settings.epsilon) {
            run.end = RecallEnd::Stable;
            break;
        }
        for (size_t k = 2; k <= before.size(); ++k) {
            if (LargestChange(current, before[k - 1]) <= settings.epsilon) {
                run.end = RecallEnd::Cycle;
                run.cycle = static_cast<int>(k);
                break;
            }
        }
        if (run.end == RecallEnd::Cycle) break;

        // A stop requested by a signal ends every run here, a network request's too, which
        // reports no progress.
        if (StopRequested() || progress.Cancelled(static_cast<double>(step) / settings.maxSteps)) {
            run.end = RecallEnd::Cancelled;
            break;
        }
    }
    progress.End();

    if (mode.recallStatus) {
        ShowStatus(
            RecallStatusText(run, mode.keepEnergies ? run.energies.back() : bam::TotalEnergy(module_, settings.pass)));
    } else if (!stepStatus.empty()) {
        ShowStatus(stepStatus);
    }
    Changed({.activities = true});
    return run;
}

void Session::RecallUntilStable() {
    CommandScope command(*this);
    lastRecall_ =
        RunRecall(recall_, {.keepEnergies = true, .keepStates = true, .showProgress = true, .recallStatus = true});
    Changed({.recall = true});
}

Outcome Session::SaveRecall() {
    if (lastRecall_.steps == 0 && lastRecall_.energies.empty()) {
        return Shown(Outcome::Failed(session_messages::kNoRecallToSave));
    }
    const std::optional<SaveFileChoice> choice =
        dialogs_.ChooseSaveFile(session_messages::kRecallFilter, session_messages::kRecallDefaultName);
    if (!choice) return Outcome::Cancelled();
    std::string text = RecallCsvText(lastRecall_, module_);
    if (choice->encoding == TextEncoding::Cp932) {
        std::optional<std::string> bytes = files::EncodeForSave(text, TextEncoding::Cp932);
        if (!bytes) {
            // Name the first label that Shift_JIS cannot hold.
            std::string label;
            for (const StatePlace& place : lastRecall_.places) {
                label = NameOfPlace(module_, place).label;
                if (!files::EncodeForSave(label, TextEncoding::Cp932)) break;
            }
            return Shown(Outcome::Failed(files_messages::NotInCp932(label)));
        }
        text = std::move(*bytes);
    }
    files::AtomicFileWriter writer;
    if (!writer.Open(choice->path) || (writer.Append(text), !writer.Commit())) {
        return Shown(Outcome::Failed(files_messages::SaveFailed(choice->path, writer.Error())));
    }
    CommandScope command(*this);
    ShowStatus(session_messages::kRecallSaved);
    return Outcome::Ok();
}

std::vector<std::pair<int16_t, double>> Session::MemoryEnergies() const {
    std::vector<std::pair<int16_t, double>> energies;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const AssociativeMemoryClass& memory = module_.Memory(slot);
        if (const std::optional<double> energy = MemoryEnergy(memory, recall_.pass)) {
            energies.emplace_back(static_cast<int16_t>(slot), *energy);
        }
    }
    return energies;
}

double Session::TotalEnergy() const { return bam::TotalEnergy(module_, recall_.pass); }

}  // namespace bam
