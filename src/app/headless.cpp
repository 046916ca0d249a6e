// The headless server: the session and the network server under a QCoreApplication, with no
// window and no display. Messages go to standard error; SIGINT and SIGTERM end it cleanly.
#include <csignal>
#include <iostream>

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "app/argument_memories.h"
#include "app/messages.h"
#include "app/run_modes.h"
#include "memoryset/messages.h"
#include "network/qt/network_server.h"
#include "session/answered_dialogs.h"
#include "session/session.h"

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

// SIGINT and SIGTERM write a byte into this pair; the event loop reads it and quits.
int signalPair[2] = {-1, -1};

extern "C" void OnStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPair[1], &byte, 1);
}

bool CatchStopSignals() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPair) != 0) return false;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

}  // namespace

int RunHeadless(int argc, char** argv, const ProgramOptions& options) {
    QCoreApplication app(argc, argv);
    AnsweredDialogs dialogs(options.answers, std::cerr);
    ArgumentChooser chooser(dialogs);
    Session session(chooser);
    ApplyCommandLine(session, options);

    if (!CatchStopSignals()) {
        dialogs.WriteLine(app_messages::kNoSignals);
        return 1;
    }
    QSocketNotifier stop(signalPair[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });

    // As the window starts: the server first, then the start-up memories. Requests that come
    // in meanwhile wait in the socket until the loads have returned.
    HeadlessControls controls(session, dialogs, options.portText);
    NetworkServer server(controls, dialogs, session);
    controls.SetServer(server);
    controls.SetServerChecked(true);
    if (!server.IsListening()) return 1;  // the message is out already

    session.LoadStartupMemories(StartupFolderOf(options));
    OpenArgumentMemories(session, chooser, options.openPaths);
    dialogs.WriteLine(app_messages::kLoadedLabelsLead + std::to_string(session.LoadedLabelCount()) +
                      app_messages::kLoadedLabelsTail);
    return app.exec() == 0 ? 0 : 1;
}

}  // namespace bam
