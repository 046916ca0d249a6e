// The input/output view: layout of both grids, the listing of a memory, the row-label
// limit, the empty slot, and the editing of initial inputs by clicks and the input box,
// both through the click handling and through real mouse clicks on the grids.
#include "window/input_output_view.h"

#include "session/session.h"

#include <cfloat>

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "memory_builder.h"
#include "core/numbers.h"
#include "support/scripted_dialogs.h"

namespace bam {
namespace {

using testing::LoadTestMemory;
using testing::RecordedDialog;

// Both notices are expected to carry this same sentence, so a change of wording in the view has to
// be made here once.
const QString kTooBig = QString::fromUtf8("連想メモリのサイズが大きすぎるため、表示できません。");

// The view runs against a real Session; just the dialogs are scripted. Tests edit the memory
// directly or through the click handlers, then read the result back from the memory and from the
// grids' models.
class InputOutputViewTest : public ::testing::Test {
protected:
    // Reads the model rather than the painted cell, so the hidden heading row 0 and hidden column
    // 0 can be checked too. Row 0 holds the headings, so label index i of the memory is found in
    // grid row i + 1.
    static QString Text(const QTableView* grid, int row, int col) {
        return grid->model()->data(grid->model()->index(row, col)).toString();
    }
    // A cell without a background of its own gives an invalid variant, which turns into a default
    // brush and reads as black. Check isValid() on the raw data where the absence of a colour
    // matters.
    static QColor Background(const QTableView* grid, int row, int col) {
        return grid->model()->data(grid->model()->index(row, col), Qt::BackgroundRole).value<QBrush>().color();
    }
    // Asks the module each time instead of keeping a reference, because tests load and close
    // memories while the fixture lives.
    AssociativeMemoryClass& Memory() { return module.Current(); }

    // Rebuilds the view after every edit, as the window does when the session tells it.
    struct Rebuilder : SessionObserver {
        // Stays null until the fixture's constructor fills it in; SessionChanged tests for that.
        InputOutputView* view = nullptr;
        void SessionChanged(const SessionChange& change) override {
            if (change.activitiesAlways && view) view->ShowInputOutputMatrixValue();
        }
    };
    // The members are complete here, so the observer can be given its view before the session
    // learns of it.
    InputOutputViewTest() {
        rebuilder.view = &view;
        session.SetObserver(&rebuilder);
    }
    // Members are destroyed in reverse order: the rebuilder first, then the view, the session
    // later. Detaching here keeps the session from holding a pointer to an observer that is
    // already gone.
    ~InputOutputViewTest() override { session.SetObserver(nullptr); }

    // The order of these members matters. The session takes the dialogs by reference, module
    // refers into the session, and the view is built on the session, so each must come after what
    // it uses.
    testing::ScriptedDialogs dialogs;
    Session session{dialogs};
    MainModule& module = session.Memories();
    InputOutputView view{session};
    Rebuilder rebuilder;
};

// No memory is loaded, so each grid is seen as it is built: one heading row and five columns, the
// last one with an empty heading.
TEST_F(InputOutputViewTest, GridsHaveHeadingsWidthsAlignmentsAndFrames) {
    for (const QTableView* grid : {view.RowGrid(), view.ColGrid()}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        const QAbstractItemModel* model = grid->model();
        EXPECT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->columnCount(), 5);
        EXPECT_EQ(Text(grid, 0, 0), "");
        EXPECT_EQ(Text(grid, 0, 1), QString::fromUtf8("ラベルの名前"));
        EXPECT_EQ(Text(grid, 0, 2), QString::fromUtf8("初期入力値"));
        EXPECT_EQ(Text(grid, 0, 3), QString::fromUtf8("現在の活性値"));
        EXPECT_EQ(Text(grid, 0, 4), "");
        EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("現在の活性値"));
        // Column 0 is shown as the vertical header: at least 500 twips, room for 5 digits.
        EXPECT_GE(grid->verticalHeader()->width(), 33);
        // 32767 is the largest value an int16_t holds and the largest label count these tests
        // load, so it is the widest row number to fit. The strict comparison demands some room
        // beside the digits.
        EXPECT_LT(grid->verticalHeader()->fontMetrics().horizontalAdvance("32767"), grid->verticalHeader()->width());
        EXPECT_EQ(grid->columnWidth(1), 133);
        EXPECT_EQ(grid->columnWidth(2), 87);
        EXPECT_EQ(grid->columnWidth(3), 87);
        // Row 0 and column 0 exist in the model but are hidden in the grid, since the header views
        // show the same texts. Row and column numbers therefore count them everywhere in these
        // tests.
        EXPECT_TRUE(grid->isRowHidden(0));
        EXPECT_TRUE(grid->isColumnHidden(0));
    }
    EXPECT_EQ(view.RowGrid()->objectName(), "MatrixOutputRowFlexGrid");
    EXPECT_EQ(view.ColGrid()->objectName(), "MatrixOutputColFlexGrid");
    EXPECT_EQ(view.RowNotice()->objectName(), "MatrixRowIsTooBig");
    EXPECT_EQ(view.ColNotice()->objectName(), "MatrixColIsTooBig");
    EXPECT_EQ(view.RowNotice()->text(), kTooBig);
    EXPECT_EQ(view.ColNotice()->text(), kTooBig);
    // The view offers no access to its frames, so they are reached as the grids' parents. The cast
    // gives null for any other kind of parent, and the assertions below stop the test before a
    // title is read from it.
    auto* rowFrame = qobject_cast<QGroupBox*>(view.RowGrid()->parentWidget());
    auto* colFrame = qobject_cast<QGroupBox*>(view.ColGrid()->parentWidget());
    ASSERT_NE(rowFrame, nullptr);
    ASSERT_NE(colFrame, nullptr);
    EXPECT_EQ(rowFrame->title(), QString::fromUtf8("行"));
    EXPECT_EQ(colFrame->title(), QString::fromUtf8("列"));
    EXPECT_EQ(view.RowNotice()->parentWidget(), rowFrame);
}

