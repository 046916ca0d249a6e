#include "network/qt/network_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "network/messages.h"
#include "network/server_port.h"

namespace bam {

namespace messages = network_messages;

NetworkServer::NetworkServer(ServerControls& controls, Dialogs& dialogs, NetworkModule& protocol,
                             QObject* parent)
    : QObject(parent),
      controls_(controls),
      dialogs_(dialogs),
      protocol_(protocol),
      server_(new QTcpServer(this)) {
    connect(server_, &QTcpServer::newConnection, this, &NetworkServer::onNewConnection);
}

NetworkServer::~NetworkServer() {
    // The controls may be going away too: leave without showing anything.
    dropWorker();
    server_->close();
}

void NetworkServer::EnableNetworkServer_Click(bool checked) {
    if (checked) {
        OpenNetworkServer();
    } else {
        CloseNetworkServer();
    }
}

void NetworkServer::OpenNetworkServer() {
    controls_.setPortEnabled(false);
    const std::optional<uint16_t> port = ParseServerPort(controls_.portText());
    // Listening on every interface, IPv4 and IPv6, as a remote peer needs.
    const bool listening =
        port && !server_->isListening() && server_->listen(QHostAddress::Any, *port);
    if (!listening) {
        controls_.showStatus(messages::kServerOpenFailed);
        controls_.setPortEnabled(true);
        controls_.setServerChecked(false);  // its click handling closes the server
        dialogs_.showError(messages::kPortInUse);
        return;
    }
    controls_.showStatus(messages::kServerOpened);
}

void NetworkServer::CloseNetworkServer() {
    server_->close();
    controls_.setPortEnabled(true);
    controls_.setServerChecked(false);
    controls_.showStatus(messages::kServerClosed);
}

bool NetworkServer::isListening() const { return server_->isListening(); }

uint16_t NetworkServer::listeningPort() const {
    return server_->isListening() ? server_->serverPort() : 0;
}

bool NetworkServer::hasPeer() const {
    return worker_ && worker_->state() == QAbstractSocket::ConnectedState;
}

void NetworkServer::onNewConnection() {
    if (busy_) return;  // taken when the running request has been answered
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        // A new peer takes the place of the current one.
        dropWorker();
        socket->setParent(this);
        worker_ = socket;
        connect(socket, &QTcpSocket::readyRead, this, &NetworkServer::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, &NetworkServer::onPeerClosed);
        controls_.showStatus(messages::kConnectionAccepted);
    }
}

void NetworkServer::onReadyRead() {
    if (busy_) return;  // read when the running request has been answered
    busy_ = true;
    // Whatever has arrived is one request; data that came while it ran is the next one.
    while (worker_ && worker_->bytesAvailable() > 0) {
        QPointer<QTcpSocket> socket = worker_;
        const QByteArray bytes = socket->readAll();
        const NetworkExchange exchange = protocol_.HandleRequestBytes(
            std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
            [this](const std::string& text) { controls_.showRequest(text); });
        sendReply(socket, exchange.replyBytes);
        controls_.showReply(exchange.replyText);
    }
    busy_ = false;
    if (server_->hasPendingConnections()) onNewConnection();
}

void NetworkServer::sendReply(QTcpSocket* socket, const std::string& bytes) {
    // No reply is owed to a peer that has gone or been replaced while the request ran.
    if (bytes.empty() || !socket || socket != worker_ ||
        socket->state() != QAbstractSocket::ConnectedState) {
        return;
    }
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket->flush();
    if (socket->bytesToWrite() > maxUnsentReplyBytes_) {
        dropWorker();
        controls_.showStatus(messages::kDisconnected);
    }
}

void NetworkServer::onPeerClosed() {
    // The socket stays until the next connection request replaces it.
    controls_.showStatus(messages::kDisconnected);
}

void NetworkServer::dropWorker() {
    if (!worker_) return;
    QTcpSocket* socket = worker_;
    worker_ = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

}  // namespace bam
