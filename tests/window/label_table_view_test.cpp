// The label list tab, driven as a user does: every place of every loaded memory, sorting by
// a click on a heading, filtering by typing, toggling by a double-click, refreshing after
// changes, and memories at the largest size.
#include "window/label_table_view.h"

#include <string>
#include <vector>

#include <QBrush>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include "memory/associative_memory.h"
#include "session/session.h"
#include "support/scripted_dialogs.h"
#include "window/label_table_model.h"

namespace bam {
namespace {

class LabelTableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.resize(800, 500);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Loads a memory named `name` into the lowest free slot; returns the slot.
    int Load(const std::string& name, std::vector<std::string> rows, std::vector<std::string> cols) {
        MatrixContents contents;
        contents.weights.assign(rows.size() * cols.size(), 0.0);
        contents.rowLabels = std::move(rows);
        contents.colLabels = std::move(cols);
        contents.name = name;
        contents.path = "/tmp/";
        MainModule& module = session.Memories();
        const int16_t slot = module.FindFreeMemorySlot();
        EXPECT_TRUE(module.Memory(slot).TakeMatrix(std::move(contents)));
        module.AddLoadedMemory(slot);
        return slot;
    }
    AssociativeMemoryClass& Memory(int slot) { return session.Memories().Memory(slot); }

