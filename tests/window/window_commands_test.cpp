// Tab changes, the inference and matrix menus, the version and end commands, and the
// network tab of the main window.
#include <QDockWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTcpSocket>
#include <QTest>
#include <QToolBar>

#include "core/random.h"

#include "core/numbers.h"
#include "window/input_output_view.h"
#include "window/label_table_view.h"
#include "window/matrix_view.h"
#include "window_fixture.h"

namespace bam::testing {
namespace {

// Reads the row counts straight from the grids' models, which works for hidden tabs too. As the
// test memories differ in their number of rows, a count tells which memory a view drew last, and
// so whether a command redrew it.
class WindowCommandsTest : public WindowTest {
protected:
    // Two memories: a.csv (3 × 4) and b.csv (2 × 2) with the weights 1, 2 / 3, 4.
    void StartWithTwoMemories() {
        // Files load in name order, so a.csv is slot 0 and list row 1, b.csv slot 1 and list row
        // 2. The last one loaded, b.csv, is the current memory afterwards.
        WriteStartupFile("a.csv", CsvMemory(3, 4));
        WriteStartupFile("b.csv", "x,c1,c2\nr1,1,2\nr2,3,4\n");
        Start();
        ASSERT_EQ(module->LoadedMemoryCount(), 2);
    }
    // Makes list row `row` current without redrawing any view.
    void Select(int row) {
        // Setting the row alone doesn't stand for a click, so the click handler is called after it
        // and takes up the row just set. Row 1 means slot 0.
        window->SetListGridRow(row);
        window->AssociativeMemoryListFlexGrid_Click();
    }
    // Counts the heading row too: 4 for the three row labels of a.csv, 3 for the two of b.csv.
    int LabelViewRows() const { return window->GetInputOutputView()->RowGrid()->model()->rowCount(); }
    // Rows of the matrix grid, heading row included: one per row label and one more.
    int MatrixViewRows() const { return window->GetMatrixView()->Grid()->model()->rowCount(); }
    QCheckBox* Box(const char* name) const { return window->findChild<QCheckBox*>(name); }
};

TEST_F(WindowCommandsTest, TabChangesShowTheirMessagesWithNothingLoaded) {
    Start();
    // Indexed by tab number, not by the order in which the loop visits the tabs.
    const char* texts[6] = {"連想メモリを開くには、「ファイル」から「連想メモリファイルを開く」を選択してください。",
                            "連想メモリをロードしてください。",
                            "連想メモリをロードしてください。",
                            "推論特性を設定してください。",
                            "ネットワークサーバーは起動しています。",
                            "現在ロードしているラベルの個数は、0個です。"};
    // Tab 0 comes last because the window starts on it: QTabWidget signals a change only when the
    // index differs, so selecting it first would bring no message.
    for (int tab : {1, 2, 3, 4, 5, 0}) {
        SelectTab(tab);
        EXPECT_EQ(Status().toStdString(), texts[tab]) << tab;
    }
}

TEST_F(WindowCommandsTest, TabChangesShowTheirMessagesWithMemoriesLoaded) {
    StartWithTwoMemories();
    // Without this b.csv, the last one loaded, would be current, and the matrix tab would report
    // its size instead of 3× 4.
    Select(1);
    const char* texts[6] = {
        "連想メモリを選択してください。",         "ラベルの名前をクリックして初期活性値を与えてください。",
        "連想マトリクスのサイズは 3× 4です。",    "推論特性を設定してください。",
        "ネットワークサーバーは起動しています。", "現在ロードしているラベルの個数は、11個です。"};
    for (int tab : {1, 2, 3, 4, 5, 0}) {
        SelectTab(tab);
        EXPECT_EQ(Status().toStdString(), texts[tab]) << tab;
    }
    // Switching to tabs 1 and 2 drew the memory in use.
    EXPECT_EQ(LabelViewRows(), 4);
    EXPECT_EQ(MatrixViewRows(), 4);
}

TEST_F(WindowCommandsTest, TheNetworkTabFollowsTheCheckBox) {
    Start();
    // setChecked sends the toggled signal as a click would, so the server closes and the port box
    // unlocks within this call.
    Box("EnableNetworkServer")->setChecked(false);
    EXPECT_EQ(Status().toStdString(), "サーバーソケットを閉じました。");
    EXPECT_TRUE(window->findChild<QLineEdit*>("ServerPort")->isEnabled());
    EXPECT_FALSE(window->Server().IsListening());
    SelectTab(kNetworkTab);
    EXPECT_EQ(Status().toStdString(), "ネットワークサーバーは起動していません。");
    Box("EnableNetworkServer")->setChecked(true);
    EXPECT_TRUE(window->Server().IsListening());
    EXPECT_FALSE(window->findChild<QLineEdit*>("ServerPort")->isEnabled());
}

TEST_F(WindowCommandsTest, VersionInformationSelectsTabFiveAndCountsTheLabels) {
    StartWithTwoMemories();
    // Starts from another tab with another message, so that both the tab and the status below must
    // come from the command.
    SelectTab(kInferenceSettingsTab);
    Trigger("MenuVersionInformation");
    EXPECT_EQ(window->Tabs()->currentIndex(), kVersionTab);
    EXPECT_EQ(Status().toStdString(), "現在ロードしているラベルの個数は、11個です。");
}

TEST_F(WindowCommandsTest, EndClosesTheWindow) {
    Start();
    ASSERT_TRUE(window->isVisible());
    // The test program goes on after the window closes.
    QApplication::setQuitOnLastWindowClosed(false);
    Trigger("MenuEndApp");
    EXPECT_FALSE(window->isVisible());
    // Back to Qt's default, as the setting belongs to the whole application and would carry over
    // into later tests.
    QApplication::setQuitOnLastWindowClosed(true);
}

TEST_F(WindowCommandsTest, ToolBarSeparatorsDoNothing) {
    StartWithTwoMemories();
    // A marker text: a handler that reported anything would overwrite it.
    window->SetStatusText("before");
    // The handler is called directly here, and the actions of 4 and 8 are triggered below, so both
    // the handler and what the actions are connected to are covered.
    for (int index : {4, 8, 0, 10}) window->ToolBar_ButtonClick(index);
    window->findChild<QAction*>("ToolBarButton4")->trigger();
    window->findChild<QAction*>("ToolBarButton8")->trigger();
    EXPECT_EQ(Status().toStdString(), "before");
    EXPECT_EQ(module->InferenceRunCount(), 0);
    EXPECT_EQ(module->LoadedMemoryCount(), 2);
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(WindowCommandsTest, InferenceButtonsAndItemsCountTheirRuns) {
    StartWithTwoMemories();
    const char* items[] = {"MenuInferenceRowToCol", "MenuInferenceBidirection", "MenuInferenceColToRow"};
    int runs = 0;
    for (const char* item : items) {
        Trigger(item);
        ++runs;
        // The measured time differs from run to run, so only the text before and after it is
        // compared.
        EXPECT_TRUE(Status().startsWith("計算時間: ")) << item;
        EXPECT_TRUE(Status().endsWith(QString(" ms  推論回数: %1 回").arg(runs))) << item;
    }
    // The tool bar goes on with the count of the menu items: after three runs from the menu these
    // buttons make it 4, 5 and 6.
    for (int button : {5, 6, 7}) {
        window->ToolBar_ButtonClick(button);
        EXPECT_EQ(module->InferenceRunCount(), ++runs) << button;
    }
    // The reset also puts the run count back, from 6 to 0.
    window->ToolBar_ButtonClick(9);
    EXPECT_EQ(Status().toStdString(), "リセットしました。");
    EXPECT_EQ(module->InferenceRunCount(), 0);
    Trigger("MenuClearIOMatrix");
    EXPECT_EQ(Status().toStdString(), "クリアしました。");
}

// The row count of the label view shows which memory it drew last: 4 means a.csv and 3 means
// b.csv. Selecting a memory doesn't redraw, so a changed count can be put down to the command or
// tab change just before it.
TEST_F(WindowCommandsTest, InferenceRedrawsTheLabelViewOnlyWhenItShows) {
    StartWithTwoMemories();
    Select(1);
    SelectTab(kInputOutputTab);
    ASSERT_EQ(LabelViewRows(), 4);  // a.csv
    Select(2);                      // b.csv, not yet drawn
    SelectTab(kMemoryListTab);
    Trigger("MenuInferenceBidirection");
    EXPECT_EQ(LabelViewRows(), 4);  // tab 1 not showing: not redrawn
    Trigger("MenuClearIOMatrix");
    EXPECT_EQ(LabelViewRows(), 4);  // nor by a clear: a hidden tab never draws
    SelectTab(kInputOutputTab);
    EXPECT_EQ(LabelViewRows(), 3);  // it draws what it missed when it is shown
    SelectTab(kMemoryListTab);

    // Tab 0 is showing and the view holds b.csv, so a redraw by the reset would be seen as a
    // change from 3 to 4.
    Select(1);
    Trigger("MenuResetIOMatrix");
    EXPECT_EQ(LabelViewRows(), 3);  // nor by a reset
    SelectTab(kInputOutputTab);
    EXPECT_EQ(LabelViewRows(), 4);
    Select(2);
    Trigger("MenuInferenceRowToCol");
    EXPECT_EQ(LabelViewRows(), 3);  // tab 1 showing: redrawn
}

TEST_F(WindowCommandsTest, OptionsComeFromTheCheckBoxes) {
    Start();
    const struct {
        const char* box;
        // A pointer to member, so that one loop can read a different option for each box.
        bool InferenceOptions::*option;
    } options[] = {{"UseSigmoidCheckBox", &InferenceOptions::UseSigmoid},
                   {"UseForceStabilityFilterCheckBox", &InferenceOptions::UseForceStabilityFilter},
                   {"UseRandomTermCheckBox", &InferenceOptions::UseRandomTerm},
                   {"DoubledLabelIdentify", &InferenceOptions::DoubledLabelIdentify},
                   {"HoldInitialInputValue", &InferenceOptions::HoldInitialInputValue}};
    for (const auto& o : options) {
        SCOPED_TRACE(o.box);
        // The test doesn't fix the defaults: it notes the current state, and the click has to turn
        // it over, whichever it was.
        const bool before = window->CurrentInferenceOptions().*o.option;
        EXPECT_EQ(before, Box(o.box)->isChecked());
        Box(o.box)->click();
        EXPECT_EQ(window->CurrentInferenceOptions().*o.option, !before);
    }
}

TEST_F(WindowCommandsTest, TheLargeMemoryBoxIsTheSessionSettingAndOpensTabsOneAndTwo) {
    WriteStartupFile("big.csv", CsvMemory(600, 3));
    // Has to be queued before Start, because the question is asked while the file loads.
    dialogs.answerYes();  // to the load's question about the size
    Start();
    ASSERT_EQ(module->LoadedMemoryCount(), 1);
    auto* box = SettingsControl<QCheckBox>("ShowLargeMemoriesCheckBox");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(session->ShowLargeMemories());
    // Off, a 600-label memory shows the notices; on, both views list it; off again, notices.
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        Trigger("MenuSettings");
        // Clicks only when the box isn't in the wanted state yet. In the first round it is off
        // already, and a click would turn it on.
        if (box->isChecked() != on) box->click();
        EXPECT_EQ(session->ShowLargeMemories(), on);
        SelectTab(kInputOutputTab);
        EXPECT_EQ(window->GetInputOutputView()->RowGrid()->isHidden(), !on);
        EXPECT_EQ(window->GetInputOutputView()->RowNotice()->isHidden(), on);
        if (on) {
            // 600 row labels and the heading row. Checked only while the setting is on, as
            // otherwise the notice stands in place of the grid.
            EXPECT_EQ(LabelViewRows(), 601);
        }
        SelectTab(kMatrixTab);
        EXPECT_EQ(window->GetMatrixView()->Grid()->isHidden(), !on);
        EXPECT_EQ(window->GetMatrixView()->Notice()->isHidden(), on);
        if (on) {
            EXPECT_EQ(MatrixViewRows(), 601);
        }
    }
}

TEST_F(WindowCommandsTest, TheLabelListShowsEveryPlaceAndFollowsInferenceAndLoads) {
    StartWithTwoMemories();
    auto* labels = window->GetLabelTableView();
    ASSERT_NE(labels, nullptr);
    const QAbstractItemModel* model = labels->Grid()->model();
    window->Dock(kLabelTableDock)->show();
    // This model has no heading row: its rows 0 to 6 are the places of a.csv and 7 to 10 those of
    // b.csv, in the order r1, r2, c1, c2. Row labels come before column labels.
    EXPECT_EQ(model->rowCount(), (3 + 4) + (2 + 2));
    // b.csv's r1 comes right after the 3 + 4 places of a.csv.
    EXPECT_EQ(model->data(model->index(7, 2)).toString(), "r1");
    EXPECT_EQ(model->data(model->index(7, 4)).toString(), "0.0000000");
    // A double-click gives r1 its initial input; an inference run while the list shows
    // changes the column activities it lists.
    labels->LabelTableFlexGrid_DoubleClick(7);
    EXPECT_EQ(model->data(model->index(7, 3)).toString(), "1.0000000");
    EXPECT_EQ(model->data(model->index(7, 4)).toString(), "1.0000000");
    const QString before = model->data(model->index(9, 4)).toString();  // b.csv's c1
    Trigger("MenuInferenceRowToCol");
    // Slot 1 is b.csv and its column 0 is c1, the same place as list row 9. Both sides carry seven
    // decimals, so they can be compared as text. The check after this one makes sure that the list
    // didn't just keep its old value.
    EXPECT_EQ(QString::fromStdString(FormatSeven(module->Memory(1).GetMatrixOutputCol(0))),
              model->data(model->index(9, 4)).toString());
    EXPECT_NE(model->data(model->index(9, 4)).toString(), before);
    // Closing a memory takes its places away.
    Select(1);
    // Closes the current memory, so a.csv had to be selected first. The places of b.csv then move
    // up to row 0.
    Trigger("MenuCloseMatrix");
    EXPECT_EQ(model->rowCount(), 2 + 2);
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), "b.csv");
}

