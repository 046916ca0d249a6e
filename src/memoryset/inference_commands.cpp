#include <chrono>
#include <string>

#include "memoryset/main_module.h"
#include "memoryset/messages.h"

namespace bam {

namespace {

// The run count stops at its largest value: a wrapped count would make the random term,
// which decays as 2^-count, huge again.
constexpr int16_t kLargestRunCount = 32767;

}  // namespace

CommandResult MainModule::RunInference(InferenceDirection direction, const InferenceOptions& options) {
    if (InferenceRunCount_ < kLargestRunCount) ++InferenceRunCount_;
    const int16_t t = InferenceRunCount_;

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
                memory.MatrixCalculationHopfield(dialogs_, t, options.UseSigmoid, options.UseForceStabilityFilter,
                                                 options.UseRandomTerm);
                break;
        }
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();

    CommandResult result{memoryset_messages::kTimePrefix + std::to_string(ms) +
                             memoryset_messages::kTimeUnit + memoryset_messages::kRunCountPrefix +
                             std::to_string(InferenceRunCount_) + memoryset_messages::kRunCountUnit};

    if (options.DoubledLabelIdentify) LinkLabelActivities();
    if (options.HoldInitialInputValue) {
        for (int slot = 0; slot < kSlotCount; ++slot) MemorySlots_[slot].MatrixActivityHold();
    }
    return result;
}

CommandResult MainModule::ClearIOMatrix() {
    InferenceRunCount_ = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) MemorySlots_[slot].ClearIOMatrix();
    return {memoryset_messages::kCleared};
}

CommandResult MainModule::ResetIOMatrix() {
    InferenceRunCount_ = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) MemorySlots_[slot].ResetIOMatrix();
    return {memoryset_messages::kReset};
}

}  // namespace bam
