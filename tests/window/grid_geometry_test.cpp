// Where the grids put their columns and what their headings draw, measured on the real
// widgets: the label grids of tab 1 keep their four columns inside the frame, with or without
// the vertical scroll bar, and never scroll sideways; the memory list's size column holds the
// largest size; the headings show their whole text or an elided one, never a clipped one.
#include <map>
#include <memory>
#include <string>

#include <QApplication>
#include <QHeaderView>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "window/input_output_view.h"
#include "window/label_list_model.h"
#include "window/matrix_view.h"
#include "window/memory_list_model.h"
#include "window_fixture.h"

namespace bam::testing {
namespace {

// Records what each heading section draws as its label: the text and the room it gets.
class HeadingRecorder : public QProxyStyle {
public:
    // Both widths are in pixels and come from the same paint, so a textWidth above room means that
    // the text was cut off.
    struct Drawn {
        QString text;
        int textWidth;
        int room;
    };

    // Notes the label, then lets the base style paint as usual, so that recording does not change
    // what is drawn.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        // A heading is painted in several steps; this one carries the text as it will appear,
        // already elided if need be, and the rectangle left for it.
        if (element == CE_HeaderLabel) {
            // The cast gives null for an option of another type, which is then not recorded.
            if (const auto* heading = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
                // Keyed by section, so a section painted twice keeps its last drawing.
                drawn[heading->section] = {heading->text, heading->fontMetrics.horizontalAdvance(heading->text),
                                           heading->rect.width()};
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    // Mutable because drawControl is const in the base class and has to fill it.
    mutable std::map<int, Drawn> drawn;
};

// Paints `header` once through a recorder and returns what each section drew.
std::map<int, HeadingRecorder::Drawn> DrawnHeadings(QHeaderView* header) {
    // setStyle does not take ownership, so the recorder is owned here and must outlive its use by
    // the header.
    auto recorder = std::make_unique<HeadingRecorder>();
    header->setStyle(recorder.get());
    // The picture is thrown away; grab is called because it paints the header at once, without
    // waiting for the event loop. Sections outside the visible part are not painted and so not
    // recorded.
    header->grab();
    // Gives the header its usual style back before the recorder is destroyed; otherwise the header
    // would keep a dangling pointer.
    header->setStyle(nullptr);
    return recorder->drawn;
}

// The heading of `section` drew `full` whole, or a beginning of it ended by an ellipsis,
// and either way within its room.
::testing::AssertionResult DrawsWholeOrElided(const std::map<int, HeadingRecorder::Drawn>& drawn, int section,
                                              const QString& full) {
    // A section that was never painted counts as a failure, so a heading scrolled out of view
    // cannot pass unnoticed.
    const auto found = drawn.find(section);
    if (found == drawn.end()) return ::testing::AssertionFailure() << "section " << section << " not drawn";
    const HeadingRecorder::Drawn& d = found->second;
    const bool whole = d.text == full;
    // U+2026 is the ellipsis. chopped(1) removes it, and the rest must begin the full text: for
    // "abcdef", "ab…" passes, while "a…f" does not.
    const bool elided = d.text.endsWith(QChar(0x2026)) && full.startsWith(d.text.chopped(1));
    if (!whole && !elided) {
        return ::testing::AssertionFailure() << "section " << section << " drew '" << d.text.toStdString() << "'";
    }
    // Checked for a whole text too, since a style may be handed the full text and still clip it.
    if (d.textWidth > d.room) {
        return ::testing::AssertionFailure() << "section " << section << " drew '" << d.text.toStdString() << "', "
                                             << d.textWidth << " px wide, in " << d.room << " px";
    }
    return ::testing::AssertionSuccess();
}

// Lines r1 to r<count>, each with three weights to match the three column labels of tall.csv.
std::string RowLabels(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        text += "r";
        text += std::to_string(i);
        text += ",0.5,-0.25,1\n";
    }
    return text;
}

// Starts the window with two memories of opposite shape, tall.csv in list row 1 and wide.csv in
// list row 2, so that each label grid is seen once with a long list and once with a short one.
class GridGeometryTest : public WindowTest {
protected:
    void SetUp() override {
        // tall.csv: 100 row labels and 3 column labels; wide.csv: 3 and 100.
        std::string tall = "x,c1,c2,c3\n";
        tall += RowLabels(100);
        WriteStartupFile("tall.csv", tall);
        std::string wide = "x";
        for (int c = 1; c <= 100; ++c) {
            wide += ",c";
            wide += std::to_string(c);
        }
        wide += "\n";
        for (int r = 1; r <= 3; ++r) {
            wide += "r";
            wide += std::to_string(r);
            // One weight for each of the 100 column labels, so that every line has as many cells
            // as the heading line.
            for (int c = 1; c <= 100; ++c) wide += ",0.5";
            wide += "\n";
        }
        WriteStartupFile("wide.csv", wide);
        // Comes after both files are written, because they are loaded at startup.
        Start();
        ASSERT_EQ(module->LoadedMemoryCount(), 2);
    }

