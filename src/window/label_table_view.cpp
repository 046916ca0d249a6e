#include "window/label_table_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include "network/qt/qt_text.h"
#include "session/session.h"
#include "window/grid_setup.h"
#include "window/label_table_model.h"
#include "window/messages.h"

namespace bam {

namespace wm = window_messages;

LabelTableView::LabelTableView(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), model_(new LabelTableModel(session.Memories(), this)) {
    setObjectName("LabelTableView");

    auto* filterLabel = new QLabel(ToQString(wm::kLabelFilterLabel), this);
    filterLabel->setObjectName("LabelFilterLabel");
    filter_ = new QLineEdit(this);
    filter_->setObjectName("LabelFilterTextBox");
    filter_->setClearButtonEnabled(true);
    filterLabel->setBuddy(filter_);

    grid_ = new QTableView(this);
    grid_->setObjectName("LabelTableFlexGrid");
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Values keep their colours: rows are not selected, only the current cell is marked.
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setWordWrap(false);
    grid_->setCornerButtonEnabled(false);
    grid_->verticalHeader()->hide();
    // Every row is one line high, set once: the grid never measures its rows.
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    QHeaderView* headings = grid_->horizontalHeader();
    headings->setHighlightSections(false);
    headings->setSectionResizeMode(QHeaderView::Interactive);
    headings->resizeSection(LabelTableModel::kMemoryColumn, TwipsToPixels(2500));
    headings->resizeSection(LabelTableModel::kSideColumn, TwipsToPixels(700));
    headings->resizeSection(LabelTableModel::kLabelColumn, TwipsToPixels(3000));
    headings->resizeSection(LabelTableModel::kInitialInputColumn, TwipsToPixels(1300));
    headings->setStretchLastSection(true);
    // No column is sorted at first: the places in slot order, rows before columns.
    headings->setSortIndicator(-1, Qt::AscendingOrder);
    grid_->setSortingEnabled(true);

    auto* filterLine = new QHBoxLayout;
    filterLine->addWidget(filterLabel);
    filterLine->addWidget(filter_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(TwipsToPixels(240), TwipsToPixels(120), TwipsToPixels(240), TwipsToPixels(240));
    layout->addLayout(filterLine);
    layout->addWidget(grid_, 1);

    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) { model_->SetFilter(ToUtf8(text)); });
    connect(grid_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { LabelTableFlexGrid_DoubleClick(index.row()); });
}

void LabelTableView::Refresh() { model_->Refresh(); }

QString LabelTableView::Caption() const { return ToQString(window_messages::kTabLabelTable); }

void LabelTableView::ShowChange(const SessionChange& change) {
    if (change.activities || change.activitiesAlways || change.currentMemory || change.memoryList) Refresh();
}

void LabelTableView::LabelTableFlexGrid_DoubleClick(int row) {
    const auto place = model_->PlaceOfRow(row);
    if (!place) return;
    const int column = grid_->currentIndex().isValid() ? grid_->currentIndex().column() : LabelTableModel::kLabelColumn;
    session_.ToggleInitialInputOf(place->slot, place->side, place->index);
    Refresh();  // the window refreshes it too; a second refresh of the same places is cheap
    // In a list sorted by value the label moves with its new value: its row stays the current
    // one, in view.
    const int moved = model_->RowOfPlace(*place);
    if (moved < 0) return;
    const QModelIndex cell = model_->index(moved, column);
    grid_->setCurrentIndex(cell);
    grid_->scrollTo(cell);
}

}  // namespace bam
