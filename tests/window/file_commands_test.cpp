// Opening and closing memories from the file menu and the tool bar.
#include <QTableView>

#include "window/input_output_view.h"
#include "window/matrix_view.h"
#include "window/memory_list_model.h"
#include "window_fixture.h"

namespace bam::testing {
namespace {

// Drives the open and close commands of the main window through menu actions, tool bar buttons and
// scripted dialogs, and checks what they leave behind. A test writes a CSV file or scripts a
// chooser's answer, runs the command, then reads the module's slots, the memory list, the status
// text and the recorded dialogs. Slots and list rows are kept apart: a slot is where a memory is
// stored, a row is its place in the order of opening. The dialog record grows through a test, so
// it is cleared where only later dialogs should count.
class FileCommandsTest : public WindowTest {
protected:
    // No startup file is written first, so each test begins with nothing loaded and its first file
    // goes to slot 0.
    void SetUp() override { Start(); }

    // Returns the path to hand to OpenFile. The sizes matter to the label counts: a 3 by 4 file
    // adds 3 + 4 = 7 labels.
    std::string Memory(const std::string& name, int rows, int cols) {
        return WriteOtherFile(name, CsvMemory(rows, cols));
    }

    // The slots in list order. The copy stops at LoadedMemoryCount, so entries past the loaded
    // ones cannot affect a comparison.
    std::vector<int> ListedSlots() const {
        return std::vector<int>(module->LoadedMemoryList().begin(),
                                module->LoadedMemoryList().begin() + module->LoadedMemoryCount());
    }
};

TEST_F(FileCommandsTest, OpeningAFileListsAndSelectsIt) {
    OpenFile(Memory("first.csv", 3, 4));
    ASSERT_EQ(module->LoadedMemoryCount(), 1);
    EXPECT_EQ(dialogs.log.at(0).kind, RecordedDialog::Kind::FileChooser);
    EXPECT_EQ(dialogs.log.at(0).text, "連想メモリファイル(*.csv)|*.csv");
    EXPECT_EQ(ListCell(1, 1), "first.csv");
    EXPECT_EQ(Status().toStdString(), "選択中の連想マトリクスは「first.csv」です。");
    EXPECT_EQ(module->LoadedLabelCount(), 7);
    // The selected row's colour; an unselected row is #ffffff.
    EXPECT_EQ(ListCellColor(1, 1), "#eeeeff");
}

TEST_F(FileCommandsTest, ACancelledChoiceChangesNothingAndSaysNothing) {
    window->SetStatusText("before");
    // std::nullopt stands for a chooser closed without a choice.
    dialogs.chooseFileAnswer(std::nullopt);
    Trigger("MenuOpenFile");
    EXPECT_EQ(module->LoadedMemoryCount(), 0);
    EXPECT_EQ(Status().toStdString(), "before");
    // texts() leaves the choosers out, so it is empty although one was answered.
    EXPECT_TRUE(dialogs.texts().empty());
}

TEST_F(FileCommandsTest, ALoadCancelledInItsProgressLeavesTheSlotFree) {
    const std::string path = Memory("long.csv", 3, 3);
    window->SetStatusText("before");
    // Cancels at the first progress report, before the load can finish.
    dialogs.cancelProgressAtCall(1);
    OpenFile(path);
    EXPECT_EQ(module->LoadedMemoryCount(), 0);
    EXPECT_FALSE(module->Memory(0).IsMatrixLoaded());
    EXPECT_EQ(Status().toStdString(), "before");
    EXPECT_GE(dialogs.progressCalls, 1);
    EXPECT_EQ(dialogs.progressDoneCalls, 1);  // the progress shown is taken down

    // Reports are counted from 1, so 0 matches none and the second load runs to its end.
    dialogs.cancelProgressAtCall(0);
    OpenFile(path);
    EXPECT_EQ(module->LoadedMemoryList()[0], 0);  // the same slot, offered again
    EXPECT_EQ(module->LoadedMemoryCount(), 1);
}

TEST_F(FileCommandsTest, AClosedSlotIsReusedAndItsMemoryListedLast) {
    OpenFile(Memory("a.csv", 1, 1));
    OpenFile(Memory("b.csv", 1, 2));
    OpenFile(Memory("c.csv", 1, 3));
    // Row 1 holds a.csv in slot 0; b.csv and c.csv are in slots 1 and 2.
    ClickListCell(1, 1);
    Trigger("MenuCloseMatrix");
    EXPECT_EQ(ListedSlots(), (std::vector<int>{1, 2}));
    EXPECT_EQ(Status().toStdString(), "連想マトリクスを消去しました。");
    EXPECT_EQ(module->CurrentMemory(), 1);  // row 1 selected again: b.csv
    EXPECT_EQ(ListCell(1, 1), "b.csv");
    // The list shrank to two rows, so the third must have lost its old text.
    EXPECT_EQ(ListCell(3, 1), "");

    OpenFile(Memory("d.csv", 4, 5));
    // d.csv takes the freed slot 0 but is listed after slots 1 and 2: the list follows the order
    // of opening, not the slot numbers.
    EXPECT_EQ(ListedSlots(), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(ListCell(3, 1), "d.csv");
    EXPECT_EQ(ListCell(3, 2), "4×5");
    // CurrentMemory is a slot, not a list row: d.csv is in row 3 and slot 0.
    EXPECT_EQ(module->CurrentMemory(), 0);
    // b.csv has 1 + 2 labels, c.csv 1 + 3 and d.csv 4 + 5; those of the closed a.csv no longer
    // count.
    EXPECT_EQ(module->LoadedLabelCount(), 3 + 4 + 9);
}

TEST_F(FileCommandsTest, ClosingTheMiddleMemoryKeepsTheOrderOfTheOthers) {
    OpenFile(Memory("A.csv", 1, 1));
    OpenFile(Memory("B.csv", 1, 1));
    OpenFile(Memory("C.csv", 1, 1));
    ClickListCell(2, 1);
    // Button 3 closes the selected memory, as MenuCloseMatrix does.
    window->ToolBar_ButtonClick(3);
    EXPECT_EQ(ListCell(1, 1), "A.csv");
    EXPECT_EQ(ListCell(2, 1), "C.csv");
    // The selection goes back to row 1, which is A.csv in slot 0, and not to the memory that moved
    // up into row 2.
    EXPECT_EQ(module->CurrentMemory(), 0);
    EXPECT_EQ(ListCellColor(1, 1), "#eeeeff");
    EXPECT_EQ(ListCellColor(2, 1), "#ffffff");
    EXPECT_EQ(Status().toStdString(), "連想マトリクスを消去しました。");
}

TEST_F(FileCommandsTest, ClosingTheOnlyMemoryEmptiesTheListAndTheViews) {
    OpenFile(Memory("only.csv", 3, 4));
    SelectTab(kMatrixTab);
    // Three row labels and one more line for the headings.
    ASSERT_EQ(window->GetMatrixView()->Grid()->model()->rowCount(), 4);
    Trigger("MenuCloseMatrix");
    EXPECT_EQ(module->LoadedMemoryCount(), 0);
    EXPECT_EQ(module->LoadedLabelCount(), 0);
    EXPECT_EQ(module->CurrentMemory(), 0);  // still names the freed slot
    EXPECT_FALSE(module->Memory(0).IsMatrixLoaded());
    EXPECT_EQ(ListCell(1, 1), "");
    EXPECT_EQ(ListCellColor(1, 1), "#eeeeff");  // the empty row keeps the colour
    EXPECT_EQ(window->GetMatrixView()->Grid()->model()->rowCount(), 0);
    EXPECT_EQ(Status().toStdString(), "連想マトリクスを消去しました。");
}

TEST_F(FileCommandsTest, ClosingWithAnEmptyRowOrNothingLoadedDoesNothing) {
    window->SetStatusText("before");
    Trigger("MenuCloseMatrix");
    EXPECT_EQ(Status().toStdString(), "before");

    OpenFile(Memory("a.csv", 1, 1));
    // Row 5 lies past the one listed memory, so the selection names none.
    ClickListCell(5, 1);
    // Opening a.csv replaced the status text, so the marker is set again before the close.
    window->SetStatusText("before");
    Trigger("MenuCloseMatrix");
    EXPECT_EQ(module->LoadedMemoryCount(), 1);
    EXPECT_EQ(Status().toStdString(), "before");
    EXPECT_TRUE(dialogs.texts().empty());
}

TEST_F(FileCommandsTest, With256MemoriesTheNextOpenOnlyShowsTheNoRoomMessage) {
    const std::string path = Memory("tiny.csv", 1, 1);
    // The same path may be opened again and again; each opening takes a slot of its own.
    for (int i = 0; i < 256; ++i) OpenFile(path);
    ASSERT_EQ(module->LoadedMemoryCount(), 256);
    EXPECT_EQ(ListCell(256, 1), "tiny.csv");
    // Drops the dialogs of the 256 openings, so that the counts below cover the next two commands
    // alone.
    dialogs.clear();

    Trigger("MenuOpenFile");
    Trigger("MenuOpenDirectory");
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"連想マトリクスを格納するためのリソースが空いていません。",
                                                         "連想マトリクスを格納するためのリソースが空いていません。"}));
    EXPECT_EQ(dialogs.log.size(), 2u);  // no chooser was shown
    EXPECT_EQ(module->LoadedMemoryCount(), 256);
    // Each memory adds 1 + 1 labels, and equal names are not merged: 256 × 2 = 512.
    EXPECT_EQ(module->LoadedLabelCount(), 512);
}

