// The session's direct commands: a memory built elsewhere, a label's input and every label's
// activity, for front ends that give values instead of choosing files (the Python module).
#include <string_view>
#include <unordered_set>

#include "files/messages.h"
#include "session/messages.h"
#include "session/session.h"
#include "session/session_scopes.h"
#include "session/weight_buffer_copy.h"

namespace bam {

namespace {

// The message refusing a side's labels, as the CSV loader words it; empty when they are fine.
std::string LabelRefusal(const std::vector<std::string>& labels, Side side) {
    const bool row = side == Side::Row;
    std::unordered_set<std::string_view> seen;
    for (const std::string& label : labels) {
        // The blank test comes first, so two blank labels are reported as blank, not as
        // duplicates.
        if (label.empty()) return row ? files_messages::kBlankRowLabel : files_messages::kBlankColumnLabel;
        if (!seen.insert(label).second) {
            return row ? files_messages::kDuplicateRowLabel : files_messages::kDuplicateColumnLabel;
        }
    }
    return {};
}

// The message naming the weight at `index` (row-major), which is not finite.
std::string WeightRefusal(const std::vector<std::string>& rowLabels, const std::vector<std::string>& colLabels,
                          size_t index) {
    // With 3 columns, index 7 is row 7 / 3 = 2 and column 7 % 3 = 1, both counted from 0. There
    // must be at least one column; AddMemory refuses an empty side before it gets here.
    const size_t cols = colLabels.size();
    return std::string(session_messages::kNotFiniteBefore) + rowLabels[index / cols] +
           session_messages::kNotFiniteMiddle + colLabels[index % cols] + session_messages::kNotFiniteAfter;
}

}  // namespace

// Returns the slot the memory went into, or -1 when it is refused. `weights` must hold rows times
// columns values, row by row.
int Session::AddMemory(std::vector<std::string> rowLabels, std::vector<std::string> colLabels, const double* weights,
                       std::string name) {
    CommandScope command(*this);
    // Declared after the command scope and so destroyed before it: in an outermost call the
    // observer hears LoadEnded first, then SessionChanged.
    LoadScope load(*this);
    const size_t rows = rowLabels.size(), cols = colLabels.size();
    std::string refusal;
    // Checked before anything else, so the label checks and the product rows * cols below only
    // meet sizes within the limit.
    if (rows == 0 || cols == 0 || rows > kMaxLabelsPerSide || cols > kMaxLabelsPerSide) {
        refusal = session_messages::kBadMemoryShape;
    }
    // Columns go first: when both sides have a bad label, the message names the column side.
    if (refusal.empty()) refusal = LabelRefusal(colLabels, Side::Column);
    if (refusal.empty()) refusal = LabelRefusal(rowLabels, Side::Row);
    // A full session refuses before the weights are copied.
    int16_t slot = -1;
    if (refusal.empty()) {
        slot = FindFreeMemorySlot();
        if (slot < 0) return -1;
    }
    MatrixContents contents;
    if (refusal.empty()) {
        WeightBufferCopy copy = CopyWeightBuffer(weights, rows * cols);
        // The copy reports rows * cols when every weight is finite, so a smaller index points at a
        // bad weight.
        if (copy.firstNotFinite < rows * cols) refusal = WeightRefusal(rowLabels, colLabels, copy.firstNotFinite);
        contents.weights = std::move(copy.weights);
    }
    if (!refusal.empty()) {
        dialogs_.ShowError(refusal);
        return -1;
    }
    // The labels are given away only now, because WeightRefusal above still reads them.
    contents.rowLabels = std::move(rowLabels);
    contents.colLabels = std::move(colLabels);
    contents.name = std::move(name);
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
    // List rows count from 1, so the last one equals the number of loaded memories.
    for (int row = 1; row <= module_.LoadedMemoryCount(); ++row) {
        if (SlotOfListRow(row) != slot) continue;
        SelectListRow(row);
        return true;
    }
    return false;
}

bool Session::SetLabelInitialInput(const std::string& label, double value) {
    // Tested before the command scope opens, since the end of an outermost scope calls the
    // observer even when nothing changed.
    if (module_.Registry().Occurrences(label).empty()) return false;
    CommandScope command(*this);
    // The qualifier is needed: inside this member the plain name would find the member itself,
    // which hides the free function.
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
        // The size getters give the last index, not the count, hence <=: a value of 2 means rows
        // 0, 1 and 2.
        for (int r = 0; r <= memory.GetMatrixSizeRow(); ++r) {
            const std::string& label = memory.GetMatrixLabelRow(static_cast<int16_t>(r));
            // The first place a label is met gives its value, in slot order and rows before
            // columns. A label on a row of slot 0 and a column of slot 1 is listed once, with the
            // row's output.
            if (seen.insert(label).second)
                activities.emplace_back(label, memory.GetMatrixOutputRow(static_cast<int16_t>(r)));
        }
        for (int c = 0; c <= memory.GetMatrixSizeCol(); ++c) {
            const std::string& label = memory.GetMatrixLabelCol(static_cast<int16_t>(c));
            if (seen.insert(label).second)
                activities.emplace_back(label, memory.GetMatrixOutputCol(static_cast<int16_t>(c)));
        }
    }
    return activities;
}

}  // namespace bam
