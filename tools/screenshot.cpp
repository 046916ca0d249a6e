// Writes PNGs of the main window and its standard dialogs: one for each of the six tabs (the
// real window started on a folder of memories, with one bidirectional inference run from a
// label given an initial input before tabs 1 and 2 are taken, and one network request
// answered before tab 4); the window with each of its three docks beside the tabs after a
// recall until stable (dock_recall.png, dock_labels.png, dock_graph.png), the whole screen
// with the concept graph floating beside the window (screen_floating_dock.png) and the
// settings dialog (settings_dialog.png); tabs 1 and 2 again for a generated memory of many labels with long
// names (tab1_long.png, tab2_long.png); and the open-file dialog and a question as the
// program shows them (dialog_open_file.png, dialog_question.png).
//
//   bam_screenshot <memory folder> <output folder> [label]
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QScreen>
#include <QSettings>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "core/dialogs.h"
#include "core/random.h"
#include "files/messages.h"
#include "memoryset/main_module.h"
#include "window/japanese_font.h"
#include "window/japanese_translation.h"
#include "window/main_window.h"
#include "window/qt_dialogs.h"
#include "window/settings_dialog.h"

namespace {

// Shows every message on the standard error, answers every question with No and the file
// chooser with the files queued for it, so that nothing waits for a person.
class LoggingDialogs : public bam::SilentDialogs {
public:
    void ShowError(const std::string& text) override {
        std::fprintf(stderr, "bam_screenshot: message: %s\n", text.c_str());
    }
    bool AskYesNo(const std::string& text, bam::MessageIcon) override {
        std::fprintf(stderr, "bam_screenshot: question answered No: %s\n", text.c_str());
        return false;
    }
    std::optional<bam::FileChoice> ChooseFile(const std::string&) override {
        if (files.empty()) return std::nullopt;
        bam::FileChoice choice = files.front();
        files.pop_front();
        return choice;
    }
    std::deque<bam::FileChoice> files;
};

// A memory of 40 row labels and 12 column labels, some of them long, with weights between
// -1 and 1.
QByteArray ManyLabelsCsv() {
    const char* rows[] = {"犬", "猫", "ペンギン", "シロナガスクジラ", "コモドオオトカゲ", "ハシビロコウ"};
    const char* cols[] = {"毛",
                          "羽",
                          "鱗",
                          "四本足",
                          "泳ぐ",
                          "飛ぶ",
                          "夜行性で昼間は眠っている",
                          "群れで暮らす",
                          "肉食",
                          "草食",
                          "とても大きな体を持つ",
                          "卵を産む"};
    QByteArray csv = "x";
    for (const char* col : cols) csv += QByteArray(",") + col;
    csv += "\n";
    for (int r = 0; r < 40; ++r) {
        csv += QByteArray(rows[r % 6]) + QByteArray::number(r / 6 + 1);
        for (int c = 0; c < 12; ++c) csv += "," + QByteArray::number(((r * 7 + c * 5) % 21 - 10) / 10.0);
        csv += "\n";
    }
    return csv;
}

// Waits (at most 10 s) for the next modal dialog, gives it 0.8 s to draw itself and fill its
// lists, saves its picture to `path`, and then closes it with `close`. Call before the code
// that opens the dialog; should none appear, whatever modal window there is gets closed.
void SaveNextDialog(const QString& path, std::function<void(QDialog*)> close, bool* ok) {
    auto* poll = new QTimer;
    auto* waited = new QElapsedTimer;
    waited->start();
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible() || waited->elapsed() < 800) {
            if (waited->elapsed() < 10000) return;
            std::fprintf(stderr, "bam_screenshot: no dialog for %s\n", qPrintable(path));
            *ok = false;
            if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
        } else if (dialog->grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
        } else {
            std::fprintf(stderr, "bam_screenshot: cannot write %s\n", qPrintable(path));
            *ok = false;
        }
        poll->stop();
        poll->deleteLater();
        delete waited;
        if (dialog != nullptr && dialog->isVisible()) close(dialog);
    });
    poll->start(50);
}

