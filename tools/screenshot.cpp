// Writes a PNG of the main window for each of its six tabs: the real window started on a
// folder of memories, with one bidirectional inference run from a label given an initial
// input before tabs 1 and 2 are taken, and one network request answered before tab 4.
//
//   bam_screenshot <memory folder> <output folder> [label]
#include <cstdio>
#include <string>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTest>

#include "core/dialogs.h"
#include "core/random.h"
#include "memoryset/main_module.h"
#include "window/japanese_font.h"
#include "window/japanese_translation.h"
#include "window/main_window.h"

namespace {

// Shows every message on the standard error and answers every question with No, so that
// nothing waits for a person.
class LoggingDialogs : public bam::SilentDialogs {
public:
    void showError(const std::string& text) override {
        std::fprintf(stderr, "bam_screenshot: message: %s\n", text.c_str());
    }
    bool askYesNo(const std::string& text, bam::MessageIcon) override {
        std::fprintf(stderr, "bam_screenshot: question answered No: %s\n", text.c_str());
        return false;
    }
};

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
void AskOverNetwork(bam::BidirectionalAssociativeMemory& window, QTcpSocket& peer,
                    const QByteArray& request) {
    if (!window.server().isListening()) return;
    peer.connectToHost(QHostAddress::LocalHost, window.server().listeningPort());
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

bool Save(bam::BidirectionalAssociativeMemory& window, int tab, const QString& folder) {
    window.tabs()->setCurrentIndex(tab);
    QTest::qWait(100);  // let the tab draw itself
    const QString path = QDir(folder).filePath(QStringLiteral("tab%1.png").arg(tab));
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "bam_screenshot: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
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

    bam::UseJapaneseFont();
    LoggingDialogs dialogs;
    bam::MainModule module(dialogs);
    bam::SharedRandom().Seed(1);  // the same pictures on every run

    bam::WindowSettings settings;
    settings.startupFolder = folder;
    bam::BidirectionalAssociativeMemory window(module, dialogs, settings);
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
    window.tabs()->setCurrentIndex(bam::kNetworkTab);
    QTcpSocket peer;
    AskOverNetwork(window, peer, QByteArray::fromStdString(label + "=1\r\n"));
    ok = Save(window, bam::kNetworkTab, output) && ok;
    ok = Save(window, bam::kVersionTab, output) && ok;
    return ok ? 0 : 1;
}
