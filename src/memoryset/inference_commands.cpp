// The inference command and what it ends with: the linking of same-named labels and the hold.
#include <chrono>
#include <string>

#include "memory/messages.h"
#include "memoryset/main_module.h"
#include "memoryset/messages.h"

namespace bam {

namespace {

// The run count stops at its largest value: a wrapped count would make the random term,
// which decays as 2^-count, huge again.
constexpr int16_t kLargestRunCount = 32767;

bool IsSquare(const AssociativeMemoryClass& memory) { return memory.GetMatrixSizeRow() == memory.GetMatrixSizeCol(); }

// Kept out of the linking's loops: the registry never makes a malformed place by itself.
[[gnu::cold, gnu::noinline]] void ShowBadLabelData(Dialogs& dialogs) {
    dialogs.ShowError(memoryset_messages::kBadLabelData);
}

}  // namespace

std::string MainModule::RunInference(InferenceDirection direction, const InferenceOptions& options,
                                     bool reportNotSquare) {
    if (InferenceRunCount_ < kLargestRunCount) ++InferenceRunCount_;
    const int16_t t = InferenceRunCount_;

    // Only square memories take a Hopfield step; the others are skipped, each with the message
    // naming it (before the timing: a message waits for the user).
    if (direction == InferenceDirection::Hopfield && reportNotSquare) {
        for (int slot = 0; slot < kSlotCount; ++slot) {
            const AssociativeMemoryClass& memory = MemorySlots_[slot];
            if (memory.IsMatrixLoaded() && !IsSquare(memory)) {
                dialogs_.ShowError(memory_messages::NotSquare(memory.GetMatrixName()));
            }
        }
    }

    const auto start = std::chrono::steady_clock::now();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        AssociativeMemoryClass& memory = MemorySlots_[slot];
        if (!memory.IsMatrixLoaded()) continue;
        switch (direction) {
            case InferenceDirection::RowToCol:
                memory.MatrixCalculationRowToCol(t, options.UseSigmoid, options.UseForceStabilityFilter,
                                                 options.UseRandomTerm);
                break;
            case InferenceDirection::ColToRow:
                memory.MatrixCalculationColToRow(t, options.UseSigmoid, options.UseForceStabilityFilter,
                                                 options.UseRandomTerm);
                break;
            case InferenceDirection::Bidirection:
                memory.MatrixCalculationBidirection(t, options.UseSigmoid, options.UseForceStabilityFilter,
                                                    options.UseRandomTerm);
                break;
            case InferenceDirection::Hopfield:
                if (!IsSquare(memory)) break;  // reported above
                memory.MatrixCalculationHopfield(dialogs_, t, options.UseSigmoid, options.UseForceStabilityFilter,
                                                 options.UseRandomTerm);
                break;
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();

    std::string status = memoryset_messages::kTimePrefix + std::to_string(ms) + memoryset_messages::kTimeUnit +
                         memoryset_messages::kRunCountPrefix + std::to_string(InferenceRunCount_) +
                         memoryset_messages::kRunCountUnit;

    if (options.DoubledLabelIdentify) LinkLabelActivities();
    if (options.HoldInitialInputValue) {
        for (int slot = 0; slot < kSlotCount; ++slot) MemorySlots_[slot].MatrixActivityHold();
    }
    return status;
}

// Every doubled label's places take the mean of their activities: all places are read
// (summed in their order) before any is written. A malformed place shows its message once
// while the sum is taken and once while the mean is written, and adds and takes nothing;
// it still counts in the number the sum is divided by.
void MainModule::LinkLabelActivities() {
    Registry_.ForEachDoubled([this](std::span<const LabelOccurrence> places) {
        if (places.empty()) return;
        double sum = 0.0;
        for (const LabelOccurrence& p : places) {
            const std::optional<Side> side = SideOf(p);
            if (!side) [[unlikely]] {
                ShowBadLabelData(dialogs_);
                continue;
            }
            const AssociativeMemoryClass& memory = MemorySlots_[p.slot];
            sum = sum + (*side == Side::Row ? memory.GetMatrixOutputRow(p.row) : memory.GetMatrixOutputCol(p.col));
        }
        const double mean = sum / static_cast<double>(places.size());
        for (const LabelOccurrence& p : places) {
            const std::optional<Side> side = SideOf(p);
            if (!side) [[unlikely]] {
                ShowBadLabelData(dialogs_);
                continue;
            }
            AssociativeMemoryClass& memory = MemorySlots_[p.slot];
            if (*side == Side::Row) {
                memory.SetMatrixOutputRow(p.row, mean);
            } else {
                memory.SetMatrixOutputCol(p.col, mean);
            }
        }
    });
}

}  // namespace bam
