#include <QApplication>

#include "app/run_modes.h"
#include "core/random.h"
#include "memoryset/main_module.h"
#include "window/japanese_font.h"
#include "window/japanese_translation.h"
#include "window/main_window.h"
#include "window/qt_dialogs.h"

namespace bam {

int RunWindow(int argc, char** argv, const ProgramOptions& options) {
    QApplication app(argc, argv);
    UseJapaneseTranslation();
    UseJapaneseFont();

    QtDialogs dialogs;
    MainModule module(dialogs);  // every slot created and initialised
    SeedSharedRandomFromClock();

    WindowSettings settings;
    settings.startupFolder = StartupFolderOf(options);
    settings.serverPortText = options.portText;
    BidirectionalAssociativeMemory window(module, dialogs, settings);
    window.ShowCentred();
    return app.exec();
}

}  // namespace bam