TEST_F(FileCommandsTest, OpeningAFolderListsItUnderItsDisplayName) {
    WriteOtherFile("apple.txt", "red\nfruit,2\n");
    // The answers must be scripted before Trigger, because the command asks for them while it
    // runs.
    dialogs.chooseFolderAnswer(FolderChoice{dir_.path().toStdString(), "My words"});
    dialogs.answerNo();
    Trigger("MenuOpenDirectory");
    ASSERT_EQ(module->LoadedMemoryCount(), 1);
    EXPECT_EQ(ListCell(1, 1), "My words");
    // The one file gives the one row; its two lines, red and fruit, give the two columns.
    EXPECT_EQ(ListCell(1, 2), "1×2");
    EXPECT_EQ(ListCell(1, 3).toStdString(), dir_.path().toStdString() + "/");
    EXPECT_EQ(Status().toStdString(), "選択中の連想マトリクスは「My words」です。");
}

// A cancelled choice is no failure: it shows nothing (the failure message followed it once).
TEST_F(FileCommandsTest, AFailedOrCancelledFolderShowsTheFailureMessage) {
    window->SetStatusText("before");
    dialogs.chooseFolderAnswer(std::nullopt);
    window->ToolBar_ButtonClick(2);
    // Unlike a cancelled file choice, a cancelled folder choice brings up the load failure
    // message. Button 2 opens a folder.
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"連想メモリディレクトリの読み込みに失敗しました。"});
    EXPECT_EQ(Status().toStdString(), "before");

    dialogs.clear();
    dialogs.chooseFolderAnswer(FolderChoice{dir_.path().toStdString(), "empty"});
    Trigger("MenuOpenDirectory");
    // The particular reason comes first, then the general failure message.
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"このフォルダには連想メモリファイルがありません。",
                                                         "連想メモリディレクトリの読み込みに失敗しました。"}));
    EXPECT_EQ(module->LoadedMemoryCount(), 0);
}

