// USB raw resources on real hardware, through libusb-1.0.
//
// Interface 0 is claimed at open: the claim is the exclusive lock (another
// program holding it makes the open fail with VI_ERROR_RSRC_LOCKED once the
// open time-out has passed). Its first bulk IN and bulk OUT endpoints carry the
// data. Transfers are asynchronous so that a time-out or a stop request cancels
// them; a short packet ends a read unless END is suppressed, and the bytes of a
// transfer beyond the read's count stay for the next read. A time-out of 0
// gives the transfer one pass of the event loop: only data already waiting
// comes in.
#include "platform/visa/visa_session.h"

#include <libusb-1.0/libusb.h>
#include <poll.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace visa_detail {

// Longest single pass of the libusb event loop in Transfer, so a stop request or an expired
// deadline is noticed within about 20 ms; it is also the step used while waiting for a cancelled
// transfer to finish.
constexpr int kEventStepMs = 20;
// Upper bound on the bytes one IN transfer asks for, before Read rounds the request up to whole
// packets.
constexpr size_t kMaxTransfer = 1 << 20;

namespace {

// One libusb context is shared by every caller and created on the first call; if initialisation
// fails it stays null, so listing then finds nothing and opening reports VI_ERROR_RSRC_NFOUND.
libusb_context* Context() {
    static libusb_context* context = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        if (libusb_init(&context) != 0) context = nullptr;
    });
    return context;
}

// Opens the device briefly to read its serial string. It fails for a device without a serial
// index, one that cannot be opened, or an empty string. The serial must also form a valid resource
// name with the two ids, so listing and opening both skip devices whose serial cannot be named.
bool ReadSerial(libusb_device* dev, const libusb_device_descriptor& d, std::string* serial) {
    if (d.iSerialNumber == 0) return false;
    libusb_device_handle* h = nullptr;
    if (libusb_open(dev, &h) != 0) return false;
    unsigned char text[128] = {};
    // One byte less than the buffer is passed, so the text always keeps a terminating zero.
    int n = libusb_get_string_descriptor_ascii(h, d.iSerialNumber, text, sizeof text - 1);
    libusb_close(h);
    if (n <= 0) return false;
    serial->assign(reinterpret_cast<char*>(text), static_cast<size_t>(n));
    ResourceName check;
    return ParseResourceName(UsbResourceText(d.idVendor, d.idProduct, *serial), &check);
}

// Calls visit(device, descriptor) for each device of the bus that wanted() accepts.
template <class Visit>
void ForEachDevice(const std::function<bool(uint16_t, uint16_t)>& wanted, Visit visit) {
    libusb_context* ctx = Context();
    if (!ctx) return;
    libusb_device** list = nullptr;
    ssize_t n = libusb_get_device_list(ctx, &list);
    if (n < 0) return;
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor d;
        if (libusb_get_device_descriptor(list[i], &d) != 0) continue;
        if (!wanted(d.idVendor, d.idProduct)) continue;
        // A visitor returning false ends the walk early; the list is still freed below.
        if (!visit(list[i], d)) break;
    }
    // The 1 drops the list's references to the devices; handles opened by the visitor hold their
    // own.
    libusb_free_device_list(list, 1);
}

// An int, so that its address can be the completion flag that
// libusb_handle_events_timeout_completed watches.
struct TransferState {
    int completed = 0;
};

// Runs from inside event handling on the thread driving Transfer's loop, which is what ends that
// loop.
void LIBUSB_CALL TransferDone(libusb_transfer* t) {
    static_cast<TransferState*>(t->user_data)->completed = 1;
}

class UsbRawBackend : public Backend {
public:
    // Packet sizes are floored at 1 so the modulo in Write and the rounding in Read never divide
    // by zero when a descriptor reports 0.
    UsbRawBackend(libusb_device_handle* h, unsigned char in, unsigned char out, int inPacket, int outPacket)
        : h_(h), in_(in), out_(out), inPacket_(std::max(inPacket, 1)), outPacket_(std::max(outPacket, 1)) {}
    // Releasing interface 0 drops the exclusive claim that makes other openers fail with BUSY.
    ~UsbRawBackend() override {
        libusb_release_interface(h_, 0);
        libusb_close(h_);
    }

