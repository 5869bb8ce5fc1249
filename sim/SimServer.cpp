/*
 * Puts a SimInstrument on sockets: a TCP command listener, a TCP trace listener, a Unix
 * sequenced-packet socket standing for the USB link, and an optional UDP discovery socket. start
 * opens the listeners and runs acceptLoop on its own thread; acceptLoop gives each accepted socket
 * a Connection with its own thread, which reads bytes, has the instrument handle each command and
 * sends replies through sendReply, where the instrument's delay, hold and drop faults apply. A
 * pipe (wake_) is written once by stop and never drained, so every poll that watches wake_[0]
 * returns from then on. connections_ and usbBusy_ share connectionsMutex_; listenAddress_ has
 * addressMutex_.
 */
#include "sim/SimServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "core/DiscoveryDatagram.h"
#include "sim/SimDiscovery.h"

namespace {

// Poll timeout of the accept loop, so it re-checks the online state, the trace-port fault and the
// address, and reaps finished threads, at least every 50 ms even when nothing connects.
constexpr int kPollStepMs = 50;
// How often a held reply looks whether it may go.
constexpr int kHoldStepMs = 5;
// A little more than the largest virtual USB message, so one recv takes a whole sequenced packet
// instead of truncating it.
constexpr size_t kUsbReceiveSize = kVirtualUsbMaxMessage + 16;

// Reads errno at once, so it must be called before anything else that may change errno.
std::string Errno(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// Binds only a numeric IPv4 address, with no name lookup. Port 0 lets the kernel choose, and
// *boundPort receives the real port (port 0 in, e.g. 40123 out). Returns -1, with *error set when
// error is given, on any failure.
int OpenTcpListener(const std::string& address, int port, int* boundPort, std::string* error) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    if (inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1) {
        if (error) *error = "not an IPv4 address: " + address;
        return -1;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        if (error) *error = Errno("socket");
        return -1;
    }
    int one = 1;
    // Lets a restarted server bind again at once to a port left in TIME_WAIT by the previous run.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 16) != 0) {
        if (error) *error = Errno(("listen on " + address + ":" + std::to_string(port)).c_str());
        close(fd);
        return -1;
    }
    socklen_t len = sizeof sa;
    // Reading the address back gives the chosen port when 0 was asked for.
    getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    *boundPort = ntohs(sa.sin_port);
    return fd;
}

}  // namespace

// One accepted socket and the thread serving it. The connections_ list and the thread's lambda
// share it; the descriptor closes only when the last owner goes. The thread sets done as its last
// step; reapFinished and connectionCount read it.
struct SimServer::Connection {
    int fd = -1;
    SimLink link = SimLink::Tcp;
    std::thread thread;
    std::atomic<bool> done{false};
    ~Connection() {
        if (fd >= 0) close(fd);
    }
};

SimServer::SimServer(SimInstrument& instrument, SimServerOptions options)
    : instrument_(instrument), options_(std::move(options)) {}

SimServer::~SimServer() {
    stop();
}

// Maps the instrument's nominal ports to the bound ones, e.g. "23=40123,80=40124".
std::string SimServer::portMap() const {
    return "23=" + std::to_string(commandPort_) + ",80=" + std::to_string(tracePort_);
}

std::string SimServer::address() const {
    std::lock_guard<std::mutex> lock(addressMutex_);
    return listenAddress_;
}

// The resource always names port 23, whatever port is bound; portMap relates the two.
std::string SimServer::commandResource() const {
    return "TCPIP0::" + address() + "::23::SOCKET";
}

// Vendor and model codes in four-digit upper-case hex; the model code follows SimModelNumber, so
// models numbered 40 share one code.
std::string SimServer::usbResource() const {
    char head[40];
    const SimConfig cfg = instrument_.config();
    std::snprintf(head, sizeof head, "USB::0x%04X::0x%04X::", usbManufacturerId,
                  SimModelNumber(cfg.model) == 40 ? usbModelCode40 : usbModelCodeOthers);
    return std::string(head) + cfg.serial + "::RAW";
}

