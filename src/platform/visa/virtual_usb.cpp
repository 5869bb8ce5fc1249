// The virtual USB bus: simulated USB instruments on Unix SOCK_SEQPACKET sockets
// in ZRN_VIRTUAL_USB_DIR (the protocol is described in virtual_usb.h).
//
// Each message is one bulk transfer, so a message's end is END: a read with END
// not suppressed ends there; the bytes of a message longer than the read's count
// stay for the next read.
#include "platform/visa/virtual_usb.h"

#include "platform/visa/visa_session.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string UsbInstrumentSearch() {
    char expression[200];
    std::snprintf(expression, sizeof expression,
                  "USB?*RAW{VI_ATTR_MANF_ID == 0x%04X && (VI_ATTR_MODEL_CODE == 0x%04X || "
                  "VI_ATTR_MODEL_CODE == 0x%04X)}",
                  usbManufacturerId, usbModelCode40, usbModelCodeOthers);
    return expression;
}

std::string VirtualUsbSocketName(uint16_t vendor, uint16_t model, const std::string& serial) {
    char head[16];
    std::snprintf(head, sizeof head, "%04x_%04x_", vendor, model);
    return std::string(head) + serial + ".usb";
}

namespace visa_detail {

// The instrument answers the open at once; this only bounds a stuck peer.
constexpr int kHandshakeTimeoutMs = 2000;
constexpr int kBusyRetryMs = 10;
// The instrument frees its claim only once it has seen the previous session's
// connection end, a moment after that session closed here: a "BUSY" answer is
// retried for at least this long, so that closing and at once re-opening (the
// probe before a connection, the USB recovery) does not find it still held.
constexpr ViUInt32 kBusySettleMs = 500;
// Bound on one message from an instrument (the largest transfer is a 1 MB file).
constexpr size_t kLargestMessage = 64u << 20;

namespace {

bool VirtualDir(std::string* dir) {
    const char* d = std::getenv(kVirtualUsbDirEnv);
    if (!d || !d[0]) return false;
    *dir = d;
    return true;
}

bool SocketPath(const ResourceName& name, std::string* path) {
    std::string dir;
    if (!VirtualDir(&dir)) return false;
    *path = dir + "/" + VirtualUsbSocketName(name.vendor, name.model, name.serial);
    return path->size() < sizeof(sockaddr_un::sun_path);
}

// Waits for the socket to become readable. Returns 1 readable, 0 time-out, or a negative status.
ViStatus WaitReadable(int fd, const Deadline& deadline, const IoOptions& io, short* revents) {
    for (;;) {
        pollfd p[3] = {{fd, POLLIN, 0}, {io.wake->Fd(), POLLIN, 0}, {io.EndFd(), POLLIN, 0}};
        int r = poll(p, 3, deadline.SliceMs());
        if (io.Stopped()) return VI_ERROR_ABORT;
        if (r < 0) {
            if (errno == EINTR) continue;
            return VI_ERROR_IO;
        }
        if (r == 0) {
            if (deadline.Expired()) return 0;
            continue;
        }
        if (p[0].revents) {
            *revents = p[0].revents;
            return 1;
        }
    }
}

class VirtualUsbBackend : public Backend {
public:
    explicit VirtualUsbBackend(int fd) : fd_(fd) {}
    ~VirtualUsbBackend() override { close(fd_); }

    ViStatus Write(const uint8_t* data, size_t count, size_t* written, const IoOptions& io) override {
        // Each write goes out as bulk transfers of at most kVirtualUsbMaxMessage bytes.
        return SendOnSocket(fd_, data, count, kVirtualUsbMaxMessage, written, io);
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
                const size_t n = std::min(count - got, queue_.Size());
                std::memcpy(buffer + got, queue_.Data(), n);
                queue_.Consume(n);
                got += n;
                if (queue_.Empty() && !io.suppressEnd) return done(VI_SUCCESS);  // the message's end
            }
            if (got == count) return done(VI_SUCCESS_MAX_CNT);
            if (io.Stopped()) return done(VI_ERROR_ABORT);
            short revents = 0;
            ViStatus w = WaitReadable(fd_, deadline, io, &revents);
            if (w < 0) return done(w);
            if (w == 0) return done(VI_ERROR_TMO);
            bool emptyMessage = false;
            ViStatus s = ReceiveMessage(revents, &emptyMessage);
            if (s < VI_SUCCESS) return done(s);
            if (emptyMessage && !io.suppressEnd) return done(VI_SUCCESS);  // a zero-length packet
        }
    }

    void AwaitReplyOnItsWay(uint32_t ms) override {
        if (SocketReadableWithin(fd_, ms)) DiscardInput();
    }