    ViStatus Write(const uint8_t* data, size_t count, size_t* written, const IoOptions& io) override {
        *written = 0;
        if (count == 0) return VI_SUCCESS;
        if (io.Stopped()) return VI_ERROR_ABORT;
        // Transfer needs a writable buffer, so the caller's const bytes are copied.
        std::vector<uint8_t> copy(data, data + count);
        const Deadline deadline(io.timeoutMs);
        int actual = 0;
        ViStatus s =
            Transfer(out_, copy.data(), static_cast<int>(count), count % outPacket_ == 0, io, deadline, &actual);
        *written = static_cast<size_t>(actual);
        return s;
    }

    // Each pass first hands out bytes left in queue_, then returns on END, on an error kept from
    // the previous transfer, on a full count, or on a stop; only then does it start another
    // transfer. An error is returned after the bytes its transfer delivered have been copied, so
    // *received counts them.
    ViStatus Read(uint8_t* buffer, size_t count, size_t* received, const IoOptions& io) override {
        const Deadline deadline(io.timeoutMs);
        size_t got = 0;
        ViStatus pending = VI_SUCCESS;
        for (;;) {
            if (!queue_.Empty() && got < count) {
                const size_t n = std::min(count - got, queue_.Size());
                std::memcpy(buffer + got, queue_.Data(), n);
                queue_.Consume(n);
                got += n;
                *received = got;
                // END holds only once the queue is drained and the transfer that filled it ended
                // short; bytes beyond count stay queued for the next read.
                if (queue_.Empty() && queueEndsMessage_ && !io.suppressEnd) return VI_SUCCESS;  // short packet: END
            }
            *received = got;
            if (pending < VI_SUCCESS) return pending;
            if (got == count) return VI_SUCCESS_MAX_CNT;
            if (io.Stopped()) return VI_ERROR_ABORT;
            // Whole packets only: a device never sends less than a packet at a time.
            size_t want = std::min(kMaxTransfer, count - got);
            // Rounds up to whole packets. For example, 100 bytes wanted with 64-byte packets asks
            // for 128; any extra 28 bytes that arrive wait in queue_.
            want = (want + static_cast<size_t>(inPacket_) - 1) / static_cast<size_t>(inPacket_) *
                   static_cast<size_t>(inPacket_);
            inBuffer_.resize(want);
            int actual = 0;
            pending = Transfer(in_, inBuffer_.data(), static_cast<int>(want), false, io, deadline, &actual);
            queue_.Append(inBuffer_.data(), static_cast<size_t>(actual));
            const bool shortPacket = static_cast<size_t>(actual) < want;
            // Only a successful short transfer marks END; partial bytes from a timed-out or
            // cancelled transfer do not.
            queueEndsMessage_ = pending == VI_SUCCESS && shortPacket;
            // A zero-length packet ends the read even when nothing is queued; *received was
            // already set above.
            if (pending == VI_SUCCESS && actual == 0 && !io.suppressEnd) return VI_SUCCESS;  // zero-length packet
        }
    }

    // Also clears the END mark, so the next Read cannot end on a message that was thrown away.
    void DiscardInput() override {
        queue_.Clear();
        queueEndsMessage_ = false;
    }

    void AwaitReplyOnItsWay(uint32_t ms) override {
        // The wait belongs to the end sequence, whichever thread writes the release.
        const end_of_task::Sequence sequence;
        std::atomic<bool> never{false};
        const IoOptions io{ms, false, nullptr, &never};
        const Deadline deadline(ms);
        constexpr size_t kPackets = 1024;
        // Room for 1024 packets, for example 64 KiB with 64-byte packets. A transfer that fills it
        // all may have more behind it, so the loop reads again.
        inBuffer_.resize(kPackets * inPacket_);
        for (;;) {
            int actual = 0;
            const ViStatus s = Transfer(in_, inBuffer_.data(), static_cast<int>(inBuffer_.size()), false, io,
                                        deadline, &actual);
            // The reply ends with a short packet; its first bytes are enough: the instrument
            // writes it whole before it reads on.
            if (s != VI_SUCCESS || static_cast<size_t>(actual) < inBuffer_.size()) break;
        }
        // Everything read here, and anything left from before, is dropped.
        DiscardInput();
    }

