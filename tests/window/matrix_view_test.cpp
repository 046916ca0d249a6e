// The matrix view: grid shape and headings, weight texts and colours (as the model gives
// them and as they are painted), the size limit and its notice, the empty slot.
#include "window/matrix_view.h"

#include <QBrush>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QTableView>
#include <gtest/gtest.h>

#include "memory_builder.h"
#include "session/session.h"
#include "support/scripted_dialogs.h"
#include "window/matrix_model.h"
#include "window/qt_color.h"

namespace bam {
namespace {

using testing::LoadTestMemory;

// Most tests here load a memory, call ShowAssociativeMemoryValue() and read the result back from
// the grid or its model. Loading makes the new memory the current one, and each test makes that
// call again after every load, close or selection before it checks anything.
class MatrixViewTest : public ::testing::Test {
protected:
    // Takes model coordinates, where row 0 and column 0 hold the labels, so weight (r, c) is read
    // at (r + 1, c + 1).
    QString Text(int row, int col) const { return view.Model()->data(view.Model()->index(row, col)).toString(); }
    // Without a brush from the model this gives a default QBrush, whose colour is black, so a
    // missing background can't pass for the white of a zero weight.
    QColor Background(int row, int col) const {
        return view.Model()->data(view.Model()->index(row, col), Qt::BackgroundRole).value<QBrush>().color();
    }

