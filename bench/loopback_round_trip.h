#pragma once
// Sequential loopback round trips, shared by the network benchmarks: a peer on a blocking
// POSIX socket sends one request and waits for its whole reply before it sends the next.
//
//   BM_LoopbackRoundTrip   the server alone (NetworkServer over a memory set holding the
//                          worked example's memory) on its own thread's event loop; the
//                          reference that the real program's round trips are read against
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QThread>

#include <future>
#include <string>
#include <vector>

#include "core/dialogs.h"
#include "memoryset/main_module.h"
#include "network/qt/network_server.h"
#include "session/session.h"

namespace bench {

inline constexpr const char* kWorkedRequest = "dog=1\r\nmeow=0.50\r\n";

// A peer connected to a loopback port, Nagle off. Invalid (fd < 0) when the connect failed.
class RoundTripPeer {
public:
    explicit RoundTripPeer(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RoundTripPeer() {
        if (fd_ >= 0) ::close(fd_);
    }
    RoundTripPeer(const RoundTripPeer&) = delete;
    RoundTripPeer& operator=(const RoundTripPeer&) = delete;

    bool connected() const { return fd_ >= 0; }

    // Sends the request and reads until `lineEnds` CR LF pairs have come; or, with
    // `lineEnds` 0, until what has come ends with CR LF (the server writes each reply in one
    // piece, which loopback delivers whole). False when the connection failed.
    bool RoundTrip(const std::string& request, int lineEnds) {
        if (::send(fd_, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size())) {
            return false;
        }
        int seen = 0;
        char last = 0;
        for (;;) {
            const ssize_t got = ::recv(fd_, buffer_, sizeof buffer_, 0);
            if (got <= 0) return false;
            for (ssize_t i = 0; i < got; ++i) {
                if (last == '\r' && buffer_[i] == '\n') ++seen;
                last = buffer_[i];
            }
            if (lineEnds > 0 ? seen >= lineEnds : (seen > 0 && last == '\n' && buffer_[got - 1] == '\n')) {
                return true;
            }
        }
    }

private:
    int fd_ = -1;
    char buffer_[65536];
};

// Times sequential round trips of `request` against the server on `port`.
inline void RunRoundTrips(benchmark::State& state, uint16_t port, const std::string& request, int lineEnds) {
    RoundTripPeer peer(port);
    if (!peer.connected()) {
        state.SkipWithError("connect failed");
        return;
    }
    for (auto _ : state) {
        if (!peer.RoundTrip(request, lineEnds)) {
            state.SkipWithError("reply incomplete");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// What NetworkServer needs of a window, doing nothing.
class SilentControls : public bam::ServerControls {
public:
    std::string PortText() const override { return port; }
    void SetPortEnabled(bool) override {}
    void SetServerChecked(bool value) override {
        if (value == checked) return;
        checked = value;
        if (server) server->EnableNetworkServer_Click(value);
    }
    void ShowStatus(const std::string&) override {}
    void ShowExchange(const bam::NetworkExchange&) override {}

    bam::NetworkServer* server = nullptr;
    std::string port;
    bool checked = false;
};

// A port that nothing listened on a moment ago.
inline uint16_t FreeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

// The server and a memory set with the worked example's memory, on this thread's event loop.
class ServerThread : public QThread {
public:
    std::future<uint16_t> port() { return port_.get_future(); }

protected:
    void run() override {
        bam::SilentDialogs dialogs;
        bam::Session session(dialogs);
        bam::MainModule& module = session.Memories();
        const int16_t slot = module.FindFreeMemorySlot();
        bam::MatrixContents contents{{"dog", "cat"}, {"bark", "meow"}, {0.46, 0.31, 0.0, 0.0}, "b", "b"};
        if (slot >= 0 && module.Memory(slot).TakeMatrix(std::move(contents))) module.AddLoadedMemory(slot);

        SilentControls controls;
        bam::NetworkServer server(controls, dialogs, session);
        controls.server = &server;
        controls.port = std::to_string(FreeLoopbackPort());
        controls.SetServerChecked(true);
        port_.set_value(server.ListeningPort());
        exec();
    }

private:
    std::promise<uint16_t> port_;
};

// The reference: the worked example, whose reply is three lines (dog and meow echoed, bark).
inline void BM_LoopbackRoundTrip(benchmark::State& state) {
    ServerThread thread;
    std::future<uint16_t> portFuture = thread.port();
    thread.start();
    const uint16_t port = portFuture.get();
    if (port == 0) {
        state.SkipWithError("server did not open");
    } else {
        RunRoundTrips(state, port, kWorkedRequest, 3);
    }
    thread.quit();
    thread.wait();
}

}  // namespace bench