    void DiscardInput() override {
        queue_.Clear();
        uint8_t scrap[1];
        for (int i = 0; i < 4096; ++i) {
            // A truncating receive drops the whole message.
            ssize_t n = recv(fd_, scrap, sizeof scrap, MSG_DONTWAIT | MSG_TRUNC);
            if (n > 0) continue;
            if (n < 0 && errno == EINTR) continue;
            break;
        }
    }

private:
    ViStatus ReceiveMessage(short revents, bool* emptyMessage) {
        ssize_t size = recv(fd_, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
        if (size < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return VI_SUCCESS;
            return errno == ECONNRESET ? VI_ERROR_CONN_LOST : VI_ERROR_IO;
        }
        if (size == 0) {
            // Either a zero-length message or the peer's end.
            ssize_t n = recv(fd_, nullptr, 0, MSG_DONTWAIT);
            if (n == 0 && (revents & (POLLHUP | POLLRDHUP | POLLERR))) return VI_ERROR_CONN_LOST;
            *emptyMessage = true;
            return VI_SUCCESS;
        }
        if (static_cast<size_t>(size) > kLargestMessage) {
            recv(fd_, nullptr, 0, MSG_DONTWAIT | MSG_TRUNC);  // drop it whole
            return VI_ERROR_IO;
        }
        uint8_t* room = queue_.Reserve(static_cast<size_t>(size));
        ssize_t n = recv(fd_, room, static_cast<size_t>(size), MSG_DONTWAIT);
        queue_.Commit(n > 0 ? static_cast<size_t>(n) : 0);
        if (n < 0) return (errno == EAGAIN || errno == EINTR) ? VI_SUCCESS : VI_ERROR_IO;
        return VI_SUCCESS;
    }

    int fd_;
    InputQueue queue_;
};

// One connection attempt: the socket after "OK", or a status ("BUSY" gives VI_ERROR_RSRC_LOCKED).
ViStatus ConnectOnce(const std::string& path, const IoOptions& io, int* out) {
    int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return VI_ERROR_SYSTEM_ERROR;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const Deadline deadline(kHandshakeTimeoutMs);
    while (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN && !deadline.Expired() && !io.Stopped()) {
            usleep(2000);  // the instrument's queue of pending connections is full
            continue;
        }
        close(fd);
        return io.Stopped() ? VI_ERROR_ABORT : VI_ERROR_RSRC_NFOUND;
    }
    short revents = 0;
    ViStatus w = WaitReadable(fd, deadline, io, &revents);
    if (w <= 0) {
        close(fd);
        return w == 0 ? VI_ERROR_TMO : w;
    }
    char answer[16] = {};
    ssize_t n = recv(fd, answer, sizeof answer - 1, MSG_DONTWAIT);
    if (n == 2 && std::memcmp(answer, "OK", 2) == 0) {
        *out = fd;
        return VI_SUCCESS;
    }
    close(fd);
    if (n == 4 && std::memcmp(answer, "BUSY", 4) == 0) return VI_ERROR_RSRC_LOCKED;
    return VI_ERROR_CONN_LOST;
}

}  // namespace

bool VirtualUsbPresent(const ResourceName& name) {
    std::string path;
    if (!SocketPath(name, &path)) return false;
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

ViStatus OpenVirtualUsb(const ResourceName& name, ViAccessMode mode, ViUInt32 openTimeoutMs, const IoOptions& io,
                        std::unique_ptr<Backend>* out) {
    std::string path;
    if (!SocketPath(name, &path)) return VI_ERROR_RSRC_NFOUND;
    // The claimed interface is the lock, whatever the access mode; a held
    // instrument is retried until the open time-out.
    (void)mode;
    const Deadline deadline(openTimeoutMs == VI_TMO_INFINITE ? openTimeoutMs : std::max(openTimeoutMs, kBusySettleMs));
    for (;;) {
        int fd = -1;
        ViStatus s = ConnectOnce(path, io, &fd);
        if (s == VI_SUCCESS) {
            auto backend = std::make_unique<VirtualUsbBackend>(fd);
            backend->vendorId = name.vendor;
            backend->modelCode = name.model;
            backend->serial = name.serial;
            *out = std::move(backend);
            return VI_SUCCESS;
        }
        if (s != VI_ERROR_RSRC_LOCKED || deadline.Expired()) return s;
        pollfd p[2] = {{io.wake->Fd(), POLLIN, 0}, {io.EndFd(), POLLIN, 0}};
        poll(p, 2, deadline.RemainingMs(kBusyRetryMs));
        if (io.Stopped()) return VI_ERROR_ABORT;
    }
}

std::vector<UsbCandidate> ListVirtualUsb() {
    std::vector<UsbCandidate> found;
    std::string dir;
    if (!VirtualDir(&dir)) return found;
    DIR* d = opendir(dir.c_str());
    if (!d) return found;
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& file : names) {
        // "5a52_0040_ZR40001.usb"
        if (file.size() < 15 || file.compare(file.size() - 4, 4, ".usb") != 0) continue;
        if (file[4] != '_' || file[9] != '_') continue;
        UsbCandidate c;
        if (!ParseHex16(file.substr(0, 4), &c.vendor) || !ParseHex16(file.substr(5, 4), &c.model)) continue;
        c.serial = file.substr(10, file.size() - 14);
        ResourceName check;
        if (!ParseResourceName(UsbResourceText(c.vendor, c.model, c.serial), &check)) continue;
        struct stat st;
        if (stat((dir + "/" + file).c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        found.push_back(c);
    }
    return found;
}

}  // namespace visa_detail
