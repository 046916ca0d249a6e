// The memory list of tab 0: its rows, its selection colour and its click handling.
#include <QBrush>
#include <QHeaderView>
#include <QImage>
#include <QTableView>
#include <QTest>

#include "window/memory_list_model.h"
#include "window_fixture.h"

namespace bam::testing {
namespace {

// Starts the window on three CSV memories and checks the list against the module: what cells and
// headings say, which stored form a tooltip names, and how clicks move the selection. Row 0 is the
// heading, so the memory with index n sits in row n + 1. After the start the last memory loaded,
// c.csv, is the selected one, and the click tests build on that. Each click is judged by its
// effects on the module's current memory, the selected row, the cell colours and the status line.
class MemoryListTest : public WindowTest {
protected:
    void SetUp() override {
        WriteStartupFile("a.csv", CsvMemory(3, 4));
        WriteStartupFile("b.csv", CsvMemory(1, 250));
        WriteStartupFile("c.csv", CsvMemory(2, 2));
        dialogs.answerYes();  // b.csv's 250 columns bring the size question
        Start();
        ASSERT_EQ(module->LoadedMemoryCount(), 3);
    }
};

TEST_F(MemoryListTest, ShowsNameSizeAndPathOfEachListedMemory) {
    const struct {
        int row;
        const char* name;
        const char* size;
    } rows[] = {{1, "a.csv", "3×4"}, {2, "b.csv", "1×250"}, {3, "c.csv", "2×2"}};
    for (const auto& r : rows) {
        EXPECT_EQ(ListCell(r.row, 0), QString::number(r.row));
        EXPECT_EQ(ListCell(r.row, 1).toStdString(), r.name);
        EXPECT_EQ(ListCell(r.row, 2).toStdString(), r.size);
        EXPECT_EQ(ListCell(r.row, 3).toStdString(), StartupFolder() + "/" + r.name);
    }
    EXPECT_EQ(ListCell(0, 0), "番号");
    EXPECT_EQ(ListCell(0, 1), "マトリクスの名前");
    EXPECT_EQ(ListCell(0, 2), "サイズ");
    EXPECT_EQ(ListCell(0, 3), "保存場所");
    EXPECT_EQ(window->ListGrid()->model()->headerData(1, Qt::Horizontal).toString(), "マトリクスの名前");
    EXPECT_EQ(window->ListGrid()->model()->headerData(0, Qt::Horizontal).toString(), "番号");
}

TEST_F(MemoryListTest, TheSizeToolTipTellsTheStoredFormAndItsMemory) {
    // a.csv and c.csv hold no zero weight (dense); a memory of mostly zeros is compressed.
    std::string sparse = "x";
    // Builds the heading line "x,c0,c1,...,c39"; the rows below it put 1 on the diagonal and 0
    // elsewhere, so 40 of 1600 weights are not zero.
    for (int c = 0; c < 40; ++c) sparse.append(",c").append(std::to_string(c));
    sparse += "\n";
    for (int r = 0; r < 40; ++r) {
        sparse.append("r").append(std::to_string(r));
        for (int c = 0; c < 40; ++c) sparse += r == c ? ",1" : ",0";
        sparse += "\n";
    }
    // Opened after the three start-up files, so it takes row 4 and leaves row 5 as the first empty
    // one.
    OpenFile(WriteOtherFile("sparse.csv", sparse));
    const QAbstractItemModel* list = window->ListGrid()->model();
    auto tip = [&](int row) { return list->index(row, 2).data(Qt::ToolTipRole).toString().toStdString(); };
    EXPECT_EQ(tip(1), "密 96 B");  // 3 x 4 weights of 8 bytes
    // rfind with position 0 tests for a prefix: only the word for the stored form is fixed here,
    // not the byte count that follows it.
    EXPECT_EQ(tip(4).rfind("疎 ", 0), 0u) << tip(4);
    EXPECT_EQ(tip(5), "");  // an empty row
}

TEST_F(MemoryListTest, ClickingARowSelectsItsMemoryAndMovesTheColour) {
    ClickListCell(1, 2);
    EXPECT_EQ(module->CurrentMemory(), 0);
    EXPECT_EQ(window->SelectedListRow(), 1);
    EXPECT_EQ(Status().toStdString(), "選択中の連想マトリクスは「a.csv」です。");
    for (int col = 1; col <= 3; ++col) {
        EXPECT_EQ(ListCellColor(1, col), "#eeeeff") << col;
        // Row 3 was selected by the start, so white here proves that the old row loses the colour
        // when row 1 gains it.
        EXPECT_EQ(ListCellColor(3, col), "#ffffff") << col;
    }
}

TEST_F(MemoryListTest, TheGridDrawsTheSelectionColoursItsCellsAnswer) {
    ClickListCell(1, 2);
    QTableView* grid = window->ListGrid();
    const QImage drawn = grid->viewport()->grab().toImage();
    const struct {
        int row;
        const char* color;  // "" where the grid keeps its own background
    } rows[] = {{1, "#eeeeff"}, {2, "#ffffff"}, {3, "#ffffff"}, {4, ""}};
    for (const auto& r : rows) {
        for (int col = 1; col <= 3; ++col) {
            const QVariant background = grid->model()->index(r.row, col).data(Qt::BackgroundRole);
            // An invalid variant means that the model names no colour, which is the case for the
            // empty row 4; it becomes "" to match the table above.
            const std::string answered =
                background.isValid() ? background.value<QBrush>().color().name().toStdString() : "";
            EXPECT_EQ(answered, r.color) << r.row << "," << col;
            // A pixel inside the cell, clear of the grid lines and the centred text.
            const QRect cell = grid->visualRect(grid->model()->index(r.row, col));
            const QPoint inside = cell.topLeft() + QPoint(2, 2);
            const std::string expected =
                *r.color != '\0' ? r.color : grid->palette().base().color().name().toStdString();
            // visualRect counts in logical pixels but the image in device pixels: at a ratio of 2,
            // the point (2, 2) is read at (4, 4).
            EXPECT_EQ(drawn.pixelColor(inside * drawn.devicePixelRatio()).name().toStdString(), expected)
                << r.row << "," << col;
        }
    }
}

TEST_F(MemoryListTest, ClickingTheSelectedRowAgainShowsItsMessageAgain) {
    // Overwrites the message left by the start, so that the text checked below can only come from
    // the click.
    window->SetStatusText("something else");
    ClickListCell(3, 3);
    EXPECT_EQ(Status().toStdString(), "選択中の連想マトリクスは「c.csv」です。");
    EXPECT_EQ(ListCellColor(3, 1), "#eeeeff");
    EXPECT_EQ(module->CurrentMemory(), 2);
}

TEST_F(MemoryListTest, ClickingANumberSelectsItsRow) {
    ClickListCell(2, 0);
    EXPECT_EQ(module->CurrentMemory(), 1);
    EXPECT_EQ(Status().toStdString(), "選択中の連想マトリクスは「b.csv」です。");
}

TEST_F(MemoryListTest, HeadingsAndEmptyRowsChangeNothingNotEvenTheStatusLine) {
    window->SetStatusText("unchanged");
    ClickListHeading(1);
    // Row 4 is the first row without a memory, and row 256 checks the same far down the list.
    ClickListCell(4, 1);
    ClickListCell(256, 3);
    EXPECT_EQ(Status().toStdString(), "unchanged");
    EXPECT_EQ(module->CurrentMemory(), 2);
    EXPECT_EQ(window->SelectedListRow(), 3);
    EXPECT_EQ(ListCellColor(3, 1), "#eeeeff");
    EXPECT_EQ(ListCellColor(4, 1), "");
    EXPECT_EQ(ListCellColor(256, 1), "");
}

}  // namespace
}  // namespace bam::testing