TEST_F(WindowCommandsTest, HoldingKeepsTheInitialInputThroughInference) {
    StartWithTwoMemories();
    Box("HoldInitialInputValue")->setChecked(true);
    // Slot 1 is b.csv, which is current after the start and so is the one the inference works on.
    module->Memory(1).SetMatrixInitialInputRow(0, 0.75);
    Trigger("MenuInferenceBidirection");
    // Compared exactly, because a held input has to come back as it was given, not as a newly
    // calculated activity.
    EXPECT_EQ(module->Memory(1).GetMatrixOutputRow(0), 0.75);
}

TEST_F(WindowCommandsTest, NormalisationChangesEveryMemoryAndTheMatrixViewShowsItWhenShown) {
    WriteStartupFile("a.csv", "x,c1,c2\nr1,1,2\nr2,3,4\n");
    WriteStartupFile("b.csv", "x,d1,d2\ns1,1,2\ns2,3,4\n");
    // Five row labels make this memory stand out: its matrix view has 6 rows, where those of a.csv
    // and b.csv have 3.
    WriteStartupFile("c.csv", CsvMemory(5, 1));
    Start();
    Select(1);
    SelectTab(kMatrixTab);
    // Leaves the matrix grid hidden but still holding a.csv, so that a redraw by the command would
    // show as a new row count.
    SelectTab(kMemoryListTab);
    Select(3);
    ASSERT_EQ(MatrixViewRows(), 3);  // still a.csv
    Trigger("MenuNormalization");
    EXPECT_EQ(MatrixViewRows(), 3);  // tab 2 not showing: not redrawn
    SelectTab(kMatrixTab);
    EXPECT_EQ(MatrixViewRows(), 6);  // drawn from c.csv when shown
    // The current memory is c.csv, so these two change only if the command goes beyond the current
    // one. The mean of 1, 2, 3 and 4 is 2.5, with 1 and 4 equally far from it, so their results
    // are opposite: -4.5 and 4.5.
    for (int slot : {0, 1}) {
        EXPECT_DOUBLE_EQ(module->Memory(slot).GetMatrixAssociativeMemory(0, 0), -4.5) << slot;
        EXPECT_DOUBLE_EQ(module->Memory(slot).GetMatrixAssociativeMemory(1, 1), 4.5) << slot;
    }
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(WindowCommandsTest, NoiseMovesEveryWeightOfEveryMemoryALittle) {
    StartWithTwoMemories();
    SelectTab(kMatrixTab);
    // Selecting doesn't redraw, even with the matrix tab showing. The grid still holds b.csv, so
    // the 4 rows after the command prove that the noise redrew it.
    Select(1);
    ASSERT_EQ(MatrixViewRows(), 3);  // b.csv drawn on the tab change
    std::vector<double> before;
    for (int slot : {0, 1}) {
        const auto& m = module->Memory(slot);
        // GetMatrixSizeRow and GetMatrixSizeCol give the last index, not a count, hence the <=.
        // For a.csv they are 2 and 3.
        for (int r = 0; r <= m.GetMatrixSizeRow(); ++r)
            for (int c = 0; c <= m.GetMatrixSizeCol(); ++c) before.push_back(m.GetMatrixAssociativeMemory(r, c));
    }
    // A fixed seed gives the same noise in each run, so the count of moved weights below can't
    // change by chance.
    SharedRandom().Seed(20240601);
    Trigger("MenuAddNoise");
    EXPECT_EQ(MatrixViewRows(), 4);  // a.csv
    // Runs through the old weights, so the loops below must keep the order in which they were
    // collected: slot, row, column.
    size_t i = 0;
    int moved = 0;
    for (int slot : {0, 1}) {
        const auto& m = module->Memory(slot);
        for (int r = 0; r <= m.GetMatrixSizeRow(); ++r) {
            for (int c = 0; c <= m.GetMatrixSizeCol(); ++c, ++i) {
                const double delta = m.GetMatrixAssociativeMemory(r, c) - before[i];
                EXPECT_LT(std::abs(delta), 0.005);
                if (delta != 0) ++moved;
            }
        }
    }
    // All the weights of both memories: 3 × 4 + 2 × 2.
    EXPECT_EQ(moved, 16);
}

TEST_F(WindowCommandsTest, ARequestFromTheNetworkIsShownAndAnswered) {
    WriteStartupFile("animals.csv", "x,毛,羽\n犬,1,-1\n鳥,-1,1\n");
    Start();
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, window->Server().ListeningPort());
    // qWaitFor keeps the event loop running, which lets the window, in this same process, take the
    // connection. The same holds for the wait for the reply.
    ASSERT_TRUE(QTest::qWaitFor([&] { return peer.state() == QAbstractSocket::ConnectedState; }, 10000));
    peer.write("犬=1\r\n");
    QByteArray reply;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // TCP may deliver the reply in pieces, so they are gathered until the line end
            // arrives.
            reply += peer.readAll();
            return reply.endsWith("\r\n");
        },
        10000));
    ASSERT_TRUE(reply.startsWith("犬=1")) << reply.toStdString();
    // The text boxes give line ends as \n, so the \r\n of the network is turned into \n before the
    // sent text is compared.
    EXPECT_EQ(window->findChild<QPlainTextEdit*>("ReceivedStringTextBox")->toPlainText(), "犬=1\n");
    EXPECT_EQ(window->findChild<QPlainTextEdit*>("SendStringTextBox")->toPlainText().toUtf8(),
              reply.replace("\r\n", "\n"));
    EXPECT_EQ(module->InferenceRunCount(), 1);
    EXPECT_TRUE(Status().endsWith("推論回数: 1 回"));
}

}  // namespace
}  // namespace bam::testing