    const QAbstractItemModel* Model() const { return view.Grid()->model(); }
    QString Cell(int row, int col) const { return Model()->data(Model()->index(row, col)).toString(); }
    // Column `col` of every row, top to bottom.
    std::vector<std::string> Column(int col) const {
        std::vector<std::string> texts;
        for (int row = 0; row < Model()->rowCount(); ++row) texts.push_back(Cell(row, col).toStdString());
        return texts;
    }
    void ClickHeading(int col) {
        QHeaderView* header = view.Grid()->horizontalHeader();
        const int x = header->sectionViewportPosition(col) + header->sectionSize(col) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    }
    void DoubleClickRow(int row) {
        view.Grid()->scrollTo(Model()->index(row, LabelTableModel::kLabelColumn));
        const QRect cell = view.Grid()->visualRect(Model()->index(row, LabelTableModel::kLabelColumn));
        ASSERT_FALSE(cell.isEmpty());
        // A double-click is a press, a release and a double-click event.
        QTest::mouseClick(view.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Types into the filter box: key by key for ASCII, as one input-method commit otherwise.
    void Type(const QString& text) {
        view.FilterBox()->clear();
        bool ascii = true;
        for (const QChar ch : text) ascii = ascii && ch.unicode() < 0x80;
        if (ascii) {
            QTest::keyClicks(view.FilterBox(), text);
        } else {
            view.FilterBox()->insert(text);
        }
    }

    testing::ScriptedDialogs dialogs;
    Session session{dialogs};
    LabelTableView view{session};
};

TEST_F(LabelTableViewTest, ListsEveryPlaceOfEveryMemoryInSlotOrderRowsBeforeColumns) {
    const int a = Load("a", {"dog", "cat"}, {"Run"});
    const int b = Load("b", {"sun"}, {"moon", "star"});
    Memory(a).SetMatrixInitialInputCol(0, 1.0);
    Memory(b).SetMatrixOutputCol(1, -0.5);
    view.Refresh();
    EXPECT_EQ(view.objectName(), "LabelTableView");
    EXPECT_EQ(view.Grid()->objectName(), "LabelTableFlexGrid");
    EXPECT_EQ(view.FilterBox()->objectName(), "LabelFilterTextBox");
    const char* headings[] = {"マトリクスの名前", "行/列", "ラベルの名前", "初期入力値", "現在の活性値"};
    ASSERT_EQ(Model()->columnCount(), 5);
    for (int col = 0; col < 5; ++col)
        EXPECT_EQ(Model()->headerData(col, Qt::Horizontal).toString().toStdString(), headings[col]);

    EXPECT_EQ(Column(0), (std::vector<std::string>{"a", "a", "a", "b", "b", "b"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"行", "行", "列", "行", "列", "列"}));
    EXPECT_EQ(Column(2), (std::vector<std::string>{"dog", "cat", "Run", "sun", "moon", "star"}));
    EXPECT_EQ(Column(3)[2], "1.0000000");
    EXPECT_EQ(Column(4)[2], "1.0000000");  // an initial input is also the activity
    EXPECT_EQ(Column(4)[5], "-0.5000000");
    // The values on their colours, as in the grids of tabs 1 and 2.
    const auto background = [this](int row, int col) {
        return Model()->data(Model()->index(row, col), Qt::BackgroundRole).value<QBrush>().color();
    };
    EXPECT_EQ(background(2, 3), QColor(0xFF, 0x99, 0x99));
    EXPECT_EQ(background(5, 4), QColor(0xCC, 0xCC, 0xFF));
    EXPECT_EQ(background(0, 4), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_FALSE(Model()->data(Model()->index(0, 2), Qt::BackgroundRole).isValid());
}

TEST_F(LabelTableViewTest, AClickOnAHeadingSortsThatColumnAndTheActivityStartsLargestFirst) {
    const int a = Load("b-mem", {"x", "A"}, {"m"});
    const int b = Load("a-mem", {"z"}, {"y", "x"});
    const double activity[] = {0.5, -0.9, 0.1};  // a's x, A and m
    Memory(a).SetMatrixOutputRow(0, activity[0]);
    Memory(a).SetMatrixOutputRow(1, activity[1]);
    Memory(a).SetMatrixOutputCol(0, activity[2]);
    Memory(b).SetMatrixInitialInputRow(0, -2.0);  // z: the largest magnitude, below zero
    Memory(b).SetMatrixInitialInputCol(1, 0.5);   // b's x: ties with a's x on activity
    view.Refresh();
    // Clicks in turn, each with the labels it gives; equal keys keep the place order.
    const struct {
        int col;
        std::vector<std::string> labels;
    } clicks[] = {
        {LabelTableModel::kActivityColumn, {"z", "A", "x", "x", "m", "y"}},  // |a| largest first
        {LabelTableModel::kActivityColumn, {"y", "m", "x", "x", "A", "z"}},  // then smallest first
        {LabelTableModel::kLabelColumn, {"A", "m", "x", "x", "y", "z"}},     // byte order
        {LabelTableModel::kLabelColumn, {"z", "y", "x", "x", "m", "A"}},
        {LabelTableModel::kInitialInputColumn, {"z", "x", "A", "m", "y", "x"}},  // by value
        {LabelTableModel::kMemoryColumn, {"z", "y", "x", "x", "A", "m"}},        // a-mem, then b-mem
        {LabelTableModel::kSideColumn, {"x", "A", "z", "m", "y", "x"}},          // 行 before 列
    };
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.col);
        ClickHeading(click.col);
        EXPECT_EQ(Column(LabelTableModel::kLabelColumn), click.labels);
    }
    // Rows keep naming their own places: b's x of the tie is in a-mem.
    ClickHeading(LabelTableModel::kActivityColumn);
    ClickHeading(LabelTableModel::kActivityColumn);
    ClickHeading(LabelTableModel::kActivityColumn);  // largest first again
    EXPECT_EQ(Cell(2, 0), "b-mem");
    EXPECT_EQ(Cell(3, 0), "a-mem");
    EXPECT_EQ(Cell(3, 1), "列");
}

TEST_F(LabelTableViewTest, TypingFiltersByAnyPartOfTheLabelLatinLettersInEitherCase) {
    Load("a", {"HotDog", "cat", "ｄｏｇｇｙ", "大きな犬"}, {"Dogma", "bird"});
    Load("b", {"犬小屋"}, {"hotdog"});
    view.Refresh();
    const struct {
        const char* typed;
        std::vector<std::string> labels;
    } cases[] = {
        {"dog", {"HotDog", "Dogma", "hotdog"}},
        {"DOG", {"HotDog", "Dogma", "hotdog"}},
        {"ＤＯＧ", {"ｄｏｇｇｙ"}},
        {"犬", {"大きな犬", "犬小屋"}},
        {"fish", {}},
        {"", {"HotDog", "cat", "ｄｏｇｇｙ", "大きな犬", "Dogma", "bird", "犬小屋", "hotdog"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Type(QString::fromUtf8(c.typed));
        EXPECT_EQ(Column(LabelTableModel::kLabelColumn), c.labels);
    }
    // The filter and the sort go together.
    Type("dog");
    ClickHeading(LabelTableModel::kLabelColumn);
    EXPECT_EQ(Column(LabelTableModel::kLabelColumn), (std::vector<std::string>{"Dogma", "HotDog", "hotdog"}));
    EXPECT_EQ(Column(LabelTableModel::kMemoryColumn), (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(LabelTableViewTest, ADoubleClickTogglesThatLabelLikeAClickOnItsNameInTabOne) {
    const int a = Load("a", {"r0", "r1"}, {"c0"});
    const int b = Load("b", {"s0"}, {"d0", "d1"});
    session.Memories().SelectMemory(static_cast<int16_t>(a));  // b is not the current memory
    view.Refresh();
    ClickHeading(LabelTableModel::kLabelColumn);  // d0 d1 r0 r1 c0 s0 in byte order: c0 d0 d1 r0 r1 s0
    ASSERT_EQ(Cell(2, LabelTableModel::kLabelColumn), "d1");
    DoubleClickRow(2);
    EXPECT_EQ(Memory(b).GetMatrixInitialInputCol(1), 1.0);
    EXPECT_EQ(Memory(b).GetMatrixOutputCol(1), 1.0);
    EXPECT_EQ(Memory(a).GetMatrixInitialInputCol(0), 0.0);
    EXPECT_EQ(Cell(2, LabelTableModel::kInitialInputColumn), "1.0000000");  // shown at once
    DoubleClickRow(2);
    EXPECT_EQ(Memory(b).GetMatrixInitialInputCol(1), 0.0);
    EXPECT_TRUE(dialogs.log.empty());

    // Another value asks the question of tab 1; No leaves it, Yes clears it.
    Memory(a).SetMatrixInitialInputRow(1, 0.3);
    view.Refresh();
    ASSERT_EQ(Cell(4, LabelTableModel::kLabelColumn), "r1");
    dialogs.answerNo();
    DoubleClickRow(4);
    EXPECT_EQ(Memory(a).GetMatrixInitialInputRow(1), 0.3);
    dialogs.answerYes();
    DoubleClickRow(4);
    EXPECT_EQ(Memory(a).GetMatrixInitialInputRow(1), 0.0);
    ASSERT_EQ(dialogs.log.size(), 2u);
    EXPECT_EQ(dialogs.log[0].text, "値を初期化しますか？");
}

TEST_F(LabelTableViewTest, ADoubleClickedLabelStaysTheCurrentRowAndInViewWhenItsValueMovesIt) {
    // Many labels, sorted by initial input: the toggled label moves from the top to the end.
    std::vector<std::string> rows;
    for (int i = 0; i < 200; ++i) rows.push_back("r" + std::to_string(1000 + i));
    const int a = Load("a", rows, {"c"});
    view.Refresh();
    ClickHeading(LabelTableModel::kInitialInputColumn);  // ascending: a 1 goes below every 0
    const int row = 0;
    const QString label = Cell(row, LabelTableModel::kLabelColumn);
    DoubleClickRow(row);
    ASSERT_EQ(Memory(a).GetMatrixInitialInputRow(static_cast<int16_t>(label.mid(1).toInt() - 1000)), 1.0);
    const QModelIndex current = view.Grid()->currentIndex();
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(Cell(current.row(), LabelTableModel::kLabelColumn), label);
    EXPECT_EQ(Cell(current.row(), LabelTableModel::kInitialInputColumn), "1.0000000");
    const QRect shown = view.Grid()->visualRect(current);
    EXPECT_TRUE(view.Grid()->viewport()->rect().contains(shown)) << current.row();
    // Toggled back, it moves again, and is still the current row in view.
    DoubleClickRow(view.Grid()->currentIndex().row());
    const QModelIndex back = view.Grid()->currentIndex();
    EXPECT_EQ(Cell(back.row(), LabelTableModel::kLabelColumn), label);
    EXPECT_EQ(Cell(back.row(), LabelTableModel::kInitialInputColumn), "0.0000000");
    EXPECT_TRUE(view.Grid()->viewport()->rect().contains(view.Grid()->visualRect(back)));
}

TEST_F(LabelTableViewTest, RefreshTakesInNewValuesClosedAndReplacedMemories) {
    const int a = Load("a", {"p", "q"}, {"r"});
    Load("b", {"s"}, {"t"});
    view.Refresh();
    ClickHeading(LabelTableModel::kActivityColumn);
    Type("q");
    ASSERT_EQ(Column(LabelTableModel::kLabelColumn), (std::vector<std::string>{"q"}));
    Type("");
    Memory(a).SetMatrixOutputCol(0, 0.75);  // r becomes the most active
    view.Refresh();
    EXPECT_EQ(Cell(0, LabelTableModel::kLabelColumn), "r");
    EXPECT_EQ(Cell(0, LabelTableModel::kActivityColumn), "0.7500000");

    // A closed memory leaves; a memory of the same shape in its slot shows its own labels.
    Type("q");
    session.Memories().SelectMemory(static_cast<int16_t>(a));
    session.Memories().CloseListedMemory(0);
    view.Refresh();
    EXPECT_EQ(Model()->rowCount(), 0);
    EXPECT_EQ(Load("c", {"qq", "w"}, {"e"}), a);
    view.Refresh();
    EXPECT_EQ(Column(LabelTableModel::kLabelColumn), (std::vector<std::string>{"qq"}));
    EXPECT_EQ(Cell(0, LabelTableModel::kMemoryColumn), "c");
}

TEST_F(LabelTableViewTest, MemoriesAtTheLargestSizeAreListedSortedAndFiltered) {
    // Three memories of 32,767 row labels: 98,304 places.
    std::vector<std::string> labels;
    for (int i = 0; i < kMaxLabelsPerSide; ++i) labels.push_back(std::string(1, 'L').append(std::to_string(i)));
    for (const char* name : {"m0", "m1", "m2"}) Load(name, labels, {"only"});
    Memory(2).SetMatrixOutputRow(kMaxLabelsPerSide - 1, -0.875);
    view.Refresh();
    const int places = 3 * (kMaxLabelsPerSide + 1);
    ASSERT_EQ(Model()->rowCount(), places);
    EXPECT_EQ(Cell(places - 2, LabelTableModel::kLabelColumn), "L32766");
    EXPECT_EQ(Cell(places - 1, LabelTableModel::kLabelColumn), "only");
    ClickHeading(LabelTableModel::kActivityColumn);
    EXPECT_EQ(Cell(0, LabelTableModel::kMemoryColumn), "m2");
    EXPECT_EQ(Cell(0, LabelTableModel::kActivityColumn), "-0.8750000");
    Type("l3276");  // L3276 and L32760 .. L32766 in each memory
    EXPECT_EQ(Model()->rowCount(), 3 * 8);
    EXPECT_EQ(Cell(0, LabelTableModel::kLabelColumn), "L32766");  // m2's, the active one
    // The last row is drawn and reachable.
    view.Grid()->scrollToBottom();
    QTest::qWait(0);
    DoubleClickRow(Model()->rowCount() - 1);
    EXPECT_EQ(dialogs.log.size(), 0u);
}

}  // namespace
}  // namespace bam
