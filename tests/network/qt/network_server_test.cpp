#include "network/qt/network_server.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

#include "network/messages.h"
#include "network/protocol_test_support.h"
#include "network/qt/run_events.h"
#include "network/qt/socket_peer.h"
#include "network/request_hold.h"
#include "support/listening_sockets.h"

namespace bam {
namespace {

namespace messages = network_messages;
using testing::kWorkedReply;
using testing::kWorkedRequest;
using testing::RunEventsUntil;
using testing::SocketPeer;
using testing::ThreadedAsk;

constexpr int kWaitMs = 5000;

// Status messages and message boxes in the order they were shown.
using EventLog = std::vector<std::string>;

std::string Status(const std::string& text) { return "status: " + text; }
std::string Message(const std::string& text) { return "message: " + text; }

class RecordingDialogs : public testing::ScriptedDialogs {
public:
    explicit RecordingDialogs(EventLog& events) : events_(events) {}
    void ShowError(const std::string& text) override {
        events_.push_back(Message(text));
        ScriptedDialogs::ShowError(text);
    }

private:
    EventLog& events_;
};

// The network tab as the server sees it. Like the real check box, a change of its value
// raises the click handling; setting the value it already has raises nothing.
class FakeServerControls : public ServerControls {
public:
    explicit FakeServerControls(EventLog& events) : events_(events) {}

    std::string PortText() const override { return port; }
    void SetPortEnabled(bool enabled) override { portEnabled = enabled; }
    void SetServerChecked(bool value) override {
        if (value == checked) return;
        checked = value;
        if (server) server->EnableNetworkServer_Click(value);
    }
    void ShowStatus(const std::string& text) override { events_.push_back(Status(text)); }
    void ShowExchange(const NetworkExchange& exchange) override {
        requests.push_back(exchange.requestPreview.shown);
        requestSizes.push_back(exchange.requestPreview.shown.size() + exchange.requestPreview.leftOutBytes);
        replies.push_back(exchange.replyText);
    }

    NetworkServer* server = nullptr;
    std::string port = "8000";
    bool portEnabled = true;
    bool checked = false;
    std::vector<std::string> requests;  // what the network tab shows of each request
    std::vector<size_t> requestSizes;   // and the size of each, as decoded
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
        controls.SetServerChecked(true);
        ASSERT_TRUE(server.IsListening());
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
    NetworkServer server{controls, dialogs, set.session};
    uint16_t port = 0;
};

TEST_F(NetworkServerTest, OpensOnTheTypedPortAndAnswersTheWorkedExample) {
    Start();
    EXPECT_EQ(events, (EventLog{Status(messages::kServerOpened), Status(server.ListeningText())}));
    EXPECT_EQ(server.ListeningPort(), port);
    EXPECT_FALSE(controls.portEnabled);
    EXPECT_TRUE(controls.checked);

    auto client = Connect();
    EXPECT_TRUE(server.HasPeer());
    EXPECT_EQ(Ask(*client, kWorkedRequest, std::string(kWorkedReply).size()), kWorkedReply);
    EXPECT_EQ(controls.requests, (std::vector<std::string>{kWorkedRequest}));
    EXPECT_EQ(controls.replies, (std::vector<std::string>{kWorkedReply}));
    EXPECT_EQ(events.back(), Status(messages::kConnectionAccepted));
}

TEST_F(NetworkServerTest, RepliesInTheRequestsEncoding) {
    Start();
    auto client = Connect();
    struct Case {
        const char* name;
        std::string request;
        std::string reply;
    };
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
    // The first write's whole lines are a request of their own; its unfinished last line
    // waits for the rest, which the second write brings. The second request starts again
    // from a cleared state, so dog's input of the first no longer counts.
    const std::string firstReply = "dog=1\r\nbark=0.46\r\nmeow=0.31\r\n";
    const std::string secondReply = "meow=0.5\r\n";
    EXPECT_EQ(Ask(*client, "dog=1\r\nme", firstReply.size()), firstReply);
    EXPECT_EQ(Ask(*client, "ow=0.50\r\n", secondReply.size()), secondReply);
    EXPECT_EQ(controls.requests, (std::vector<std::string>{"dog=1\r\n", "meow=0.50\r\n"}));
}

TEST_F(NetworkServerTest, AnUnfinishedLastLineIsServedOnceNoMoreComes) {
    Start();
    auto client = Connect();
    // dog is applied, not echoed; its activity stands out.
    const std::string reply = "dog=0.3077\r\nbark=0.46\r\nmeow=0.31\r\n";
    EXPECT_EQ(Ask(*client, "dog=1", reply.size()), reply);
    EXPECT_EQ(controls.requests, (std::vector<std::string>{"dog=1"}));
}

// Lines of `label`<i>=1 until `bytes`, in one write; every line must come back echoed whole.
TEST_F(NetworkServerTest, RequestsAreCutAtLineEndsAndLongLinesOnCharacterBoundaries) {
    Start();
    SocketPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.HasPeer(); }, kWaitMs));
    // Japanese labels well past the read buffer: before, a cut inside a character made a
    // whole part read as Shift_JIS and lost every label in it.
    std::string block;
    std::vector<std::string> lines;
    for (int i = 0; block.size() < 3 * static_cast<size_t>(NetworkServer::kReadBufferBytes); ++i) {
        lines.push_back("犬" + std::to_string(i) + "号=1\r\n");
        block += lines.back();
    }
    // One line longer than the buffer, in UTF-8 and in Shift_JIS: its parts are each read in
    // the line's encoding, so no part shows a replacement character.
    std::string utf8Line;
    while (utf8Line.size() < 2 * static_cast<size_t>(NetworkServer::kReadBufferBytes) + 1) utf8Line += "あ";
    std::string cp932Line;
    while (cp932Line.size() < 2 * static_cast<size_t>(NetworkServer::kReadBufferBytes) + 1) cp932Line += "\x82\xA0";
    const std::string all = block + utf8Line + "=1\r\n" + cp932Line + "=1\r\n";
    std::thread writer([&] { peer.SendAll(all); });
    std::string replies;
    const bool taken = QTest::qWaitFor(
        [&] {
            peer.ReadAvailable(replies);
            return server.BytesReceived() >= all.size() && controls.requests.size() >= 5;
        },
        30000);
    writer.join();
    ASSERT_TRUE(taken);
    std::string echoed;
    for (const std::string& reply : controls.replies) echoed += reply;
    for (const std::string& line : lines) EXPECT_NE(echoed.find(line), std::string::npos) << line;
    for (const std::string& request : controls.requests) {
        EXPECT_EQ(request.find("\xEF\xBF\xBD"), std::string::npos) << request.substr(0, 40);
    }
    EXPECT_GE(controls.requests.size(), 8u);  // the long lines came in parts
}