// Gives `label` the initial input `value` wherever it occurs.
void GiveInitialInput(bam::MainModule& module, const std::string& label, double value) {
    for (int slot = 0; slot < bam::kSlotCount; ++slot) {
        bam::AssociativeMemoryClass& memory = module.Memory(slot);
        if (!memory.IsMatrixLoaded()) continue;
        for (int16_t r = 0; r <= memory.GetMatrixSizeRow(); ++r) {
            if (memory.GetMatrixLabelRow(r) == label) memory.SetMatrixInitialInputRow(r, value);
        }
        for (int16_t c = 0; c <= memory.GetMatrixSizeCol(); ++c) {
            if (memory.GetMatrixLabelCol(c) == label) memory.SetMatrixInitialInputCol(c, value);
        }
    }
}

// Sends one request from `peer` to the window's server and waits (at most 10 s) for its reply.
void AskOverNetwork(bam::BidirectionalAssociativeMemory& window, QTcpSocket& peer, const QByteArray& request) {
    if (!window.Server().IsListening()) return;
    peer.connectToHost(QHostAddress::LocalHost, window.Server().ListeningPort());
    QByteArray reply;
    bool sent = false;
    QElapsedTimer waited;
    waited.start();
    while (!reply.endsWith("\r\n") && waited.elapsed() < 10000) {
        QTest::qWait(20);
        if (!sent && peer.state() == QAbstractSocket::ConnectedState) {
            peer.write(request);
            sent = true;
        }
        reply += peer.readAll();
    }
}