namespace bam::testing {
namespace {

// 編集 → 元に戻す (Ctrl+Z) undoes the last change of the weights and redraws the matrix view.
TEST_F(WindowCommandsTest, UndoPutsBackTheWeightsOfTheLastChange) {
    // With a single memory loaded, the status after the undo speaks of 1 memory.
    WriteStartupFile("b.csv", "x,c1,c2\nr1,1,2\nr2,3,4\n");
    Start();
    auto* undo = window->findChild<QAction*>("MenuUndo");
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->shortcut(), QKeySequence(QKeySequence::Undo));
    Trigger("MenuNormalization");
    EXPECT_EQ(module->Current().GetMatrixAssociativeMemory(0, 0), -4.5);
    SelectTab(2);
    auto* grid = window->findChild<QTableView*>("MatrixAssociativeMemoryFlexGrid");
    ASSERT_NE(grid, nullptr);
    // Row 0 and column 0 of the grid hold the headings, so cell (1, 1) shows weight (0, 0).
    const QModelIndex first = grid->model()->index(1, 1);
    EXPECT_EQ(grid->model()->data(first).toString(), "-4.5000000");
    Trigger("MenuUndo");
    EXPECT_EQ(module->Current().GetMatrixAssociativeMemory(0, 0), 1.0);
    EXPECT_EQ(module->Current().GetMatrixAssociativeMemory(1, 1), 4.0);
    EXPECT_EQ(Status().toStdString(), "1 個の連想メモリの重みを元に戻しました。");
    // Asks for a new index instead of using first again: a redraw may reset the model, and a
    // QModelIndex isn't valid beyond that.
    EXPECT_EQ(grid->model()->data(grid->model()->index(1, 1)).toString(), "1.0000000");
}

}  // namespace
}  // namespace bam::testing
