#pragma once
// MemoryListModel: the memory list of tab 0 in grid coordinates: heading row 0 and one row
// per memory slot (rows 1 to 256), four columns:
//   0: the row number    1: the matrix name    2: the size "rows×columns"    3: the path
// Row 0 is drawn as the view's horizontal header. Row r shows entry r - 1 of LoadedMemoryList while r <= LoadedMemoryCount and is empty
// otherwise. The texts are read from the memory set whenever a cell is drawn; Rebuild() tells
// the view that they changed. Cell colours are the model's own and change only through
// SetCellColor, so a colour stays on its row when the rows' contents move.
#include <array>
#include <cstdint>
#include <optional>


#include "memoryset/memory_slots.h"
#include "window/headed_grid_model.h"

namespace bam {

class MainModule;

class MemoryListModel : public HeadedGridModel {
    Q_OBJECT
public:
    static constexpr int kRowCount = kSlotCount + 1;  // heading row and one row per slot
    static constexpr int kColumnCount = 4;
    static constexpr int kNumberColumn = 0;
    static constexpr int kNameColumn = 1;
    static constexpr int kSizeColumn = 2;
    static constexpr int kPathColumn = 3;

    explicit MemoryListModel(const MainModule& module, QObject* parent = nullptr);

    // The texts of every list row are to be read again.
    void Rebuild();

    // The background of one cell, 0x00BBGGRR; cells never coloured keep the grid's own.
    void SetCellColor(int row, int col, uint32_t color);
    std::optional<uint32_t> CellColor(int row, int col) const;

    // The text of cell (row, col), heading row and number column included.
    QString CellText(int row, int col) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Every heading centred.
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVariant GridText(int row, int col) const override { return CellText(row, col); }

    const MainModule& module_;
    std::array<std::array<std::optional<uint32_t>, kColumnCount>, kRowCount> colors_{};
};

}  // namespace bam
