#pragma once
// MainModule: the memory set and its global state for the whole run — the slots, the list of
// loaded memories, the counts, the label registry and the inference commands. Plain C++;
// the window, the start-up load and the network protocol all work through it.
#include <array>
#include <cstdint>
#include <string>

#include "core/dialogs.h"
#include "memoryset/inference_options.h"
#include "memoryset/label_registry.h"
#include "memoryset/memory_slots.h"

namespace bam {

// What a command asks of the window after it ran.
enum class ViewRefresh {
    IfShowing,  // refresh the input/output view only when its tab is the selected one
    Always,     // refresh it whichever tab is selected
};

struct CommandResult {
    std::string statusText;  // replaces the whole status line
    ViewRefresh refresh;
};

// Hopfield: a square memory's rows onto themselves; a memory that is not square shows its
// message and stays as it is.
enum class InferenceDirection { RowToCol, ColToRow, Bidirection, Hopfield };

class MainModule {
public:
    explicit MainModule(Dialogs& dialogs);

    MemorySlots MemorySlots_;  // `MemorySlots`; named with an underscore to keep the type name free
    int16_t CurrentMemory = 0;
    std::array<int16_t, kSlotCount> LoadedMemoryList{};
    int16_t LoadedMemoryCount = 0;
    int32_t LoadedLabelCount = 0;
    int16_t InferenceRunCount = 0;
    LabelRegistry Registry;  // LabelRegistry and DoubledLabels

    AssociativeMemoryClass& Memory(int slot) { return MemorySlots_[slot]; }
    AssociativeMemoryClass& Current() { return MemorySlots_[CurrentMemory]; }

    int16_t FindFreeMemorySlot() { return MemorySlots_.FindFreeMemorySlot(dialogs_); }

    // Load obligations, after a successful load into `slot`: the list entry and count,
    // CurrentMemory := slot, label registration and the label count. The window then rebuilds
    // its list and selects the new last row (which names the same slot).
    void AddLoadedMemory(int16_t slot);

    // Close obligations for the memory of CurrentMemory, listed at entry `listIndex`
    // (0-based row of the list): unregister, subtract its labels, ResetAll, drop the entry
    // keeping the order of the others. The window then rebuilds its list and selects row 1.
    // A listIndex outside the listed rows changes nothing.
    void CloseCurrentMemory(int listIndex);

    // The label registry operations on CurrentMemory.
    void RegisterMemoryLabels();
    void UnregisterMemoryLabels();

    // Every doubled label's places get the mean of their activities.
    void LinkLabelActivities();

    // The five commands. Each acts on every loaded slot, 0 to 255 ascending.
    // RunInference: InferenceRunCount + 1 (it stays at 32767 once there: the random term
    // decays as 2^-count and must not grow again), the pass with CalculationTime = the new
    // count, timed alone; the status "計算時間: 15 ms  推論回数: 3 回"; then linking and the
    // hold as the options say. Refresh: IfShowing. Clear and reset: InferenceRunCount := 0,
    // "クリアしました。" / "リセットしました。", refresh Always.
    CommandResult RunInference(InferenceDirection direction, const InferenceOptions& options);
    CommandResult ClearIOMatrix();
    CommandResult ResetIOMatrix();

    Dialogs& dialogs() { return dialogs_; }

private:
    Dialogs& dialogs_;
};

}  // namespace bam
