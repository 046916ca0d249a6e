#include "window/grid_setup.h"

#include <vector>

#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolTip>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>

#include "window/headed_grid_model.h"

namespace bam {

namespace {

// One line of header or cell text, Japanese included (fallback fonts may be taller).
int LineHeight(const QFontMetrics& metrics) {
    return metrics.size(Qt::TextSingleLine, QStringLiteral("Ag\u884c\u5217")).height();
}

// A header that sizes its sections cheaply. The table asks its headers for their size hint
// several times after every rebuild, and the stock header measures up to 200 sections each
// time through the style, laying out every text; with a few hundred labels that alone would
// cost more than drawing the view. Here a section is one line high (measured once per font,
// with a Japanese text so that fallback fonts count); only the labels of a vertical header are
// measured, by their advance width (unless the header has a fixed width), and each width is
// kept until the header texts change.
class HeadingHeader : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

    void setModel(QAbstractItemModel* model) override {
        if (this->model() != nullptr) disconnect(this->model(), nullptr, this, nullptr);
        QHeaderView::setModel(model);
        widths_.clear();
        if (model == nullptr) return;
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { widths_.clear(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { widths_.clear(); });
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation changed) {
            if (changed == orientation()) widths_.clear();
        });
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override {
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        if (lineHeight_ < 0) {
            lineHeight_ = LineHeight(fontMetrics());
        }
        const int height = lineHeight_ + 2 * margin;
        if (orientation() == Qt::Horizontal || model() == nullptr || logicalIndex < 0 || logicalIndex >= count()) {
            return {defaultSectionSize(), height};
        }
        if (minimumWidth() == maximumWidth()) return {maximumWidth(), height};  // fixed: nothing to measure
        if (widths_.size() != static_cast<size_t>(count())) widths_.assign(static_cast<size_t>(count()), -1);
        int& width = widths_[static_cast<size_t>(logicalIndex)];
        if (width < 0) {
            const QString text = model()->headerData(logicalIndex, Qt::Vertical).toString();
            width = fontMetrics().horizontalAdvance(text) + 2 * margin;
        }
        return {width, height};
    }

    // A heading longer than its section ends in an ellipsis. The stock header hands the style
    // a copy of the option without its elide mode, so the text would be drawn centred and
    // cut off at both ends.
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        QStyleOptionHeader section = *option;
        section.rect = orientation() == Qt::Horizontal ? QRect(0, 0, sectionSize(logicalIndex), height())
                                                       : QRect(0, 0, width(), sectionSize(logicalIndex));
        const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &section, this).width();
        option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, room);
    }

    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
            lineHeight_ = -1;
            widths_.clear();
        }
        QHeaderView::changeEvent(event);
    }

private:
    mutable int lineHeight_ = -1;
    mutable std::vector<int> widths_;  // measured width per section, -1 while unknown
};

}  // namespace

namespace {

// Shows the whole text of a cell or a heading that its column or row cuts short as the tool
// tip of the place under the pointer; a text shown whole has none.
class CutTextTips : public QObject {
public:
    explicit CutTextTips(QTableView* grid) : QObject(grid), grid_(grid) {
        for (QWidget* watched :
             {grid->viewport(), grid->horizontalHeader()->viewport(), grid->verticalHeader()->viewport()}) {
            watched->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
        const auto* help = static_cast<QHelpEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        const QString text = CutText(widget, help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), text, widget);
        }
        return true;
    }

private:
    // The text at `pos` of `widget` when it is cut short, else the empty text.
    QString CutText(const QWidget* widget, QPoint pos) const {
        if (widget == grid_->viewport()) {
            const QModelIndex index = grid_->indexAt(pos);
            if (!index.isValid()) return {};
            const QString text = index.data(Qt::DisplayRole).toString();
            return CellWidthFor(grid_, text) > grid_->visualRect(index).width() ? text : QString();
        }
        for (const QHeaderView* header : {grid_->horizontalHeader(), grid_->verticalHeader()}) {
            if (widget != header->viewport()) continue;
            const int section = header->logicalIndexAt(pos);
            if (section < 0) return {};
            const QString text = header->model()->headerData(section, header->orientation()).toString();
            const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
            const int room = header->orientation() == Qt::Horizontal ? header->sectionSize(section) : header->width();
            return header->fontMetrics().horizontalAdvance(text) + margin > room ? text : QString();
        }
        return {};
    }

    QTableView* grid_;
};

}  // namespace

QTableView* MakeHeadedGrid(HeadedGridModel* model, const char* objectName, QWidget* parent) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(objectName);
    grid->setHorizontalHeader(new HeadingHeader(Qt::Horizontal, grid));
    grid->setVerticalHeader(new HeadingHeader(Qt::Vertical, grid));
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setCornerButtonEnabled(false);
    grid->setWordWrap(false);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->verticalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->verticalHeader()->setSectionsClickable(true);
    // Compact rows of one line each, so that a tab shows many labels at once.
    const int rowHeight = LineHeight(grid->fontMetrics()) + 6;
    grid->verticalHeader()->setMinimumSectionSize(rowHeight);
    grid->verticalHeader()->setDefaultSectionSize(rowHeight);
    // A reset of the model restores every section; hide the heading row and column again.
    // Connected after setModel, so the headers have rebuilt their sections by then. The
    // headers stay silent meanwhile: the reset has already scheduled a full layout of the
    // table, and a resize signal would only add a second repaint after the first.
    auto hideHeadings = [grid] {
        const QSignalBlocker quietRows(grid->verticalHeader());
        const QSignalBlocker quietCols(grid->horizontalHeader());
        grid->setRowHidden(0, true);
        grid->setColumnHidden(0, true);
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, grid, hideHeadings);
    hideHeadings();
    new CutTextTips(grid);
    return grid;
}

int CellWidthFor(const QTableView* grid, const QString& text) {
    QStyleOptionViewItem cell;
    cell.initFrom(grid->viewport());
    cell.font = grid->font();
    cell.fontMetrics = QFontMetrics(grid->font());
    cell.features = QStyleOptionViewItem::HasDisplay;
    cell.text = text;
    const QSize size = grid->style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, QSize(), grid);
    return size.width() + (grid->showGrid() ? 1 : 0);  // a cell gives one pixel to the grid line
}

void LayOutGridNow(QTableView* grid) {
    if (!grid->isVisible()) return;
    grid->horizontalHeader()->doItemsLayout();
    grid->verticalHeader()->doItemsLayout();
    grid->doItemsLayout();
}

}  // namespace bam
