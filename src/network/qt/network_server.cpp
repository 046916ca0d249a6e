#include "network/qt/network_server.h"

#include <poll.h>

#include <algorithm>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "network/messages.h"
#include "network/qt/qt_text.h"
#include "network/request_cut.h"
#include "network/server_port.h"

namespace bam {

namespace messages = network_messages;

namespace {

// A listening socket whose connections get their bounded read buffer from the first moment:
// a connection request may wait unaccepted through a long hold while its peer keeps sending.
class BoundedTcpServer : public QTcpServer {
public:
    explicit BoundedTcpServer(QObject* parent) : QTcpServer(parent) {}

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        socket->setReadBufferSize(NetworkServer::kReadBufferBytes);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        addPendingConnection(socket);
    }
};

}  // namespace

NetworkServer::NetworkServer(ServerControls& controls, Dialogs& dialogs, Session& session, QObject* parent)
    : QObject(parent),
      controls_(controls),
      dialogs_(dialogs),
      session_(session),
      unfinishedLineTimer_(new QTimer(this)) {
    unfinishedLineTimer_->setSingleShot(true);
    connect(unfinishedLineTimer_, &QTimer::timeout, this, [this] {
        unfinishedLineDue_ = true;
        if (!Blocked()) ScheduleServe();
    });
}

NetworkServer::~NetworkServer() {
    // The controls may be going away too: leave without showing anything.
    DropWorker();
    for (QTcpServer* server : servers_) server->close();
}

void NetworkServer::EnableNetworkServer_Click(bool checked) {
    if (checked) {
        OpenNetworkServer();
    } else {
        CloseNetworkServer();
    }
}

namespace {

// The text of --listen as an address: "0.0.0.0" and "::" are every interface, IPv4 and IPv6.
std::optional<QHostAddress> ReadListenAddress(const std::string& text) {
    QHostAddress address;
    if (!address.setAddress(ToQString(text))) return std::nullopt;
    if (address == QHostAddress(QHostAddress::AnyIPv4) || address == QHostAddress(QHostAddress::AnyIPv6)) {
        return QHostAddress(QHostAddress::Any);
    }
    return address;
}

}  // namespace

bool NetworkServer::IsListenAddress(const std::string& address) { return ReadListenAddress(address).has_value(); }

void NetworkServer::SetListenAddress(const std::string& address) { listenAddress_ = address; }

std::vector<QHostAddress> NetworkServer::ListenAddresses() const {
    if (!listenAddress_.empty()) {
        if (const std::optional<QHostAddress> address = ReadListenAddress(listenAddress_)) return {*address};
    }
    if (session_.AcceptOtherComputers()) return {QHostAddress(QHostAddress::Any)};
    return {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)};
}

void NetworkServer::OpenNetworkServer() {
    controls_.SetPortEnabled(false);
    const std::optional<uint16_t> port = ParseServerPort(controls_.PortText());
    bool listening = port && servers_.empty();
    if (listening) {
        uint16_t chosen = *port;
        for (const QHostAddress& address : ListenAddresses()) {
            auto* server = new BoundedTcpServer(this);
            if (server->listen(address, chosen)) {
                chosen = server->serverPort();  // the later addresses take the same port
                connect(server, &QTcpServer::newConnection, this, &NetworkServer::OnNewConnection);
                servers_.push_back(server);
                continue;
            }
            const QAbstractSocket::SocketError error = server->serverError();
            delete server;
            // A machine without ::1 listens on 127.0.0.1 alone; any other failure fails the open.
            const bool missingIpv6Loopback = address == QHostAddress(QHostAddress::LocalHostIPv6) &&
                                             !servers_.empty() && error != QAbstractSocket::AddressInUseError;
            if (!missingIpv6Loopback) {
                listening = false;
                break;
            }
        }
    }
    if (!listening) {
        for (QTcpServer* server : servers_) delete server;
        servers_.clear();
        controls_.ShowStatus(messages::kServerOpenFailed);
        controls_.SetPortEnabled(true);
        controls_.SetServerChecked(false);  // its click handling closes the server
        dialogs_.ShowError(messages::kPortInUse);
        return;
    }
    controls_.ShowStatus(messages::kServerOpened);
    controls_.ShowStatus(ListeningText());
}