// Two row labels and three column labels give grids of different lengths, so swapping the sides
// would show up at once.
TEST_F(InputOutputViewTest, ListsNumberLabelInitialInputAndActivityOfEachSide) {
    LoadTestMemory(module, 2, 3);
    Memory().SetMatrixInitialInputRow(1, -0.5);
    // Must follow the initial input. Setting an initial input is expected to set the activity as
    // well: column label 2 below gets just an initial input of 1.0 and lists 1.0 for both. In the
    // other order this 0.25 would be lost to -0.5.
    Memory().SetMatrixOutputRow(1, 0.25);
    Memory().SetMatrixInitialInputCol(2, 1.0);
    view.ShowInputOutputMatrixValue();

    const QTableView* rows = view.RowGrid();
    const QTableView* cols = view.ColGrid();
    EXPECT_EQ(rows->model()->rowCount(), 3);
    EXPECT_EQ(cols->model()->rowCount(), 4);
    EXPECT_EQ(Text(rows, 2, 0), "2");
    EXPECT_EQ(rows->model()->headerData(2, Qt::Vertical).toString(), "2");
    EXPECT_EQ(Text(rows, 2, 1), "r1");
    EXPECT_EQ(Text(rows, 2, 2), "-0.5000000");
    // Colour follows the value: -0.5 is bluish, 0 is white, 0.25 a light red and 1.0 a deeper red.
    EXPECT_EQ(Background(rows, 2, 2), QColor(0xCC, 0xCC, 0xFF));
    EXPECT_EQ(Text(rows, 2, 3), "0.2500000");
    EXPECT_EQ(Background(rows, 2, 3), QColor(0xFF, 0xDD, 0xDD));
    EXPECT_EQ(Text(rows, 1, 2), "0.0000000");
    EXPECT_EQ(Background(rows, 1, 2), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(Text(rows, 2, 4), "");
    // Numbers count from 1 and the test labels from 0, so the third column label has number 3 and
    // name c2.
    EXPECT_EQ(Text(cols, 3, 0), "3");
    EXPECT_EQ(Text(cols, 3, 1), "c2");
    EXPECT_EQ(Text(cols, 3, 2), "1.0000000");
    EXPECT_EQ(Text(cols, 3, 3), "1.0000000");
    EXPECT_EQ(Background(cols, 3, 3), QColor(0xFF, 0x99, 0x99));
    // Number and name keep the grid's own colours.
    EXPECT_FALSE(rows->model()->data(rows->model()->index(2, 1), Qt::BackgroundRole).isValid());

    // Reads row 1, a label row, as the heading row might be aligned differently.
    const auto alignment = [&](int col) {
        return rows->model()->data(rows->model()->index(1, col), Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    EXPECT_EQ(alignment(0), Qt::AlignCenter);
    EXPECT_EQ(alignment(1), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(alignment(2), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(alignment(3), Qt::AlignRight | Qt::AlignVCenter);
}

// The limit lies between 501 and 502 row labels, and both grids give way to their notices
// together. The number of column labels plays no part.
TEST_F(InputOutputViewTest, OnlyTheRowLabelCountDecidesTheNotices) {
    struct Case {
        int rows, cols;
        bool listed;
    };
    // 502 x 1 has 503 labels in total and is refused, while 1 x 32767 has 32768 and is listed. A
    // limit on the sum or on the column count would fail here.
    const Case cases[] = {{501, 1, true}, {502, 1, false}, {3, 1000, true}, {1, 32767, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " x " << c.cols);
        LoadTestMemory(module, c.rows, c.cols);
        view.ShowInputOutputMatrixValue();
        // isHidden() tells whether the widget itself was hidden. isVisible() would be false for
        // each of these, because the view's window is never shown in this fixture.
        EXPECT_EQ(view.RowGrid()->isHidden(), !c.listed);
        EXPECT_EQ(view.ColGrid()->isHidden(), !c.listed);
        EXPECT_EQ(view.RowNotice()->isHidden(), c.listed);
        EXPECT_EQ(view.ColNotice()->isHidden(), c.listed);
        // The models' contents are checked just when the grids are listed. The extra row is the
        // heading: 32767 column labels make 32768 rows, the last of them numbered 32767 and named
        // after index 32766.
        if (c.listed) {
            EXPECT_EQ(view.RowGrid()->model()->rowCount(), c.rows + 1);
            EXPECT_EQ(view.ColGrid()->model()->rowCount(), c.cols + 1);
            EXPECT_EQ(Text(view.ColGrid(), c.cols, 0), QString::number(c.cols));
            EXPECT_EQ(Text(view.ColGrid(), c.cols, 1), QString::fromStdString(testing::TestLabel('c', c.cols - 1)));
        }
        // Each pass loads one memory and closes it again, so the one to close is at list position
        // 0 every time.
        module.CloseListedMemory(0);
    }
}

TEST_F(InputOutputViewTest, TheLargeMemorySettingListsAnySizeAndOffBringsTheNoticesBack) {
    struct Case {
        bool anySize;
        int rows, cols;
        bool listed;
    };
    // The order of the cases matters: grids, grids, notices, notices, grids. One view goes through
    // them all, so it has to switch in both directions, and 502 x 1 gives different results under
    // the two settings.
    const Case cases[] = {{true, 502, 1, true},
                          {true, 32767, 2, true},
                          {false, 32767, 2, false},
                          {false, 502, 1, false},
                          {true, 501, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.anySize << ": " << c.rows << " x " << c.cols);
        session.SetShowLargeMemories(c.anySize);
        LoadTestMemory(module, c.rows, c.cols);
        // The largest index is 32767 - 1 = 32766, which still fits int16_t. Marking the last label
        // proves that the listing reaches the end, where the value is looked for in row c.rows.
        Memory().SetMatrixInitialInputRow(static_cast<int16_t>(c.rows - 1), 0.25);
        view.ShowInputOutputMatrixValue();
        EXPECT_EQ(view.RowGrid()->isHidden(), !c.listed);
        EXPECT_EQ(view.ColGrid()->isHidden(), !c.listed);
        EXPECT_EQ(view.RowNotice()->isHidden(), c.listed);
        EXPECT_EQ(view.ColNotice()->isHidden(), c.listed);
        if (c.listed) {
            // The last row label is read from the memory like any other.
            EXPECT_EQ(view.RowGrid()->model()->rowCount(), c.rows + 1);
            EXPECT_EQ(Text(view.RowGrid(), c.rows, 0), QString::number(c.rows));
            EXPECT_EQ(Text(view.RowGrid(), c.rows, 1), QString::fromStdString(testing::TestLabel('r', c.rows - 1)));
            EXPECT_EQ(Text(view.RowGrid(), c.rows, 2), "0.2500000");
            EXPECT_EQ(view.ColGrid()->model()->rowCount(), c.cols + 1);
        }
        module.CloseListedMemory(0);
    }
}

TEST_F(InputOutputViewTest, ClosedMemoryLeavesHeadingRowsOnly) {
    LoadTestMemory(module, 3, 4);
    // Fills the grids with 4 and 5 rows first, so that the second call has rows to remove.
    view.ShowInputOutputMatrixValue();
    module.CloseListedMemory(0);
    view.ShowInputOutputMatrixValue();
    EXPECT_EQ(view.RowGrid()->model()->rowCount(), 1);
    EXPECT_EQ(view.ColGrid()->model()->rowCount(), 1);
    EXPECT_EQ(Text(view.RowGrid(), 0, 1), QString::fromUtf8("ラベルの名前"));
    EXPECT_FALSE(view.RowGrid()->isHidden());
    // A click can do nothing then.
    view.MatrixOutputRowFlexGrid_Click(1, 1);
    // Column 2 would open the input box if a memory were there, so the empty log below shows that
    // the click ended before asking.
    view.MatrixOutputColFlexGrid_Click(1, 2);
    EXPECT_TRUE(dialogs.log.empty());
}

// Clicking any cell but the initial input toggles 0 <-> InitialInputValue, on either grid.
TEST_F(InputOutputViewTest, ClickTogglesBetweenZeroAndTheDefaultInitialInput) {
    struct Case {
        bool rowGrid;
        int column;
    };
    // Column 2 is missing because it opens the input box. Columns 0 and 4, the number and the
    // empty last column, toggle like the name and the activity.
    const Case cases[] = {{true, 1}, {true, 3}, {true, 0}, {true, 4}, {false, 1}, {false, 3}};
    // Loaded once for all cases: each case clicks twice and so leaves its label at 0 for the next
    // one.
    LoadTestMemory(module, 2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.rowGrid ? "row" : "col") << " grid, column " << c.column);
        auto click = [&] {
            if (c.rowGrid)
                view.MatrixOutputRowFlexGrid_Click(2, c.column);
            else
                view.MatrixOutputColFlexGrid_Click(2, c.column);
        };
        auto initial = [&] {
            return c.rowGrid ? Memory().GetMatrixInitialInputRow(1) : Memory().GetMatrixInitialInputCol(1);
        };
        auto activity = [&] { return c.rowGrid ? Memory().GetMatrixOutputRow(1) : Memory().GetMatrixOutputCol(1); };
        const QTableView* grid = c.rowGrid ? view.RowGrid() : view.ColGrid();
        // Goes from 0 to 1.0, the default here. The grid texts below are right without a direct
        // call to rebuild the view, because the edit reaches the Rebuilder through the session.
        click();
        EXPECT_EQ(initial(), 1.0);
        EXPECT_EQ(activity(), 1.0);
        EXPECT_EQ(Text(grid, 2, 2), "1.0000000");
        EXPECT_EQ(Text(grid, 2, 3), "1.0000000");
        EXPECT_EQ(Background(grid, 2, 2), QColor(0xFF, 0x99, 0x99));
        // The value now equals the default initial input, so the click sets it back to 0 without a
        // question.
        click();
        EXPECT_EQ(initial(), 0.0);
        EXPECT_EQ(activity(), 0.0);
    }
    // Other labels and the other side are untouched; nothing was asked.
    EXPECT_EQ(Memory().GetMatrixInitialInputRow(0), 0.0);
    EXPECT_EQ(Memory().GetMatrixInitialInputCol(0), 0.0);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(InputOutputViewTest, ClickTogglesToAChangedDefaultInitialInput) {
    LoadTestMemory(module, 1, 1);
    Memory().SetInitialInputValue(0.5);
    view.MatrixOutputRowFlexGrid_Click(1, 1);
    EXPECT_EQ(Memory().GetMatrixInitialInputRow(0), 0.5);
    // The second click has to compare with the changed default. Compared with a fixed 1.0, the
    // value 0.5 would count as some other value and bring up the reset question.
    view.MatrixOutputRowFlexGrid_Click(1, 1);
    EXPECT_EQ(Memory().GetMatrixInitialInputRow(0), 0.0);
}

// 0.3 is neither 0 nor the default initial input, so toggling would lose a value the user chose;
// the click asks first.
TEST_F(InputOutputViewTest, ClickOnAnotherValueAsksWhetherToReset) {
    struct Case {
        bool yes;
        double after;
    };
    for (const Case c : {Case{false, 0.3}, Case{true, 0.0}}) {
        SCOPED_TRACE(c.yes ? "Yes" : "No");
        LoadTestMemory(module, 1, 2);
        Memory().SetMatrixInitialInputCol(1, 0.3);
        // Empties the log of the round before, so that exactly one dialog can be expected in each
        // round.
        dialogs.clear();
        // The answer has to be scripted before the click, as the dialog is answered while the
        // click is being handled.
        c.yes ? dialogs.answerYes() : dialogs.answerNo();
        view.MatrixOutputColFlexGrid_Click(2, 1);
        ASSERT_EQ(dialogs.log.size(), 1u);
        EXPECT_EQ(dialogs.log[0].kind, RecordedDialog::Kind::Question);
        EXPECT_EQ(dialogs.log[0].text, "値を初期化しますか？");
        EXPECT_EQ(dialogs.log[0].icon, MessageIcon::Question);
        EXPECT_EQ(Memory().GetMatrixInitialInputCol(1), c.after);
        EXPECT_EQ(Memory().GetMatrixOutputCol(1), c.after);
        // FormatSeven writes seven decimals, so the cell reads 0.3000000 after No and 0.0000000
        // after Yes.
        EXPECT_EQ(Text(view.ColGrid(), 2, 2), QString::fromStdString(FormatSeven(c.after)));
    }
}

TEST_F(InputOutputViewTest, InputBoxSetsTheLenientlyReadValue) {
    struct Case {
        const char* typed;
        double after;
    };
    // Reading takes the number at the front and drops the rest, so 0.5abc gives 0.5 and abc, with
    // no number, gives 0. Empty text leaves the 0.75 alone, and a number too large for a double is
    // held at DBL_MAX.
    const Case cases[] = {
        {"0.25", 0.25}, {"abc", 0.0}, {"0.5abc", 0.5}, {"", 0.75}, {"-2", -2.0}, {"1e999", DBL_MAX},
    };
    LoadTestMemory(module, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set anew for each case, so the box always offers 0.7500000 and the empty answer can be
        // told from one that sets 0.
        Memory().SetMatrixInitialInputRow(0, 0.75);
        dialogs.clear();
        dialogs.answerText(c.typed);
        view.MatrixOutputRowFlexGrid_Click(1, 2);
        ASSERT_EQ(dialogs.log.size(), 1u);
        EXPECT_EQ(dialogs.log[0].kind, RecordedDialog::Kind::Input);
        EXPECT_EQ(dialogs.log[0].text, "初期入力値を入力してください");
        EXPECT_EQ(dialogs.log[0].title, "初期入力値");
        EXPECT_EQ(dialogs.log[0].defaultText, "0.7500000");
        EXPECT_EQ(Memory().GetMatrixInitialInputRow(0), c.after);
        EXPECT_EQ(Memory().GetMatrixOutputRow(0), c.after);
    }
}

// The box offers a rounded text and the answer is read from text, so confirming it unchanged still
// alters the stored value: 0.123456789 becomes 0.1234568.
TEST_F(InputOutputViewTest, ConfirmingTheDefaultTextRoundsToSevenDecimals) {
    LoadTestMemory(module, 1, 2);
    Memory().SetMatrixInitialInputCol(1, 0.123456789);
    dialogs.answerText("0.1234568");
    view.MatrixOutputColFlexGrid_Click(2, 2);
    ASSERT_EQ(dialogs.log.size(), 1u);
    EXPECT_EQ(dialogs.log[0].defaultText, "0.1234568");
    EXPECT_EQ(Memory().GetMatrixInitialInputCol(1), 0.1234568);
    EXPECT_EQ(Memory().GetMatrixOutputCol(1), 0.1234568);
}

TEST_F(InputOutputViewTest, HeadingClickDoesNothingAndEveryEditRebuilds) {
    LoadTestMemory(module, 2, 2);
    view.ShowInputOutputMatrixValue();
    // A rebuild may announce itself by either signal, so both are watched and their counts added;
    // one rebuild must add exactly one.
    QSignalSpy changed(view.RowGrid()->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(view.RowGrid()->model(), &QAbstractItemModel::modelReset);
    for (int j = 0; j < 5; ++j) view.MatrixOutputRowFlexGrid_Click(0, j);
    EXPECT_TRUE(dialogs.log.empty());
    EXPECT_EQ(changed.count() + reset.count(), 0);
    EXPECT_EQ(Memory().GetMatrixInitialInputRow(0), 0.0);

    // Cancel and No change nothing, yet the view is rebuilt.
    view.MatrixOutputRowFlexGrid_Click(1, 2);
    EXPECT_EQ(changed.count() + reset.count(), 1);
    // Set directly in the memory, 0.3 makes the next click ask the reset question instead of
    // toggling. The sum of the counts shows that this line itself rebuilds nothing.
    Memory().SetMatrixInitialInputRow(0, 0.3);
    view.MatrixOutputRowFlexGrid_Click(1, 1);
    EXPECT_EQ(changed.count() + reset.count(), 2);
    // No answer was scripted, so the input box and the question both count as unanswered.
    EXPECT_EQ(dialogs.unanswered, 2);
}

// Sends real mouse events, which need a window that is on screen and laid out; the base fixture
// never shows the view.
class InputOutputViewMouseTest : public InputOutputViewTest {
protected:
    void SetUp() override {
        view.resize(800, 500);
        view.show();
        // A failed assertion in SetUp keeps the test body from running, so no clicks go to a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    static void ClickCell(QTableView* grid, int row, int col) {
        const QRect cell = grid->visualRect(grid->model()->index(row, col));
        // A hidden cell has an empty rectangle. The assertion leaves just this helper; the calling
        // test goes on and fails at its own checks as well.
        ASSERT_FALSE(cell.isEmpty());
        // visualRect() is in viewport coordinates, so the click must go to the viewport and not to
        // the grid itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Column 0 is hidden, so its numbers can be clicked just in the header. The section position
    // takes scrolling into account, and half the section's size is added to hit the middle.
    static void ClickVerticalHeader(QTableView* grid, int row) {
        QHeaderView* header = grid->verticalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->width() / 2, header->sectionViewportPosition(row) + header->sectionSize(row) / 2));
    }
};

TEST_F(InputOutputViewMouseTest, ClicksOnTheGridsReachTheClickHandling) {
    LoadTestMemory(module, 3, 3);
    view.ShowInputOutputMatrixValue();

    ClickCell(view.RowGrid(), 2, 1);  // the name
    EXPECT_EQ(Memory().GetMatrixInitialInputRow(1), 1.0);
    ClickVerticalHeader(view.ColGrid(), 3);  // the number
    EXPECT_EQ(Memory().GetMatrixInitialInputCol(2), 1.0);
    dialogs.answerText("0.25");
    ClickCell(view.ColGrid(), 1, 2);  // the initial input
    EXPECT_EQ(Memory().GetMatrixInitialInputCol(0), 0.25);

    // A heading click asks nothing.
    QHeaderView* headings = view.RowGrid()->horizontalHeader();
    // Aims a few pixels inside the heading of column 2. Were it taken for a click on a cell there,
    // an input box would add a second entry to the log.
    QTest::mouseClick(headings->viewport(), Qt::LeftButton, {},
                      QPoint(headings->sectionViewportPosition(2) + 5, headings->height() / 2));
    // The one entry is the input box answered with 0.25 above.
    EXPECT_EQ(dialogs.log.size(), 1u);
    EXPECT_EQ(Memory().GetMatrixInitialInputRow(0), 0.0);
}

TEST_F(InputOutputViewMouseTest, EditKeepsTheScrollPosition) {
    LoadTestMemory(module, 3, 1000);
    view.ShowInputOutputMatrixValue();
    QCoreApplication::processEvents();  // the grid lays out its new rows
    view.ColGrid()->scrollTo(view.ColGrid()->model()->index(900, 1), QAbstractItemView::PositionAtTop);
    const int scrolled = view.ColGrid()->verticalScrollBar()->value();
    // At position 0 the test would pass even if the edit sent the grid back to the top.
    ASSERT_GT(scrolled, 0);
    // The click sets label 899 and thereby rebuilds the view through the session, which is the
    // moment the scroll position could be lost.
    ClickCell(view.ColGrid(), 900, 1);
    EXPECT_EQ(Memory().GetMatrixInitialInputCol(899), 1.0);
    EXPECT_EQ(view.ColGrid()->verticalScrollBar()->value(), scrolled);
}

}  // namespace
}  // namespace bam
