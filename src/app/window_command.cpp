#include <iostream>

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>

#include "app/argument_memories.h"
#include "app/messages.h"

#include "app/run_modes.h"
#include "app/stop_signals.h"
#include "core/version.h"
#include "session/session.h"
#include "session/stop_request.h"
#include "window/japanese_font.h"
#include "window/japanese_translation.h"
#include "window/main_window.h"
#include "window/qt_dialogs.h"
#include "network/qt/qt_text.h"

namespace bam {

namespace {

// Whether Qt will find a display: a platform asked for by name (offscreen, say), an X server
// or a Wayland compositor. Without one Qt would abort with its own text.
bool HasDisplay() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

int RunWindow(int argc, char** argv, const ProgramOptions& options) {
    if (!HasDisplay()) {
        std::cerr << "bam-workbench: " << app_messages::kNoDisplay << std::endl;
        return 1;
    }
    QApplication app(argc, argv);
    // The desktop entry the window belongs to and its icon, so that the desktop and the
    // window manager show the program's own name and picture.
    QGuiApplication::setDesktopFileName(ToQString(kDesktopId));
    QApplication::setWindowIcon(
        QIcon::fromTheme(ToQString(kDesktopId), QIcon(QStringLiteral(":/bam-workbench/icon.svg"))));
    UseJapaneseTranslation();
    UseJapaneseFont();

    QtDialogs windowDialogs;
    // A stop signal cancels the running work at its next progress report.
    StopDialogs dialogs(windowDialogs);
    ArgumentChooser chooser(dialogs);
    Session session(chooser);  // every memory slot created and initialised
    ApplyCommandLine(session, options);

    WindowSettings settings;
    settings.startupFolder = StartupFolderOf(options);
    settings.serverPortText = options.portText;
    settings.listenAddress = options.listenAddress;
    BidirectionalAssociativeMemory window(session, dialogs, settings);
    // A stop signal closes the window as its close command does, and ends every event loop,
    // a message box's included: the work under way then returns and the program ends with 0.
    QSocketNotifier stop(StopSignalDescriptor(), QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &window, [&window] {
        window.MenuEndApp_Click();
        QCoreApplication::exit(0);
    });
    window.Start();  // the server, then the start-up memories, while the window is hidden
    OpenArgumentMemories(session, chooser, options.openPaths);
    if (StopRequested()) return 0;
    window.ShowCentred();
    return app.exec();
}

}  // namespace bam
