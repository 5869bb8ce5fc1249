// TCP socket resources ("TCPIP0::host::port::SOCKET").
//
// A read with END not suppressed ends at the end of one reply: right after the
// two terminator bytes kReplyTerminator (the bytes after them stay for the next
// read), or, for data that carries no terminator (the trace service's replies,
// binary blocks), when the stream pauses for kReplyPauseMs after at least one
// byte. With END suppressed a read ends only at its count or its time-out.
//
// VI_EXCLUSIVE_LOCK is an flock() on a lock file named after host and port, in
// $XDG_RUNTIME_DIR (or /tmp): it holds across processes and a crashed process
// frees it.
#include "platform/visa/visa_session.h"
#include "platform/visa/virtual_usb.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace visa_detail {

constexpr int kReplyPauseMs = 100;
// Applies to each address tried, so a host that resolves to several addresses can take a multiple
// of it.
constexpr int kConnectTimeoutMs = 2000;
// Room reserved before each recv; the queue grows to fit when needed.
constexpr size_t kRecvChunk = 65536;

namespace {

// XDG_RUNTIME_DIR is used only when it is an absolute path to an existing directory; otherwise
// "/tmp".
std::string LockDirectory() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
    return "/tmp";
}

// Takes the cross-process lock of host:port, waiting up to the open time-out.
ViStatus TakeLock(const std::string& host, int port, ViUInt32 openTimeoutMs, const IoOptions& io, int* lockFd) {
    // The name uses the port after mapping. The open fails if the path is a symbolic link. The
    // mode is reduced by the umask, and the read-only retry covers a lock file that exists but
    // cannot be opened for writing, since flock needs no write access.
    const std::string path = LockDirectory() + "/zrn-visa-" + host + "-" + std::to_string(port) + ".lock";
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return VI_ERROR_SYSTEM_ERROR;
    const Deadline deadline(openTimeoutMs);
    for (;;) {
        // A non-blocking attempt, repeated at most every 10 ms. The poll in between returns early
        // when the wake-up or end-of-task descriptor becomes readable, so a stop is seen promptly.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            *lockFd = fd;
            return VI_SUCCESS;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            close(fd);
            return VI_ERROR_SYSTEM_ERROR;
        }
        if (deadline.Expired() || io.Stopped()) {
            close(fd);
            // When a stop and the time-out coincide, the abort is reported.
            return io.Stopped() ? VI_ERROR_ABORT : VI_ERROR_RSRC_LOCKED;
        }
        pollfd p[2] = {{io.wake->Fd(), POLLIN, 0}, {io.EndFd(), POLLIN, 0}};
        poll(p, 2, deadline.RemainingMs(10));
    }
}

// Sets *status on every path and returns the connected descriptor, or -1. A connect that succeeds
// at once skips the wait.
int ConnectOne(const addrinfo* ai, const IoOptions& io, ViStatus* status) {
    int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
    if (fd < 0) {
        *status = VI_ERROR_SYSTEM_ERROR;
        return -1;
    }
    if (connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
        if (errno != EINPROGRESS) {
            close(fd);
            *status = VI_ERROR_RSRC_NFOUND;
            return -1;
        }
        const Deadline deadline(kConnectTimeoutMs);
        for (;;) {
            pollfd p[3] = {{fd, POLLOUT, 0}, {io.wake->Fd(), POLLIN, 0}, {io.EndFd(), POLLIN, 0}};
            int r = poll(p, 3, deadline.RemainingMs());
            // A stop is checked after each poll, so abort is reported even if the socket became
            // writable at the same moment.
            if (io.Stopped()) {
                close(fd);
                *status = VI_ERROR_ABORT;
                return -1;
            }
            if (r < 0 && errno == EINTR) continue;
            if (r == 0 || deadline.Expired()) {
                close(fd);
                *status = VI_ERROR_TMO;
                return -1;
            }
            // Any event on the socket, errors included, ends the wait; SO_ERROR then decides
            // whether the connection succeeded.
            if (p[0].revents) break;
        }
        int err = 0;
        socklen_t len = sizeof err;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
            close(fd);
            *status = VI_ERROR_RSRC_NFOUND;
            return -1;
        }
    }
    int one = 1;
    // TCP_NODELAY sends short commands without delay, and keepalive probes idle connections.
    // Failures of either call are ignored.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &one, sizeof one);
    *status = VI_SUCCESS;
    return fd;
}

