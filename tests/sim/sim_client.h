// Plain socket clients for the simulator's own tests: they talk to the
// simulated instrument byte for byte, without the instrument I/O layer.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "support/patience.h"

// Owns one socket descriptor and closes it in the destructor. Copying is deleted so that the
// descriptor is closed only once. closed_ records that a read saw the peer close.
class RawClient {
public:
    RawClient() = default;
    ~RawClient() { closeNow(); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    // On a failed connect the descriptor is closed and reset to -1, and the call returns false.
    bool connectTcp(const std::string& address, int port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            closeNow();
            return false;
        }
        int one = 1;
        // TCP_NODELAY sends each short command at once instead of holding it back to join later
        // bytes.
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return true;
    }

    // A Unix SOCK_SEQPACKET socket keeps message boundaries, so replies on it are read whole with
    // readMessage.
    bool connectUsb(const std::string& path) {
        fd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        // sa is zero-initialised and the copy stops one byte short, so sun_path always ends with a
        // NUL.
        std::strncpy(sa.sun_path, path.c_str(), sizeof sa.sun_path - 1);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            closeNow();
            return false;
        }
        return true;
    }

    bool send(const std::string& bytes) {
        // MSG_NOSIGNAL makes writing to a closed peer return an error instead of raising SIGPIPE.
        // The call reports success only when the whole buffer is taken in one send.
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    // Reads until `count` bytes came, the peer closed, or `timeoutMs` passed.
    std::string readCount(size_t count, int timeoutMs = testsupport::kMustComeMs) {
        std::string out;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (out.size() < count) {
            // The remaining time is recomputed on every pass, so the overall deadline holds across
            // many partial reads.
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count());
            if (left <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, left) <= 0) break;
            char buf[65536];
            // It never asks for more than is still missing, so bytes of a following reply stay in
            // the socket for the next call.
            ssize_t n = recv(fd_, buf, std::min(sizeof buf, count - out.size()), 0);
            // A zero return (the peer closed) or an error marks the link as closed.
            if (n <= 0) {
                closed_ = true;
                break;
            }
            out.append(buf, static_cast<size_t>(n));
        }
        return out;
    }

    // Reads one text reply: up to and including the two terminator bytes.
    std::string readReply(int timeoutMs = testsupport::kMustComeMs) {
        std::string out;
        // Reads one byte at a time so nothing past the terminator is taken. Each byte gets the
        // full timeout of its own. If the link times out or closes, the partial text is returned.
        while (out.size() < 2 || out.compare(out.size() - 2, 2, "\n\r") != 0) {
            std::string b = readCount(1, timeoutMs);
            if (b.empty()) break;
            out += b;
        }
        return out;
    }

    // One message of a SOCK_SEQPACKET link ("" on time-out or close).
    std::string readMessage(int timeoutMs = testsupport::kMustComeMs) {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return "";
        // A buffer of 1 MiB is used for each message.
        std::string buf(1 << 20, '\0');
        ssize_t n = recv(fd_, buf.data(), buf.size(), 0);
        if (n <= 0) {
            closed_ = true;
            return "";
        }
        buf.resize(static_cast<size_t>(n));
        return buf;
    }

    // True when the peer closed the link within `timeoutMs`.
    bool waitClosed(int timeoutMs = testsupport::kMustComeMs) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!closed_ && std::chrono::steady_clock::now() < deadline) readCount(1 << 20, 50);
        return closed_;
    }

    // Can be called more than once, because the descriptor is set to -1 after closing.
    void closeNow() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    bool closed_ = false;
};

#include <gtest/gtest.h>

#include "sim/SimServer.h"

// One instrument on 127.0.0.1 with ephemeral ports, and a client on its command port.
class SimTcpFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string err;
        ASSERT_TRUE(server.start(&err)) << err;
        ASSERT_TRUE(client.connectTcp(server.address(), server.commandPort()));
    }
    // scope is declared before server because server holds a reference to it. Members are
    // destroyed in reverse order, so the server goes first.
    SimInstrument scope;
    SimServer server{scope};
    RawClient client;
};
