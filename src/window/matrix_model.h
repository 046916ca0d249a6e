#pragma once
// MatrixModel: the weight grid of one memory in grid coordinates, heading row and column
// included: R + 2 rows and C + 2 columns for highest indices R and C. Cell (0, 0) is empty,
// (0, c + 1) holds column label c, (r + 1, 0) row label r and (r + 1, c + 1) weight [r, c]
// in the seven-decimal format on the background of its value colour.
//
// The model keeps no copy of the weights: it reads the memory whenever the view asks for a
// cell, so only the cells that are drawn are ever formatted. Every read is checked against
// the memory's live sizes, so a stale model never reads outside the arrays.
#include "window/headed_grid_model.h"

namespace bam {

class AssociativeMemoryClass;

class MatrixModel : public HeadedGridModel {
    Q_OBJECT
public:
    explicit MatrixModel(QObject* parent = nullptr);

    // Shows the whole matrix of `memory`.
    void ShowMemory(const AssociativeMemoryClass& memory);
    // 0 rows and 0 columns.
    void ShowNothing();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    // The new shape; a reset only when the counts change, so that scrolling and the
    // current cell survive a rebuild of the same shape.
    void SetShape(const AssociativeMemoryClass* memory, int rows, int cols);
    // Whether (row, col) is a heading or weight cell of the memory as it is now.
    bool HoldsCell(int row, int col) const;
    double Weight(int row, int col) const;  // weight [row - 1, col - 1]
    QVariant GridText(int row, int col) const override;

    const AssociativeMemoryClass* memory_ = nullptr;
};

}  // namespace bam
