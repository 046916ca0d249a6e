#pragma once
// A network peer on a plain POSIX socket, for the tests that talk to the real server over
// loopback. Unlike a QTcpSocket it needs no event loop, so it can push data from a thread of
// its own while the test's thread runs the server, and it can be told never to read.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>

namespace bam::testing {

class SocketPeer {
public:
    SocketPeer() = default;
    SocketPeer(const SocketPeer&) = delete;
    SocketPeer& operator=(const SocketPeer&) = delete;
    ~SocketPeer() { Close(); }

    // A receive buffer as small as the system allows, set before connecting: a peer that
    // never reads then takes in almost nothing.
    void ShrinkReceiveBuffer() { receiveBuffer_ = 4096; }

    // Connects to the loopback address (blocking: the kernel completes the handshake even
    // while the server has not yet accepted). True when connected.
    bool Connect(uint16_t port) {
        Close();
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) return false;
        const int one = 1;
        ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (receiveBuffer_ > 0) {
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer_, sizeof receiveBuffer_);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }

    // Sends every byte (blocking). False when the connection failed on the way, for
    // example because the server dropped this peer.
    bool SendAll(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR) continue;
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }

    // Whatever has arrived, without waiting; appended to `received`. False once the server
    // has closed the connection.
    bool ReadAvailable(std::string& received) {
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) {
                received.append(buffer, static_cast<size_t>(got));
                continue;
            }
            if (got == 0) return false;
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        }
    }

    // Waits, blocking for at most `timeoutMs`, until what has arrived ends with CR LF (a whole
    // reply of the protocol). For a thread that plays a peer on its own.
    std::string AwaitLineEnd(int timeoutMs) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        std::string received;
        while (received.size() < 2 || received.compare(received.size() - 2, 2, "\r\n") != 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            pollfd waiting{fd_, POLLIN, 0};
            if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) break;
            if (!ReadAvailable(received)) break;
        }
        return received;
    }

    // Ends the sending side (the server reads what was sent, then the end of the stream);
    // a send blocked in another thread returns.
    void FinishSending() {
        if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
    }

    // Shuts the connection down both ways: a send blocked in another thread returns.
    void Shutdown() {
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    }

    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    int receiveBuffer_ = 0;
};

// A peer that connects, sends one request and waits for its reply on a thread of its own,
// timing the whole: it comes at whatever moment the thread runs, also while the server (on
// the test's thread) is in the middle of another request.
class ThreadedAsk {
public:
    ThreadedAsk(uint16_t port, std::string request, int timeoutMs = 60000)
        : thread_([this, port, request = std::move(request), timeoutMs] {
              const auto start = std::chrono::steady_clock::now();
              SocketPeer peer;
              const bool connected = peer.Connect(port);
              connected_ = true;
              if (connected && peer.SendAll(request)) reply_ = peer.AwaitLineEnd(timeoutMs);
              milliseconds_ =
                  std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                      .count();
              done_ = true;
          }) {}
    ~ThreadedAsk() { thread_.join(); }
    ThreadedAsk(const ThreadedAsk&) = delete;
    ThreadedAsk& operator=(const ThreadedAsk&) = delete;

    bool done() const { return done_; }
    // True once the connect has returned: the connection waits in the listening socket's
    // queue (or the connect failed).
    bool connected() const { return connected_; }
    // Once done: the reply (empty when none came in time) and the time from the connect to
    // the reply's last line end.
    const std::string& reply() const { return reply_; }
    long long milliseconds() const { return milliseconds_; }

private:
    std::string reply_;
    long long milliseconds_ = 0;
    std::atomic<bool> done_{false};
    std::atomic<bool> connected_{false};
    std::thread thread_;
};

}  // namespace bam::testing
