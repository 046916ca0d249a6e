#include "window/label_table_model.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

#include <QBrush>

#include "core/numbers.h"
#include "memory/associative_memory.h"
#include "memoryset/main_module.h"
#include "window/messages.h"
#include "window/value_color.h"

namespace bam {

namespace wm = window_messages;

LabelTableModel::LabelTableModel(const MainModule& module, QObject* parent)
    : QAbstractTableModel(parent), module_(module) {
    Refresh();
}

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
    placeCount_ = blocks_.empty() ? 0 : int64_t{blocks_.back().first} + blocks_.back().rows + blocks_.back().cols;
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

void LabelTableModel::ApplyFilter() {
    passing_.clear();
    order_.clear();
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
                passing_.push_back(block.first + static_cast<uint32_t>(block.rows + i));
            }
        }
    }
    passing_.shrink_to_fit();
    rows_ = static_cast<int>(passing_.size());
}

void LabelTableModel::sort(int column, Qt::SortOrder order) {
    if (column >= kColumnCount) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    sortColumn_ = column;
    sortOrder_ = order;
    order_.clear();
    orderDue_ = column >= 0;
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

LabelTablePlace LabelTableModel::PlaceOf(uint32_t id) const {
    // The last memory that starts at or before the id.
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), id,
                                        [](uint32_t value, const Block& block) { return value < block.first; });
    const Block& block = *(after - 1);
    const int offset = static_cast<int>(id - block.first);
    if (offset < block.rows) return {block.slot, Side::Row, offset};
    return {block.slot, Side::Col, offset - block.rows};
}

bool LabelTableModel::IsLiveLabel(const LabelTablePlace& place) const {
    const AssociativeMemoryClass& memory = module_.Memory(static_cast<size_t>(place.slot));
    if (!memory.IsMatrixLoaded()) return false;
    return place.index <= (place.side == Side::Row ? memory.GetMatrixSizeRow() : memory.GetMatrixSizeCol());
}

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

void LabelTableModel::EnsureOrder() const {
    if (!orderDue_) return;
    orderDue_ = false;
    // Millions of places take a second or more to sort: the busy cursor says so meanwhile.
    const bool long_ = placeCount_ > (int64_t{1} << 20);
    if (long_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    SortOrder();
    if (long_) QGuiApplication::restoreOverrideCursor();
}

namespace {

// Sorts `keyed` by key in `order`, equal keys by place id ascending, and writes the ids.
template <typename Key, typename Less>
void SortByKey(std::vector<std::pair<Key, uint32_t>>& keyed, Qt::SortOrder order, Less less,
               std::vector<uint32_t>& ids) {
    const bool descending = order == Qt::DescendingOrder;
    std::sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        if (less(a.first, b.first)) return !descending;
        if (less(b.first, a.first)) return descending;
        return a.second < b.second;
    });
    ids.resize(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i) ids[i] = keyed[i].second;
}

// A sort key for a value: NaN below every number, so that the order stays strict.
double NumberKey(double value) {
    return std::isnan(value) ? -std::numeric_limits<double>::infinity() : value;
}

}  // namespace

void LabelTableModel::SortOrder() const {
    // The rows before sorting: every place, or those that pass the filter.
    std::vector<uint32_t> ids;
    if (filter_.Empty()) {
        ids.resize(static_cast<size_t>(placeCount_));
        std::iota(ids.begin(), ids.end(), 0u);
    } else {
        ids = passing_;
    }
    order_.clear();
    switch (sortColumn_) {
    case kMemoryColumn: {
        // One rank per memory by name; places keep their order within a memory.
        std::vector<std::pair<const std::string*, uint32_t>> names;
        for (size_t b = 0; b < blocks_.size(); ++b) {
            names.emplace_back(&module_.Slots()[static_cast<size_t>(blocks_[b].slot)].GetMatrixName(),
                               static_cast<uint32_t>(b));
        }
        std::vector<uint32_t> blockOrder;
        SortByKey(names, sortOrder_, [](const std::string* a, const std::string* b) { return *a < *b; }, blockOrder);
        std::vector<uint32_t> rank(blocks_.size());
        for (size_t r = 0; r < blockOrder.size(); ++r) rank[blockOrder[r]] = static_cast<uint32_t>(r);
        // Stable by construction: ids are ascending, blocks are contiguous.
        std::vector<std::pair<uint32_t, uint32_t>> keyed;
        keyed.reserve(ids.size());
        size_t b = 0;
        for (uint32_t id : ids) {
            while (b + 1 < blocks_.size() && blocks_[b + 1].first <= id) ++b;
            keyed.emplace_back(rank[b], id);
        }
        SortByKey(keyed, Qt::AscendingOrder, std::less<uint32_t>(), order_);
        break;
    }
    case kSideColumn: {
        std::vector<std::pair<int, uint32_t>> keyed;
        keyed.reserve(ids.size());
        for (uint32_t id : ids) keyed.emplace_back(PlaceOf(id).side == Side::Row ? 0 : 1, id);
        SortByKey(keyed, sortOrder_, std::less<int>(), order_);
        break;
    }
    case kLabelColumn: {
        std::vector<std::pair<const std::string*, uint32_t>> keyed;
        keyed.reserve(ids.size());
        for (uint32_t id : ids) keyed.emplace_back(&LabelOf(PlaceOf(id)), id);
        SortByKey(keyed, sortOrder_, [](const std::string* a, const std::string* b) { return *a < *b; }, order_);
        break;
    }
    case kInitialInputColumn:
    case kActivityColumn: {
        const bool absolute = sortColumn_ == kActivityColumn;
        std::vector<std::pair<double, uint32_t>> keyed;
        keyed.reserve(ids.size());
        for (uint32_t id : ids) {
            const double value = ValueOf(PlaceOf(id), sortColumn_);
            keyed.emplace_back(NumberKey(absolute ? std::fabs(value) : value), id);
        }
        SortByKey(keyed, sortOrder_, std::less<double>(), order_);
        break;
    }
    default:
        break;
    }
}

int LabelTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int LabelTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant LabelTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_ || index.column() >= kColumnCount) return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole) {
        if (column == kSideColumn) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        if (column >= kInitialInputColumn) return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role != Qt::DisplayRole && role != Qt::BackgroundRole) return {};
    const LabelTablePlace place = PlaceOf(PlaceIdOfRow(index.row()));
    if (!IsLiveLabel(place)) return {};  // a memory closed since the last refresh
    if (role == Qt::BackgroundRole) {
        if (column < kInitialInputColumn) return {};
        return QBrush(ToQColor(ValueColor(ValueOf(place, column))));
    }
    switch (column) {
    case kMemoryColumn:
        return QString::fromStdString(module_.Memory(static_cast<size_t>(place.slot)).GetMatrixName());
    case kSideColumn:
        return QString::fromUtf8(place.side == Side::Row ? wm::kLabelTableRowSide : wm::kLabelTableColSide);
    case kLabelColumn:
        return QString::fromStdString(LabelOf(place));
    default:
        return QString::fromLatin1(FormatSeven(ValueOf(place, column)));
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
    case kMemoryColumn: return QString::fromUtf8(wm::kLabelTableMemoryHeading);
    case kSideColumn: return QString::fromUtf8(wm::kLabelTableSideHeading);
    case kLabelColumn: return QString::fromUtf8(wm::kLabelNameHeading);
    case kInitialInputColumn: return QString::fromUtf8(wm::kInitialInputHeading);
    case kActivityColumn: return QString::fromUtf8(wm::kActivityHeading);
    default: return {};
    }
}

}  // namespace bam
