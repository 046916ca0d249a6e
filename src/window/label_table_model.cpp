/*
 * Presents the labels of all loaded memories as one flat table by giving each label a number, its
 * place id, that runs through the memories without gaps. ReadBlocks lays out the ids, ApplyFilter
 * picks those that pass, and SortOrder arranges the picked ones. A view row is turned into an id
 * by PlaceIdOfRow and into slot, side and index by PlaceOf, after which the value or text is read
 * from the memory. Refresh, SetFilter and sort only mark the order as due; the first lookup of a
 * row then builds it through EnsureOrder.
 */
#include "window/label_table_model.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <utility>

#include <QBrush>

#include "core/numbers.h"
#include "memory/associative_memory.h"
#include "memoryset/main_module.h"
#include "network/qt/qt_text.h"
#include "window/label_table_order.h"
#include "window/messages.h"
#include "window/qt_color.h"

namespace bam {

namespace wm = window_messages;

// The module is kept by reference and must outlive the model. The first Refresh fills the table
// before a view can be attached.
LabelTableModel::LabelTableModel(const MainModule& module, QObject* parent)
    : QAbstractTableModel(parent), module_(module) {
    Refresh();
}

// Each memory takes one run of ids, rows first. With 3 rows and 2 columns in the first loaded
// memory, ids 0 to 2 are its rows, 3 and 4 its columns, and the next loaded memory starts at 5.
// Slots without a matrix take no ids.
std::vector<LabelTableModel::Block> LabelTableModel::ReadBlocks() const {
    std::vector<Block> blocks;
    uint32_t first = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const AssociativeMemoryClass& memory = module_.Memory(static_cast<size_t>(slot));
        if (!memory.IsMatrixLoaded()) continue;
        const int rows = memory.GetMatrixSizeRow() + 1;
        const int cols = memory.GetMatrixSizeCol() + 1;
        blocks.push_back({slot, rows, cols, first, &memory.GetMatrixLabelRow(0), &memory.GetMatrixLabelCol(0)});
        first += static_cast<uint32_t>(rows + cols);
    }
    return blocks;
}

// Picks the mildest signal that fits: a repaint when the rows cannot have moved, a layout change
// when only the sorted order may differ, and a full reset when the blocks themselves differ.
void LabelTableModel::Refresh() {
    std::vector<Block> blocks = ReadBlocks();
    if (blocks == blocks_ && (sortColumn_ < 0 || rows_ == 0)) {
        // The same places: only values (or names) may have changed.
        if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, kColumnCount - 1));
        return;
    }
    if (blocks == blocks_) {
        // The same places, sorted: the order is built again when it is next shown.
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        orderDue_ = true;
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
        return;
    }
    beginResetModel();
    blocks_ = std::move(blocks);
    // The last block's end is the total, as ids have no gaps: a last block starting at 5 with 4
    // rows and 1 column gives 10. Widening before the addition keeps the sum from wrapping at 32
    // bits.
    placeCount_ = blocks_.empty() ? 0 : int64_t{blocks_.back().first} + blocks_.back().rows + blocks_.back().cols;
    // Must follow the two assignments above, since it derives the row count from placeCount_ or
    // scans blocks_.
    ApplyFilter();
    orderDue_ = sortColumn_ >= 0;
    endResetModel();
}

void LabelTableModel::SetFilter(const std::string& typed) {
    beginResetModel();
    filter_ = LabelFilter(typed);
    ApplyFilter();
    orderDue_ = sortColumn_ >= 0;
    endResetModel();
}

