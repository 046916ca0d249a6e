// Main: fills the 256 memory slots, seeds the shared generator from the clock and opens the
// main window, whose start-up (run while it is hidden) switches the network server on and
// loads the folder "words" beside the program. The program ends when the window closes.
#include <cstdlib>

#include <QApplication>

#include "core/random.h"
#include "memoryset/main_module.h"
#include "window/japanese_font.h"
#include "window/main_window.h"
#include "window/qt_dialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bam::UseJapaneseFont();

    bam::QtDialogs dialogs;
    bam::MainModule module(dialogs);  // every slot created and initialised
    bam::SeedSharedRandomFromClock();

    // A hidden way in for the benchmark that drives the real program: BAM_PORT is the initial
    // port text and BAM_WORDS the start-up folder. Not a user setting; a command line is to
    // replace it.
    bam::WindowSettings settings;
    if (const char* port = std::getenv("BAM_PORT")) settings.serverPortText = port;
    if (const char* words = std::getenv("BAM_WORDS")) settings.startupFolder = words;

    bam::BidirectionalAssociativeMemory window(module, dialogs, settings);
    window.ShowCentred();
    return app.exec();
}