void NetworkServer::CloseNetworkServer() {
    for (QTcpServer* server : servers_) {
        server->close();
        server->deleteLater();  // its pending connections go with it
    }
    servers_.clear();
    controls_.SetPortEnabled(true);
    controls_.SetServerChecked(false);
    controls_.ShowStatus(messages::kServerClosed);
}

void NetworkServer::ListenAddressChanged() {
    if (!IsListening()) return;
    // Through the check box, as the user would: cleared it closes, set again it opens.
    controls_.SetServerChecked(false);
    controls_.SetServerChecked(true);
}

std::string NetworkServer::ListeningText() const {
    if (servers_.empty()) return {};
    std::string text = messages::kListeningLead;
    for (size_t i = 0; i < servers_.size(); ++i) {
        const QHostAddress address = servers_[i]->serverAddress();
        if (i > 0) text += ", ";
        text += address == QHostAddress(QHostAddress::Any) ? std::string(messages::kEveryAddress)
                                                           : ToUtf8(address.toString());
    }
    return text + messages::kListeningPort + std::to_string(servers_.front()->serverPort());
}

bool NetworkServer::IsListening() const { return !servers_.empty(); }

uint16_t NetworkServer::ListeningPort() const { return servers_.empty() ? 0 : servers_.front()->serverPort(); }

bool NetworkServer::HasPeer() const { return worker_ && worker_->state() == QAbstractSocket::ConnectedState; }

void NetworkServer::HoldRequests() { ++holds_; }

void NetworkServer::ReleaseRequests() {
    if (holds_ > 0 && --holds_ == 0) ScheduleServe();
}

void NetworkServer::ScheduleServe() {
    if (serveQueued_) return;
    serveQueued_ = true;
    // A queued call: it runs from the event loop once the caller has returned, and it is
    // dropped with the server if the server goes first.
    QMetaObject::invokeMethod(this, &NetworkServer::ServeWaiting, Qt::QueuedConnection);
}

bool NetworkServer::ConnectionWaiting() const {
    for (const QTcpServer* server : servers_) {
        if (server->hasPendingConnections()) return true;
        // One that the listening socket has not reported yet: its event may come after the
        // next request's, and the new peer must not wait behind that request.
        pollfd listening{static_cast<int>(server->socketDescriptor()), POLLIN, 0};
        if (::poll(&listening, 1, 0) > 0 && (listening.revents & POLLIN) != 0) return true;
    }
    return false;
}

bool NetworkServer::RequestWaiting() const {
    if (!worker_) return false;
    const qint64 available = worker_->bytesAvailable();
    return available > unfinishedLineBytes_ || (unfinishedLineDue_ && available > 0);
}

bool NetworkServer::WorkWaiting() const { return closedStatusWaiting_ || ConnectionWaiting() || RequestWaiting(); }

void NetworkServer::ForgetUnfinishedLine() {
    unfinishedLineBytes_ = 0;
    unfinishedLineDue_ = false;
    longLineEncoding_.reset();
    unfinishedLineTimer_->stop();
}

void NetworkServer::ServeWaiting() {
    serveQueued_ = false;
    if (Blocked()) return;  // the end of the hold or of the request cycle queues this again
    if (closedStatusWaiting_) {
        closedStatusWaiting_ = false;
        controls_.ShowStatus(messages::kDisconnected);
    }
    // A connection request that has come in goes before the current peer's next request.
    const QTcpSocket* const peerBefore = worker_;
    if (ConnectionWaiting()) {
        // Accepts one the listening socket has not reported yet (its newConnection takes it).
        for (QTcpServer* server : servers_) {
            if (!server->hasPendingConnections()) server->waitForNewConnection(0);
        }
        TakePendingConnections();
    }
    const bool took = worker_ != peerBefore;
    bool served = false;
    if (RequestWaiting()) {
        ServeOneRequest();
        served = true;
    }
    // Again on the next pass while work is left; a pass that could do nothing waits for the
    // sockets' own events instead.
    if ((took || served) && !Blocked() && WorkWaiting()) ScheduleServe();
}