    // Breaks a thread out of libusb event handling at once; without this libusb call, a waiter
    // sees the stop after its current pass of the loop.
    void WakeWaiters() override {
#if defined(LIBUSB_API_VERSION) && LIBUSB_API_VERSION >= 0x01000105
        if (libusb_context* ctx = Context()) libusb_interrupt_event_handler(ctx);
#endif
    }

private:
    // Submits one asynchronous bulk transfer and drives the event loop in steps until its callback
    // runs. On a stop or an expired deadline it cancels, then keeps handling events until
    // completion, because the callback writes to state on this stack frame. The 0 time-out given
    // to libusb means the deadline here is the only limit.
    ViStatus Transfer(unsigned char endpoint, uint8_t* data, int length, bool zeroPacket, const IoOptions& io,
                      const Deadline& deadline, int* actual) {
        *actual = 0;
        libusb_context* ctx = Context();
        libusb_transfer* t = libusb_alloc_transfer(0);
        if (!t) return VI_ERROR_ALLOC;
        TransferState state;
        libusb_fill_bulk_transfer(t, h_, endpoint, data, length, TransferDone, &state, 0);
        if (zeroPacket) t->flags |= LIBUSB_TRANSFER_ADD_ZERO_PACKET;
        int r = libusb_submit_transfer(t);
        if (r != 0) {
            libusb_free_transfer(t);
            return r == LIBUSB_ERROR_NO_DEVICE ? VI_ERROR_CONN_LOST : VI_ERROR_IO;
        }
        bool cancelled = false;
        bool aborted = false;
        while (!state.completed) {
            // After a cancel the step is fixed, since the deadline may already have run out.
            const int stepMs = cancelled ? kEventStepMs : deadline.SliceMs(kEventStepMs);
            timeval tv{0, stepMs * 1000};
            libusb_handle_events_timeout_completed(ctx, &tv, &state.completed);
            if (state.completed || cancelled) continue;
            if (io.Stopped() || deadline.Expired()) {
                // Tells a stop apart from a time-out when the status later reads cancelled.
                aborted = io.Stopped();
                cancelled = libusb_cancel_transfer(t) == 0;
                // A failed cancel means the transfer finished meanwhile; the loop below still
                // waits for its callback.
                if (!cancelled) break;  // it completed meanwhile
            }
        }
        while (!state.completed) {
            timeval tv{0, kEventStepMs * 1000};
            libusb_handle_events_timeout_completed(ctx, &tv, &state.completed);
        }
        *actual = t->actual_length;
        const libusb_transfer_status status = t->status;
        libusb_free_transfer(t);
        switch (status) {
        case LIBUSB_TRANSFER_COMPLETED: return VI_SUCCESS;
        case LIBUSB_TRANSFER_CANCELLED: return aborted ? VI_ERROR_ABORT : VI_ERROR_TMO;
        case LIBUSB_TRANSFER_TIMED_OUT: return VI_ERROR_TMO;
        case LIBUSB_TRANSFER_NO_DEVICE: return VI_ERROR_CONN_LOST;
        // Clearing the halt lets the next transfer on this endpoint run.
        case LIBUSB_TRANSFER_STALL: libusb_clear_halt(h_, endpoint); return VI_ERROR_IO;
        default: return VI_ERROR_IO;
        }
    }

    libusb_device_handle* h_;
    unsigned char in_, out_;
    size_t inPacket_, outPacket_;
    // Bytes received beyond what reads have taken, kept between reads.
    InputQueue queue_;
    // True when the bytes in queue_ came from a transfer that ended with a short packet.
    bool queueEndsMessage_ = false;
    std::vector<uint8_t> inBuffer_;
};

