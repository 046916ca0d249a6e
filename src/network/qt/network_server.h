#pragma once
// The server sockets: one listening socket on the port typed into the network tab, and one
// connection carrying the current peer. Every arrival of data is one request of the protocol.
// The window owns the server and gives it its controls through ServerControls.
#include <cstdint>
#include <string>

#include <QObject>
#include <QPointer>

#include "core/dialogs.h"
#include "network/network_module.h"

class QTcpServer;
class QTcpSocket;

namespace bam {

// What the server needs of the window's network tab and status line.
class ServerControls {
public:
    virtual ~ServerControls() = default;
    virtual std::string portText() const = 0;          // text of ServerPort
    virtual void setPortEnabled(bool enabled) = 0;     // ServerPort enabled or not
    // Sets or clears EnableNetworkServer. A change of its value raises its click handling,
    // which calls NetworkServer::EnableNetworkServer_Click; no change raises nothing.
    virtual void setServerChecked(bool checked) = 0;
    virtual void showStatus(const std::string& text) = 0;
    virtual void showRequest(const std::string& text) = 0;  // ReceivedStringTextBox
    virtual void showReply(const std::string& text) = 0;    // SendStringTextBox
};

class NetworkServer : public QObject {
    Q_OBJECT
public:
    NetworkServer(ServerControls& controls, Dialogs& dialogs, NetworkModule& protocol,
                  QObject* parent = nullptr);
    ~NetworkServer() override;

    // The click handling of EnableNetworkServer: open when now set, close when now cleared.
    void EnableNetworkServer_Click(bool checked);
    void OpenNetworkServer();
    void CloseNetworkServer();

    bool isListening() const;
    uint16_t listeningPort() const;  // 0 when not listening
    bool hasPeer() const;

    // A peer whose unsent replies pass this many bytes is dropped, so that a peer that
    // never reads cannot make the program grow without bound.
    static constexpr qint64 kMaxUnsentReplyBytes = qint64{64} << 20;
    // Changes that cap (the program keeps the default; tests use a small one).
    void setMaxUnsentReplyBytes(qint64 bytes) { maxUnsentReplyBytes_ = bytes; }

private:
    void onNewConnection();
    void onReadyRead();
    void onPeerClosed();

    // Closes the current connection at once, with no notice to the peer and no status.
    void dropWorker();
    // Queues the reply on the connection it answers, unless that peer has gone.
    void sendReply(QTcpSocket* socket, const std::string& bytes);

    ServerControls& controls_;
    Dialogs& dialogs_;
    NetworkModule& protocol_;
    QTcpServer* server_;
    QPointer<QTcpSocket> worker_;
    // True while a request cycle runs. A modal message box inside it runs a nested event
    // loop; arrivals and connection requests met then wait until the cycle has ended.
    bool busy_ = false;
    qint64 maxUnsentReplyBytes_ = kMaxUnsentReplyBytes;
};

}  // namespace bam