bool SaveGrab(const QPixmap& picture, const QString& path) {
    if (!picture.save(path)) {
        std::fprintf(stderr, "bam_screenshot: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool Save(bam::BidirectionalAssociativeMemory& window, int tab, const QString& folder,
          const QString& suffix = QString()) {
    window.Tabs()->setCurrentIndex(tab);
    QTest::qWait(100);  // let the tab draw itself
    return SaveGrab(window.grab(), QDir(folder).filePath(QStringLiteral("tab%1%2.png").arg(tab).arg(suffix)));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bam::UseJapaneseTranslation();
    if (argc < 3) {
        std::fprintf(stderr, "usage: bam_screenshot <memory folder> <output folder> [label]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const QString output = QString::fromLocal8Bit(argv[2]);
    const std::string label = argc > 3 ? argv[3] : "犬";
    QDir().mkpath(output);

    // The pictures show the settings' defaults and the first start's layout, whatever this
    // machine's user keeps: the settings live in a folder of their own for the run.
    QTemporaryDir settingsFolder;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());

    bam::UseJapaneseFont();
    LoggingDialogs dialogs;
    bam::Session session(dialogs);
    bam::MainModule& module = session.Memories();
    bam::SharedRandom().Seed(1);  // the same pictures on every run

    bam::WindowSettings settings;
    settings.startupFolder = folder;
    bam::BidirectionalAssociativeMemory window(session, dialogs, settings);
    window.Start();
    window.ShowCentred();
    if (!QTest::qWaitForWindowExposed(&window)) return 1;

    bool ok = Save(window, bam::kMemoryListTab, output);

    // The first memory, one label lit, one step both ways.
    window.SetListGridRow(1);
    window.AssociativeMemoryListFlexGrid_Click();
    GiveInitialInput(module, label, 1.0);
    window.MenuInferenceBidirection_Click();
    ok = Save(window, bam::kInputOutputTab, output) && ok;
    ok = Save(window, bam::kMatrixTab, output) && ok;
    ok = Save(window, bam::kInferenceSettingsTab, output) && ok;

    // A peer asks about the label; the tab shows its request and the reply.
    window.Tabs()->setCurrentIndex(bam::kNetworkTab);
    QTcpSocket peer;
    AskOverNetwork(window, peer, QByteArray::fromStdString(label + "=1\r\n"));
    ok = Save(window, bam::kNetworkTab, output) && ok;
    ok = Save(window, bam::kVersionTab, output) && ok;

    // Recall until stable from the same label: each dock in turn beside the tabs, showing the
    // run, the label list and the concept graph of the state it reached; then the settings
    // dialog over the window.
    window.MenuClearIOMatrix_Click();
    GiveInitialInput(module, label, 1.0);
    window.MenuInferenceUntilStable_Click();
    window.Tabs()->setCurrentIndex(bam::kInputOutputTab);
    const char* dockNames[bam::kDockCount] = {"dock_recall", "dock_labels", "dock_graph"};
    for (int dock = 0; dock < bam::kDockCount; ++dock) {
        QDockWidget* shown = window.Dock(static_cast<bam::WindowDock>(dock));
        shown->show();
        shown->raise();
        QTest::qWait(dock == bam::kConceptGraphDock ? 1500 : 300);  // the layout runs on a thread
        ok = SaveGrab(window.grab(), QDir(output).filePath(QString::fromLatin1(dockNames[dock]) + ".png")) && ok;
        shown->hide();
    }
    // The whole screen with the concept graph floating beside the window.
    // The window at the screen's left edge, the dock in the room beside it.
    QDockWidget* floating = window.Dock(bam::kConceptGraphDock);
    const QPoint windowPlace = window.pos();
    window.move(0, window.y());
    floating->setFloating(true);
    floating->show();
    const QRect screenArea = QGuiApplication::primaryScreen()->availableGeometry();
    floating->setGeometry(window.frameGeometry().right() + 8, window.geometry().top(),
                          screenArea.right() - window.frameGeometry().right() - 8, window.height());
    QTest::qWait(800);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        ok = SaveGrab(screen->grabWindow(0), QDir(output).filePath(QStringLiteral("screen_floating_dock.png"))) && ok;
    }
    floating->hide();
    floating->setFloating(false);
    window.move(windowPlace);
    window.MenuSettings_Click();
    QTest::qWait(300);
    ok = SaveGrab(window.GetSettingsDialog()->grab(), QDir(output).filePath(QStringLiteral("settings_dialog.png"))) &&
         ok;
    window.GetSettingsDialog()->hide();

    // Many labels with long names, opened through the file menu: the label grids with their
    // scroll bar, the matrix with long headings.
    QTemporaryDir scratch;
    const QString many = QDir(scratch.path()).filePath(QStringLiteral("many_labels.csv"));
    QFile file(many);
    if (file.open(QIODevice::WriteOnly)) file.write(ManyLabelsCsv());
    file.close();
    dialogs.files.push_back({many.toStdString(), "many_labels.csv"});
    window.Tabs()->setCurrentIndex(bam::kMemoryListTab);
    window.MenuOpenFile_Click();
    GiveInitialInput(module, "犬1", 1.0);
    window.MenuInferenceBidirection_Click();
    ok = Save(window, bam::kInputOutputTab, output, QStringLiteral("_long")) && ok;
    ok = Save(window, bam::kMatrixTab, output, QStringLiteral("_long")) && ok;

    // The standard dialogs as the program's dialog port shows them, over the window.
    bam::QtDialogs shown;
    window.activateWindow();
    QDir::setCurrent(QString::fromStdString(folder));
    SaveNextDialog(
        QDir(output).filePath(QStringLiteral("dialog_open_file.png")), [](QDialog* dialog) { dialog->reject(); }, &ok);
    shown.ChooseFile(bam::files_messages::kCsvFilter);
    SaveNextDialog(
        QDir(output).filePath(QStringLiteral("dialog_question.png")),
        [](QDialog* dialog) { dialog->done(QMessageBox::No); }, &ok);
    shown.AskYesNo(bam::files_messages::kSquareQuestion, bam::MessageIcon::Information);
    return ok ? 0 : 1;
}
