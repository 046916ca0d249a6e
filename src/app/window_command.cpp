#include <QApplication>

#include "app/run_modes.h"
#include "core/version.h"
#include "session/session.h"
#include "window/japanese_font.h"
#include "window/japanese_translation.h"
#include "window/main_window.h"
#include "window/qt_dialogs.h"

namespace bam {

int RunWindow(int argc, char** argv, const ProgramOptions& options) {
    QApplication app(argc, argv);
    // The desktop entry the window belongs to, so that the desktop shows its name and icon.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kDesktopId));
    UseJapaneseTranslation();
    UseJapaneseFont();

    QtDialogs dialogs;
    Session session(dialogs);  // every memory slot created and initialised
    ApplyCommandLine(session, options);

    WindowSettings settings;
    settings.startupFolder = StartupFolderOf(options);
    settings.serverPortText = options.portText;
    BidirectionalAssociativeMemory window(session, dialogs, settings);
    window.Start();  // the server, then the start-up memories, while the window is hidden
    window.ShowCentred();
    return app.exec();
}

}  // namespace bam
