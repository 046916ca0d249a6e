#pragma once
// MemoryListModel: the memory list of tab 0 in grid coordinates: heading row 0 and one row
// per memory slot (rows 1 to 256), four columns:
//   0: the row number    1: the matrix name    2: the size "rows×columns"    3: the path
// Row 0 is drawn as the view's horizontal header. Row r shows entry r - 1 of LoadedMemoryList
// while r <= LoadedMemoryCount and is empty otherwise. The texts are read from the memory set whenever a cell is drawn;
// Rebuild() tells the view that they changed. The colours follow the session's selection: columns 1 to 3 of
// SelectedListRow are light blue (empty or not), those of the other listed rows white; the
// model keeps no colour of its own.
#include <cstdint>
#include <optional>

#include "memoryset/memory_slots.h"
#include "window/headed_grid_model.h"

namespace bam {

class MainModule;
class Session;

class MemoryListModel : public HeadedGridModel {
    Q_OBJECT
public:
    static constexpr int kRowCount = kSlotCount + 1;  // heading row and one row per slot
    static constexpr int kColumnCount = 4;
    static constexpr int kNumberColumn = 0;
    static constexpr int kNameColumn = 1;
    static constexpr int kSizeColumn = 2;
    static constexpr int kPathColumn = 3;

    explicit MemoryListModel(const Session& session, QObject* parent = nullptr);

    // The texts and colours of every list row are to be read again (after a command changed
    // the list or its selection).
    void Rebuild();

    // The background of one cell, 0x00BBGGRR, as the selection colours it; none for the
    // heading row, the number column and the rows below the list (the grid's own).
    std::optional<uint32_t> CellColor(int row, int col) const;

    // The text of cell (row, col), heading row and number column included.
    QString CellText(int row, int col) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Every heading centred.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant GridText(int row, int col) const override { return CellText(row, col); }

    const Session& session_;
    const MainModule& module_;
};

}  // namespace bam