TEST_F(NetworkServerTest, SecondPeerReplacesTheFirstWithoutNotice) {
    Start();
    auto first = Connect();
    auto second = Connect();
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->state() == QAbstractSocket::UnconnectedState; }, kWaitMs));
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
    EXPECT_FALSE(server.HasPeer());
    EXPECT_TRUE(server.IsListening());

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
    controls.SetServerChecked(false);
    EXPECT_EQ(events.back(), Status(messages::kServerClosed));
    EXPECT_EQ(Count(Status(messages::kServerClosed)), 1u);
    EXPECT_FALSE(server.IsListening());
    EXPECT_EQ(server.ListeningPort(), 0);
    EXPECT_TRUE(controls.portEnabled);

    QTcpSocket refused;
    refused.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(QTest::qWaitFor([&] { return refused.error() == QAbstractSocket::ConnectionRefusedError; }, kWaitMs));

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
        controls.SetServerChecked(true);
        EXPECT_EQ(events, (EventLog{Status(messages::kServerOpenFailed), Status(messages::kServerClosed),
                                    Message(messages::kPortInUse)}));
        EXPECT_EQ(dialogs.log.size(), 1u);
        EXPECT_FALSE(controls.checked);
        EXPECT_TRUE(controls.portEnabled);
        EXPECT_FALSE(server.IsListening());
    }

    // Afterwards a free port typed in opens the server.
    events.clear();
    Start();
    EXPECT_EQ(events, (EventLog{Status(messages::kServerOpened), Status(server.ListeningText())}));
}

