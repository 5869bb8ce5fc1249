/*
 * Tells without privileges whether an IPv4 host is there. ProbeHost tries one ICMP echo. When the
 * echo goes unanswered, or cannot be sent, it turns to ProbeTcpPorts. That routine starts
 * non-blocking connections to every port at once and polls them together until one answers, all
 * are settled or the time runs out.
 */
#include "platform/net/reachability.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/net/ping.h"

namespace {

// A connection attempt whose outcome proves nothing about the host's presence.
bool ErrorMeansUnreachable(int err) {
    return err == EHOSTUNREACH || err == ENETUNREACH || err == EHOSTDOWN || err == ENETDOWN;
}

// One port's connection: done once its outcome is known or its socket could not be made; the two
// flags record which outcome it was.
struct Attempt {
    int fd = -1;
    bool done = false;
    bool answered = false;
    bool unreachable = false;
};

}  // namespace

Reachability ProbeTcpPorts(const char* address, int timeoutMs, const std::vector<uint16_t>& tcpPorts) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    if (!address || inet_pton(AF_INET, address, &target.sin_addr) != 1) return Reachability::BadAddress;
    if (tcpPorts.empty()) return Reachability::CannotTell;

    std::vector<Attempt> attempts(tcpPorts.size());
    auto settle = [](Attempt& a, int err) {
        a.done = true;
        // A refusal counts like an accept; any other error settles the attempt with neither flag.
        if (err == 0 || err == ECONNREFUSED) a.answered = true;
        else if (ErrorMeansUnreachable(err)) a.unreachable = true;
    };
    for (size_t i = 0; i < tcpPorts.size(); ++i) {
        Attempt& a = attempts[i];
        a.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (a.fd < 0) {
            a.done = true;
            continue;
        }
        sockaddr_in to = target;
        to.sin_port = htons(tcpPorts[i]);
        // Outcomes known at once are settled here; EINPROGRESS leaves the attempt to the poll
        // loop.
        if (::connect(a.fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) settle(a, 0);
        else if (errno != EINPROGRESS) settle(a, errno);
    }

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    auto anyAnswered = [&] {
        for (const Attempt& a : attempts)
            if (a.answered) return true;
        return false;
    };
    for (;;) {
        // The first answer ends the wait for the other ports.
        if (anyAnswered()) break;
        std::vector<pollfd> fds;
        std::vector<size_t> which;
        for (size_t i = 0; i < attempts.size(); ++i)
            if (!attempts[i].done) {
                fds.push_back({attempts[i].fd, POLLOUT, 0});
                which.push_back(i);
            }
        if (fds.empty()) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        const int r = ::poll(fds.data(), fds.size(), static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        for (size_t k = 0; k < fds.size(); ++k) {
            if (fds[k].revents == 0) continue;
            Attempt& a = attempts[which[k]];
            int err = 0;
            socklen_t len = sizeof err;
            // Once the socket is writable SO_ERROR holds the connect's outcome, 0 meaning
            // accepted.
            if (::getsockopt(a.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
            settle(a, err);
        }
    }
    bool answered = false, allUnreachable = true;
    for (Attempt& a : attempts) {
        answered = answered || a.answered;
        // An attempt cut by the deadline, or whose socket could not be made, is not unreachable,
        // so a single such port turns NoAnswer into CannotTell.
        allUnreachable = allUnreachable && a.unreachable;
        if (a.fd >= 0) ::close(a.fd);
    }
    if (answered) return Reachability::Answered;
    return allUnreachable ? Reachability::NoAnswer : Reachability::CannotTell;
}

ReachabilityResult ProbeHost(const char* address, int timeoutMs, const std::vector<uint16_t>& tcpPorts) {
    ReachabilityResult out;
    int available = 0;
    const int rc = InetPing(address, &available, timeoutMs);
    if (rc == PING_ERR_ADDRESS) {
        out.answer = Reachability::BadAddress;
        return out;
    }
    if (rc == PING_OK) {
        out.method = PingSocketKindUsed() == 2 ? ReachMethod::IcmpRaw : ReachMethod::IcmpDatagram;
        if (available) {
            out.answer = Reachability::Answered;
            return out;
        }
        // An echo may be filtered where the instrument's ports still answer:
        // a port that answers proves presence, silence keeps "no answer".
        if (!tcpPorts.empty() && ProbeTcpPorts(address, timeoutMs, tcpPorts) == Reachability::Answered) {
            out.answer = Reachability::Answered;
            out.method = ReachMethod::Tcp;
            return out;
        }
        out.answer = Reachability::NoAnswer;
        return out;
    }
    // No echo may be sent by this user: the refusal says nothing about the host.
    out.method = ReachMethod::Tcp;
    out.answer = ProbeTcpPorts(address, timeoutMs, tcpPorts);
    return out;
}
