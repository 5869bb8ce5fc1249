// Small instrument peers for the session-layer tests: a loopback TCP server and
// a virtual-bus USB instrument, each driven by a handler that the test writes.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/visa/visa.h"

namespace visa_test {

inline bool SendAll(int fd, const std::string& data) {
    size_t sent = 0;
    while (sent < data.size()) {
        ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// One read of at most `count` bytes on a session: what it gave, and its status
// (the count starts at a value the read must overwrite on every path).
inline std::string ReadText(ViSession s, ViUInt32 count, ViStatus* status) {
    std::string buffer(count, '\0');
    ViUInt32 got = 12345;
    *status = viRead(s, buffer.data(), count, &got);
    buffer.resize(got);
    return buffer;
}

// Reads one command up to and including its carriage return; empty at the end.
inline std::string ReadCommand(int fd) {
    std::string text;
    char c;
    while (recv(fd, &c, 1, 0) == 1) {
        text += c;
        if (c == '\r') return text;
    }
    return text;
}

// Accepts connections on a listening socket, each served on its own thread;
// stopping shuts every connection down.
class AcceptingPeer {
public:
    virtual ~AcceptingPeer() = default;
    int Connections() const { return connections_; }

protected:
    void Start(int listenFd) {
        listen_ = listenFd;
        listen(listen_, 8);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }
    void Stop() {
        stop_ = true;
        shutdown(listen_, SHUT_RDWR);
        acceptor_.join();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (int fd : fds_) shutdown(fd, SHUT_RDWR);
        }
        for (auto& t : workers_) t.join();
        for (int fd : fds_) close(fd);
        close(listen_);
    }
    // Returns false to refuse the connection (the peer closes it).
    virtual bool Greet(int fd) { return true; }
    virtual void Serve(int fd) = 0;

private:
    void AcceptLoop() {
        for (;;) {
            int fd = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0 || stop_) {
                if (fd >= 0) close(fd);
                return;
            }
            ++connections_;
            if (!Greet(fd)) {
                close(fd);
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            fds_.push_back(fd);
            workers_.emplace_back([this, fd] { Serve(fd); });
        }
    }
    int listen_ = -1;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> fds_;
    std::vector<std::thread> workers_;
};

// Accepts connections on 127.0.0.1 (ephemeral port); each runs handler(fd).
class TcpPeer : public AcceptingPeer {
public:
    explicit TcpPeer(std::function<void(int)> handler) : handler_(std::move(handler)) {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        Start(fd);
    }
    ~TcpPeer() override { Stop(); }
    int Port() const { return port_; }
    std::string Resource() const { return "TCPIP0::127.0.0.1::" + std::to_string(port_) + "::SOCKET"; }

private:
    void Serve(int fd) override { handler_(fd); }
    std::function<void(int)> handler_;
    int port_ = 0;
};

// A simulated USB instrument on the virtual bus: answers "OK" to a connection
// while it is free and "BUSY" while it is held; handler(fd) runs the session.
class VirtualUsbPeer : public AcceptingPeer {
public:
    VirtualUsbPeer(const std::string& path, std::function<void(int)> handler)
        : handler_(std::move(handler)), path_(path) {
        int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
        unlink(path.c_str());
        bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        Start(fd);
    }
    ~VirtualUsbPeer() override {
        Stop();
        unlink(path_.c_str());
    }

private:
    bool Greet(int fd) override {
        if (held_.exchange(true)) {
            send(fd, "BUSY", 4, MSG_NOSIGNAL);
            return false;
        }
        send(fd, "OK", 2, MSG_NOSIGNAL);
        return true;
    }
    void Serve(int fd) override {
        handler_(fd);
        held_ = false;
    }
    std::function<void(int)> handler_;
    std::string path_;
    std::atomic<bool> held_{false};
};

// Receives one message of the virtual bus; empty at the end.
inline std::string ReceiveMessage(int fd) {
    std::vector<char> buffer(1 << 20);
    ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
    return n > 0 ? std::string(buffer.data(), static_cast<size_t>(n)) : std::string();
}

}  // namespace visa_test