TEST_F(NetworkServerTest, ListensOnLoopbackUnlessOtherComputersAreAcceptedOrAnAddressIsGiven) {
    struct Case {
        bool acceptOtherComputers;
        std::string listenAddress;
        bool everyInterface;
        std::string addressText;  // the start of ListeningText's address list
    };
    const Case cases[] = {
        {false, "", false, "127.0.0.1"},
        {true, "", true, "すべてのアドレス"},
        {false, "0.0.0.0", true, "すべてのアドレス"},
        {false, "::", true, "すべてのアドレス"},
        {true, "127.0.0.1", false, "127.0.0.1"},  // the given address goes before the setting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listenAddress + (c.acceptOtherComputers ? " accepting" : ""));
        set.session.SetAcceptOtherComputers(c.acceptOtherComputers);
        server.SetListenAddress(c.listenAddress);
        Start();
        const std::set<std::string> addresses = testing::ListeningAddresses(port);
        EXPECT_EQ(testing::OnEveryInterface(addresses), c.everyInterface) << ::testing::PrintToString(addresses);
        if (!c.everyInterface) {
            EXPECT_TRUE(c.listenAddress.empty() ? testing::OnLoopbackOnly(addresses)
                                                : addresses == std::set<std::string>{"127.0.0.1"})
                << ::testing::PrintToString(addresses);
        }
        EXPECT_EQ(server.ListeningText().rfind("待ち受けアドレス: " + c.addressText, 0), 0u) << server.ListeningText();
        EXPECT_NE(server.ListeningText().find(" ポート " + std::to_string(port)), std::string::npos);
        // Served on loopback whichever the address.
        auto client = Connect();
        EXPECT_EQ(Ask(*client, kWorkedRequest, std::string(kWorkedReply).size()), kWorkedReply);
        controls.SetServerChecked(false);
        EXPECT_TRUE(testing::ListeningAddresses(port).empty());
    }
}

TEST_F(NetworkServerTest, AChangedSettingReopensAnOpenServerOnTheNewAddress) {
    Start();
    ASSERT_TRUE(testing::OnLoopbackOnly(testing::ListeningAddresses(port)));
    events.clear();
    set.session.SetAcceptOtherComputers(true);
    server.ListenAddressChanged();
    EXPECT_EQ(events, (EventLog{Status(messages::kServerClosed), Status(messages::kServerOpened),
                                Status(server.ListeningText())}));
    EXPECT_TRUE(server.IsListening());
    EXPECT_EQ(server.ListeningPort(), port);
    EXPECT_TRUE(testing::OnEveryInterface(testing::ListeningAddresses(port)));

    // A closed server stays closed.
    controls.SetServerChecked(false);
    events.clear();
    set.session.SetAcceptOtherComputers(false);
    server.ListenAddressChanged();
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(server.IsListening());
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
    server.SetMaxUnsentReplyBytes(qint64{256} << 10);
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
    while (sent < 200 && server.HasPeer()) {
        const size_t answered = controls.replies.size();
        hoarder->write(request.data(), static_cast<qint64>(request.size()));
        ++sent;
        (void)QTest::qWaitFor([&] { return controls.replies.size() > answered || !server.HasPeer(); }, kWaitMs);
    }
    EXPECT_FALSE(server.HasPeer()) << "after " << sent << " requests";
    EXPECT_EQ(events.back(), Status(messages::kDisconnected));

    // The server goes on serving the next peer.
    auto next = Connect();
    EXPECT_EQ(Ask(*next, kWorkedRequest, std::string(kWorkedReply).size()), kWorkedReply);
}

TEST_F(NetworkServerTest, HeldRequestsAndConnectionsWaitForTheLastRelease) {
    Start();
    auto first = Connect();
    std::string received;
    {
        RequestHold outer(server);
        {
            RequestHold inner(server);  // holds are counted
            first->write(kWorkedRequest);
            QTest::qWait(200);
        }
        // One hold is left: a request and a connection request both wait.
        auto second = std::make_unique<QTcpSocket>();
        second->connectToHost(QHostAddress::LocalHost, port);
        QTest::qWait(200);
        EXPECT_TRUE(controls.requests.empty());
        EXPECT_EQ(Count(Status(messages::kConnectionAccepted)), 1u);
        EXPECT_TRUE(server.RequestsHeld());
        first.swap(second);             // the newer peer is the one that should end up answered
        second->write(kWorkedRequest);  // the older peer sends once more
        QTest::qWait(100);
    }
    // Released, but nothing runs inside the release itself: the caller finishes first.
    EXPECT_FALSE(server.RequestsHeld());
    EXPECT_TRUE(controls.requests.empty());
    EXPECT_EQ(Count(Status(messages::kConnectionAccepted)), 1u);

    // From the event loop: the waiting connection replaces the older peer, whose unread
    // requests go with it, and the newer peer is served from then on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Count(Status(messages::kConnectionAccepted)) == 2; }, kWaitMs));
    EXPECT_EQ(Ask(*first, kWorkedRequest, std::string(kWorkedReply).size()), kWorkedReply);
    EXPECT_EQ(controls.requests, (std::vector<std::string>{kWorkedRequest}));
}