// Walks the blocks in id order, so passing_ comes out ascending; SortOrder relies on that when it
// steps through the blocks alongside the ids. The old order is dropped because it may list ids
// that no longer pass.
void LabelTableModel::ApplyFilter() {
    passing_.clear();
    order_.clear();
    // Without a filter the row number is itself the place id, so no list is needed.
    if (filter_.Empty()) {
        rows_ = static_cast<int>(placeCount_);
        return;
    }
    for (const Block& block : blocks_) {
        const AssociativeMemoryClass& memory = module_.Memory(static_cast<size_t>(block.slot));
        for (int i = 0; i < block.rows; ++i) {
            if (filter_.Passes(memory.GetMatrixLabelRow(static_cast<int16_t>(i)))) {
                passing_.push_back(block.first + static_cast<uint32_t>(i));
            }
        }
        for (int i = 0; i < block.cols; ++i) {
            if (filter_.Passes(memory.GetMatrixLabelCol(static_cast<int16_t>(i)))) {
                // Column labels follow the rows within a block: with first 5 and 4 rows, column 0
                // is id 9.
                passing_.push_back(block.first + static_cast<uint32_t>(block.rows + i));
            }
        }
    }
    passing_.shrink_to_fit();
    rows_ = static_cast<int>(passing_.size());
}

// The set of rows stays the same, so a layout change is enough. A negative column needs no order
// at all and returns to filter or place order.
void LabelTableModel::sort(int column, Qt::SortOrder order) {
    if (column >= kColumnCount) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    sortColumn_ = column;
    sortOrder_ = order;
    order_.clear();
    orderDue_ = column >= 0;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// With blocks starting at 0 (3 rows, 2 columns) and 5, id 4 finds the second block, steps back to
// the first and gets offset 4, which is column 1. The step back is valid because the first block
// starts at 0, so an existing id never yields begin(); blocks_ must not be empty.
LabelTablePlace LabelTableModel::PlaceOf(uint32_t id) const {
    // The last memory that starts at or before the id.
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), id,
                                        [](uint32_t value, const Block& block) { return value < block.first; });
    const Block& block = *(after - 1);
    const int offset = static_cast<int>(id - block.first);
    if (offset < block.rows) return {block.slot, Side::Row, offset};
    return {block.slot, Side::Column, offset - block.rows};
}

bool LabelTableModel::IsLiveLabel(const LabelTablePlace& place) const {
    const AssociativeMemoryClass& memory = module_.Memory(static_cast<size_t>(place.slot));
    if (!memory.IsMatrixLoaded()) return false;
    // The sizes are last indices, so the comparison includes equality.
    return place.index <= (place.side == Side::Row ? memory.GetMatrixSizeRow() : memory.GetMatrixSizeCol());
}

// The reference points into the memory's own label storage and is good only until those labels are
// reloaded.
const std::string& LabelTableModel::LabelOf(const LabelTablePlace& place) const {
    const AssociativeMemoryClass& memory = module_.Memory(static_cast<size_t>(place.slot));
    const auto i = static_cast<int16_t>(place.index);
    return place.side == Side::Row ? memory.GetMatrixLabelRow(i) : memory.GetMatrixLabelCol(i);
}

double LabelTableModel::ValueOf(const LabelTablePlace& place, int column) const {
    const AssociativeMemoryClass& memory = module_.Memory(static_cast<size_t>(place.slot));
    const auto i = static_cast<int16_t>(place.index);
    const bool rows = place.side == Side::Row;
    if (column == kInitialInputColumn) {
        return rows ? memory.GetMatrixInitialInputRow(i) : memory.GetMatrixInitialInputCol(i);
    }
    return rows ? memory.GetMatrixOutputRow(i) : memory.GetMatrixOutputCol(i);
}

// The sorted order is asked first because it was built from the filtered ids and so already covers
// the filter. The row is not checked here; callers keep it within 0 to rows_ - 1.
uint32_t LabelTableModel::PlaceIdOfRow(int row) const {
    EnsureOrder();
    if (sortColumn_ >= 0) return order_[static_cast<size_t>(row)];
    if (!filter_.Empty()) return passing_[static_cast<size_t>(row)];
    return static_cast<uint32_t>(row);
}

