#include "window/input_output_view.h"

#include <algorithm>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>

#include "core/dialogs.h"
#include "core/numbers.h"
#include "memory/associative_memory.h"
#include "network/qt/qt_text.h"
#include "session/session.h"
#include "window/grid_setup.h"
#include "window/label_grid_columns.h"
#include "window/label_list_model.h"
#include "window/messages.h"

namespace bam {

namespace wm = window_messages;

namespace {

// More row labels than this (counted as the highest index) show both notices.
constexpr int kMaxShownRowIndex = 500;

// One side of the view: a frame holding its grid and, behind it, its notice.
struct SideWidgets {
    QTableView* grid;
    QLabel* notice;
};

SideWidgets MakeSide(QWidget* parent, QHBoxLayout* row, const char* caption, LabelListModel* model,
                     const char* gridName, const char* noticeName) {
    auto* frame = new QGroupBox(ToQString(caption), parent);
    row->addWidget(frame);

    QTableView* grid = MakeHeadedGrid(model, gridName, frame);
    // Column 0 (the number) is the vertical header: 500 twips wide, or wider when the font
    // needs more room for the five digits of the highest label number. Columns 1 to 4 fit
    // the rest of the frame, with or without the vertical scroll bar.
    QHeaderView* numbers = grid->verticalHeader();
    const int margin = numbers->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, numbers);
    const int digits = numbers->fontMetrics().horizontalAdvance(QString::number(kMaxLabelsPerSide));
    numbers->setFixedWidth(std::max(TwipsToPixels(500), digits + 2 * margin + 2));
    KeepLabelColumnsInFrame(grid);

    auto* notice = new QLabel(ToQString(window_messages::kMatrixTooBig), frame);
    notice->setObjectName(noticeName);
    notice->setAlignment(Qt::AlignCenter);
    notice->setFixedSize(TwipsToPixels(4575), TwipsToPixels(255));
    notice->hide();

    // The grid fills the frame; the notice lies behind it, in the middle.
    auto* layout = new QGridLayout(frame);
    layout->setContentsMargins(TwipsToPixels(120), TwipsToPixels(120), TwipsToPixels(120), TwipsToPixels(120));
    layout->addWidget(notice, 0, 0, Qt::AlignCenter);
    layout->addWidget(grid, 0, 0);
    return {grid, notice};
}

}  // namespace

InputOutputView::InputOutputView(Session& session, QWidget* parent)
    : QWidget(parent),
      session_(session),
      rowModel_(new LabelListModel(Side::Row, this)),
      colModel_(new LabelListModel(Side::Column, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(TwipsToPixels(240), TwipsToPixels(120), TwipsToPixels(240), TwipsToPixels(240));
    row->setSpacing(TwipsToPixels(225));
    const SideWidgets rows = MakeSide(this, row, window_messages::kRowFrameCaption, rowModel_,
                                      "MatrixOutputRowFlexGrid", "MatrixRowIsTooBig");
    const SideWidgets cols = MakeSide(this, row, window_messages::kColFrameCaption, colModel_,
                                      "MatrixOutputColFlexGrid", "MatrixColIsTooBig");
    rowGrid_ = rows.grid;
    rowNotice_ = rows.notice;
    colGrid_ = cols.grid;
    colNotice_ = cols.notice;

    // A click on a body cell, on the number (the vertical header) or on a heading reaches
    // the click handling with the grid's row and column.
    connect(rowGrid_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { MatrixOutputRowFlexGrid_Click(index.row(), index.column()); });
    connect(colGrid_, &QTableView::clicked, this,
            [this](const QModelIndex& index) { MatrixOutputColFlexGrid_Click(index.row(), index.column()); });
    connect(rowGrid_->verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int k) { MatrixOutputRowFlexGrid_Click(k, LabelListModel::kNumberColumn); });
    connect(colGrid_->verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int k) { MatrixOutputColFlexGrid_Click(k, LabelListModel::kNumberColumn); });
    connect(rowGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int j) { MatrixOutputRowFlexGrid_Click(0, j); });
    connect(colGrid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int j) { MatrixOutputColFlexGrid_Click(0, j); });
}

QString InputOutputView::Caption() const { return ToQString(wm::kTabInputOutput); }

void InputOutputView::ShowChange(const SessionChange& change) {
    if (change.activities || change.activitiesAlways || change.currentMemory) ShowInputOutputMatrixValue();
}

void InputOutputView::ShowInputOutputMatrixValue() {
    const AssociativeMemoryClass& memory = session_.Current();
    if (!memory.IsMatrixLoaded()) {
        // The heading rows only; visibility of grids and notices stays as it was.
        rowModel_->ShowNothing();
        colModel_->ShowNothing();
        return;
    }
    // Only the row side is tested, for both grids; the session's setting lifts the limit.
    if (!session_.ShowLargeMemories() && memory.GetMatrixSizeRow() > kMaxShownRowIndex) {
        rowNotice_->show();
        colNotice_->show();
        rowGrid_->hide();
        colGrid_->hide();
        return;
    }
    // Each model changes in one step and its grid is drawn once at the next paint.
    rowModel_->ShowMemory(memory);
    colModel_->ShowMemory(memory);
    rowNotice_->hide();
    colNotice_->hide();
    rowGrid_->show();
    colGrid_->show();
    LayOutGridNow(rowGrid_);
    LayOutGridNow(colGrid_);
}

QTableView* InputOutputView::RowGrid() const { return rowGrid_; }
QTableView* InputOutputView::ColGrid() const { return colGrid_; }
QLabel* InputOutputView::RowNotice() const { return rowNotice_; }
QLabel* InputOutputView::ColNotice() const { return colNotice_; }

void InputOutputView::MatrixOutputRowFlexGrid_Click(int k, int j) { EditInitialInput(Side::Row, k, j); }

void InputOutputView::MatrixOutputColFlexGrid_Click(int k, int j) { EditInitialInput(Side::Column, k, j); }

void InputOutputView::EditInitialInput(Side side, int k, int j) {
    if (k <= 0) return;  // the heading row: nothing, not even a rebuild
    // The session rebuilds this view afterwards, whatever was chosen.
    if (j == LabelListModel::kInitialInputColumn) {
        session_.TypeInitialInput(side, k - 1);
    } else {
        session_.ToggleInitialInput(side, k - 1);
    }
}

}  // namespace bam
