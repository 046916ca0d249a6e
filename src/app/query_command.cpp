#include <iostream>

#include <QApplication>
#include <QByteArray>
#include <QString>

#include "app/argument_memories.h"
#include "app/messages.h"
#include "app/run_modes.h"
#include "session/answered_dialogs.h"
#include "session/concept_graph.h"
#include "session/query.h"
#include "session/session.h"
#include "session/stop_request.h"
#include "window/concept_graph_layout.h"
#include "window/concept_graph_scene.h"
#include "window/japanese_font.h"
#include "window/messages.h"
#include "network/qt/qt_text.h"

namespace bam {

namespace {

AnsweredDialogs* graphMessages = nullptr;

// While the picture is drawn, Qt's own notes (a missing runtime folder and the like) are not
// for the user of a script; its critical messages are, as lines "bam-workbench: ...".
void QtMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && graphMessages) graphMessages->WriteLine(ToUtf8(text));
}

// The concept graph of the session's state, with the tab's default settings, written to
// `path` (.svg or .png). Drawing text needs a GUI application; without a display it runs
// on the offscreen platform, which is also chosen whenever no platform is asked for.
bool WriteConceptGraph(const Session& session, const std::string& path, AnsweredDialogs& dialogs) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    graphMessages = &dialogs;
    const QtMessageHandler previous = qInstallMessageHandler(QtMessage);
    bool written = false;
    std::string reason;
    {
        int argc = 1;
        char name[] = "bam-workbench";
        char* argv[] = {name, nullptr};
        QApplication app(argc, argv);
        UseJapaneseFont();
        ConceptGraphScene scene;
        const ConceptGraph graph = SelectConceptGraph(session.Memories(), ConceptGraphSettings{});
        scene.Draw(graph, LayOutGraph(scene.LayoutInputOf(graph)));
        written = scene.SaveImage(ToQString(path), &reason);
    }
    qInstallMessageHandler(previous);
    graphMessages = nullptr;
    if (!written)
        dialogs.WriteLine(window_messages::kConceptGraphSaveFailed + path + (reason.empty() ? "" : " ") + reason);
    return written;
}

}  // namespace

int RunQueryCommand(const ProgramOptions& options) {
    AnsweredDialogs dialogs(options.answers, std::cerr);
    // A stop signal ends a load or the recall as a cancel does; the reply is then that of the
    // state reached.
    StopDialogs stoppable(dialogs);
    ArgumentChooser chooser(stoppable);
    Session session(chooser);
    ApplyCommandLine(session, options);
    const std::string folder = StartupFolderOf(options);
    session.LoadStartupMemories(folder);
    OpenArgumentMemories(session, chooser, options.openPaths);
    // The reply is still printed (the request itself), but a script should hear why it
    // holds nothing else.
    if (session.LoadedMemoryCount() == 0) dialogs.WriteLine(app_messages::kNoMemoryLoaded + folder);
    const QueryOutcome outcome = RunQuery(session, options.queries);
    std::cout << (options.json ? FormatJsonReply(outcome) : FormatPlainReply(outcome)) << std::flush;
    if (!std::cout) return 1;
    if (!options.graphPath.empty() && !WriteConceptGraph(session, options.graphPath, dialogs)) return 1;
    return 0;
}

}  // namespace bam