TEST_F(FileCommandsTest, OpenAndCloseRedrawTheViewOfTheTabShowing) {
    // For each tab, which of the two views must follow an open or a close at once. A view that is
    // not showing must keep its row count.
    const struct {
        int tab;
        bool matrixRedrawn;
        bool labelsRedrawn;
    } cases[] = {{kMemoryListTab, false, false},
                 {kInputOutputTab, false, true},
                 {kMatrixTab, true, false},
                 {kVersionTab, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        SelectTab(c.tab);
        // Read after SelectTab, so that a change made by switching tabs is not put down to the
        // opening.
        const int matrixRows = window->GetMatrixView()->Grid()->model()->rowCount();
        const int labelRows = window->GetInputOutputView()->RowGrid()->model()->rowCount();
        OpenFile(Memory("m.csv", 6, 2));
        const int newMatrixRows = window->GetMatrixView()->Grid()->model()->rowCount();
        const int newLabelRows = window->GetInputOutputView()->RowGrid()->model()->rowCount();
        // Six row labels and the heading line make 7 rows.
        EXPECT_EQ(newMatrixRows, c.matrixRedrawn ? 7 : matrixRows);
        EXPECT_EQ(newLabelRows, c.labelsRedrawn ? 7 : labelRows);

        Trigger("MenuCloseMatrix");
        EXPECT_EQ(window->GetMatrixView()->Grid()->model()->rowCount(), c.matrixRedrawn ? 0 : newMatrixRows);
        // With nothing loaded the label grid still has its heading line, 1 row, while the matrix
        // grid has 0.
        EXPECT_EQ(window->GetInputOutputView()->RowGrid()->model()->rowCount(), c.labelsRedrawn ? 1 : newLabelRows);
    }
}

}  // namespace
}  // namespace bam::testing
