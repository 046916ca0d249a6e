// Main: fills the 256 memory slots, seeds the shared generator from the clock and opens the
// main window, whose start-up (run while it is hidden) switches the network server on and
// loads the folder "words" beside the program. The program ends when the window closes.
#include <QApplication>

#include "core/random.h"
#include "memoryset/main_module.h"
#include "window/japanese_font.h"
#include "window/japanese_translation.h"
#include "window/main_window.h"
#include "window/qt_dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bam::UseJapaneseTranslation();
    bam::UseJapaneseFont();

    bam::QtDialogs dialogs;
    bam::MainModule module(dialogs);  // every slot created and initialised
    bam::SeedSharedRandomFromClock();

    bam::BidirectionalAssociativeMemory window(module, dialogs);
    window.ShowCentred();
    return app.exec();
}