TEST_F(NetworkServerTest, AHeldRequestIsAnsweredWholeAfterTheRelease) {
    Start();
    auto client = Connect();
    {
        RequestHold hold(server);
        client->write(kWorkedRequest);
        QTest::qWait(200);
        EXPECT_EQ(client->bytesAvailable(), 0);
    }
    std::string received;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            received += client->readAll().toStdString();
            return received.size() >= std::string(kWorkedReply).size();
        },
        kWaitMs));
    EXPECT_EQ(received, kWorkedReply);
}

// A block of requests of distinct labels, about `bytes` long.
std::string DistinctPairs(size_t bytes) {
    std::string block;
    for (int i = 0; block.size() < bytes; ++i) {
        block += 'k';
        block += std::to_string(i);
        block += "=1\r\n";
    }
    return block;
}

TEST_F(NetworkServerTest, OneRequestHoldsAtMostTheReadBuffer) {
    Start();
    SocketPeer peer;
    ASSERT_TRUE(peer.Connect(port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.HasPeer(); }, kWaitMs));
    // Four times the buffer in one write: it arrives as several requests, none larger than
    // the buffer, and every byte is taken in.
    const std::string block = DistinctPairs(4 * NetworkServer::kReadBufferBytes);
    std::thread writer([&] { peer.SendAll(block); });
    std::string replies;
    const bool all = QTest::qWaitFor(
        [&] {
            peer.ReadAvailable(replies);
            return server.BytesReceived() >= block.size();
        },
        30000);
    writer.join();
    EXPECT_TRUE(all);
    size_t total = 0;
    for (const size_t size : controls.requestSizes) {
        EXPECT_LE(size, static_cast<size_t>(NetworkServer::kReadBufferBytes));
        total += size;
    }
    EXPECT_EQ(total, block.size());
    EXPECT_GE(controls.requests.size(), 4u);
}

// A peer that pushes requests from a thread of its own and never reads a reply.
class NeverReadingPeer {
public:
    explicit NeverReadingPeer(uint16_t port) {
        peer_.ShrinkReceiveBuffer();
        connected_ = peer_.Connect(port);
    }
    ~NeverReadingPeer() { Stop(); }

    bool connected() const { return connected_; }
    // Starts pushing `block` again and again, until the connection fails or Stop.
    void Push(std::string block) {
        pusher_ = std::thread([this, block = std::move(block)] {
            while (peer_.SendAll(block)) sent_ += block.size();
        });
    }
    size_t sent() const { return sent_; }
    // Ends the sending side: the pushing stops and the server reads what was sent, then the
    // end of the stream.
    void FinishSending() { peer_.FinishSending(); }
    // Ends the pushing (a blocked send returns) and closes the connection.
    void Stop() {
        peer_.Shutdown();
        if (pusher_.joinable()) pusher_.join();
        peer_.Close();
    }

private:
    SocketPeer peer_;
    bool connected_ = false;
    std::thread pusher_;
    std::atomic<size_t> sent_{0};
};

TEST_F(NetworkServerTest, ANewPeerIsTakenBetweenTwoRequestsOfAPeerThatNeverReads) {
    Start();
    const std::string block = DistinctPairs(NetworkServer::kReadBufferBytes);
    // The new peer comes while the first still pushes, or right after the first has gone.
    for (const bool closeFirst : {false, true}) {
        SCOPED_TRACE(closeFirst ? "after the first peer closed" : "while the first peer pushes");
        NeverReadingPeer hoarder(port);
        ASSERT_TRUE(hoarder.connected());
        hoarder.Push(block);
        EXPECT_TRUE(RunEventsUntil([&] { return hoarder.sent() >= 50'000'000u; }, 120000));
        if (closeFirst) hoarder.FinishSending();  // its last requests still in the socket

        ThreadedAsk next(port, kWorkedRequest);
        // The bound is read once the new peer's connection waits in the listening socket, and
        // no event runs in between: from here the server takes it before the next request.
        while (!next.connected()) std::this_thread::yield();
        const size_t served = controls.requests.size();
        EXPECT_TRUE(RunEventsUntil([&] { return next.done(); }, 70000));
        EXPECT_EQ(next.reply(), kWorkedReply);
        std::printf("new peer %s: answered in %lld ms\n", closeFirst ? "after a close" : "beside a pushing peer",
                    next.milliseconds());
        // Besides the new peer's, at most the request under way when it came was served.
        EXPECT_LE(controls.requests.size(), served + 2);
    }
}

}  // namespace
}  // namespace bam