    // The order of these three matters: each is built from the one before it, and destruction runs
    // the other way, so the view goes first.
    testing::ScriptedDialogs dialogs;
    MainModule module{dialogs};
    MatrixView view{module};
};

TEST_F(MatrixViewTest, TwoByThreeMemoryGivesThreeRowsFourColumnsAndEmptyCorner) {
    // The tens digit is the row and the units digit the column, so swapped indices would show up
    // in the texts.
    LoadTestMemory(module, 2, 3, [](int r, int c) { return r * 10 + c; });
    view.ShowAssociativeMemoryValue();

    EXPECT_EQ(view.Grid()->model()->rowCount(), 3);
    EXPECT_EQ(view.Grid()->model()->columnCount(), 4);
    EXPECT_EQ(Text(0, 0), "");
    EXPECT_EQ(Text(0, 1), "c0");
    EXPECT_EQ(Text(0, 3), "c2");
    EXPECT_EQ(Text(1, 0), "r0");
    EXPECT_EQ(Text(2, 0), "r1");
    EXPECT_EQ(Text(1, 1), "0.0000000");
    // Model cell (2, 3) is weight (1, 2): 1 * 10 + 2 = 12.
    EXPECT_EQ(Text(2, 3), "12.0000000");
    // The headings are the view's headers, and hidden from the body.
    EXPECT_EQ(view.Grid()->model()->headerData(2, Qt::Horizontal).toString(), "c1");
    EXPECT_EQ(view.Grid()->model()->headerData(2, Qt::Vertical).toString(), "r1");
    EXPECT_TRUE(view.Grid()->isRowHidden(0));
    EXPECT_TRUE(view.Grid()->isColumnHidden(0));
    // The view is never shown in this test, so isVisible() would be false for grid and notice
    // alike; isHidden() tells them apart.
    EXPECT_FALSE(view.Grid()->isHidden());
    EXPECT_TRUE(view.Notice()->isHidden());
    EXPECT_EQ(view.Grid()->objectName(), "MatrixAssociativeMemoryFlexGrid");
}

TEST_F(MatrixViewTest, WeightsShowSevenDecimalsOnTheirValueColour) {
    struct Case {
        double weight;
        const char* text;
        QColor colour;
    };
    // 0.123456789 rounds up in the seventh decimal to 0.1234568. 1.0 and 150.5 share one colour,
    // so the positive shade gets no deeper beyond 1.0, while -0.5 and -7.25 still differ.
    const Case cases[] = {
        {-0.5, "-0.5000000", QColor(0xCC, 0xCC, 0xFF)},       {1.0, "1.0000000", QColor(0xFF, 0x99, 0x99)},
        {0.123456789, "0.1234568", QColor(0xFF, 0xEE, 0xEE)}, {0.0, "0.0000000", QColor(0xFF, 0xFF, 0xFF)},
        {-7.25, "-7.2500000", QColor(0xAA, 0xAA, 0xFF)},      {150.5, "150.5000000", QColor(0xFF, 0x99, 0x99)},
    };
    const int n = static_cast<int>(std::size(cases));
    // One row with a column for each case, so case c lands in model cell (1, c + 1).
    LoadTestMemory(module, 1, n, [&](int, int c) { return cases[c].weight; });
    view.ShowAssociativeMemoryValue();
    for (int c = 0; c < n; ++c) {
        SCOPED_TRACE(cases[c].text);
        EXPECT_EQ(Text(1, c + 1), cases[c].text);
        EXPECT_EQ(Background(1, c + 1), cases[c].colour);
    }
    // Headings keep the grid's own colours.
    EXPECT_FALSE(view.Model()->data(view.Model()->index(0, 1), Qt::BackgroundRole).isValid());
}

TEST_F(MatrixViewTest, PaintedCellCarriesTheValueColour) {
    LoadTestMemory(module, 2, 2, [](int r, int c) { return r == 1 && c == 0 ? -0.5 : 1.0; });
    view.resize(800, 500);
    view.show();
    view.ShowAssociativeMemoryValue();
    // Grabs the viewport and not the whole grid, because visualRect() answers in viewport
    // coordinates and these then serve directly as image positions.
    const QImage image = view.Grid()->viewport()->grab().toImage();
    // Model cell (2, 1) is weight (1, 0), the only -0.5; cell (1, 2) below is weight (0, 1), a
    // 1.0.
    const QRect negative = view.Grid()->visualRect(view.Model()->index(2, 1));
    const QRect positive = view.Grid()->visualRect(view.Model()->index(1, 2));
    ASSERT_FALSE(negative.isEmpty());
    // Samples near the corner, two pixels in from the edge, since a pixel in the middle could fall
    // on the digits.
    EXPECT_EQ(image.pixelColor(negative.topLeft() + QPoint(2, 2)), QColor(0xCC, 0xCC, 0xFF));
    EXPECT_EQ(image.pixelColor(positive.topLeft() + QPoint(2, 2)), QColor(0xFF, 0x99, 0x99));
}

TEST_F(MatrixViewTest, MoreThan501LabelsOnEitherSideShowTheNotice) {
    struct Case {
        int rows, cols;
        bool shown;
    };
    // The limit holds for each side and not for the number of weights: 501 x 501 is shown with
    // 251,001 weights, 502 x 1 is not with 502. The last case follows two refused ones, so the
    // grid must also come back and the notice go.
    const Case cases[] = {{501, 501, true}, {502, 1, false}, {1, 502, false}, {501, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.cols);
        LoadTestMemory(module, c.rows, c.cols);
        view.ShowAssociativeMemoryValue();
        EXPECT_EQ(view.Grid()->isHidden(), !c.shown);
        EXPECT_EQ(view.Notice()->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(view.Grid()->model()->rowCount(), c.rows + 1);
            EXPECT_EQ(view.Grid()->model()->columnCount(), c.cols + 1);
            // The bottom right cell; with no weight function the builder leaves every weight at
            // zero.
            EXPECT_EQ(Text(c.rows, c.cols), "0.0000000");
        }
    }
    EXPECT_EQ(view.Notice()->objectName(), "MatrixIsTooBig");
    EXPECT_EQ(view.Notice()->text(), QString::fromUtf8("連想メモリのサイズが大きすぎるため、表示できません。"));
    // Tests the one flag, so the vertical alignment is left free.
    EXPECT_TRUE(view.Notice()->alignment() & Qt::AlignHCenter);
}

TEST(MatrixViewSettingTest, TheLargeMemorySettingOfItsSessionShowsAnySize) {
    testing::ScriptedDialogs dialogs;
    Session session(dialogs);
    MatrixView view(session);
    MatrixView plain(session.Memories());  // built on the memory set alone: always limited
    struct Case {
        bool anySize;
        int rows, cols;
        bool shown;
    };
    // Each case exceeds 501 on at least one side, which is why the plain view must hide its grid
    // every time. The same sizes recur with the setting on and off.
    const Case cases[] = {{false, 502, 1, false},
                          {true, 502, 1, true},
                          {true, 3, 4096, true},
                          {false, 3, 4096, false},
                          {true, 700, 600, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.anySize << ": " << c.rows << " x " << c.cols);
        // Both views live through all the cases, so a change of the setting has to take effect at
        // the next ShowAssociativeMemoryValue(), not just at construction.
        session.SetShowLargeMemories(c.anySize);
        // -0.5 on the diagonal puts a nonzero weight at (0, 0) whatever the shape, read below as
        // model cell (1, 1).
        LoadTestMemory(session.Memories(), c.rows, c.cols, [](int r, int k) { return r == k ? -0.5 : 0.0; });
        view.ShowAssociativeMemoryValue();
        plain.ShowAssociativeMemoryValue();
        EXPECT_EQ(view.Grid()->isHidden(), !c.shown);
        EXPECT_EQ(view.Notice()->isHidden(), c.shown);
        EXPECT_TRUE(plain.Grid()->isHidden());
        if (c.shown) {
            const QAbstractItemModel* model = view.Grid()->model();
            EXPECT_EQ(model->rowCount(), c.rows + 1);
            EXPECT_EQ(model->columnCount(), c.cols + 1);
            // Section 0 belongs to the row labels, so the last section, c.cols, carries label
            // c.cols - 1: "c4095" for 4096 columns.
            EXPECT_EQ(model->headerData(c.cols, Qt::Horizontal).toString(),
                      QString::fromStdString(testing::TestLabel('c', c.cols - 1)));
            EXPECT_EQ(model->data(model->index(1, 1)).toString(), "-0.5000000");
        }
        // Leaves the list empty again, so index 0 names the memory just loaded in the next case
        // too.
        session.Memories().CloseListedMemory(0);
    }
}

TEST_F(MatrixViewTest, ClosedMemoryEmptiesTheGridAndKeepsVisibility) {
    LoadTestMemory(module, 2, 3);
    view.ShowAssociativeMemoryValue();
    module.CloseListedMemory(0);
    view.ShowAssociativeMemoryValue();
    // Zero rows, not one: with no memory the heading row and column go as well.
    EXPECT_EQ(view.Grid()->model()->rowCount(), 0);
    EXPECT_EQ(view.Grid()->model()->columnCount(), 0);
    EXPECT_FALSE(view.Grid()->isHidden());

    // After the notice of a large memory, closing it leaves notice and grid as they were.
    LoadTestMemory(module, 502, 2);
    view.ShowAssociativeMemoryValue();
    module.CloseListedMemory(0);
    view.ShowAssociativeMemoryValue();
    EXPECT_FALSE(view.Notice()->isHidden());
    EXPECT_TRUE(view.Grid()->isHidden());
    EXPECT_EQ(view.Grid()->model()->rowCount(), 0);
}

// With equal shapes only the weights tell the memories apart, so a view that rebuilt just on a
// change of size would fail here.
TEST_F(MatrixViewTest, RebuildShowsTheNewCurrentMemoryOfTheSameShape) {
    const int16_t first = LoadTestMemory(module, 2, 2, [](int, int) { return 0.5; });
    view.ShowAssociativeMemoryValue();
    LoadTestMemory(module, 2, 2, [](int, int) { return -0.25; });
    view.ShowAssociativeMemoryValue();
    EXPECT_EQ(Text(2, 2), "-0.2500000");
    // Goes back to a memory loaded earlier, whose slot was kept in `first`; both stay loaded
    // throughout.
    module.SelectMemory(first);
    view.ShowAssociativeMemoryValue();
    EXPECT_EQ(Text(2, 2), "0.5000000");
    EXPECT_TRUE(view.Grid()->isRowHidden(0));
    // A new shape resets the model; the heading row and column stay out of the body.
    LoadTestMemory(module, 3, 4);
    view.ShowAssociativeMemoryValue();
    EXPECT_EQ(view.Grid()->model()->rowCount(), 4);
    EXPECT_TRUE(view.Grid()->isRowHidden(0));
    EXPECT_TRUE(view.Grid()->isColumnHidden(0));
    // Row 1 holds the first weights, so hiding must stop at row 0.
    EXPECT_FALSE(view.Grid()->isRowHidden(1));
}

}  // namespace
}  // namespace bam
