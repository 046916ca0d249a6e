/*
 * Presents the loaded memories as a table whose texts and colours are worked out at each request
 * from the session and its memory set. data sends each role to CellText, CellColor or the memory
 * itself, and a list row reaches its memory in two steps: the row gives an entry of
 * LoadedMemoryList, and the entry gives the slot. Nothing is cached, so whoever changes the list
 * or the selection must call Rebuild, or the view goes on showing what it drew before.
 */
#include "window/memory_list_model.h"

#include <string>

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

#include "memory/memory_use.h"
#include "memoryset/main_module.h"
#include "network/qt/qt_text.h"
#include "session/session.h"
#include "window/messages.h"
#include "window/qt_color.h"

namespace bam {

namespace {

bool InGrid(int row, int col) {
    return row >= 0 && row < MemoryListModel::kRowCount && col >= 0 && col < MemoryListModel::kColumnCount;
}

}  // namespace

MemoryListModel::MemoryListModel(const Session& session, QObject* parent)
    : HeadedGridModel(kRowCount, kColumnCount, parent), session_(session), module_(session.Memories()) {}

void MemoryListModel::Rebuild() {
    // Row 0 holds constant headings, so both signals start at row 1. The row count is fixed, which
    // is why no reset is needed when memories come and go.
    emit dataChanged(index(1, 0), index(kRowCount - 1, kColumnCount - 1), {Qt::DisplayRole, Qt::BackgroundRole});
    emit headerDataChanged(Qt::Vertical, 1, kRowCount - 1);
}

std::optional<uint32_t> MemoryListModel::CellColor(int row, int col) const {
    if (!InGrid(row, col) || IsHeading(row, col)) return std::nullopt;
    // The selection is tested before the list length, so a selected row is coloured even when it
    // is empty. With 3 memories and row 3 selected, rows 1 and 2 get the colour of 0.0, row 3 that
    // of -0.2 and row 4 none.
    if (row == session_.SelectedListRow()) return ValueColor(-0.2);
    if (row <= session_.LoadedMemoryCount()) return ValueColor(0.0);
    return std::nullopt;
}

QString MemoryListModel::CellText(int row, int col) const {
    if (!InGrid(row, col)) return {};
    if (row == 0) {
        switch (col) {
            case kNumberColumn: return ToQString(window_messages::kListNumberHeading);
            case kNameColumn: return ToQString(window_messages::kListNameHeading);
            case kSizeColumn: return ToQString(window_messages::kListSizeHeading);
            default: return ToQString(window_messages::kListPathHeading);
        }
    }
    if (col == kNumberColumn) return QString::number(row);
    // Rows past the list stop here, before the list is read; their number was already returned
    // above.
    if (row > module_.LoadedMemoryCount()) return {};
    // Rows count from 1 and entries from 0: row 2 reads entry 1, and if that holds 5, the memory
    // in slot 5 is shown.
    const int slot = module_.LoadedMemoryList()[static_cast<size_t>(row - 1)];
    const AssociativeMemoryClass& memory = module_.Memory(slot);
    switch (col) {
        case kNameColumn: return ToQString(memory.GetMatrixName());
        case kSizeColumn:
            // The sizes are highest indices, so 2 and 3 read "3×4".
            return ToQString(std::to_string(memory.GetMatrixSizeRow() + 1) + window_messages::kTimesSign +
                             std::to_string(memory.GetMatrixSizeCol() + 1));
        default: return ToQString(memory.GetMatrixPath());
    }
}

QVariant MemoryListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    const int col = index.column();
    switch (role) {
        case Qt::DisplayRole: return CellText(row, col);
        case Qt::ToolTipRole: {
            // Long names and paths may not fit their columns; the size tells how the weights are
            // stored and what they take ("疎 3.1 MB").
            if (col == kNameColumn || col == kPathColumn) {
                const QString text = CellText(row, col);
                if (!text.isEmpty()) return text;
            }
            // The lower bound keeps the heading row from reading entry -1.
            if (col == kSizeColumn && row >= 1 && row <= module_.LoadedMemoryCount()) {
                const int slot = module_.LoadedMemoryList()[static_cast<size_t>(row - 1)];
                return ToQString(MemoryUseText(module_.Memory(slot)));
            }
            return {};
        }
        case Qt::BackgroundRole: {
            // The number column is a heading column and keeps the heading colour.
            if (col == kNumberColumn) return QGuiApplication::palette().brush(QPalette::Button);
            const std::optional<uint32_t> color = CellColor(row, col);
            if (!color) return {};
            return QBrush(ToQColor(*color));
        }
        case Qt::TextAlignmentRole:
            // Columns 0 to 2 centred, the path left; all vertically centred.
            return QVariant::fromValue(
                Qt::Alignment((col == kPathColumn ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter));
        default: return {};
    }
}

QVariant MemoryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));  // every heading centred
    }
    return HeadedGridModel::headerData(section, orientation, role);
}

}  // namespace bam
