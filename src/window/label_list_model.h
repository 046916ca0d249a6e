#pragma once
// LabelListModel: the list of the labels of one side (rows or columns) of a memory in grid
// coordinates: a heading row 0 and one row k = 1..n per label i = k - 1, five columns:
//   0: k    1: label name    2: initial input    3: current activity    4: nothing
// The heading row reads (empty), "ラベルの名前", "初期入力値", "現在の活性値", (empty).
// Columns 2 and 3 are in the seven-decimal format on the background of their value colour.
//
// The model reads the memory whenever the view asks for a cell (nothing is copied or
// formatted ahead), checked against the memory's live sizes.
#include "core/side.h"
#include "window/headed_grid_model.h"

namespace bam {

class AssociativeMemoryClass;

class LabelListModel : public HeadedGridModel {
    Q_OBJECT
public:
    static constexpr int kColumnCount = 5;
    static constexpr int kNumberColumn = 0;
    static constexpr int kNameColumn = 1;
    static constexpr int kInitialInputColumn = 2;
    static constexpr int kActivityColumn = 3;

    LabelListModel(Side side, QObject* parent = nullptr);

    // Lists every label of this side of `memory`.
    void ShowMemory(const AssociativeMemoryClass& memory);
    // The heading row only.
    void ShowNothing();

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // The numbers of the vertical header are centred as in the number column.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void SetRows(const AssociativeMemoryClass* memory, int rows);
    int LabelCount(const AssociativeMemoryClass& memory) const;
    QVariant GridText(int row, int col) const override;
    // Initial input (column 2) or activity (column 3) of grid row `row`; row checked by the caller.
    double Value(int row, int col) const;
    QVariant CellAlignment(int col) const;

    Side side_;
    const AssociativeMemoryClass* memory_ = nullptr;
};

}  // namespace bam
