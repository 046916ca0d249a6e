#include "window/label_grid_columns.h"

#include <algorithm>

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include "window/grid_setup.h"
#include "window/label_list_model.h"

namespace bam {

namespace {

constexpr int kNameWidth = TwipsToPixels(2000);
constexpr int kValueWidth = TwipsToPixels(1300);
constexpr int kEmptyColumn = LabelListModel::kColumnCount - 1;

// Watches the grid's viewport and sets the column widths for its width each time it is
// resized (a grid gets its first size when it is first shown).
class LabelColumnFit : public QObject {
public:
    explicit LabelColumnFit(QTableView* grid) : QObject(grid), grid_(grid), viewport_(grid->viewport()) {
        viewport_->installEventFilter(this);
    }

protected:
    // Compares with the viewport kept at the start: the grid may be half destroyed when
    // its viewport's last events arrive.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == viewport_ && event->type() == QEvent::Resize) Fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void Fit() {
        // The fifth column keeps at least one pixel, the least width of a column.
        const int width = viewport_->width();
        const int room = std::max(3, width - 1);
        int value = kValueWidth;
        int name = std::min(kNameWidth, room - 2 * value);
        if (name < room / 3) {
            name = room / 3;
            value = (room - name) / 2;
        }
        QHeaderView* header = grid_->horizontalHeader();
        Resize(header, LabelListModel::kNameColumn, name);
        Resize(header, LabelListModel::kInitialInputColumn, value);
        Resize(header, LabelListModel::kActivityColumn, value);
        Resize(header, kEmptyColumn, std::max(1, width - name - 2 * value));
    }

    static void Resize(QHeaderView* header, int section, int width) {
        if (header->sectionSize(section) != width) header->resizeSection(section, width);
    }

    QTableView* grid_;
    QWidget* viewport_;
};

}  // namespace

void KeepLabelColumnsInFrame(QTableView* grid) {
    QHeaderView* header = grid->horizontalHeader();
    header->resizeSection(LabelListModel::kNameColumn, kNameWidth);
    header->resizeSection(LabelListModel::kInitialInputColumn, kValueWidth);
    header->resizeSection(LabelListModel::kActivityColumn, kValueWidth);
    header->setMinimumSectionSize(1);
    // The widths are the fit's alone: a dragged divider could push the value columns past
    // the frame, with no sideways scroll to bring them back.
    header->setSectionResizeMode(QHeaderView::Fixed);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    new LabelColumnFit(grid);
    // The columns fit, so there is nothing to scroll to; should a width ever be a pixel
    // off, the range stays empty all the same and nothing can move the columns sideways.
    QScrollBar* sideways = grid->horizontalScrollBar();
    QObject::connect(sideways, &QScrollBar::rangeChanged, grid, [sideways](int, int maximum) {
        if (maximum != 0) sideways->setRange(0, 0);
    });
}

}  // namespace bam
