/*
 * Answers size and heading queries from the stored counts and the subclass's GridText, so headings
 * and body cells share one source of text.
 */
#include "window/headed_grid_model.h"

namespace bam {

HeadedGridModel::HeadedGridModel(int rows, int cols, QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), cols_(cols) {}

// Emits no signal itself, so an attached view learns of new counts only through the caller's model
// reset.
void HeadedGridModel::SetGridSize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
}

int HeadedGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int HeadedGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant HeadedGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    return orientation == Qt::Horizontal ? GridText(0, section) : GridText(section, 0);
}

}  // namespace bam
