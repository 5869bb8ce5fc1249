/*
 * Wraps one IPv4 UDP socket. UdpChannel owns the descriptor, which Open creates and binds and
 * Close or the destructor closes. It is moved rather than copied, so only one object ever closes
 * it. Send and Receive return UDP_ codes, Receive the byte count on success. ParseIPv4 turns
 * dotted text into four bytes.
 */
#include "platform/net/udp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

bool ParseIPv4(const std::string& text, uint8_t out[4]) {
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    std::memcpy(out, &a.s_addr, 4);  // network order is first byte first
    return true;
}

static bool MakeSockaddr(const std::string& address, uint16_t port, sockaddr_in* sa) {
    std::memset(sa, 0, sizeof *sa);
    sa->sin_family = AF_INET;
    sa->sin_port = htons(port);
    // Empty text means every local interface; Send refuses empty text before reaching here.
    if (address.empty()) {
        sa->sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    return inet_pton(AF_INET, address.c_str(), &sa->sin_addr) == 1;
}

UdpChannel::~UdpChannel() {
    Close();
}

UdpChannel::UdpChannel(UdpChannel&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

UdpChannel& UdpChannel::operator=(UdpChannel&& other) noexcept {
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

int UdpChannel::Open(const std::string& localAddress, uint16_t localPort) {
    // Reopening first closes any socket held, so a failed Open leaves the channel closed.
    Close();
    sockaddr_in sa;
    if (!MakeSockaddr(localAddress, localPort, &sa)) return UDP_ERR_ADDRESS;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return UDP_ERR_SOCKET;
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        ::close(fd);
        return UDP_ERR_BIND;
    }
    fd_ = fd;
    return UDP_OK;
}

void UdpChannel::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// With port 0 given to Open the system picks a free port; this reads it back, or gives 0 when
// closed or unknown.
uint16_t UdpChannel::LocalPort() const {
    if (fd_ < 0) return 0;
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

int UdpChannel::Send(const std::string& destAddress, uint16_t destPort, const void* bytes, size_t size) {
    if (fd_ < 0) return UDP_ERR_CLOSED;
    sockaddr_in sa;
    if (destAddress.empty() || !MakeSockaddr(destAddress, destPort, &sa)) return UDP_ERR_ADDRESS;
    ssize_t n;
    do {
        n = ::sendto(fd_, bytes, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    } while (n < 0 && errno == EINTR);
    return (n == static_cast<ssize_t>(size)) ? UDP_OK : UDP_ERR_SEND;
}

int UdpChannel::Receive(void* buffer, size_t maxSize, int timeoutMs, std::string* fromAddress, uint16_t* fromPort) {
    if (fd_ < 0) return UDP_ERR_CLOSED;
    pollfd p{fd_, POLLIN, 0};
    int r;
    do {
        // A negative time-out does not block: the socket is polled once.
        r = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return UDP_ERR_TIMEOUT;
    if (r < 0) return UDP_ERR_RECEIVE;
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // poll already reported a waiting datagram, so this read does not block; EAGAIN here still
    // counts as a time-out.
    ssize_t n = ::recvfrom(fd_, buffer, maxSize, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&sa), &len);
    if (n < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? UDP_ERR_TIMEOUT : UDP_ERR_RECEIVE;
    if (fromAddress) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &sa.sin_addr, text, sizeof text);
        *fromAddress = text;
    }
    if (fromPort) *fromPort = ntohs(sa.sin_port);
    return static_cast<int>(n);
}
