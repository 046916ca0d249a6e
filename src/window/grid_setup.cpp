#include "window/grid_setup.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>

namespace bam {

QTableView* MakeHeadedGrid(QAbstractItemModel* model, const char* objectName, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setCornerButtonEnabled(false);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->verticalHeader()->setSectionsClickable(true);
    // A reset of the model restores every section; hide the heading row and column again.
    // Connected after setModel, so the headers have rebuilt their sections by then.
    auto hideHeadings = [grid] {
        grid->setRowHidden(0, true);
        grid->setColumnHidden(0, true);
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, hideHeadings);
    hideHeadings();
    return grid;
}

}  // namespace bam
