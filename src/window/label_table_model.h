#pragma once
// LabelTableModel: every label place of every loaded memory (slots ascending; within a
// memory its row labels, then its column labels), one row each, five columns:
//   0: the memory's name   1: 行 or 列   2: the label   3: initial input   4: current activity
// The two values are in the seven-decimal format on the background of their value colour.
//
// Nothing is copied from the memories: a cell is read when the view asks for it. The model
// keeps one small entry per loaded memory, the places that pass the filter (only while a
// filter is typed) and the sorted order (only while a column is sorted). The order is built
// when a cell is first asked for after Refresh or sort, so a refresh of a hidden tab costs
// nothing more than the per-memory entries.
//
// Sorting: memory name, side and label ascend in byte order of the UTF-8 text; the initial
// input by its value; the activity by its absolute value, whose first sort is descending
// (largest first). Equal keys keep the place order in either direction.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractTableModel>

#include "session/session.h"
#include "window/label_filter.h"

namespace bam {

class MainModule;

// One label of the memory set.
struct LabelTablePlace {
    int slot;
    Side side;
    int index;
    bool operator==(const LabelTablePlace&) const = default;
};

class LabelTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kMemoryColumn = 0;
    static constexpr int kSideColumn = 1;
    static constexpr int kLabelColumn = 2;
    static constexpr int kInitialInputColumn = 3;
    static constexpr int kActivityColumn = 4;
    static constexpr int kColumnCount = 5;

    explicit LabelTableModel(const MainModule& module, QObject* parent = nullptr);

    // Takes in the memory set as it is now: memories opened or closed, values changed.
    void Refresh();
    // Keeps the places whose label contains `typed` (Latin letters without regard to case);
    // the empty text keeps every place.
    void SetFilter(const std::string& typed);
    // Column -1 is the place order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The place shown in `row`, if there is one.
    std::optional<LabelTablePlace> PlaceOfRow(int row) const;
    // The row that shows `place` now, or -1 when none does (filtered out or gone).
    int RowOfPlace(const LabelTablePlace& place) const;
    // Every place of the loaded memories, filtered or not.
    int64_t PlaceCount() const { return placeCount_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // One loaded memory: where its places start in the place order, and what tells a memory
    // replaced by another (the label arrays move on every load).
    struct Block {
        int slot;
        int rows;
        int cols;
        uint32_t first;
        const std::string* rowLabels;
        const std::string* colLabels;
        bool operator==(const Block&) const = default;
    };

    std::vector<Block> ReadBlocks() const;
    LabelTablePlace PlaceOf(uint32_t id) const;
    // Whether the place is still a label of its memory as the memory is now.
    bool IsLiveLabel(const LabelTablePlace& place) const;
    const std::string& LabelOf(const LabelTablePlace& place) const;
    double ValueOf(const LabelTablePlace& place, int column) const;
    uint32_t PlaceIdOfRow(int row) const;
    void ApplyFilter();
    void EnsureOrder() const;
    void SortOrder() const;

    const MainModule& module_;
    std::vector<Block> blocks_;
    int64_t placeCount_ = 0;
    LabelFilter filter_;
    std::vector<uint32_t> passing_;  // place ids that pass a typed filter, ascending
    int rows_ = 0;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    mutable bool orderDue_ = false;
    mutable std::vector<uint32_t> order_;  // while sorted: the place id of every row
};

}  // namespace bam
