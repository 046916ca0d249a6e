#include "network/qt/network_server.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include "network/messages.h"
#include "network/protocol_test_support.h"

namespace bam {
namespace {

namespace messages = network_messages;
using testing::kWorkedReply;
using testing::kWorkedRequest;

constexpr int kWaitMs = 5000;

// Status messages and message boxes in the order they were shown.
using EventLog = std::vector<std::string>;

std::string Status(const std::string& text) { return "status: " + text; }
std::string Message(const std::string& text) { return "message: " + text; }

class RecordingDialogs : public testing::ScriptedDialogs {
public:
    explicit RecordingDialogs(EventLog& events) : events_(events) {}
    void showError(const std::string& text) override {
        events_.push_back(Message(text));
        ScriptedDialogs::showError(text);
    }

private:
    EventLog& events_;
};

// The network tab as the server sees it. Like the real check box, a change of its value
// raises the click handling; setting the value it already has raises nothing.
class FakeServerControls : public ServerControls {
public:
    explicit FakeServerControls(EventLog& events) : events_(events) {}

    std::string portText() const override { return port; }
    void setPortEnabled(bool enabled) override { portEnabled = enabled; }
    void setServerChecked(bool value) override {
        if (value == checked) return;
        checked = value;
        if (server) server->EnableNetworkServer_Click(value);
    }
    void showStatus(const std::string& text) override { events_.push_back(Status(text)); }
    void showRequest(const std::string& text) override { requests.push_back(text); }
    void showReply(const std::string& text) override { replies.push_back(text); }

    NetworkServer* server = nullptr;
    std::string port = "8000";
    bool portEnabled = true;
    bool checked = false;
    std::vector<std::string> requests;
    std::vector<std::string> replies;

private:
    EventLog& events_;
};

// A port that nothing listens on right now.
uint16_t FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::Any, 0)) return 0;
    const uint16_t port = probe.serverPort();
    probe.close();
    return port;
}

class NetworkServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        controls.server = &server;
        set.LoadWorkedExample();
        set.Load({"犬"}, {"吠える"}, {0.5});
    }

    // Types a free port and sets the check box, as the user or the start-up does.
    void Start() {
        port = FreePort();
        ASSERT_NE(port, 0);
        controls.port = std::to_string(port);
        controls.setServerChecked(true);
        ASSERT_TRUE(server.isListening());
    }

    size_t Count(const std::string& event) const {
        return static_cast<size_t>(std::count(events.begin(), events.end(), event));
    }

    std::unique_ptr<QTcpSocket> Connect(const QHostAddress& host = QHostAddress(QHostAddress::LocalHost)) {
        const size_t accepted = Count(Status(messages::kConnectionAccepted));
        auto client = std::make_unique<QTcpSocket>();
        client->connectToHost(host, port);
        const bool connected = QTest::qWaitFor(
            [&] {
                return client->state() == QAbstractSocket::ConnectedState &&
                       Count(Status(messages::kConnectionAccepted)) > accepted;
            },
            kWaitMs);
        EXPECT_TRUE(connected);
        return client;
    }

    // Sends one request in one write and collects the reply of the expected size.
    std::string Ask(QTcpSocket& client, const std::string& request, size_t replySize) {
        const size_t answered = controls.replies.size();
        client.write(request.data(), static_cast<qint64>(request.size()));
        std::string received;
        // A short or missing reply shows in the comparison of the caller.
        (void)QTest::qWaitFor(
            [&] {
                received += client.readAll().toStdString();
                return controls.replies.size() > answered && received.size() >= replySize;
            },
            kWaitMs);
        return received;
    }

    EventLog events;
    RecordingDialogs dialogs{events};
    testing::ProtocolSetup set;
    FakeServerControls controls{events};
    NetworkServer server{controls, dialogs, set.protocol};
    uint16_t port = 0;
};

TEST_F(NetworkServerTest, OpensOnTheTypedPortAndAnswersTheWorkedExample) {
    Start();
    EXPECT_EQ(events, (EventLog{Status(messages::kServerOpened)}));
    EXPECT_EQ(server.listeningPort(), port);
    EXPECT_FALSE(controls.portEnabled);
    EXPECT_TRUE(controls.checked);

    auto client = Connect();
    EXPECT_TRUE(server.hasPeer());
    EXPECT_EQ(Ask(*client, kWorkedRequest, std::string(kWorkedReply).size()), kWorkedReply);
    EXPECT_EQ(controls.requests, (std::vector<std::string>{kWorkedRequest}));
    EXPECT_EQ(controls.replies, (std::vector<std::string>{kWorkedReply}));
    EXPECT_EQ(events.back(), Status(messages::kConnectionAccepted));
}

