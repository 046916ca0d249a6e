/*
 * Serves the weights and labels of one memory to a view as a headed grid, fetching each value from
 * the memory when it is asked for. ShowMemory and ShowNothing both go through SetShape, which
 * keeps the pointer and signals the change; data then answers by role, with HoldsCell tested ahead
 * of each label or weight read. The memory is not owned, so ShowNothing or another ShowMemory must
 * come before it is destroyed.
 */
#include "window/matrix_model.h"

#include <QBrush>

#include "core/numbers.h"
#include "memory/associative_memory.h"
#include "network/qt/qt_text.h"
#include "window/qt_color.h"

namespace bam {

MatrixModel::MatrixModel(QObject* parent) : HeadedGridModel(0, 0, parent) {}

void MatrixModel::ShowMemory(const AssociativeMemoryClass& memory) {
    SetShape(&memory, memory.GetMatrixSizeRow() + 2, memory.GetMatrixSizeCol() + 2);
}

void MatrixModel::ShowNothing() { SetShape(nullptr, 0, 0); }

void MatrixModel::SetShape(const AssociativeMemoryClass* memory, int rows, int cols) {
    if (rows == GridRows() && cols == GridCols()) {
        memory_ = memory;
        // With 0 rows or columns there is no first cell to name and the last section would be -1,
        // so nothing is signalled.
        if (rows > 0 && cols > 0) {
            emit dataChanged(index(0, 0), index(rows - 1, cols - 1));
            emit headerDataChanged(Qt::Horizontal, 0, cols - 1);
            emit headerDataChanged(Qt::Vertical, 0, rows - 1);
        }
        return;
    }
    beginResetModel();
    memory_ = memory;
    SetGridSize(rows, cols);
    endResetModel();
}

bool MatrixModel::HoldsCell(int row, int col) const {
    // The null test stands first because the later terms dereference memory_. With highest row
    // index 2, grid rows 0 to 3 pass.
    return memory_ != nullptr && memory_->IsMatrixLoaded() && row >= 0 && col >= 0 &&
           row <= memory_->GetMatrixSizeRow() + 1 && col <= memory_->GetMatrixSizeCol() + 1 && !(row == 0 && col == 0);
}

// Callers test HoldsCell first and pass row and col of at least 1; a heading cell would ask for
// index -1.
double MatrixModel::Weight(int row, int col) const {
    return memory_->GetMatrixAssociativeMemory(static_cast<int16_t>(row - 1), static_cast<int16_t>(col - 1));
}

QVariant MatrixModel::GridText(int row, int col) const {
    if (!HoldsCell(row, col)) return {};
    if (row == 0) return ToQString(memory_->GetMatrixLabelCol(static_cast<int16_t>(col - 1)));
    if (col == 0) return ToQString(memory_->GetMatrixLabelRow(static_cast<int16_t>(row - 1)));
    return QString::fromLatin1(FormatSeven(Weight(row, col)));
}

QVariant MatrixModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    const int col = index.column();
    switch (role) {
        case Qt::DisplayRole: return GridText(row, col);
        case Qt::BackgroundRole:
            if (IsHeading(row, col) || !HoldsCell(row, col)) return {};
            return QBrush(ToQColor(ValueColor(Weight(row, col))));
        case Qt::TextAlignmentRole:
            if (IsHeading(row, col)) return {};
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        default: return {};
    }
}

}  // namespace bam
