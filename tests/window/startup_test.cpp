// The window's start-up: tab 0, the memory list, the network server and the start-up folder.
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTcpServer>

#include "window/memory_list_model.h"
#include "window_fixture.h"

namespace bam::testing {
namespace {

using StartupTest = WindowTest;

// The status after the server has opened: where it listens, on loopback by default.
const char* const kListeningOnLoopback = "待ち受けアドレス: 127.0.0.1";

// The start-up folder exists here but holds nothing that loads: notes.md is passed over without a
// message, so the session stays empty and no dialog appears.
TEST_F(StartupTest, WithAnEmptyFolderListsOnlyRowNumbersAndReportsTheServer) {
    WriteStartupFile("notes.md", "not a memory");
    Start();
    EXPECT_EQ(window->Tabs()->currentIndex(), 0);
    // rfind with position 0 looks at the very start of the string, so the result is 0 exactly when
    // the status begins with the address. What follows the address is left open, and the whole
    // status is printed on failure.
    EXPECT_EQ(Status().toStdString().rfind(kListeningOnLoopback, 0), 0u) << Status().toStdString();
    EXPECT_EQ(module->LoadedMemoryCount(), 0);
    // Row 0 is the heading, so 257 rows leave numbered rows 1 to 256, whether or not a memory
    // fills them.
    EXPECT_EQ(window->ListModel()->rowCount(), 257);
    EXPECT_EQ(ListCell(1, 0), "1");
    EXPECT_EQ(ListCell(256, 0), "256");
    for (int col = 1; col <= 3; ++col) EXPECT_EQ(ListCell(1, col), "") << col;
    EXPECT_TRUE(dialogs.log.empty());
}

// Builds its own session and window instead of calling the fixture's Start, which starts the
// window right after building it and so leaves no moment to look in between.
TEST_F(StartupTest, BuildingTheWindowOpensNothingAndLoadsNothingUntilStart) {
    WriteStartupFile("a.csv", CsvMemory(3, 4));
    Session quiet(dialogs);
    WindowSettings settings;
    settings.startupFolder = StartupFolder();
    settings.serverPortText = FreePortText();
    BidirectionalAssociativeMemory idle(quiet, dialogs, settings);
    EXPECT_FALSE(idle.Server().IsListening());
    EXPECT_EQ(quiet.LoadedMemoryCount(), 0);
    EXPECT_TRUE(dialogs.log.empty());

    idle.Start();
    EXPECT_TRUE(idle.Server().IsListening());
    EXPECT_EQ(quiet.LoadedMemoryCount(), 1);
}

// No file is written, so the folder path handed to the window names a folder that was not created.
// That has to pass without a dialog, and the server still opens.
TEST_F(StartupTest, WithoutAFolderStartsEmptyAndSilent) {
    Start();
    EXPECT_EQ(module->LoadedMemoryCount(), 0);
    EXPECT_EQ(Status().toStdString().rfind(kListeningOnLoopback, 0), 0u) << Status().toStdString();
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(StartupTest, ListsTwoCsvMemoriesInNameOrderAndSelectsTheLast) {
    // Written in reverse order, so that a.csv coming first in the list can't be owed to the order
    // of writing.
    WriteStartupFile("b.csv", CsvMemory(2, 2));
    WriteStartupFile("a.csv", CsvMemory(3, 4));
    Start();
    ASSERT_EQ(module->LoadedMemoryCount(), 2);
    EXPECT_EQ(ListCell(1, 1), "a.csv");
    EXPECT_EQ(ListCell(1, 2), "3×4");
    EXPECT_EQ(ListCell(1, 3).toStdString(), StartupFolder() + "/a.csv");
    EXPECT_EQ(ListCell(2, 1), "b.csv");
    EXPECT_EQ(ListCell(2, 2), "2×2");
    EXPECT_EQ(ListCell(3, 1), "");
    // Memories count from 0 and list rows from 1, so the last loaded memory is number 1 here and
    // row 2 below.
    EXPECT_EQ(module->CurrentMemory(), 1);
    EXPECT_EQ(window->SelectedListRow(), 2);
    EXPECT_EQ(Status().toStdString(), "選択中の連想マトリクスは「b.csv」です。");
    // Row labels plus column labels of both memories: 3 + 4 for a.csv and 2 + 2 for b.csv, 11
    // together.
    EXPECT_EQ(module->LoadedLabelCount(), 7 + 4);
    // Row 1 lost the selection (white), row 2 carries it (light blue), in columns 1 to 3.
    for (int col = 1; col <= 3; ++col) {
        EXPECT_EQ(ListCellColor(1, col), "#ffffff") << col;
        EXPECT_EQ(ListCellColor(2, col), "#eeeeff") << col;
        EXPECT_EQ(ListCellColor(3, col), "") << col;
    }
    EXPECT_EQ(ListCellColor(2, 0), "");
    EXPECT_TRUE(dialogs.log.empty());
}

TEST_F(StartupTest, ABadCsvShowsItsMessagesAndTheNextFileStillLoads) {
    // The column label a stands twice in the heading line, which makes the load fail. One bad file
    // gives two messages, first the reason and then the path.
    WriteStartupFile("a.csv", "x,a,a\nr1,1,2\n");
    WriteStartupFile("b.csv", CsvMemory(1, 1));
    Start();
    EXPECT_EQ(dialogs.texts(),
              (std::vector<std::string>{"列ラベルに重複している要素があります。",
                                        "ファイルの読み込みに失敗しました。\r\n" + StartupFolder() + "/a.csv"}));
    ASSERT_EQ(module->LoadedMemoryCount(), 1);
    EXPECT_EQ(ListCell(1, 1), "b.csv");
    EXPECT_EQ(module->LoadedMemoryList()[0], 0);  // the failed file's slot was offered again
}

TEST_F(StartupTest, WordFilesOnlyAskTheSquareQuestionAndListTheFolder) {
    WriteStartupFile("apple.txt", "red\nfruit,2\n");
    WriteStartupFile("banana.txt", "yellow\nfruit,0.5\n");
    // The question comes up while Start loads the folder, so the answer has to be queued before
    // it.
    dialogs.answerNo();  // rectangular
    Start();
    ASSERT_EQ(dialogs.texts(), std::vector<std::string>{"連想マトリクスを正方行列にしますか？"});
    ASSERT_EQ(module->LoadedMemoryCount(), 1);
    EXPECT_EQ(ListCell(1, 1), "words");
    // Two files and three different words (red, fruit, yellow) give 2×3. The two .txt files form
    // one memory, which takes its name from the folder.
    EXPECT_EQ(ListCell(1, 2), "2×3");
    EXPECT_EQ(ListCell(1, 3).toStdString(), StartupFolder() + "/");
    EXPECT_EQ(Status().toStdString(), "選択中の連想マトリクスは「words」です。");
}

TEST_F(StartupTest, ListensOnItsPortWithTheBoxSetAndThePortLocked) {
    const std::string port = FreePortText();
    Start(port);
    auto* box = window->findChild<QCheckBox*>("EnableNetworkServer");
    auto* portBox = window->findChild<QLineEdit*>("ServerPort");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(portBox, nullptr);
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(portBox->isEnabled());
    EXPECT_EQ(portBox->text().toStdString(), port);
    EXPECT_TRUE(window->Server().IsListening());
    EXPECT_EQ(std::to_string(window->Server().ListeningPort()), port);
}

TEST_F(StartupTest, APortInUseShowsTheMessageAndStartsWithTheServerOff) {
    QTcpServer blocker;
    // Port 0 lets the system choose a free port. The blocker lives to the end of the test, so the
    // port is still taken when the window tries to listen on it.
    ASSERT_TRUE(blocker.listen(QHostAddress::Any, 0));
    WriteStartupFile("a.csv", CsvMemory(1, 1));
    Start(std::to_string(blocker.serverPort()));
    EXPECT_EQ(dialogs.texts(), std::vector<std::string>{"サーバーソケットで利用するポートは既に利用されています。"});
    EXPECT_FALSE(window->findChild<QCheckBox*>("EnableNetworkServer")->isChecked());
    EXPECT_TRUE(window->findChild<QLineEdit*>("ServerPort")->isEnabled());
    EXPECT_FALSE(window->Server().IsListening());
    EXPECT_EQ(module->LoadedMemoryCount(), 1);  // the start-up went on
    SelectTab(kNetworkTab);
    EXPECT_EQ(Status().toStdString(), "ネットワークサーバーは起動していません。");
}

}  // namespace
}  // namespace bam::testing