class TcpBackend : public Backend {
public:
    // The reader waits with epoll on the socket, the session's wake-up descriptor and the
    // end of the task: all stay registered, which makes each wait cheaper than poll(). The
    // thread running the end sequence, whose reads do not stop at the end, polls instead.
    TcpBackend(int fd, int lockFd, int wakeFd) : fd_(fd), lockFd_(lockFd), epoll_(epoll_create1(EPOLL_CLOEXEC)) {
        // If epoll_create1 failed, epoll_ is -1, these calls fail, and Read falls back to poll.
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = fd_;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, fd_, &e);
        e.data.fd = wakeFd;
        epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeFd, &e);
        if (end_of_task::Fd() >= 0) {
            e.data.fd = end_of_task::Fd();
            epoll_ctl(epoll_, EPOLL_CTL_ADD, end_of_task::Fd(), &e);
        }
    }
    ~TcpBackend() override {
        if (epoll_ >= 0) close(epoll_);
        // The lock descriptor is closed last, after the socket.
        close(fd_);
        if (lockFd_ >= 0) close(lockFd_);  // frees the exclusive lock
    }

    ViStatus Write(const uint8_t* data, size_t count, size_t* written, const IoOptions& io) override {
        // maxChunk equals count, so each send offers all that remains.
        return SendOnSocket(fd_, data, count, count, written, io);
    }

    ViStatus Read(uint8_t* buffer, size_t count, size_t* received, const IoOptions& io) override {
        const Deadline deadline(io.timeoutMs);
        size_t got = 0;
        auto done = [&](ViStatus s) {
            *received = got;
            return s;
        };
        for (;;) {
            if (!queue_.Empty() && got < count) {
                const uint8_t* d = queue_.Data();
                const size_t n = std::min(count - got, queue_.Size());
                size_t take = n;
                bool end = false;
                if (!io.suppressEnd) {
                    // A terminator split across two chunks: the previous chunk of this read ended
                    // with its first byte and the queue starts with its second, so only that one
                    // byte is taken. got > 0 limits this check to bytes of the current read.
                    if (got > 0 && buffer[got - 1] == kReplyTerminator[0] && d[0] == kReplyTerminator[1]) {
                        take = 1;
                        end = true;
                    } else {
                        const void* hit = nullptr;
                        // i + 1 < n keeps the last byte of the window from being tested as the
                        // first of a pair. For example, with queue "AB", T0, T1, "C" and count 10,
                        // T0 is found at 2, take becomes 4, and "C" stays queued. A window ending
                        // in T0 is taken whole, and the check above completes the pair on the next
                        // pass.
                        for (size_t i = 0; i + 1 < n; ++i) {
                            hit = std::memchr(d + i, kReplyTerminator[0], n - 1 - i);
                            if (!hit) break;
                            i = static_cast<size_t>(static_cast<const uint8_t*>(hit) - d);
                            if (d[i + 1] == kReplyTerminator[1]) {
                                take = i + 2;
                                end = true;
                                break;
                            }
                        }
                    }
                }
                std::memcpy(buffer + got, d, take);
                queue_.Consume(take);
                got += take;
                if (end) return done(VI_SUCCESS);
            }
            // The terminator is checked before the count, so a reply that ends exactly at count
            // returns VI_SUCCESS rather than VI_SUCCESS_MAX_CNT.
            if (got == count) return done(VI_SUCCESS_MAX_CNT);
            if (io.Stopped()) return done(VI_ERROR_ABORT);
            // Queued bytes are handed out first, because the queue is drained above before this
            // check.
            if (peerClosed_) {
                // The connection's end also ends a reply.
                if (got > 0 && !io.suppressEnd) return done(VI_SUCCESS);
                return done(VI_ERROR_CONN_LOST);
            }
            const bool pauseEnds = !io.suppressEnd && got > 0;
            // Once bytes have arrived, a wait lasts at most kReplyPauseMs, so silence ends the
            // reply. Otherwise the wait is one slice, letting the wait hook run.
            const int wait = pauseEnds ? deadline.RemainingMs(kReplyPauseMs) : deadline.SliceMs();
            bool readable = false;
            int r;
            if (epoll_ >= 0 && !end_of_task::InSequence()) {
                epoll_event events[3];
                r = epoll_wait(epoll_, events, 3, wait);
                for (int i = 0; i < r; ++i) readable |= events[i].data.fd == fd_;
            } else {
                pollfd p[3] = {{fd_, POLLIN, 0}, {io.wake->Fd(), POLLIN, 0}, {io.EndFd(), POLLIN, 0}};
                r = poll(p, 3, wait);
                readable = r > 0 && p[0].revents != 0;
            }
            if (io.Stopped()) return done(VI_ERROR_ABORT);
            if (r < 0) {
                if (errno == EINTR) continue;
                return done(VI_ERROR_IO);
            }
            if (r == 0) {
                // An expired deadline takes precedence over a pause, so bytes already copied are
                // then returned with VI_ERROR_TMO.
                if (deadline.Expired()) return done(VI_ERROR_TMO);
                if (pauseEnds) return done(VI_SUCCESS);
                continue;
            }
            // Woken only by the wake-up or end descriptor without a stop: the loop waits again.
            if (!readable) continue;
            ViStatus s = Receive();
            if (s < VI_SUCCESS) return done(s);
        }
    }

    void AwaitReplyOnItsWay(uint32_t ms) override {
        // Waits up to ms for data and then throws it away, together with anything queued.
        if (SocketReadableWithin(fd_, ms)) DiscardInput();
    }

    void DiscardInput() override {
        queue_.Clear();
        uint8_t scrap[4096];
        // Drains with non-blocking recv, at most 4096 times 4096 bytes, and stops once the socket
        // is empty. A zero return marks the peer as closed.
        for (int i = 0; i < 4096; ++i) {
            ssize_t n = recv(fd_, scrap, sizeof scrap, MSG_DONTWAIT);
            if (n > 0) continue;
            if (n == 0) peerClosed_ = true;
            if (n < 0 && errno == EINTR) continue;
            break;
        }
    }

