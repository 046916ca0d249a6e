/*
 * Feeds a grid with the labels of one side of a memory, holding only a pointer to that memory and
 * reading through it when text or a background colour is asked for. ShowMemory and ShowNothing
 * both go through SetRows, which repaints or resets depending on the row count. The view's later
 * calls arrive at data, which draws on GridText, Value and CellAlignment. The pointer is not
 * owned, so the memory must stay alive while it is listed here.
 */
#include "window/label_list_model.h"

#include <QBrush>

#include "core/numbers.h"
#include "memory/associative_memory.h"
#include "network/qt/qt_text.h"
#include "window/messages.h"
#include "window/qt_color.h"

namespace bam {

LabelListModel::LabelListModel(Side side, QObject* parent) : HeadedGridModel(1, kColumnCount, parent), side_(side) {}

// The size getters give the last index, not a count, hence the + 1: a size of 4 means labels 0 to
// 4, five in all.
int LabelListModel::LabelCount(const AssociativeMemoryClass& memory) const {
    if (!memory.IsMatrixLoaded()) return 0;
    return (side_ == Side::Row ? memory.GetMatrixSizeRow() : memory.GetMatrixSizeCol()) + 1;
}

void LabelListModel::ShowMemory(const AssociativeMemoryClass& memory) { SetRows(&memory, LabelCount(memory) + 1); }

void LabelListModel::ShowNothing() { SetRows(nullptr, 1); }

void LabelListModel::SetRows(const AssociativeMemoryClass* memory, int rows) {
    // Only the row count decides, so switching to another memory with equally many labels also
    // takes this path.
    if (rows == GridRows()) {
        // Same shape: repaint in place, so that scrolling and the current cell survive. The
        // headings (the fixed texts and the numbers 1..n) are the same as before.
        memory_ = memory;
        emit dataChanged(index(0, 0), index(rows - 1, kColumnCount - 1));
        return;
    }
    beginResetModel();
    memory_ = memory;
    SetGridSize(rows, kColumnCount);
    endResetModel();
}

QVariant LabelListModel::GridText(int row, int col) const {
    if (col < 0 || col >= kColumnCount) return {};
    if (row == 0) {
        switch (col) {
            case kNameColumn: return ToQString(window_messages::kLabelNameHeading);
            case kInitialInputColumn: return ToQString(window_messages::kInitialInputHeading);
            case kActivityColumn: return ToQString(window_messages::kActivityHeading);
            default: return {};
        }
    }
    // The row is compared with the label count as it is now, not as it was in SetRows: a row
    // beyond it stays blank instead of indexing past the labels.
    if (memory_ == nullptr || row < 1 || row > LabelCount(*memory_)) return {};
    const auto i = static_cast<int16_t>(row - 1);
    const bool rows = side_ == Side::Row;
    switch (col) {
        case kNumberColumn: return QString::number(row);
        case kNameColumn: return ToQString(rows ? memory_->GetMatrixLabelRow(i) : memory_->GetMatrixLabelCol(i));
        case kInitialInputColumn:
        case kActivityColumn: return QString::fromLatin1(FormatSeven(Value(row, col)));
        default: return {};
    }
}

// Any column other than the initial input yields the activity, and memory_ is dereferenced
// untested, so callers must first rule out a null memory, the heading row and columns without a
// value.
double LabelListModel::Value(int row, int col) const {
    const auto i = static_cast<int16_t>(row - 1);
    const bool rows = side_ == Side::Row;
    if (col == kInitialInputColumn) {
        return rows ? memory_->GetMatrixInitialInputRow(i) : memory_->GetMatrixInitialInputCol(i);
    }
    return rows ? memory_->GetMatrixOutputRow(i) : memory_->GetMatrixOutputCol(i);
}

QVariant LabelListModel::CellAlignment(int col) const {
    switch (col) {
        case kNumberColumn: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        case kNameColumn: return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        case kInitialInputColumn:
        case kActivityColumn: return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        default: return {};
    }
}

QVariant LabelListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    const int col = index.column();
    switch (role) {
        case Qt::DisplayRole: return GridText(row, col);
        case Qt::BackgroundRole:
            if (row == 0 || (col != kInitialInputColumn && col != kActivityColumn)) return {};
            // These tests must precede Value, which makes none itself. Row 0 is already excluded,
            // so row - 1 cannot be negative.
            if (memory_ == nullptr || row > LabelCount(*memory_)) return {};
            return QBrush(ToQColor(ValueColor(Value(row, col))));
        case Qt::TextAlignmentRole: return row == 0 ? QVariant() : CellAlignment(col);
        default: return {};
    }
}

QVariant LabelListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::TextAlignmentRole && orientation == Qt::Vertical) {
        return CellAlignment(kNumberColumn);
    }
    return HeadedGridModel::headerData(section, orientation, role);
}

}  // namespace bam
