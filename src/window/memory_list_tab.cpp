#include "window/memory_list_tab.h"

#include <algorithm>

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <QVBoxLayout>

#include "network/qt/qt_text.h"
#include "session/session.h"
#include "window/designed_page.h"
#include "window/grid_setup.h"
#include "window/memory_list_model.h"
#include "window/messages.h"

namespace bam {

MemoryListTab::MemoryListTab(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), model_(new MemoryListModel(session, this)), grid_(new QTableView(this)) {
    setObjectName("MemoryListTab");
    grid_->setObjectName("AssociativeMemoryListFlexGrid");
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setWordWrap(false);
    grid_->setCornerButtonEnabled(false);
    // The heading row is drawn as the horizontal header; the number column is a column of
    // its own in the heading colour, so its heading "番号" stands above it.
    grid_->setRowHidden(0, true);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setHighlightSections(false);
    grid_->horizontalHeader()->setStretchLastSection(true);
    // A heading click selects nothing and does not move the current cell.
    grid_->horizontalHeader()->setSectionsClickable(false);
    // Only a mouse click on a cell selects a memory.
    grid_->setFocusPolicy(Qt::NoFocus);
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        SetCurrentRow(index.row());
        AssociativeMemoryListFlexGrid_Click();
    });

    // The column widths of the design; the size column holds the largest size a memory can
    // have, whatever the font, and the path column reaches to the grid's right edge.
    QHeaderView* header = grid_->horizontalHeader();
    header->resizeSection(MemoryListModel::kNumberColumn, TwipsToPixels(500));
    header->resizeSection(MemoryListModel::kNameColumn, TwipsToPixels(2500));
    header->resizeSection(MemoryListModel::kSizeColumn,
                          std::max(TwipsToPixels(1000), CellWidthFor(grid_, QStringLiteral("32767×32767"))));
    SetCurrentRow(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(TwipsToPixels(240), TwipsToPixels(580 - kDesignTabRowTwips), TwipsToPixels(240),
                               TwipsToPixels(240));
    layout->addWidget(grid_);
}

QString MemoryListTab::Caption() const { return ToQString(window_messages::kTabMemoryList); }

void MemoryListTab::ShowChange(const SessionChange& change) {
    if (change.memoryList || change.currentMemory) model_->Rebuild();
}

void MemoryListTab::FollowSelection() {
    const int selected = session_.SelectedListRow();
    if (selected > 0) SetCurrentRow(selected);
}

void MemoryListTab::SetCurrentRow(int row) {
    currentRow_ = static_cast<int16_t>(row);
    // The view's own current cell follows, so that it marks the same row.
    const QModelIndex current = grid_->selectionModel()->currentIndex();
    const int col = current.isValid() && current.column() > 0 ? current.column() : MemoryListModel::kNameColumn;
    grid_->selectionModel()->setCurrentIndex(model_->index(row, col), QItemSelectionModel::NoUpdate);
}

void MemoryListTab::AssociativeMemoryListFlexGrid_Click() { session_.SelectListRow(CurrentRow()); }

}  // namespace bam
