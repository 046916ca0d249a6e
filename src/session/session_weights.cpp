// The session's commands that change weights (learning, noise, normalisation) and 元に戻す,
// which puts back the weights one of them changed.
#include <new>

#include "memory/memory_use.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/session_scopes.h"

namespace bam {

namespace sm = session_messages;

namespace {

std::vector<int16_t> LoadedSlots(const MainModule& module) {
    std::vector<int16_t> slots;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (module.Memory(slot).IsMatrixLoaded()) slots.push_back(static_cast<int16_t>(slot));
    }
    return slots;
}

bool AnyNonZero(const AssociativeMemoryClass& memory, Side side) {
    const bool rows = side == Side::Row;
    const int16_t last = rows ? memory.GetMatrixSizeRow() : memory.GetMatrixSizeCol();
    for (int16_t i = 0; i <= last; ++i) {
        if ((rows ? memory.GetMatrixInitialInputRow(i) : memory.GetMatrixInitialInputCol(i)) != 0.0) return true;
    }
    return false;
}

// Whether learning may change the memory: it has an input that is not 0 on both sides.
bool HasPair(const AssociativeMemoryClass& memory) {
    return AnyNonZero(memory, Side::Row) && AnyNonZero(memory, Side::Column);
}

}  // namespace

bool Session::BeginWeightChange(const std::vector<int16_t>& slots, WeightChange& change, bool& undoable) {
    size_t bytes = 0;
    for (const int16_t slot : slots) bytes += module_.Memory(slot).MatrixStorageBytes();
    undoable = history_.Fits(bytes);
    if (undoable) {
        try {
            for (const int16_t slot : slots) change.memories.emplace_back(slot, module_.Memory(slot).CopyWeights());
        } catch (const std::bad_alloc&) {
            change.memories.clear();
            undoable = false;  // as if beyond the budget: the user decides
        }
    }
    if (undoable) return true;
    // No is the default: the change cannot be undone.
    if (!dialogs_.AskYesNoDefaultNo(sm::CannotUndoQuestion(FormatBytes(bytes), FormatBytes(history_.Budget())),
                                    MessageIcon::Information)) {
        return false;
    }
    history_.Clear();  // undoing an older change now would skip this one
    return true;
}

void Session::LearnCurrentPair() {
    CommandScope command(*this);
    const std::vector<int16_t> loaded = LoadedSlots(module_);
    std::vector<int16_t> slots;
    for (const int16_t slot : loaded) {
        if (HasPair(module_.Memory(slot))) slots.push_back(slot);
    }
    WeightChange change;
    bool undoable = true;
    if (!slots.empty() && !BeginWeightChange(slots, change, undoable)) return;

    int learnt = 0;
    size_t weights = 0;
    WeightChange kept;  // the copies of the memories that learnt
    for (size_t k = 0; k < slots.size(); ++k) {
        AssociativeMemoryClass& memory = module_.Memory(slots[k]);
        // Without copies a dense memory cannot be put back half way: its learning runs to the end.
        const PairLearning result = memory.MatrixLearnCurrentPair(dialogs_, learnZeroAsMinusOne_, undoable);
        if (result.outcome == LearnOutcome::Cancelled) {
            // Every memory as it was: those that learnt, and this one (a dense memory stops half way).
            for (auto& [slot, copy] : kept.memories) module_.Memory(slot).RestoreWeights(std::move(copy));
            memory.RestoreWeights(std::move(change.memories[k].second));
            ShowStatus(sm::kLearnCancelled);
            Changed({.weights = true});
            return;
        }
        if (result.outcome != LearnOutcome::Learnt) continue;  // refused or declined: unchanged
        ++learnt;
        weights += result.changedWeights;
        if (undoable) kept.memories.push_back(std::move(change.memories[k]));
    }
    history_.Push(std::move(kept));
    ShowStatus(sm::LearnedStatus(learnt, weights, static_cast<int>(loaded.size()) - learnt));
    Changed({.weights = true});
}

void Session::AddNoise() {
    CommandScope command(*this);
    WeightChange change;
    bool undoable = true;
    const std::vector<int16_t> slots = LoadedSlots(module_);
    if (!slots.empty() && !BeginWeightChange(slots, change, undoable)) return;
    for (const int16_t slot : slots) module_.Memory(slot).MatrixAssociativeMemoryAddNoise(dialogs_);
    history_.Push(std::move(change));
    Changed({.weights = true});
}

void Session::Normalize() {
    CommandScope command(*this);
    WeightChange change;
    bool undoable = true;
    const std::vector<int16_t> slots = LoadedSlots(module_);
    if (!slots.empty() && !BeginWeightChange(slots, change, undoable)) return;
    for (const int16_t slot : slots) module_.Memory(slot).MatrixAssociativeMemoryNormalization(dialogs_);
    history_.Push(std::move(change));
    Changed({.weights = true});
}

void Session::Undo() {
    CommandScope command(*this);
    std::optional<WeightChange> last = history_.TakeLast();
    if (!last) {
        ShowStatus(sm::kNothingToUndo);
        return;
    }
    for (auto& [slot, copy] : last->memories) module_.Memory(slot).RestoreWeights(std::move(copy));
    ShowStatus(sm::UndoneStatus(last->memories.size()));
    Changed({.weights = true});
}

}  // namespace bam