// Finds the bulk endpoints of interface 0, alternate setting 0.
bool BulkEndpoints(libusb_device* dev, unsigned char* in, unsigned char* out, int* inPacket, int* outPacket) {
    libusb_config_descriptor* cfg = nullptr;
    // Uses the device's active configuration; a device without one is not usable.
    if (libusb_get_active_config_descriptor(dev, &cfg) != 0 || !cfg) return false;
    bool haveIn = false, haveOut = false;
    if (cfg->bNumInterfaces > 0 && cfg->interface[0].num_altsetting > 0) {
        const libusb_interface_descriptor& alt = cfg->interface[0].altsetting[0];
        for (int e = 0; e < alt.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& ep = alt.endpoint[e];
            // Interrupt, isochronous and control endpoints are skipped; only the first bulk
            // endpoint of each direction is kept.
            if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) continue;
            if ((ep.bEndpointAddress & LIBUSB_ENDPOINT_DIR_MASK) == LIBUSB_ENDPOINT_IN) {
                if (!haveIn) *in = ep.bEndpointAddress, *inPacket = ep.wMaxPacketSize, haveIn = true;
            } else if (!haveOut) {
                *out = ep.bEndpointAddress, *outPacket = ep.wMaxPacketSize, haveOut = true;
            }
        }
    }
    libusb_free_config_descriptor(cfg);
    return haveIn && haveOut;
}

}  // namespace

std::vector<UsbCandidate> ListRealUsb(const std::function<bool(uint16_t, uint16_t)>& wanted) {
    std::vector<UsbCandidate> found;
    // The visitor always returns true, so every device with matching ids is examined.
    ForEachDevice(wanted, [&](libusb_device* dev, const libusb_device_descriptor& d) {
        UsbCandidate c;
        c.vendor = d.idVendor;
        c.model = d.idProduct;
        if (ReadSerial(dev, d, &c.serial)) found.push_back(c);
        return true;
    });
    return found;
}

ViStatus OpenRealUsb(const ResourceName& name, ViAccessMode mode, ViUInt32 openTimeoutMs, const IoOptions& io,
                     std::unique_ptr<Backend>* out) {
    (void)mode;  // the interface is always claimed: the claim is the lock
    // Without a libusb context the resource reads as absent.
    if (!Context()) return VI_ERROR_RSRC_NFOUND;
    const Deadline deadline(openTimeoutMs);
    // The ids filter first; the serial can only be compared by opening each matching device.
    auto sameIds = [&](uint16_t v, uint16_t p) { return v == name.vendor && p == name.model; };
    for (;;) {
        ViStatus status = VI_ERROR_RSRC_NFOUND;
        ForEachDevice(sameIds, [&](libusb_device* dev, const libusb_device_descriptor& d) {
            std::string serial;
            // A different serial moves on to the next device.
            if (!ReadSerial(dev, d, &serial) || serial != name.serial) return true;
            unsigned char in = 0, outEp = 0;
            int inPacket = 0, outPacket = 0;
            // Returning false ends the walk; status stays VI_ERROR_RSRC_NFOUND unless changed
            // below.
            if (!BulkEndpoints(dev, &in, &outEp, &inPacket, &outPacket)) return false;
            libusb_device_handle* h = nullptr;
            if (libusb_open(dev, &h) != 0) return false;
            libusb_set_auto_detach_kernel_driver(h, 1);
            int r = libusb_claim_interface(h, 0);
            if (r != 0) {
                libusb_close(h);
                // BUSY means another program holds the claim; only this case is retried.
                status = r == LIBUSB_ERROR_BUSY ? VI_ERROR_RSRC_LOCKED : VI_ERROR_RSRC_NFOUND;
                return false;
            }
            auto backend = std::make_unique<UsbRawBackend>(h, in, outEp, inPacket, outPacket);
            backend->vendorId = name.vendor;
            backend->modelCode = name.model;
            backend->serial = name.serial;
            *out = std::move(backend);
            status = VI_SUCCESS;
            return false;
        });
        // For example, an open time-out of 0 expires at once, so a held device fails after a
        // single attempt.
        if (status != VI_ERROR_RSRC_LOCKED || deadline.Expired()) return status;
        // Waits on the wake and end descriptors, so a stop request cuts the pause between attempts
        // short.
        pollfd p[2] = {{io.wake->Fd(), POLLIN, 0}, {io.EndFd(), POLLIN, 0}};
        poll(p, 2, deadline.RemainingMs(10));
        if (io.Stopped()) return VI_ERROR_ABORT;
    }
}

}  // namespace visa_detail