TEST_F(NetworkServerTest, RepliesInTheRequestsEncoding) {
    Start();
    auto client = Connect();
    struct Case { const char* name; std::string request; std::string reply; };
    const Case cases[] = {
        {"Shift_JIS", "\x8C\xA2=1\r\n", "\x8C\xA2=1\r\n\x96\x69\x82\xA6\x82\xE9=0.5\r\n"},
        {"UTF-8", "犬=1\r\n", "犬=1\r\n吠える=0.5\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ask(*client, c.request, c.reply.size()), c.reply);
        EXPECT_EQ(controls.requests.back(), "犬=1\r\n");
        EXPECT_EQ(controls.replies.back(), "犬=1\r\n吠える=0.5\r\n");
    }
}

TEST_F(NetworkServerTest, RequestInTwoWritesIsAnsweredTwice) {
    Start();
    auto client = Connect();
    // The first half is a request of its own; the second starts again from a cleared state,
    // so dog's input of the first half no longer counts.
    const std::string firstReply = "dog=1\r\nbark=0.46\r\nmeow=0.31\r\n";
    const std::string secondReply = "ow=0.5\r\n";
    EXPECT_EQ(Ask(*client, "dog=1\r\nme", firstReply.size()), firstReply);
    EXPECT_EQ(Ask(*client, "ow=0.50\r\n", secondReply.size()), secondReply);
    EXPECT_EQ(controls.requests, (std::vector<std::string>{"dog=1\r\nme", "ow=0.50\r\n"}));
}

TEST_F(NetworkServerTest, SecondPeerReplacesTheFirstWithoutNotice) {
    Start();
    auto first = Connect();
    auto second = Connect();
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->state() == QAbstractSocket::UnconnectedState; },
                                kWaitMs));
    EXPECT_EQ(Count(Status(messages::kConnectionAccepted)), 2u);
    EXPECT_EQ(Count(Status(messages::kDisconnected)), 0u);
    EXPECT_EQ(Ask(*second, kWorkedRequest, std::string(kWorkedReply).size()), kWorkedReply);
    EXPECT_EQ(first->readAll().size(), 0);
}

TEST_F(NetworkServerTest, PeerDisconnectingOnlyChangesTheStatus) {
    Start();
    auto first = Connect();
    first->disconnectFromHost();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count(Status(messages::kDisconnected)) == 1; }, kWaitMs));
    EXPECT_EQ(events.back(), Status(messages::kDisconnected));
    EXPECT_FALSE(server.hasPeer());
    EXPECT_TRUE(server.isListening());

    auto next = Connect();
    EXPECT_EQ(Ask(*next, kWorkedRequest, std::string(kWorkedReply).size()), kWorkedReply);
}

TEST_F(NetworkServerTest, ReplyToAPeerThatHasGoneIsDropped) {
    Start();
    auto first = Connect();
    first->write(kWorkedRequest);
    first->flush();
    first->abort();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count(Status(messages::kDisconnected)) == 1; }, kWaitMs));

    auto next = Connect();
    EXPECT_EQ(Ask(*next, kWorkedRequest, std::string(kWorkedReply).size()), kWorkedReply);
}

TEST_F(NetworkServerTest, SwitchedOffServerRefusesNewPeersButAnswersItsPeer) {
    Start();
    auto peer = Connect();
    controls.setServerChecked(false);
    EXPECT_EQ(events.back(), Status(messages::kServerClosed));
    EXPECT_EQ(Count(Status(messages::kServerClosed)), 1u);
    EXPECT_FALSE(server.isListening());
    EXPECT_EQ(server.listeningPort(), 0);
    EXPECT_TRUE(controls.portEnabled);

    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return refused.error() == QAbstractSocket::ConnectionRefusedError; }, kWaitMs));

    EXPECT_EQ(Ask(*peer, kWorkedRequest, std::string(kWorkedReply).size()), kWorkedReply);
}

TEST_F(NetworkServerTest, FailedOpenTakesTheFailurePathInOrder) {
    QTcpServer occupier;
    ASSERT_TRUE(occupier.listen(QHostAddress::Any, 0));
    const std::string ports[] = {std::to_string(occupier.serverPort()), "abc", "0", "70000", ""};
    for (const std::string& text : ports) {
        SCOPED_TRACE(text);
        events.clear();
        dialogs.clear();
        controls.port = text;
        controls.setServerChecked(true);
        EXPECT_EQ(events, (EventLog{Status(messages::kServerOpenFailed),
                                    Status(messages::kServerClosed), Message(messages::kPortInUse)}));
        EXPECT_EQ(dialogs.log.size(), 1u);
        EXPECT_FALSE(controls.checked);
        EXPECT_TRUE(controls.portEnabled);
        EXPECT_FALSE(server.isListening());
    }

    // Afterwards a free port typed in opens the server.
    events.clear();
    Start();
    EXPECT_EQ(events, (EventLog{Status(messages::kServerOpened)}));
}

TEST_F(NetworkServerTest, AnswersOverIpv6) {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHostIPv6, 0)) GTEST_SKIP() << "no IPv6 loopback";
    probe.close();
    Start();
    auto client = Connect(QHostAddress(QHostAddress::LocalHostIPv6));
    EXPECT_EQ(Ask(*client, kWorkedRequest, std::string(kWorkedReply).size()), kWorkedReply);
}

TEST_F(NetworkServerTest, PeerThatNeverReadsIsDroppedPastTheCap) {
    server.setMaxUnsentReplyBytes(qint64{256} << 10);
    Start();
    auto hoarder = Connect();
    // The peer takes in almost nothing, so the replies pile up on the server's side.
    hoarder->setReadBufferSize(1024);
    hoarder->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);

    // Requests of distinct labels, whose echo is as long as the request.
    std::string request;
    for (int i = 0; i < 20000; ++i) {
        request += 'k';
        request += std::to_string(i);
        request += "=1\r\n";
    }
    int sent = 0;
    while (sent < 200 && server.hasPeer()) {
        const size_t answered = controls.replies.size();
        hoarder->write(request.data(), static_cast<qint64>(request.size()));
        ++sent;
        (void)QTest::qWaitFor([&] { return controls.replies.size() > answered || !server.hasPeer(); },
                        kWaitMs);
    }
    EXPECT_FALSE(server.hasPeer()) << "after " << sent << " requests";
    EXPECT_EQ(events.back(), Status(messages::kDisconnected));

    // The server goes on serving the next peer.
    auto next = Connect();
    EXPECT_EQ(Ask(*next, kWorkedRequest, std::string(kWorkedReply).size()), kWorkedReply);
}

}  // namespace
}  // namespace bam