private:
    ViStatus Receive() {
        uint8_t* room = queue_.Reserve(kRecvChunk);
        ssize_t n = recv(fd_, room, kRecvChunk, MSG_DONTWAIT);
        // Commits only what arrived, so a failed or empty recv adds nothing to the queue.
        queue_.Commit(n > 0 ? static_cast<size_t>(n) : 0);
        if (n > 0) return VI_SUCCESS;
        if (n == 0) {
            peerClosed_ = true;
            return VI_SUCCESS;
        }
        // A wake-up without data is not an error. A reset is treated like a close, so bytes
        // already queued can still be returned.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return VI_SUCCESS;
        if (errno == ECONNRESET) {
            peerClosed_ = true;
            return VI_SUCCESS;
        }
        return VI_ERROR_IO;
    }

    int fd_;
    // -1 when no exclusive lock was taken.
    int lockFd_;
    int epoll_;
    // Holds bytes received but not yet handed out, carried over from one Read to the next.
    InputQueue queue_;
    // Once set it is never cleared, so every later read sees the connection as closed.
    bool peerClosed_ = false;
};

}  // namespace

// *written is set on every return. maxChunk caps each send call.
ViStatus SendOnSocket(int fd, const uint8_t* data, size_t count, size_t maxChunk, size_t* written,
                      const IoOptions& io) {
    const Deadline deadline(io.timeoutMs);
    size_t sent = 0;
    auto done = [&](ViStatus s) {
        *written = sent;
        return s;
    };
    // Stopped, nothing more goes, however little is left: at the end only the end sequence
    // writes.
    while (sent < count) {
        if (io.Stopped()) return done(VI_ERROR_ABORT);
        ssize_t n = send(fd, data + sent, std::min(count - sent, maxChunk), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return done((errno == EPIPE || errno == ECONNRESET || errno == ENOTCONN) ? VI_ERROR_CONN_LOST
                                                                                     : VI_ERROR_IO);
        pollfd p[3] = {{fd, POLLOUT, 0}, {io.wake->Fd(), POLLIN, 0}, {io.EndFd(), POLLIN, 0}};
        // Time-out is reported only when poll returned with no event and the deadline has passed.
        // Any other wake-up leads to another send attempt.
        if (poll(p, 3, deadline.SliceMs()) == 0 && deadline.Expired()) return done(VI_ERROR_TMO);
        if (io.Stopped()) return done(VI_ERROR_ABORT);
    }
    return done(VI_SUCCESS);
}

ViStatus OpenTcp(const ResourceName& name, ViAccessMode mode, ViUInt32 openTimeoutMs, const IoOptions& io,
                 std::unique_ptr<Backend>* out) {
    // The port is mapped before the lock is taken, so the lock is keyed on the port actually used.
    const int port = MappedTcpPort(name.port);
    int lockFd = -1;
    if (mode == VI_EXCLUSIVE_LOCK) {
        ViStatus s = TakeLock(name.host, port, openTimeoutMs, io, &lockFd);
        if (s < VI_SUCCESS) return s;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(name.host.c_str(), service.c_str(), &hints, &list) != 0 || !list) {
        if (lockFd >= 0) close(lockFd);
        return VI_ERROR_RSRC_NFOUND;
    }
    ViStatus status = VI_ERROR_RSRC_NFOUND;
    int fd = -1;
    // Addresses are tried in turn until one connects. status keeps the last failure, for example
    // VI_ERROR_TMO if the final address timed out. An abort stops the search at once.
    for (addrinfo* ai = list; ai && fd < 0; ai = ai->ai_next) {
        fd = ConnectOne(ai, io, &status);
        if (status == VI_ERROR_ABORT) break;
    }
    freeaddrinfo(list);
    // Every failure path closes the lock descriptor, which frees the lock.
    if (fd < 0) {
        if (lockFd >= 0) close(lockFd);
        return status;
    }
    *out = std::make_unique<TcpBackend>(fd, lockFd, io.wake->Fd());
    return VI_SUCCESS;
}

}  // namespace visa_detail

// Takes the first entry whose source equals port and whose target lies in 1 to 65535. With map
// "23=12323,80=12380", port 23 gives 12323 and port 5025 stays 5025.
int MappedTcpPort(int port) {
    const char* map = std::getenv(kTcpPortMapEnv);
    if (!map) return port;
    // "23=12323,80=12380": entries that do not parse are skipped.
    const std::string text = map;
    size_t start = 0;
    // The <= lets the last entry, which has no comma after it, be read. Moving past the end then
    // sets start to size()+1, which ends the loop. An empty map reads one empty entry and returns
    // port.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        const std::string entry = text.substr(start, end - start);
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            char* stop = nullptr;
            const std::string from = entry.substr(0, eq), to = entry.substr(eq + 1);
            long a = std::strtol(from.c_str(), &stop, 10);
            bool okA = !from.empty() && *stop == 0;
            long b = std::strtol(to.c_str(), &stop, 10);
            bool okB = !to.empty() && *stop == 0;
            if (okA && okB && a == port && b >= 1 && b <= 65535) return static_cast<int>(b);
        }
        start = end + 1;
    }
    return port;
}