    // Selects the memory on the list tab, then turns to the label grids. The pending events are
    // handled before returning, so that callers measure a finished layout.
    void ShowLabelsOf(int listRow) {
        SelectTab(kMemoryListTab);
        ClickListCell(listRow, 1);
        SelectTab(kInputOutputTab);
        QCoreApplication::processEvents();
    }
};

// The number (the vertical header), the name, the initial input and the activity lie inside
// the grid's visible width; nothing is left to scroll sideways.
::testing::AssertionResult ColumnsFit(QTableView* grid) {
    QHeaderView* header = grid->horizontalHeader();
    // The viewport leaves out the frame, the number column and a visible scroll bar, so this is
    // the width the cells really have.
    const int visible = grid->viewport()->width();
    for (int col = LabelListModel::kNameColumn; col <= LabelListModel::kActivityColumn; ++col) {
        const int left = header->sectionViewportPosition(col);
        const int right = left + header->sectionSize(col);
        // right is one past the column's last pixel, so a column ending exactly at the visible
        // width still fits.
        if (left < 0 || right > visible) {
            return ::testing::AssertionFailure()
                   << "column " << col << " spans " << left << " to " << right << ", the grid shows 0 to " << visible;
        }
    }
    // QRect::right() is the last pixel inside the rectangle. A header covering pixels 0 to 39
    // beside a viewport starting at 40 passes; one reaching pixel 40 does not.
    if (grid->verticalHeader()->geometry().right() >= grid->viewport()->geometry().left()) {
        return ::testing::AssertionFailure() << "the number column runs under the cells";
    }
    // A maximum of 0 leaves the scroll bar no range at all, whatever its present value.
    if (grid->horizontalScrollBar()->maximum() != 0) {
        return ::testing::AssertionFailure()
               << "the grid can scroll sideways by " << grid->horizontalScrollBar()->maximum();
    }
    return ::testing::AssertionSuccess();
}

TEST_F(GridGeometryTest, LabelGridColumnsFitTheirFrameWithAndWithoutTheScrollBar) {
    const struct {
        int listRow;
        bool rowSideScrolls;
    } memories[] = {{1, true}, {2, false}};
    for (const auto& m : memories) {
        ShowLabelsOf(m.listRow);
        InputOutputView* view = window->GetInputOutputView();
        // The long side scrolls and the short one does not: tall.csv has 100 row labels and 3
        // column labels, wide.csv the reverse.
        const struct {
            QTableView* grid;
            bool scrolls;
        } grids[] = {{view->RowGrid(), m.rowSideScrolls}, {view->ColGrid(), !m.rowSideScrolls}};
        for (const auto& g : grids) {
            SCOPED_TRACE(g.grid->objectName().toStdString());
            SCOPED_TRACE(m.listRow);
            // Confirms the premise first: without it, the two cases could both be measured with
            // the scroll bar in the same state.
            ASSERT_EQ(g.grid->verticalScrollBar()->isVisible(), g.scrolls);
            EXPECT_TRUE(ColumnsFit(g.grid));
            const auto drawn = DrawnHeadings(g.grid->horizontalHeader());
            // The name heading may be elided, but the two value headings below must show their
            // whole text.
            EXPECT_TRUE(DrawsWholeOrElided(drawn, LabelListModel::kNameColumn, "ラベルの名前"));
            EXPECT_EQ(drawn.at(LabelListModel::kInitialInputColumn).text.toStdString(), "初期入力値");
            EXPECT_EQ(drawn.at(LabelListModel::kActivityColumn).text.toStdString(), "現在の活性値");
        }
    }
}

TEST_F(GridGeometryTest, LabelGridsNeverScrollSideways) {
    ShowLabelsOf(1);
    QTableView* grid = window->GetInputOutputView()->RowGrid();
    // The visible scroll bar takes width from the columns, which makes this the tighter case.
    ASSERT_TRUE(grid->verticalScrollBar()->isVisible());
    QHeaderView* header = grid->horizontalHeader();
    // This position is 0 while nothing is scrolled and turns negative once the cells move left.
    auto nameColumnLeft = [&] { return header->sectionViewportPosition(LabelListModel::kNameColumn); };

    // A click at the right edge of a line (the empty fifth column, or the activity).
    const QRect line = grid->visualRect(grid->model()->index(2, LabelListModel::kActivityColumn));
    // width() - 1 is the last pixel inside the viewport; width() itself would miss it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(grid->viewport()->width() - 1, line.center().y()));
    EXPECT_EQ(nameColumnLeft(), 0);
    // Asked to show the fifth column, as a press at the edge or a keyboard move would.
    grid->scrollTo(grid->model()->index(50, LabelListModel::kColumnCount - 1));
    EXPECT_EQ(nameColumnLeft(), 0);
    // A sideways wheel.
    const QPointF at(grid->viewport()->width() / 2.0, grid->viewport()->height() / 2.0);
    // The turn is in x alone: -240 is two notches of 120 each.
    QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(-240, 0), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->viewport(), &wheel);
    EXPECT_EQ(nameColumnLeft(), 0);
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
}

TEST_F(GridGeometryTest, TheListSizeColumnHoldsTheLargestSize) {
    SelectTab(kMemoryListTab);
    QTableView* grid = window->ListGrid();
    // The text a memory of 32767 × 32767 labels shows, laid out as the grid lays out a cell.
    QStyleOptionViewItem cell;
    cell.initFrom(grid->viewport());
    cell.font = grid->font();
    cell.fontMetrics = QFontMetrics(grid->font());
    // Without this flag the style lays the cell out as if it had no text and leaves no room for
    // it.
    cell.features = QStyleOptionViewItem::HasDisplay;
    // 32767 is the largest int16_t, the type that label indices have.
    cell.text = QStringLiteral("32767×32767");
    cell.displayAlignment = Qt::AlignCenter;
    cell.rect = grid->visualRect(grid->model()->index(1, MemoryListModel::kSizeColumn));
    // The style keeps margins inside the cell, so the text is compared with this rectangle and not
    // with the full column width.
    const QRect room = grid->style()->subElementRect(QStyle::SE_ItemViewItemText, &cell, grid);
    EXPECT_LE(cell.fontMetrics.horizontalAdvance(cell.text), room.width());
    EXPECT_TRUE(DrawsWholeOrElided(DrawnHeadings(grid->horizontalHeader()), MemoryListModel::kSizeColumn, "サイズ"));
}

TEST_F(GridGeometryTest, MatrixHeadingsShowTheirWholeLabelOrAnElidedOne) {
    const QString longCol = QStringLiteral("a_very_long_column_label_that_cannot_fit_its_column");
    const QString longJapanese = QStringLiteral("とても長い日本語の列ラベルで列の幅に収まらないもの");
    const QString longRow = QStringLiteral("a_row_label_far_longer_than_a_third_of_the_matrix_grid_can_hold");
    // Gives a file with three columns, the long labels around the short c2, and two rows, the long
    // one first.
    std::string csv = "x,";
    csv += longCol.toStdString();
    csv += ",c2,";
    csv += longJapanese.toStdString();
    csv += "\n";
    csv += longRow.toStdString();
    csv += ",1,2,3\nr2,4,5,6\n";
    OpenFile(WriteOtherFile("long.csv", csv));
    SelectTab(kMatrixTab);
    QCoreApplication::processEvents();
    QTableView* grid = window->GetMatrixView()->Grid();

    const auto across = DrawnHeadings(grid->horizontalHeader());
    // The label sections count from 1, so section 1 is the first column label.
    EXPECT_TRUE(DrawsWholeOrElided(across, 1, longCol));
    EXPECT_TRUE(DrawsWholeOrElided(across, 2, "c2"));
    EXPECT_TRUE(DrawsWholeOrElided(across, 3, longJapanese));
    // DrawsWholeOrElided would also accept an elided c2, so this makes sure that a label with
    // enough room is not shortened.
    EXPECT_EQ(across.at(2).text.toStdString(), "c2");
    EXPECT_NE(across.at(1).text.toStdString(), longCol.toStdString());  // too long: elided

    const auto down = DrawnHeadings(grid->verticalHeader());
    EXPECT_TRUE(DrawsWholeOrElided(down, 1, longRow));
    EXPECT_TRUE(DrawsWholeOrElided(down, 2, "r2"));
    EXPECT_EQ(down.at(2).text.toStdString(), "r2");
}

// The tool tip `widget` shows for a pointer resting at `pos`, or "" for none.
std::string ToolTipAt(QWidget* widget, QPoint pos) {
    // Qt may take a tip down with a delay, hence the wait below. A tip left from an earlier call
    // would otherwise be read as this one's.
    QToolTip::hideText();
    // Returns a text that matches no expected label and is not empty either, so the caller's check
    // fails instead of reading the old tip.
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 3000)) return "(a tip stayed up)";
    // Sends the event that a resting pointer would cause, so the test need not move the pointer or
    // wait for the hover delay.
    QHelpEvent help(QEvent::ToolTip, pos, widget->mapToGlobal(pos));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text().toStdString() : std::string();
}

