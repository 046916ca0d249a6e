// The session's direct commands: a memory built elsewhere, a label's input and every label's
// activity, for front ends that give values instead of choosing files (the Python module).
#include <cmath>
#include <string_view>
#include <unordered_set>

#include "files/messages.h"
#include "memory/pass_kernels.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/session_scopes.h"

namespace bam {

namespace {

// The message refusing a side's labels, as the CSV loader words it; empty when they are fine.
std::string LabelRefusal(const std::vector<std::string>& labels, Side side) {
    const bool row = side == Side::Row;
    std::unordered_set<std::string_view> seen;
    for (const std::string& label : labels) {
        if (label.empty()) return row ? files_messages::kBlankRowLabel : files_messages::kBlankColumnLabel;
        if (!seen.insert(label).second) {
            return row ? files_messages::kDuplicateRowLabel : files_messages::kDuplicateColumnLabel;
        }
    }
    return {};
}

// The message naming the first weight that is not finite (row-major order); empty when all are.
std::string WeightRefusal(const MatrixContents& contents) {
    const std::vector<double>& w = contents.weights;
    if (memory_detail::AllFinite(w.data(), w.size())) return {};
    const size_t cols = contents.colLabels.size();
    for (size_t i = 0; i < w.size(); ++i) {
        if (std::isfinite(w[i])) continue;
        return std::string(session_messages::kNotFiniteBefore) + contents.rowLabels[i / cols] +
               session_messages::kNotFiniteMiddle + contents.colLabels[i % cols] +
               session_messages::kNotFiniteAfter;
    }
    return {};
}

}  // namespace

int Session::AddMemory(MatrixContents&& contents) {
    CommandScope command(*this);
    LoadScope load(*this);
    const size_t rows = contents.rowLabels.size(), cols = contents.colLabels.size();
    std::string refusal;
    if (rows == 0 || cols == 0 || rows > kMaxLabelsPerSide || cols > kMaxLabelsPerSide ||
        contents.weights.size() != rows * cols) {
        refusal = session_messages::kBadMemoryShape;
    }
    if (refusal.empty()) refusal = LabelRefusal(contents.colLabels, Side::Column);
    if (refusal.empty()) refusal = LabelRefusal(contents.rowLabels, Side::Row);
    if (refusal.empty()) refusal = WeightRefusal(contents);
    if (!refusal.empty()) {
        dialogs_.ShowError(refusal);
        return -1;
    }
    const int16_t slot = FindFreeMemorySlot();
    if (slot < 0) return -1;
    if (!module_.Memory(slot).TakeMatrix(std::move(contents))) {
        dialogs_.ShowError(session_messages::kBadMemoryShape);
        return -1;
    }
    ShowStatus(session_messages::kMemoryAdded);
    AddMemoryToList(slot);
    Changed({.currentMemory = true});
    return slot;
}

bool Session::SelectSlot(int slot) {
    for (int row = 1; row <= module_.LoadedMemoryCount(); ++row) {
        if (SlotOfListRow(row) != slot) continue;
        SelectListRow(row);
        return true;
    }
    return false;
}

bool Session::SetLabelInitialInput(const std::string& label, double value) {
    if (module_.Registry().Occurrences(label).empty()) return false;
    CommandScope command(*this);
    bam::SetLabelInitialInput(module_, label, value);
    Changed({.activitiesAlways = true});
    return true;
}

std::vector<std::pair<std::string, double>> Session::LabelActivities() const {
    std::vector<std::pair<std::string, double>> activities;
    std::unordered_set<std::string_view> seen;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const AssociativeMemoryClass& memory = module_.Memory(slot);
        if (!memory.IsMatrixLoaded()) continue;
        for (int r = 0; r <= memory.GetMatrixSizeRow(); ++r) {
            const std::string& label = memory.GetMatrixLabelRow(static_cast<int16_t>(r));
            if (seen.insert(label).second) activities.emplace_back(label, memory.GetMatrixOutputRow(static_cast<int16_t>(r)));
        }
        for (int c = 0; c <= memory.GetMatrixSizeCol(); ++c) {
            const std::string& label = memory.GetMatrixLabelCol(static_cast<int16_t>(c));
            if (seen.insert(label).second) activities.emplace_back(label, memory.GetMatrixOutputCol(static_cast<int16_t>(c)));
        }
    }
    return activities;
}

}  // namespace bam
