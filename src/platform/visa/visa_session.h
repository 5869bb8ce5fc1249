// Inner workings shared by the session layer and its back ends (TCP socket,
// USB raw over libusb, the virtual USB bus). Not for the programs: they use visa.h.
#pragma once
#include "platform/visa/visa.h"
#include "platform/thread/end_of_task.h"
#include "platform/thread/stop_signal.h"

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace visa_detail {

// A time limit in milliseconds; VI_TMO_INFINITE never expires.
class Deadline {
public:
    explicit Deadline(ViUInt32 timeoutMs);
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;
    bool Infinite() const { return infinite_; }
    bool Expired() const;
    // Milliseconds left, rounded up, as a poll() time-out (-1: infinite).
    int RemainingMs() const;
    // The smaller of RemainingMs() and capMs (capMs >= 0).
    int RemainingMs(int capMs) const;
    // For a wait whose caller loops until the deadline: RemainingMs(), or RemainingMs(capMs),
    // cut to one slice on a thread that draws windows, whose windows are painted first
    // (see viSetWaitHook). A wait that ends early is simply started again by its loop.
    int SliceMs() const;
    int SliceMs(int capMs) const;

private:
    mutable bool infinite_;
    mutable std::chrono::steady_clock::time_point end_;
    mutable int painting_ = -1;  // -1 not asked yet, 0 no, 1 yes
    mutable bool painted_ = false;
};

// The slice of a wait on a thread that draws windows, and the program's hook.
constexpr int kPaintSliceMs = 20;
// Once the program is ending (the hook answers a slice with false), a wait of the window
// thread lasts at most this much longer: no longer than a command's usual time-out.
constexpr int kEndingWaitMs = 3000;
extern std::atomic<ViWaitHook> gWaitHook;

// What one read or write may do: its time limit, END handling, and its stop: the session's
// stop request (a wake-up descriptor plus a sticky flag) or the end of the task (EndFd() beside
// the wake-up descriptor), but for the thread that runs the end sequence, whose exchanges go on
// within their time-outs.
struct IoOptions {
    ViUInt32 timeoutMs;
    bool suppressEnd;
    const WakeFd* wake;
    const std::atomic<bool>* aborted;
    // The one question every read, write and wait asks: nothing more is sent, nothing more
    // awaited. Once the end is asked only the end sequence's own exchanges go on.
    bool Stopped() const { return aborted->load(std::memory_order_acquire) || end_of_task::Stops(); }
    int EndFd() const { return end_of_task::WaitFd(); }
};

// Bytes received ahead of the reader: what is left of a message or of the
// stream after a read that ended earlier.
class InputQueue {
public:
    size_t Size() const { return tail_ - head_; }
    bool Empty() const { return tail_ == head_; }
    const uint8_t* Data() const { return data_.get() + head_; }
    void Append(const uint8_t* p, size_t n);
    void Consume(size_t n);
    void Clear() { head_ = tail_ = 0; }
    // Room for n bytes at the tail (not initialised), to be filled by recv and
    // committed with Commit.
    uint8_t* Reserve(size_t n);
    void Commit(size_t n) { tail_ += n; }

private:
    std::unique_ptr<uint8_t[]> data_;
    size_t capacity_ = 0;
    size_t head_ = 0;
    size_t tail_ = 0;
};

// Whether bytes wait on the socket, or come within `ms`.
inline bool SocketReadableWithin(int fd, uint32_t ms) {
    pollfd p{fd, POLLIN, 0};
    int r = 0;
    do {
        r = poll(&p, 1, static_cast<int>(ms));
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

// One open connection to an instrument.
class Backend {
public:
    virtual ~Backend() = default;
    virtual ViStatus Write(const uint8_t* data, size_t count, size_t* written, const IoOptions& io) = 0;
    virtual ViStatus Read(uint8_t* buffer, size_t count, size_t* received, const IoOptions& io) = 0;
    // Throws away every byte received and not yet read, waiting for nothing.
    virtual void DiscardInput() = 0;
    // Called after the session's stop request was raised, for back ends that
    // wait elsewhere than on the wake-up descriptor.
    virtual void WakeWaiters() {}
    // Waits up to `ms` for the first bytes of a reply still on its way and throws away what
    // came, so that the instrument, which answers before it reads on, reads what is written
    // next and every command written before the connection goes. Not stopped by the end of
    // the task, which it serves.
    virtual void AwaitReplyOnItsWay(uint32_t ms) { (void)ms; }
    // Identification of the resource, for viGetAttribute.
    uint16_t vendorId = 0;
    uint16_t modelCode = 0;
    std::string serial;
};

// A resource string taken apart.
struct ResourceName {
    enum class Kind { Tcp, Usb };
    Kind kind = Kind::Tcp;
    std::string host;     // Tcp
    int port = 0;         // Tcp, before ZRN_TCP_PORT_MAP
    uint16_t vendor = 0;  // Usb
    uint16_t model = 0;   // Usb
    std::string serial;   // Usb
};

// Parses "TCPIP[n]::host::port::SOCKET" and "USB[n]::vendor::model::serial::RAW"
// (keywords in any letter case; vendor and model hexadecimal, "0x" optional).
bool ParseResourceName(const std::string& text, ResourceName* out);
// A hexadecimal number of at most four digits, "0x" optional.
bool ParseHex16(const std::string& text, uint16_t* out);
// The canonical text of a USB resource: "USB::0x5A52::0x0040::SERIAL::RAW".
std::string UsbResourceText(uint16_t vendor, uint16_t model, const std::string& serial);

// A USB instrument seen on a bus.
struct UsbCandidate {
    uint16_t vendor = 0;
    uint16_t model = 0;
    std::string serial;
};

// A find expression: a pattern over resource texts ('?' one character, '*' any
// run, letter case ignored) with an optional attribute condition in braces over
// VI_ATTR_MANF_ID, VI_ATTR_MODEL_CODE and VI_ATTR_USB_SERIAL_NUM (==, !=, &&, ||,
// !, parentheses; numbers hexadecimal with optional "0x", texts in quotes).
class FindExpression {
public:
    // Returns false on a malformed expression.
    bool Parse(const std::string& text);
    bool Matches(const std::string& resourceText, const UsbCandidate& attrs) const;
    // True when the pattern could match a USB resource at all.
    bool MayMatchUsb() const;
    // False when no serial number could make an instrument with these codes match.
    bool MayMatchIds(uint16_t vendor, uint16_t model) const;

    struct Node;
    ~FindExpression();
    FindExpression();
    FindExpression(const FindExpression&) = delete;
    FindExpression& operator=(const FindExpression&) = delete;

private:
    std::string pattern_;
    std::unique_ptr<Node> condition_;
};

// Sends count bytes on a non-blocking socket, in sends of at most maxChunk
// bytes (each one message on a message socket), within the time-out and
// ending at once on a stop request.
ViStatus SendOnSocket(int fd, const uint8_t* data, size_t count, size_t maxChunk, size_t* written, const IoOptions& io);

// Back ends. Each returns a negative status on failure.
ViStatus OpenTcp(const ResourceName& name, ViAccessMode mode, ViUInt32 openTimeoutMs, const IoOptions& io,
                 std::unique_ptr<Backend>* out);
ViStatus OpenVirtualUsb(const ResourceName& name, ViAccessMode mode, ViUInt32 openTimeoutMs, const IoOptions& io,
                        std::unique_ptr<Backend>* out);
ViStatus OpenRealUsb(const ResourceName& name, ViAccessMode mode, ViUInt32 openTimeoutMs, const IoOptions& io,
                     std::unique_ptr<Backend>* out);
// True when the virtual bus is set up and holds a socket for this instrument.
bool VirtualUsbPresent(const ResourceName& name);
// Instruments on each bus, in a stable order.
std::vector<UsbCandidate> ListVirtualUsb();
// Real devices are opened (for their serial number) only when wanted(vendor, model).
std::vector<UsbCandidate> ListRealUsb(const std::function<bool(uint16_t, uint16_t)>& wanted);

}  // namespace visa_detail