std::optional<LabelTablePlace> LabelTableModel::PlaceOfRow(int row) const {
    if (row < 0 || row >= rows_) return std::nullopt;
    return PlaceOf(PlaceIdOfRow(row));
}

// A linear search, with a block lookup for each row, so it suits a single user action rather than
// use per cell.
int LabelTableModel::RowOfPlace(const LabelTablePlace& place) const {
    EnsureOrder();
    for (int row = 0; row < rows_; ++row) {
        if (PlaceOf(PlaceIdOfRow(row)) == place) return row;
    }
    return -1;
}

// Called for every row lookup, so it returns at once when nothing is due. It is const because
// views reach it through data, which is why the flag and the order are mutable.
void LabelTableModel::EnsureOrder() const {
    if (!orderDue_) return;
    orderDue_ = false;
    // Millions of places take up to a second to sort: the busy cursor says so meanwhile.
    const bool long_ = placeCount_ > (int64_t{1} << 20);
    if (long_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    SortOrder();
    if (long_) QGuiApplication::restoreOverrideCursor();
}

// Gives each row a 64-bit key, sorts by key, then settles text ties that the key cannot decide.
// The sort is stable and starts from ascending ids, which is what keeps equal entries in place
// order.
void LabelTableModel::SortOrder() const {
    // The rows before sorting, in place order: every place, or those that pass the filter.
    const bool filtered = !filter_.Empty();
    std::vector<PlaceKey> keyed(filtered ? passing_.size() : static_cast<size_t>(placeCount_));
    for (size_t i = 0; i < keyed.size(); ++i) {
        keyed[i].id = filtered ? passing_[i] : static_cast<uint32_t>(i);
    }
    // Descending order comes from complementing keys, not from reversing the result, which would
    // also reverse ties: keys 0 and 1 become the largest and second largest values, so 1 sorts
    // first.
    const bool descending = sortOrder_ == Qt::DescendingOrder;
    // The memory ranks are in the sorted direction already; other keys are complemented.
    const uint64_t flip = descending && sortColumn_ != kMemoryColumn ? ~uint64_t{0} : 0;
    // Gives every place its key, keyOf(memory's block, place, its entry), walking the memories
    // along (ids ascend, and each memory's places are one run of ids).
    const auto setKeys = [&](auto keyOf) {
        size_t b = 0;
        for (PlaceKey& place : keyed) {
            while (b + 1 < blocks_.size() && blocks_[b + 1].first <= place.id) ++b;
            const Block& block = blocks_[b];
            const int offset = static_cast<int>(place.id - block.first);
            const LabelTablePlace where = offset < block.rows
                                              ? LabelTablePlace{block.slot, Side::Row, offset}
                                              : LabelTablePlace{block.slot, Side::Column, offset - block.rows};
            place.key = flip ^ keyOf(b, where, place);
        }
    };
    switch (sortColumn_) {
        case kMemoryColumn: {
            // One rank per memory by name; places keep their order within a memory.
            const auto nameOf = [this](uint32_t b) -> const std::string& {
                return module_.Slots()[static_cast<size_t>(blocks_[b].slot)].GetMatrixName();
            };
            std::vector<PlaceKey> names;
            for (uint32_t b = 0; b < blocks_.size(); ++b) {
                const uint64_t key = TextKey(nameOf(b));
                // Here the id is a block's position in blocks_, not a place id. The key is
                // complemented on the spot, since flip stays 0 for this column.
                names.push_back({descending ? ~key : key, b, TextLength(nameOf(b))});
            }
            StableSortByKey(names);
            // Needs the key sort before it, because it only looks at neighbouring entries with
            // equal keys.
            SortRunsByText(names, nameOf, descending);
            std::vector<uint64_t> rank(blocks_.size());
            // Inverts the sorted list: names B, A, C sort to blocks 1, 0, 2, giving ranks 1, 0, 2.
            // Two memories with the same name still get different ranks, so their places are not
            // mixed.
            for (size_t r = 0; r < names.size(); ++r) rank[names[r].id] = r;
            setKeys([&](size_t b, const LabelTablePlace&, PlaceKey&) { return rank[b]; });
            break;
        }
        case kSideColumn:
            setKeys([](size_t, const LabelTablePlace& where, PlaceKey&) {
                return uint64_t{where.side == Side::Row ? 0u : 1u};
            });
            break;
        case kLabelColumn:
            setKeys([this](size_t, const LabelTablePlace& where, PlaceKey& place) {
                const std::string& label = LabelOf(where);
                // Stored for SortRunsByText, which uses the lengths to skip runs that hold a
                // single short text.
                place.textLength = TextLength(label);
                return TextKey(label);
            });
            break;
        case kInitialInputColumn:
        case kActivityColumn: {
            // Activity is ranked by strength regardless of sign: descending, -0.9 comes before
            // 0.5.
            const bool absolute = sortColumn_ == kActivityColumn;
            setKeys([&](size_t, const LabelTablePlace& where, PlaceKey&) {
                const double value = ValueOf(where, sortColumn_);
                return NumberKey(absolute ? std::fabs(value) : value);
            });
            break;
        }
        default: break;
    }
    StableSortByKey(keyed);
    // The key holds just the first eight bytes, so "abcdefgh1" and "abcdefgh2" tie until their
    // full texts are compared here. The other columns' keys are already complete.
    if (sortColumn_ == kLabelColumn) {
        SortRunsByText(
            keyed, [this](uint32_t id) -> const std::string& { return LabelOf(PlaceOf(id)); }, descending);
    }
    // Only the ids are kept; the keys are released on return. The length equals rows_, as both
    // come from the same filtered or full set.
    order_.resize(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i) order_[i] = keyed[i].id;
}

// A valid parent has no children: the table is flat, and Qt asks the same question for tree
// models.
int LabelTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int LabelTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant LabelTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= kColumnCount) return {};
    const int column = index.column();
    // Alignment depends on the column alone, so it is answered before any row lookup and does not
    // set off a pending sort.
    if (role == Qt::TextAlignmentRole) {
        if (column == kSideColumn) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        if (column >= kInitialInputColumn) return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole && role != Qt::BackgroundRole) return {};
    // The first text or background request after a change may run the whole sort here.
    const LabelTablePlace place = PlaceOf(PlaceIdOfRow(index.row()));
    if (!IsLiveLabel(place)) return {};  // a memory closed since the last refresh
    if (role == Qt::BackgroundRole) {
        // Relies on the two value columns being the last ones, as does the alignment above; a new
        // text column must go before them.
        if (column < kInitialInputColumn) return {};
        return QBrush(ToQColor(ValueColor(ValueOf(place, column))));
    }
    switch (column) {
        case kMemoryColumn: return ToQString(module_.Memory(static_cast<size_t>(place.slot)).GetMatrixName());
        case kSideColumn: return ToQString(place.side == Side::Row ? wm::kLabelTableRowSide : wm::kLabelTableColSide);
        case kLabelColumn: return ToQString(LabelOf(place));
        default: return QString::fromLatin1(FormatSeven(ValueOf(place, column)));
    }
}

QVariant LabelTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::InitialSortOrderRole) {
        // The first click on the activity lists the most active labels first.
        return section == kActivityColumn ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
    if (role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case kMemoryColumn: return ToQString(wm::kLabelTableMemoryHeading);
        case kSideColumn: return ToQString(wm::kLabelTableSideHeading);
        case kLabelColumn: return ToQString(wm::kLabelNameHeading);
        case kInitialInputColumn: return ToQString(wm::kInitialInputHeading);
        case kActivityColumn: return ToQString(wm::kActivityHeading);
        default: return {};
    }
}

}  // namespace bam
