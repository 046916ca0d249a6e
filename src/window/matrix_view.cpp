#include "window/matrix_view.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include "memoryset/main_module.h"
#include "network/qt/qt_text.h"
#include "session/session.h"
#include "window/grid_setup.h"
#include "window/matrix_model.h"
#include "window/messages.h"

namespace bam {

namespace {
// More labels than this on either side show the notice instead of the grid.
constexpr int kMaxShownIndex = 500;
}  // namespace

MatrixView::MatrixView(MainModule& module, QWidget* parent)
    : QWidget(parent), module_(module), model_(new MatrixModel(this)) {
    grid_ = MakeHeadedGrid(model_, "MatrixAssociativeMemoryFlexGrid", this);
    // The row labels take what they need, up to a third of the grid; longer ones are elided.
    grid_->verticalHeader()->setMaximumWidth(TwipsToPixels(3600));
    notice_ = new QLabel(ToQString(window_messages::kMatrixTooBig), this);
    notice_->setObjectName("MatrixIsTooBig");
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setFixedSize(TwipsToPixels(4575), TwipsToPixels(255));
    notice_->hide();

    // The notice lies behind the grid, in the middle of the same place.
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(TwipsToPixels(240), TwipsToPixels(240), TwipsToPixels(240), TwipsToPixels(240));
    layout->addWidget(notice_, 0, 0, Qt::AlignCenter);
    layout->addWidget(grid_, 0, 0);
}

MatrixView::MatrixView(Session& session, QWidget* parent) : MatrixView(session.Memories(), parent) {
    session_ = &session;
}

QString MatrixView::Caption() const { return ToQString(window_messages::kTabMatrix); }

void MatrixView::ShowChange(const SessionChange& change) {
    if (change.weights || change.currentMemory) ShowAssociativeMemoryValue();
}

void MatrixView::ShowAssociativeMemoryValue() {
    const AssociativeMemoryClass& memory = module_.Current();
    if (!memory.IsMatrixLoaded()) {
        model_->ShowNothing();  // visibility of grid and notice stays as it was
        return;
    }
    const bool anySize = session_ != nullptr && session_->ShowLargeMemories();
    if (!anySize && (memory.GetMatrixSizeRow() > kMaxShownIndex || memory.GetMatrixSizeCol() > kMaxShownIndex)) {
        notice_->show();
        grid_->hide();
        return;
    }
    notice_->hide();
    // The model changes in one step and the grid is drawn once at the next paint, so it
    // need not be hidden while it is refilled.
    model_->ShowMemory(memory);
    grid_->show();
    LayOutGridNow(grid_);
}

QTableView* MatrixView::Grid() const { return grid_; }
QLabel* MatrixView::Notice() const { return notice_; }
MatrixModel* MatrixView::Model() const { return model_; }

}  // namespace bam