void NetworkServer::OnNewConnection() {
    // While blocked the request stays queued in the listening socket; ServeWaiting takes it.
    if (Blocked()) return;
    TakePendingConnections();
    if (WorkWaiting()) ScheduleServe();
}

void NetworkServer::TakePendingConnections() {
    for (QTcpServer* server : servers_) {
        while (QTcpSocket* socket = server->nextPendingConnection()) {
            // A new peer takes the place of the current one, whose unread requests go with it.
            DropWorker();
            socket->setParent(this);
            socket->setReadBufferSize(kReadBufferBytes);
            worker_ = socket;
            connect(socket, &QTcpSocket::readyRead, this, &NetworkServer::OnReadyRead);
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] { OnPeerClosed(socket); });
            controls_.ShowStatus(messages::kConnectionAccepted);
            // A peer that closed while its connection request waited.
            if (socket->state() == QAbstractSocket::UnconnectedState) OnPeerClosed(socket);
        }
    }
}

void NetworkServer::OnReadyRead() {
    // While blocked the bytes wait in the read buffer and the socket; ServeWaiting reads them.
    if (Blocked()) return;
    // A connection request that came in first takes the peer's place before its request;
    // it is taken from the event loop, not inside this socket's own signal.
    if (ConnectionWaiting()) {
        ScheduleServe();
        return;
    }
    ServeOneRequest();
    if (!Blocked() && WorkWaiting()) ScheduleServe();
}

void NetworkServer::ServeOneRequest() {
    QPointer<QTcpSocket> socket = worker_;
    if (!socket) return;
    // What has arrived, up to the last line end, is one request; an unfinished last line
    // waits for the rest, and data that comes while the request runs is the next one.
    const qint64 available = socket->bytesAvailable();
    const QByteArray buffered = socket->peek(std::min(available, kReadBufferBytes));
    const RequestCut cut = CutRequest(std::string_view(buffered.constData(), static_cast<size_t>(buffered.size())),
                                      available >= kReadBufferBytes, longLineEncoding_, unfinishedLineDue_);
    if (cut.bytes == 0) {
        unfinishedLineBytes_ = available;
        if (!unfinishedLineTimer_->isActive()) unfinishedLineTimer_->start(kUnfinishedLineWaitMs);
        return;
    }
    ForgetUnfinishedLine();
    if (cut.lineContinues) longLineEncoding_ = cut.encoding;
    const QByteArray bytes = socket->read(static_cast<qint64>(cut.bytes));
    bytesReceived_ += static_cast<uint64_t>(bytes.size());
    if (bytes.isEmpty() || socket->state() != QAbstractSocket::ConnectedState) return;

    busy_ = true;
    const NetworkExchange exchange = session_.ExecuteNetworkCommand(
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), cut.encoding);
    SendReply(socket, exchange.replyBytes);
    controls_.ShowExchange(exchange);
    busy_ = false;
}

void NetworkServer::SendReply(QTcpSocket* socket, const std::string& bytes) {
    // No reply is owed to a peer that has gone or been replaced while the request ran.
    if (bytes.empty() || !socket || socket != worker_ || socket->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket->flush();
    if (socket->bytesToWrite() > maxUnsentReplyBytes_) {
        DropWorker();
        controls_.ShowStatus(messages::kDisconnected);
    }
}

void NetworkServer::OnPeerClosed(QTcpSocket* socket) {
    // The socket stays until the next connection request replaces it; its unread requests
    // are dropped now, as their replies could not be sent.
    if (socket != worker_) return;
    bytesReceived_ += static_cast<uint64_t>(socket->bytesAvailable());
    socket->skip(socket->bytesAvailable());
    ForgetUnfinishedLine();
    if (holds_ > 0) {
        closedStatusWaiting_ = true;  // shown when the hold ends, like any other socket event
        return;
    }
    controls_.ShowStatus(messages::kDisconnected);
}

void NetworkServer::DropWorker() {
    if (!worker_) return;
    ForgetUnfinishedLine();
    QTcpSocket* socket = worker_;
    worker_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

}  // namespace bam
