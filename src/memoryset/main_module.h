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
#include "memoryset/messages.h"

namespace bam {

// Hopfield: a square memory's rows onto themselves; a memory that is not square is skipped
// with its message, which names it, and stays as it is.
enum class InferenceDirection { RowToCol, ColToRow, Bidirection, Hopfield };

namespace testing {
struct RegistryTampering;  // tests only: plants places the registry never makes by itself
}

// The bookkeeping (the list, the counts, the current slot, the registry) is private and only
// the commands below change it, so the list, the counts and the registry always agree.
class MainModule {
public:
    explicit MainModule(Dialogs& dialogs);

    // --- readers ----------------------------------------------------------------------------
    int16_t CurrentMemory() const { return CurrentMemory_; }
    // Entries 0 .. LoadedMemoryCount() - 1 are the listed slots in list order; the rest are 0.
    const std::array<int16_t, kSlotCount>& LoadedMemoryList() const { return LoadedMemoryList_; }
    int16_t LoadedMemoryCount() const { return LoadedMemoryCount_; }
    int32_t LoadedLabelCount() const { return LoadedLabelCount_; }
    int16_t InferenceRunCount() const { return InferenceRunCount_; }
    const LabelRegistry& Registry() const { return Registry_; }  // LabelRegistry and DoubledLabels
    const MemorySlots& Slots() const { return MemorySlots_; }

    // The memory in `slot` (0 to 255) and the one of CurrentMemory. Their values (weights,
    // activities, inputs) may be changed through these, and a free slot filled before
    // AddLoadedMemory; a listed memory's labels and shape change only by closing it.
    AssociativeMemoryClass& Memory(int slot) { return MemorySlots_[slot]; }
    const AssociativeMemoryClass& Memory(int slot) const { return MemorySlots_[slot]; }
    AssociativeMemoryClass& Current() { return MemorySlots_[CurrentMemory_]; }
    const AssociativeMemoryClass& Current() const { return MemorySlots_[CurrentMemory_]; }

    // The lowest free slot, or -1 when every slot is taken.
    int16_t FindFreeMemorySlot() const { return MemorySlots_.FindFreeMemorySlot(); }

    // --- commands ---------------------------------------------------------------------------
    // Makes `slot` CurrentMemory; a slot that is not listed (a freed or never loaded one)
    // is allowed and shows as an empty memory. A slot outside 0 to 255 changes nothing.
    void SelectMemory(int slot);

    // Load obligations, after a successful load into `slot`: the list entry and count,
    // CurrentMemory := slot, label registration and the label count. The window then rebuilds
    // its list and selects the new last row (which names the same slot). With every slot
    // listed already it changes nothing.
    void AddLoadedMemory(int16_t slot);

    // Close obligations for the memory listed at entry `listIndex` (0-based row of the list);
    // its slot is the one that entry names: unregister its labels, subtract them from the
    // label count, ResetAll, drop the entry keeping the order of the others. CurrentMemory is
    // left alone: when it was the closed slot it still names that freed slot until the caller
    // selects another (the window selects row 1). A listIndex outside the listed rows changes
    // nothing.
    void CloseListedMemory(int listIndex);

    // The label registry operations for the memory in `slot`, the halves of loading and
    // closing that touch the registry alone (the counts and the list stay as they are).
    // Registering a memory twice records its places twice; unregistering places that are not
    // registered shows the registry's message for each.
    void RegisterMemoryLabels(int16_t slot);
    void UnregisterMemoryLabels(int16_t slot);

    // Every doubled label's places get the mean of their activities.
    void LinkLabelActivities();

    // The five commands. Each acts on every loaded slot, 0 to 255 ascending.
    // RunInference: InferenceRunCount + 1 (it stays at 32767 once there: the random term
    // decays as 2^-count and must not grow again), the pass with CalculationTime = the new
    // count, timed alone; the status "計算時間: 15 ms  推論回数: 3 回"; then linking and the
    // hold as the options say. Refresh: IfShowing. Clear and reset: InferenceRunCount := 0,
    // "クリアしました。" / "リセットしました。", refresh Always.
    // A Hopfield step runs the square memories and skips the others, each with the message
    // "<name>の連想マトリクスが正方行列ではないので、…" unless `reportNotSquare` is false (the
    // later steps of a run, which has reported them once).
    // Each command gives back its status text, which replaces the whole status line.
    std::string RunInference(InferenceDirection direction, const InferenceOptions& options,
                             bool reportNotSquare = true);
    // The clear and the reset are a loop each, kept here with the counts they set.
    std::string ClearIOMatrix() {
        InferenceRunCount_ = 0;
        for (int slot = 0; slot < kSlotCount; ++slot) MemorySlots_[slot].ClearIOMatrix();
        return {memoryset_messages::kCleared};
    }
    std::string ResetIOMatrix() {
        InferenceRunCount_ = 0;
        for (int slot = 0; slot < kSlotCount; ++slot) MemorySlots_[slot].ResetIOMatrix();
        return {memoryset_messages::kReset};
    }

    Dialogs& dialogs() { return dialogs_; }

private:
    friend struct testing::RegistryTampering;

    Dialogs& dialogs_;
    MemorySlots MemorySlots_;  // named with an underscore like the others; the type is `MemorySlots`
    int16_t CurrentMemory_ = 0;
    std::array<int16_t, kSlotCount> LoadedMemoryList_{};
    int16_t LoadedMemoryCount_ = 0;
    int32_t LoadedLabelCount_ = 0;
    int16_t InferenceRunCount_ = 0;
    LabelRegistry Registry_;
};

}  // namespace bam