TEST_F(GridGeometryTest, ALabelOrHeadingCutShortShowsItsWholeTextAsToolTip) {
    const std::string longName = "とても長いラベルの名前で名前の列には収まらないもの";
    const std::string longCol = "a_very_long_column_label_that_cannot_fit_its_column";
    OpenFile(WriteOtherFile("long.csv", "x," + longCol + ",c2\n" + longName + ",1,2\nr2,3,4\n"));
    SelectTab(kInputOutputTab);
    QCoreApplication::processEvents();
    QTableView* labels = window->GetInputOutputView()->RowGrid();
    // Model row 0 is the heading line, so rows 1 and 2 are the long label and r2.
    auto cellCentre = [](QTableView* grid, int row, int col) {
        return grid->visualRect(grid->model()->index(row, col)).center();
    };
    EXPECT_EQ(ToolTipAt(labels->viewport(), cellCentre(labels, 1, LabelListModel::kNameColumn)), longName);
    // r2 fits its column, and a text shown whole gets no tip.
    EXPECT_EQ(ToolTipAt(labels->viewport(), cellCentre(labels, 2, LabelListModel::kNameColumn)), "");
    EXPECT_EQ(ToolTipAt(labels->viewport(), cellCentre(labels, 2, LabelListModel::kActivityColumn)), "");

    SelectTab(kMatrixTab);
    QCoreApplication::processEvents();
    QTableView* matrix = window->GetMatrixView()->Grid();
    QHeaderView* across = matrix->horizontalHeader();
    // A header's sections follow one another along x when it is horizontal and along y when it is
    // vertical; the other coordinate is the middle of the header.
    auto sectionCentre = [](QHeaderView* header, int section) {
        const int along = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        return header->orientation() == Qt::Horizontal ? QPoint(along, header->height() / 2)
                                                       : QPoint(header->width() / 2, along);
    };
    EXPECT_EQ(ToolTipAt(across->viewport(), sectionCentre(across, 1)), longCol);
    EXPECT_EQ(ToolTipAt(across->viewport(), sectionCentre(across, 2)), "");
    QHeaderView* down = matrix->verticalHeader();
    // The same long name is cut short in the matrix's row headings too, so it needs its tip there
    // as well.
    EXPECT_EQ(ToolTipAt(down->viewport(), sectionCentre(down, 1)), longName);
    EXPECT_EQ(ToolTipAt(down->viewport(), sectionCentre(down, 2)), "");
}

