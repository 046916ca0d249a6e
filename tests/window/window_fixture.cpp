/*
 * Runs the real main window for the window tests, on a temporary folder and with dialogs whose
 * answers are queued in advance. Start-up files have to be written and answers queued before
 * Start, because the window loads the folder there. Start empties the stored settings and goes on
 * to Restart, which replaces session and window but keeps the settings. The helpers then work the
 * window through its actions, tabs and mouse events, and TearDown checks that questions and
 * answers matched.
 */
#include "window_fixture.h"

#include <fstream>
#include <sstream>

#include <QAction>
#include <QDir>
#include <QSettings>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>
#include <QTcpServer>
#include <QTest>

#include "window/memory_list_model.h"
#include "window/stored_settings.h"
#include "window/qt_color.h"

namespace bam::testing {

// Port 0 makes the system choose a free port. The probe closes on return, which releases the port
// for the window. If listening fails, the result is "0".
std::string FreePortText() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::Any, 0)) return "0";
    return std::to_string(probe.serverPort());
}

// With 2 rows, 1 column and weight 1 the text is "x,c1\nr1,1\nr2,1\n". Labels count from 1.
std::string CsvMemory(int rows, int cols, double weight) {
    std::ostringstream out;
    out << "x";
    for (int c = 1; c <= cols; ++c) out << ",c" << c;
    out << "\n";
    for (int r = 1; r <= rows; ++r) {
        out << "r" << r;
        for (int c = 1; c <= cols; ++c) out << "," << weight;
        out << "\n";
    }
    return out.str();
}

void WindowTest::TearDown() {
    // Every question a test meets is one it answered, and every answer it queued was asked for.
    EXPECT_EQ(dialogs.unanswered, 0) << "a question, input box or chooser the test did not answer";
    EXPECT_TRUE(dialogs.allAnswersUsed()) << "an answer the test queued was never asked for";
    // The window was built on the session, so it goes first. module points into the session and is
    // cleared before that goes too.
    window.reset();
    module = nullptr;
    session.reset();
}

std::string WindowTest::StartupFolder() const { return dir_.path().toStdString() + "/words"; }

void WindowTest::WriteStartupFile(const std::string& name, const std::string& content) {
    // The folder comes into being with its first file, so a test that writes none starts without
    // it.
    QDir().mkpath(QString::fromStdString(StartupFolder()));
    // Binary mode keeps \n as it is on every platform. The stream is a temporary, so the file is
    // closed and complete when the statement ends.
    std::ofstream(StartupFolder() + "/" + name, std::ios::binary) << content;
}

std::string WindowTest::WriteOtherFile(const std::string& name, const std::string& content) {
    // Beside the start-up folder, not in it, so Start doesn't load the file.
    const std::string path = dir_.path().toStdString() + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

void WindowTest::Start(std::string portText) {
    OpenStoredSettings()->clear();
    portText_ = std::move(portText);
    Restart();
}

void WindowTest::Restart() {
    // The old window goes before the new one is built, as both are given the same port.
    window.reset();
    module = nullptr;
    session.reset();
    session = std::make_unique<Session>(dialogs);
    module = &session->Memories();
    WindowSettings settings;
    settings.startupFolder = StartupFolder();
    settings.serverPortText = portText_;
    window = std::make_unique<BidirectionalAssociativeMemory>(*session, dialogs, settings);
    window->Start();
    window->show();
    // Clicks and visibility checks need a window that is really on the screen. A failed ASSERT
    // leaves this function only, not the test that called it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
}

QString WindowTest::ListCell(int row, int col) const { return window->ListModel()->CellText(row, col); }

std::string WindowTest::ListCellColor(int row, int col) const {
    const auto color = window->ListModel()->CellColor(row, col);
    // An empty string stands for a cell without a colour of its own, which differs from a cell set
    // to white.
    return color ? ToQColor(*color).name().toStdString() : std::string();
}

void WindowTest::Trigger(const char* actionName) {
    auto* action = window->findChild<QAction*>(actionName);
    ASSERT_NE(action, nullptr) << actionName;
    action->trigger();
}

void WindowTest::OpenFile(const std::string& path) {
    const auto slash = path.rfind('/');
    // Queued before the trigger, since the chooser is asked during it. For a path without a slash,
    // npos + 1 wraps to 0 and the whole path serves as the name.
    dialogs.chooseFileAnswer(FileChoice{path, path.substr(slash + 1)});
    Trigger("MenuOpenFile");
}

void WindowTest::ClickListCell(int row, int col) {
    QTableView* grid = window->ListGrid();
    const QModelIndex cell = grid->model()->index(row, col);
    // A cell scrolled out of view can't be clicked, so it is brought into view before its
    // rectangle is taken. That rectangle is in viewport coordinates, which is why the click goes
    // to the viewport.
    grid->scrollTo(cell);
    const QRect rect = grid->visualRect(cell);
    ASSERT_TRUE(rect.isValid()) << row << "," << col;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

void WindowTest::ClickListHeading(int col) {
    QHeaderView* header = window->ListGrid()->horizontalHeader();
    // The middle of the heading: a section at 100 with a width of 60 is clicked at 130, away from
    // the edges where a drag would resize it.
    const int x = header->sectionViewportPosition(col) + header->sectionSize(col) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

void WindowTest::SelectTab(int index) { window->Tabs()->setCurrentIndex(index); }

}  // namespace bam::testing