// Once a trace port is bound, reopening uses that same port, so a listener closed by the refuse
// fault comes back where clients expect it; the first call uses the configured port, possibly 0.
bool SimServer::openTraceListener(std::string* error) {
    int bound = -1;
    traceListen_ = OpenTcpListener(address(), tracePort_ > 0 ? tracePort_.load() : options_.tracePort, &bound, error);
    if (traceListen_ >= 0) tracePort_ = bound;
    return traceListen_ >= 0;
}

// Does nothing while running. The address is set first, then the wake pipe, the listeners, and the
// threads last; any failure runs stop to close what is already open.
bool SimServer::start(std::string* error) {
    if (running_) return true;
    {
        std::lock_guard<std::mutex> lock(addressMutex_);
        listenAddress_ = options_.address;
    }
    // Baseline for followAddress, which acts only on later changes of the instrument's address.
    lastSeenIp_ = instrument_.ipAddress();
    if (pipe2(wake_, O_CLOEXEC) != 0) {
        if (error) *error = Errno("pipe");
        return false;
    }
    // stop returns early unless running_ is set; no thread exists yet, so its joins are skipped.
    auto fail = [&]() {
        running_ = true;  // so that stop() tidies up what was opened
        stop();
        return false;
    };
    if (options_.commandPort >= 0) {
        commandListen_ = OpenTcpListener(options_.address, options_.commandPort, &commandPort_, error);
        if (commandListen_ < 0) return fail();
    }
    if (options_.tracePort >= 0) {
        if (!openTraceListener(error)) return fail();
        // The port is bound once so its number is known, then closed; acceptLoop opens it again on
        // that port when the fault clears.
        if (instrument_.faults().refuseTracePort) {
            close(traceListen_);
            traceListen_ = -1;
        }
    }
    if (!options_.usbDir.empty()) {
        const SimConfig cfg = instrument_.config();
        usbPath_ =
            options_.usbDir + "/" +
            VirtualUsbSocketName(usbManufacturerId,
                                 SimModelNumber(cfg.model) == 40 ? usbModelCode40 : usbModelCodeOthers, cfg.serial);
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        // sun_path must hold the path and its terminating NUL, hence >=.
        if (usbPath_.size() >= sizeof sa.sun_path) {
            if (error) *error = "virtual USB socket path too long: " + usbPath_;
            usbPath_.clear();
            return fail();
        }
        std::memcpy(sa.sun_path, usbPath_.c_str(), usbPath_.size() + 1);
        // Removes a socket file left by an earlier run, which would make bind fail.
        unlink(usbPath_.c_str());
        usbListen_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
        if (usbListen_ < 0 || bind(usbListen_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
            listen(usbListen_, 8) != 0) {
            if (error) *error = Errno(("virtual USB socket " + usbPath_).c_str());
            usbPath_.clear();
            return fail();
        }
    }
    if (options_.discovery) {
        udp_ = SimOpenDiscoverySocket(options_.address, options_.discoveryPort, &discoveryPort_, error);
        if (udp_ < 0) return fail();
    }
    // Set before the threads start, as their loops end as soon as it reads false.
    running_ = true;
    acceptThread_ = std::thread([this] { acceptLoop(); });
    if (udp_ >= 0) discoveryThread_ = std::thread([this] { discoveryLoop(); });
    return true;
}

// Order matters: the wake byte ends every poll; the accept thread is joined first so no new
// connection appears; connection sockets are shut down to end their reads and sends, then joined;
// descriptors close last, as the threads poll wake_[0] until they end.
void SimServer::stop() {
    if (!running_) return;
    running_ = false;
    if (wake_[1] >= 0) {
        char b = 1;
        (void)!write(wake_[1], &b, 1);
    }
    if (acceptThread_.joinable()) acceptThread_.join();
    if (discoveryThread_.joinable()) discoveryThread_.join();
    std::vector<std::shared_ptr<Connection>> all;
    {
        std::lock_guard<std::mutex> lock(connectionsMutex_);
        // shutdown, not close: the descriptor number stays owned by its Connection until the
        // thread is joined.
        for (auto& c : connections_) shutdown(c->fd, SHUT_RDWR);
        all.swap(connections_);
    }
    for (auto& c : all)
        if (c->thread.joinable()) c->thread.join();
    all.clear();
    // Each descriptor goes back to -1, so start can run again.
    for (int* fd : {&commandListen_, &traceListen_, &usbListen_, &udp_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
    if (!usbPath_.empty()) unlink(usbPath_.c_str());
    usbBusy_ = false;
}

// Finished connections stay in the list until reaped, so only those not done are counted.
int SimServer::connectionCount() const {
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    int n = 0;
    for (auto& c : connections_)
        if (!c->done) ++n;
    return n;
}

// Only shuts the sockets down; each thread then sees its link end, finishes and is reaped later.
void SimServer::dropConnections() {
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    for (auto& c : connections_) shutdown(c->fd, SHUT_RDWR);
}

// Joins outside the lock: an ending USB thread takes connectionsMutex_ to clear usbBusy_, so
// joining under the lock could wait on it forever.
void SimServer::reapFinished() {
    std::vector<std::shared_ptr<Connection>> finished;
    {
        std::lock_guard<std::mutex> lock(connectionsMutex_);
        for (auto it = connections_.begin(); it != connections_.end();) {
            if ((*it)->done) {
                finished.push_back(*it);
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& c : finished)
        if (c->thread.joinable()) c->thread.join();
}

// A USB client first reads "OK" or "BUSY"; TCP links get TCP_NODELAY so short replies go out at
// once.
void SimServer::spawn(int fd, SimLink link) {
    auto c = std::make_shared<Connection>();
    c->fd = fd;
    c->link = link;
    std::lock_guard<std::mutex> lock(connectionsMutex_);
    if (link == SimLink::Usb) {
        // The exclusive lock of a claimed interface: one USB session at a time.
        if (usbBusy_) {
            send(fd, "BUSY", 4, MSG_NOSIGNAL);
            return;  // `c` closes the socket
        }
        usbBusy_ = true;
        send(fd, "OK", 2, MSG_NOSIGNAL);
    } else {
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    connections_.push_back(c);
    // After serving, a command link (TCP or USB) reports the session's end to the instrument, the
    // USB claim is released under the lock, and done is set last, so reapFinished joins only
    // threads past all this work.
    c->thread = std::thread([this, c] {
        if (c->link == SimLink::Trace) serveTrace(c);
        else serveCommands(c);
        if (c->link != SimLink::Trace) instrument_.sessionClosed();
        if (c->link == SimLink::Usb) {
            std::lock_guard<std::mutex> l(connectionsMutex_);
            usbBusy_ = false;
        }
        c->done = true;
    });
}

// When the instrument's address changes to a 127.x.x.x address, both listeners move there on the
// same port numbers. Both new listeners must open before the old ones close; otherwise the old
// address stays. lastSeenIp_ is updated first, so a failed move is tried again only after the next
// change. USB and discovery sockets stay.
void SimServer::followAddress() {
    const std::string ip = instrument_.ipAddress();
    if (ip == lastSeenIp_) return;
    lastSeenIp_ = ip;
    uint8_t b[4];
    if (!ScanOctetsPointes(ip, b) || b[0] != 127) return;  // only loopback addresses are ours to take
    const std::string target = TexteOctetsPointes(b);
    if (target == address() || commandListen_ < 0) return;
    int port = 0;
    // port receives the bound port but is not used; the numbers asked for are the current ones.
    int command = OpenTcpListener(target, commandPort_, &port, nullptr);
    int trace = traceListen_ >= 0 ? OpenTcpListener(target, tracePort_, &port, nullptr) : -1;
    if (command < 0 || (traceListen_ >= 0 && trace < 0)) {
        if (command >= 0) close(command);
        if (trace >= 0) close(trace);
        return;  // the old address stays
    }
    close(commandListen_);
    commandListen_ = command;
    if (traceListen_ >= 0) {
        close(traceListen_);
        traceListen_ = trace;
    }
    std::lock_guard<std::mutex> lock(addressMutex_);
    listenAddress_ = target;
}

// p[0] is always the wake pipe and kinds[i] gives the link of p[i] from index 1; with three
// listeners at most, four entries suffice.
void SimServer::acceptLoop() {
    while (running_) {
        reapFinished();
        if (options_.followAddress) followAddress();
        const bool online = instrument_.online();
        // While offline, connections are dropped every round and new ones are accepted only to be
        // closed.
        if (!online) dropConnections();
        // Port 80 refusing connections: the listener closes, and opens again on the same port.
        const bool refuse = instrument_.faults().refuseTracePort;
        if (options_.tracePort >= 0) {
            if (refuse && traceListen_ >= 0) {
                close(traceListen_);
                traceListen_ = -1;
            } else if (!refuse && traceListen_ < 0) {
                openTraceListener(nullptr);
            }
        }
        pollfd p[4];
        SimLink kinds[4];
        int n = 0;
        p[n++] = {wake_[0], POLLIN, 0};
        auto watch = [&](int fd, SimLink link) {
            if (fd < 0) return;
            kinds[n] = link;
            p[n++] = {fd, POLLIN, 0};
        };
        watch(commandListen_, SimLink::Tcp);
        watch(traceListen_, SimLink::Trace);
        watch(usbListen_, SimLink::Usb);
        int r = poll(p, static_cast<nfds_t>(n), kPollStepMs);
        if (r < 0 && errno != EINTR) break;
        if (p[0].revents) break;
        for (int i = 1; i < n; ++i) {
            if (!(p[i].revents & POLLIN)) continue;
            int fd = accept4(p[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            if (online) spawn(fd, kinds[i]);
            else close(fd);  // restarting after a firmware update: nobody answers
        }
    }
}

// Waits with no timeout for input on fd or the wake pipe; false means stop or a poll error. After
// EINTR *revents may be 0, and callers then loop.
bool SimServer::waitInput(int fd, short* revents) {
    pollfd p[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(p, 2, -1) < 0 && errno != EINTR) return false;
    if (p[1].revents) return false;
    *revents = p[0].revents;
    return true;
}

// Sleeps up to ms but wakes on stop; true means go on. A delay of 0 or less returns at once.
bool SimServer::waitDelay(int ms) {
    if (ms <= 0) return running_;
    pollfd p{wake_[0], POLLIN, 0};
    poll(&p, 1, ms);
    return running_ && !p.revents;
}

// Waits the whole time unless the peer hangs up (POLLRDHUP) or stop wakes it; the time left is
// recomputed after each early return of poll.
SimServer::Hold SimServer::waitHold(int fd, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return Hold::Elapsed;
        pollfd p[2] = {{fd, POLLRDHUP, 0}, {wake_[0], POLLIN, 0}};
        if (poll(p, 2, static_cast<int>(left)) < 0 && errno != EINTR) return Hold::Stopped;
        if (p[1].revents || !running_) return Hold::Stopped;
        if (p[0].revents & (POLLRDHUP | POLLHUP | POLLERR)) return Hold::PeerGone;
    }
}

// The test and the taking of one let-through unit happen in a single updateFaults call, so two
// connections never take the same unit; otherwise it checks again every 5 ms.
bool SimServer::waitLetThrough() {
    for (;;) {
        bool go = false;
        instrument_.updateFaults([&go](SimFaults& f) {
            if (!f.holdReplies) {
                go = true;
            } else if (f.repliesLetThrough > 0) {
                --f.repliesLetThrough;
                go = true;
            }
        });
        if (go) return running_;
        if (!waitDelay(kHoldStepMs)) return false;
    }
}

// Applies, in order, the reply delay, the hold, a firmware-phase hold and the drop budget. False
// ends the connection.
bool SimServer::sendReply(Connection& c, const std::string& bytes, SimLink link) {
    if (!waitDelay(instrument_.faults().replyDelayMs)) return false;
    if (!waitLetThrough()) return false;
    if (const int hold = instrument_.takeReplyHold(link); hold > 0) {
        // A slow firmware phase: once the PC has gone, the commands it sent meanwhile are
        // still carried out, as the instrument reads them when the phase is over.
        switch (waitHold(c.fd, hold)) {
        case Hold::Stopped: return false;
        // The reply is dropped unsent and the loop goes on with the commands read next.
        case Hold::PeerGone: return true;
        case Hold::Elapsed: break;
        }
    }
    // E.g. a 100-byte reply with a budget of 30 sends 30 bytes, then drops the link; -1 sends all.
    long budget = instrument_.takeDropBudget(link, bytes.size());
    const size_t count = budget < 0 ? bytes.size() : static_cast<size_t>(budget);
    if (link == SimLink::Usb) {
        // One reply, one message: its end is the short packet that ends a read.
        if (count > 0 && send(c.fd, bytes.data(), count, MSG_NOSIGNAL) < 0) return false;
    } else {
        size_t sent = 0;
        while (sent < count) {
            ssize_t n = send(c.fd, bytes.data() + sent, count - sent, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            sent += static_cast<size_t>(n);
        }
    }
    // Any budget of 0 or more, even 0, drops the link after what was sent.
    if (budget >= 0) {
        shutdown(c.fd, SHUT_RDWR);  // the link drops here
        return false;
    }
    return true;
}

// The parser lives for the whole connection, so a command split over two reads is joined. Bytes
// are noted before parsing, so the raw log holds even input the parser rejects.
void SimServer::serveCommands(std::shared_ptr<Connection> c) {
    const bool usb = c->link == SimLink::Usb;
    if (usb) {
        // Room for a whole capture record in one message.
        int size = 4 * 1024 * 1024;
        setsockopt(c->fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    }
    SimCommandParser parser;
    std::vector<char> buf(kUsbReceiveSize);
    while (running_) {
        short revents = 0;
        if (!waitInput(c->fd, &revents)) return;
        if (!revents) continue;
        ssize_t n = recv(c->fd, buf.data(), buf.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return;
        // On the USB bus an empty message is a zero-length packet, not the end.
        if (n == 0 && (!usb || (revents & (POLLHUP | POLLERR)))) return;
        instrument_.noteReceived(c->link, buf.data(), static_cast<size_t>(n));
        for (const SimCommand& cmd : parser.feed(buf.data(), static_cast<size_t>(n))) {
            SimReply r = instrument_.handle(cmd, c->link);
            if (r.answered && !sendReply(*c, r.bytes, c->link)) return;
        }
        // A parser failure ends the connection after the commands already parsed are answered.
        if (parser.failed()) return;
    }
}

// Bytes build up until HttpRequestLength finds a whole request (0 until then); several requests in
// one read are answered in order, and more than 64 KiB without a whole request ends the link.
void SimServer::serveTrace(std::shared_ptr<Connection> c) {
    std::string received;
    char buf[4096];
    while (running_) {
        short revents = 0;
        if (!waitInput(c->fd, &revents)) return;
        if (!revents) continue;
        ssize_t n = recv(c->fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        received.append(buf, static_cast<size_t>(n));
        for (size_t len = HttpRequestLength(received); len > 0; len = HttpRequestLength(received)) {
            const std::string request = received.substr(0, len);
            received.erase(0, len);
            SimReply r = instrument_.handleTraceRequest(request);
            if (r.answered && !sendReply(*c, r.bytes, SimLink::Trace)) return;
        }
        if (received.size() > 65536) return;  // no request is that long
    }
}

// Datagrams longer than 2048 bytes are cut by recvfrom. An empty reply from the handler means no
// answer; receive errors are skipped and the loop waits again.
void SimServer::discoveryLoop() {
    std::vector<char> buf(2048);
    while (running_) {
        short revents = 0;
        if (!waitInput(udp_, &revents)) return;
        if (!revents) continue;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = recvfrom(udp_, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n < 0) continue;
        std::string reply = SimHandleDiscoveryDatagram(instrument_, std::string(buf.data(), static_cast<size_t>(n)));
        // Only loopback peers are answered.
        if (!reply.empty() && (ntohl(from.sin_addr.s_addr) >> 24) == 127)
            sendto(udp_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len);
    }
}