TEST_F(GridGeometryTest, DraggingAHeadingDividerNeverPushesTheValueColumnsOutOfTheFrame) {
    ShowLabelsOf(1);
    QTableView* grid = window->GetInputOutputView()->RowGrid();
    QHeaderView* header = grid->horizontalHeader();
    // The divider at the name column's right edge, dragged 300 pixels to the right.
    const int divider = header->sectionViewportPosition(LabelListModel::kNameColumn) +
                        header->sectionSize(LabelListModel::kNameColumn) - 1;
    // The divider is taken as the name section's last pixel, hence the - 1 above; this is near
    // enough to the edge for the header to see a press as the start of a resize.
    const QPoint from(divider, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    // Ten moves of 30 pixels reach 300, where the button is let go, so the limit is tested along
    // the way and not just at the end.
    for (int step = 1; step <= 10; ++step) {
        // A move is caused by no button, hence NoButton, but the left one must be given as held or
        // the header would not take it as a drag.
        QMouseEvent move(QEvent::MouseMove, from + QPoint(30 * step, 0),
                         header->viewport()->mapToGlobal(from + QPoint(30 * step, 0)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
    }
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, from + QPoint(300, 0));
    const int activityRight = header->sectionViewportPosition(LabelListModel::kActivityColumn) +
                              header->sectionSize(LabelListModel::kActivityColumn);
    EXPECT_LE(activityRight, grid->viewport()->width());
    // Beyond the activity column's edge, this checks that the other columns are still inside and
    // that no sideways scrolling became possible.
    EXPECT_TRUE(ColumnsFit(grid));
}

}  // namespace
}  // namespace bam::testing
