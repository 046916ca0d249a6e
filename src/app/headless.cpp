// The headless server: the session and the network server under a QCoreApplication, with no
// window and no display. Messages go to standard error; SIGTERM, SIGINT and SIGHUP end it
// with status 0 once the running work has stopped (app/stop_signals.h).
#include <iostream>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "app/argument_memories.h"
#include "app/messages.h"
#include "app/run_modes.h"
#include "app/stop_signals.h"
#include "memoryset/messages.h"
#include "network/qt/network_server.h"
#include "session/answered_dialogs.h"
#include "session/session.h"
#include "session/stop_request.h"

namespace bam {

namespace {

// The network tab's controls, without a window: the port comes from the command line, the
// server's status messages go to the session and to standard error.
class HeadlessControls : public ServerControls {
public:
    HeadlessControls(Session& session, AnsweredDialogs& log, std::string portText)
        : session_(session), log_(log), portText_(std::move(portText)) {}
    void SetServer(NetworkServer& server) { server_ = &server; }

    std::string PortText() const override { return portText_; }
    void SetPortEnabled(bool) override {}
    // The check box of the window: a change opens or closes the server.
    void SetServerChecked(bool checked) override {
        if (checked == checked_) return;
        checked_ = checked;
        server_->EnableNetworkServer_Click(checked);
    }
    void ShowStatus(const std::string& text) override {
        session_.ShowStatus(text);
        log_.WriteLine(text);
    }
    void ShowExchange(const NetworkExchange&) override {}

private:
    Session& session_;
    AnsweredDialogs& log_;
    std::string portText_;
    NetworkServer* server_ = nullptr;
    bool checked_ = false;
};

}  // namespace

int RunHeadless(int argc, char** argv, const ProgramOptions& options) {
    QCoreApplication app(argc, argv);
    AnsweredDialogs answered(options.answers, std::cerr);
    StopDialogs stoppable(answered);
    ArgumentChooser dialogs(stoppable);
    Session session(dialogs);
    ApplyCommandLine(session, options);

    // A stop signal quits the event loop once the work under way has returned to it.
    QSocketNotifier stop(StopSignalDescriptor(), QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });

    // As the window starts: the server first, then the start-up memories. Requests that come
    // in meanwhile wait in the socket until the loads have returned.
    HeadlessControls controls(session, answered, options.portText);
    NetworkServer server(controls, dialogs, session);
    controls.SetServer(server);
    server.SetListenAddress(options.listenAddress);
    controls.SetServerChecked(true);
    if (!server.IsListening()) return 1;  // the message is out already

    session.LoadStartupMemories(StartupFolderOf(options));
    OpenArgumentMemories(session, dialogs, options.openPaths);
    if (StopRequested()) return 0;
    answered.WriteLine(app_messages::kLoadedLabelsLead + std::to_string(session.LoadedLabelCount()) +
                       app_messages::kLoadedLabelsTail);
    return app.exec() == 0 ? 0 : 1;
}

}  // namespace bam
