#pragma once
// Naming as in the window layer: methods in CamelCase, members lowerCamel_ with an underscore;
// Qt's own names stay as they are.
// The server sockets: listening sockets on the port typed into the network tab (one per
// address listened on), and one connection carrying the current peer. Every arrival of data
// is one request of the protocol, which the session serves as one command
// (Session::ExecuteNetworkCommand). The window owns the server and gives it its controls
// through ServerControls.
//
// Requests are served one per pass of the event loop, so that nothing waits behind a peer's
// backlog: a connection request that has come in is taken before the next request, and the
// peer it replaces loses its unread requests at once, as does a peer that has closed (no
// reply is owed to either). What one request can hold is bounded by the connection's read
// buffer (kReadBufferBytes); more bytes wait in the socket. A request ends at the last line
// end that has arrived (request_cut.h): an unfinished last line waits for the rest of its
// bytes, and is served as it stands once no more have come for kUnfinishedLineWaitMs.
//
// Where it listens: on loopback only (127.0.0.1 and ::1; 127.0.0.1 alone where the machine
// has no ::1) unless the session's AcceptOtherComputers is on (every interface) or an address
// has been given with SetListenAddress (the command line's --listen), which goes before both.
//
// The server is a RequestGate: while anyone holds it (a load runs), requests and connection
// requests wait, and they are served from the event loop once the last hold is released.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>
#include <QPointer>

#include "core/dialogs.h"
#include "network/request_hold.h"
#include "session/session.h"

class QHostAddress;
class QTcpServer;
class QTcpSocket;
class QTimer;

namespace bam {

// What the server needs of the window's network tab and status line.
class ServerControls {
public:
    virtual ~ServerControls() = default;
    virtual std::string PortText() const = 0;       // text of ServerPort
    virtual void SetPortEnabled(bool enabled) = 0;  // ServerPort enabled or not
    // Sets or clears EnableNetworkServer. A change of its value raises its click handling,
    // which calls NetworkServer::EnableNetworkServer_Click; no change raises nothing.
    virtual void SetServerChecked(bool checked) = 0;
    virtual void ShowStatus(const std::string& text) = 0;
    // ReceivedStringTextBox and SendStringTextBox, the status line and the views: called with a
    // served request's exchange (its previews and what it changed) once its reply has been
    // sent. The session tells no observer of a request: this is how it is shown.
    virtual void ShowExchange(const NetworkExchange& exchange) = 0;
};

class NetworkServer : public QObject, public RequestGate {
    Q_OBJECT
public:
    NetworkServer(ServerControls& controls, Dialogs& dialogs, Session& session, QObject* parent = nullptr);
    ~NetworkServer() override;

    // The click handling of EnableNetworkServer: open when now set, close when now cleared.
    void EnableNetworkServer_Click(bool checked);
    void OpenNetworkServer();
    void CloseNetworkServer();

    bool IsListening() const;
    uint16_t ListeningPort() const;  // 0 when not listening

    // The one address to listen on, as the command line's --listen gives it: an IPv4 or IPv6
    // address, "0.0.0.0" and "::" meaning every interface; empty: the default (see above).
    // Takes effect at the next open.
    void SetListenAddress(const std::string& address);
    // Whether the text is an address SetListenAddress takes.
    static bool IsListenAddress(const std::string& address);
    // The session's AcceptOtherComputers has changed: a listening server is closed and opened
    // again on the new address, with the status messages of both.
    void ListenAddressChanged();
    // "待ち受けアドレス: 127.0.0.1, ::1 ポート 8000": where the server listens, shown after
    // the status of opening; empty when not listening.
    std::string ListeningText() const;
    bool HasPeer() const;

    // --- RequestGate -----------------------------------------------------------------------
    void HoldRequests() override;
    void ReleaseRequests() override;
    bool RequestsHeld() const { return holds_ > 0; }

    // Every byte read from peers since the server was made (served or dropped): a figure for
    // tests and tools that need to know a request has been taken in.
    uint64_t BytesReceived() const { return bytesReceived_; }

    // The most one request holds: the connection's read buffer. More bytes wait in the
    // socket, so a peer cannot make the program grow by sending without pause.
    static constexpr qint64 kReadBufferBytes = qint64{256} << 10;

    // A peer whose unsent replies pass this many bytes is dropped, so that a peer that
    // never reads cannot make the program grow without bound.
    static constexpr qint64 kMaxUnsentReplyBytes = qint64{64} << 20;
    // How long an unfinished last line waits for the rest of its bytes.
    static constexpr int kUnfinishedLineWaitMs = 500;

    // Changes that cap (the program keeps the default; tests use a small one).
    void SetMaxUnsentReplyBytes(qint64 bytes) { maxUnsentReplyBytes_ = bytes; }

private:
    void OnNewConnection();
    void OnReadyRead();
    void OnPeerClosed(QTcpSocket* socket);

    // True while nothing may be served: a hold, or a request cycle under way (a modal
    // message box inside it runs a nested event loop).
    bool Blocked() const { return busy_ || holds_ > 0; }
    // Takes every connection request that has come in; the last one becomes the peer.
    void TakePendingConnections();
    // Runs one request of the current peer: whatever its read buffer holds.
    void ServeOneRequest();
    // What waited: a status, connection requests, then one request. Runs from the event loop
    // (ScheduleServe) and queues itself again while work is left, one request per pass.
    void ServeWaiting();
    void ScheduleServe();
    // A connection request has come in (reported or not yet by the listening socket).
    bool ConnectionWaiting() const;
    bool WorkWaiting() const;
    // The current peer has bytes to serve: more than an unfinished line that waits.
    bool RequestWaiting() const;
    // Forgets the state of the current peer's unfinished line.
    void ForgetUnfinishedLine();

    // Closes the current connection at once, with no notice to the peer and no status.
    void DropWorker();
    // Queues the reply on the connection it answers, unless that peer has gone.
    void SendReply(QTcpSocket* socket, const std::string& bytes);

    ServerControls& controls_;
    Dialogs& dialogs_;
    Session& session_;
    // The addresses the next open listens on.
    std::vector<QHostAddress> ListenAddresses() const;
    // One listening socket per address; empty while closed.
    std::vector<QTcpServer*> servers_;
    std::string listenAddress_;
    QPointer<QTcpSocket> worker_;
    bool busy_ = false;
    int holds_ = 0;
    bool serveQueued_ = false;
    // The peer closed while requests were held: its status is shown once they flow again.
    bool closedStatusWaiting_ = false;
    uint64_t bytesReceived_ = 0;
    // The current peer's unfinished line: how many bytes wait, whether they have waited long
    // enough, and the encoding of a line longer than the read buffer whose first parts have
    // been served.
    qint64 unfinishedLineBytes_ = 0;
    bool unfinishedLineDue_ = false;
    std::optional<TextEncoding> longLineEncoding_;
    QTimer* unfinishedLineTimer_;
    qint64 maxUnsentReplyBytes_ = kMaxUnsentReplyBytes;
};

}  // namespace bam
