// The session layer: resource managers, sessions and find lists behind
// thread-safe handle tables, attributes, and the dispatch of reads and writes
// to the back ends.
#include "platform/visa/visa.h"

#include "platform/visa/visa_session.h"
#include "platform/visa/virtual_usb.h"
#include "platform/thread/end_budget.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>
#include <set>
#include <unordered_map>
#include <vector>

using namespace visa_detail;

namespace {

constexpr ViUInt32 kDefaultTimeoutMs = 2000;

struct Object {
    enum class Kind { Rm, Session, Find };
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    const Kind kind;
    ViObject handle = VI_NULL;
};

struct RmObject : Object {
    RmObject() : Object(Kind::Rm) {}
    std::vector<ViObject> children;  // guarded by the registry mutex
};

// The longest the end waits for a reply on its way (an instrument answers within 2 s).
constexpr ViUInt32 kReplyOnItsWayBoundMs = 3000;

struct SessionObject : Object {
    SessionObject() : Object(Kind::Session) {}
    ViSession rm = VI_NULL;
    std::string resourceText;
    std::unique_ptr<Backend> backend;
    std::mutex readMutex;
    // The thread inside a read (or a discard) of this session. A read paints the windows while
    // it waits; what runs there on the same thread (the end of the program when the display
    // has gone) cannot read this session before the read returns, and is told so at once.
    std::atomic<std::thread::id> reader{};
    // The time-out of the read under way, which a change of the attribute meanwhile does not
    // shorten.
    std::atomic<ViUInt32> readTimeoutMs{0};
    std::mutex writeMutex;
    std::atomic<ViUInt32> timeoutMs{kDefaultTimeoutMs};
    std::atomic<bool> suppressEnd{false};
    std::atomic<uint16_t> writeMode{static_cast<uint16_t>(VI_FLUSH_WHEN_FULL)};
    std::atomic<uint16_t> readMode{static_cast<uint16_t>(VI_FLUSH_WHEN_FULL)};
    std::atomic<ViUInt32> readBufferSize{4096};
    std::atomic<ViUInt32> writeBufferSize{4096};
    std::atomic<bool> aborted{false};
    WakeFd wake;
    // Replies owed. The link reads a reply only after the request that asks for it, so a read
    // that ends before any byte came since the last write (its time-out passed, or it was
    // stopped) leaves that request's reply owed: the instrument answers it later, and reads
    // nothing written meanwhile before it has. Guarded by readMutex, read anywhere.
    // - heardSinceWrite: a byte came since the last write (its reply is under way or read);
    //   also set by a write that was refused, which asks for nothing;
    // - repliesOwed: replies owed, each to be read to its end before anything more is written;
    // - lastOwed: the reply to the last write is among them (counted once, however many reads
    //   wait for it: a read in slices counts it at its first slice);
    // - owedWaitSpent: at the end of the task a write already waited what it could for them:
    //   the end's later writes take only what came meanwhile.
    std::atomic<bool> heardSinceWrite{true};
    std::atomic<uint32_t> repliesOwed{0};
    std::atomic<bool> lastOwed{false};
    std::atomic<bool> owedWaitSpent{false};

    IoOptions Io() const { return IoOptions{timeoutMs.load(), suppressEnd.load(), &wake, &aborted}; }
    void Abort() {
        aborted.store(true, std::memory_order_release);
        wake.Raise();
        if (backend) backend->WakeWaiters();
    }
    void ClearAbort() {
        aborted.store(false, std::memory_order_release);
        wake.Clear();
    }
};

struct FindObject : Object {
    FindObject() : Object(Kind::Find) {}
    ViSession rm = VI_NULL;
    std::mutex mutex;
    std::vector<std::string> items;
    size_t next = 0;
};

// Handles are never reused while the process runs (a stale handle held by a
// late caller must not reach a newer session).
class Registry {
public:
    ViObject Add(std::shared_ptr<Object> obj, ViSession parentRm) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (parentRm != VI_NULL) {
            auto it = objects_.find(parentRm);
            if (it == objects_.end() || it->second->kind != Object::Kind::Rm) return VI_NULL;
            static_cast<RmObject&>(*it->second).children.push_back(NextHandleLocked());
            obj->handle = static_cast<RmObject&>(*it->second).children.back();
        } else {
            obj->handle = NextHandleLocked();
        }
        objects_[obj->handle] = obj;
        return obj->handle;
    }

    std::shared_ptr<Object> Get(ViObject handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = objects_.find(handle);
        return it == objects_.end() ? nullptr : it->second;
    }

    template <class T>
    std::shared_ptr<T> GetAs(ViObject handle, Object::Kind kind) {
        auto obj = Get(handle);
        if (!obj || obj->kind != kind) return nullptr;
        return std::static_pointer_cast<T>(obj);
    }

    // Takes the object (and, for a resource manager, everything opened through
    // it) out of the table. The caller releases them outside the lock.
    std::vector<std::shared_ptr<Object>> Remove(ViObject handle) {
        std::vector<std::shared_ptr<Object>> removed;
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = objects_.find(handle);
        if (it == objects_.end()) return removed;
        auto obj = it->second;
        objects_.erase(it);
        removed.push_back(obj);
        if (obj->kind == Object::Kind::Rm) {
            for (ViObject child : static_cast<RmObject&>(*obj).children) {
                auto c = objects_.find(child);
                if (c != objects_.end()) {
                    removed.push_back(c->second);
                    objects_.erase(c);
                }
            }
        } else {
            ViSession parent = VI_NULL;
            if (obj->kind == Object::Kind::Session) parent = static_cast<SessionObject&>(*obj).rm;
            if (obj->kind == Object::Kind::Find) parent = static_cast<FindObject&>(*obj).rm;
            auto p = objects_.find(parent);
            if (p != objects_.end() && p->second->kind == Object::Kind::Rm) {
                auto& kids = static_cast<RmObject&>(*p->second).children;
                kids.erase(std::remove(kids.begin(), kids.end(), handle), kids.end());
            }
        }
        return removed;
    }

    std::vector<std::shared_ptr<SessionObject>> Sessions() {
        std::vector<std::shared_ptr<SessionObject>> out;
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [h, obj] : objects_)
            if (obj->kind == Object::Kind::Session) out.push_back(std::static_pointer_cast<SessionObject>(obj));
        return out;
    }

private:
    ViObject NextHandleLocked() {
        do {
            ++next_;
        } while (next_ == VI_NULL || objects_.count(next_));
        return next_;
    }

    std::mutex mutex_;
    std::unordered_map<ViObject, std::shared_ptr<Object>> objects_;
    ViObject next_ = 0x1000;
};

Registry& Objects() {
    static Registry* registry = new Registry;  // outlives every static destructor that might close
    return *registry;
}

std::shared_ptr<SessionObject> SessionOf(ViSession s) {
    return Objects().GetAs<SessionObject>(s, Object::Kind::Session);
}

void CopyText(const std::string& text, char* out) {
    const size_t n = std::min(text.size(), static_cast<size_t>(VI_FIND_BUFLEN - 1));
    std::memcpy(out, text.data(), n);
    out[n] = 0;
}

}  // namespace

ViStatus viOpenDefaultRM(ViSession* rm) {
    if (!rm) return VI_ERROR_USER_BUF;
    *rm = VI_NULL;
    ViObject handle = Objects().Add(std::make_shared<RmObject>(), VI_NULL);
    if (handle == VI_NULL) return VI_ERROR_ALLOC;
    *rm = handle;
    return VI_SUCCESS;
}

ViStatus viFindRsrc(ViSession rm, const char* expr, ViFindList* list, ViUInt32* count, char* firstDesc) {
    if (list) *list = VI_NULL;
    if (count) *count = 0;
    if (firstDesc) firstDesc[0] = 0;
    if (!Objects().GetAs<RmObject>(rm, Object::Kind::Rm)) return VI_ERROR_INV_OBJECT;
    if (!expr) return VI_ERROR_INV_EXPR;
    FindExpression expression;
    if (!expression.Parse(expr)) return VI_ERROR_INV_EXPR;

    std::vector<std::string> found;
    if (expression.MayMatchUsb()) {
        std::set<std::string> seen;
        std::vector<UsbCandidate> candidates = ListVirtualUsb();
        std::vector<UsbCandidate> real =
            ListRealUsb([&](uint16_t v, uint16_t m) { return expression.MayMatchIds(v, m); });
        candidates.insert(candidates.end(), real.begin(), real.end());
        for (const UsbCandidate& c : candidates) {
            const std::string text = UsbResourceText(c.vendor, c.model, c.serial);
            if (expression.Matches(text, c) && seen.insert(text).second) found.push_back(text);
        }
    }
    if (found.empty()) return VI_ERROR_RSRC_NFOUND;

    if (count) *count = static_cast<ViUInt32>(found.size());
    if (firstDesc) CopyText(found[0], firstDesc);
    if (list) {
        auto fl = std::make_shared<FindObject>();
        fl->rm = rm;
        fl->items = std::move(found);
        fl->next = 1;
        ViObject handle = Objects().Add(fl, rm);
        if (handle == VI_NULL) return VI_ERROR_INV_OBJECT;
        *list = handle;
    }
    return VI_SUCCESS;
}

ViStatus viFindNext(ViFindList list, char* desc) {
    if (desc) desc[0] = 0;
    auto fl = Objects().GetAs<FindObject>(list, Object::Kind::Find);
    if (!fl) return VI_ERROR_INV_OBJECT;
    std::lock_guard<std::mutex> lock(fl->mutex);
    if (fl->next >= fl->items.size()) return VI_ERROR_RSRC_NFOUND;
    if (desc) CopyText(fl->items[fl->next], desc);
    ++fl->next;
    return VI_SUCCESS;
}

ViStatus viOpen(ViSession rm, const char* resource, ViAccessMode mode, ViUInt32 openTimeoutMs, ViSession* session) {
    if (session) *session = VI_NULL;
    if (!session) return VI_ERROR_USER_BUF;
    if (!Objects().GetAs<RmObject>(rm, Object::Kind::Rm)) return VI_ERROR_INV_OBJECT;
    if (mode != VI_NO_LOCK && mode != VI_EXCLUSIVE_LOCK) return VI_ERROR_INV_ACC_MODE;
    ResourceName name;
    if (!resource || !ParseResourceName(resource, &name)) return VI_ERROR_INV_RSRC_NAME;

    auto so = std::make_shared<SessionObject>();
    so->rm = rm;
    if (!so->wake.Valid()) return VI_ERROR_SYSTEM_ERROR;
    ViStatus status;
    const IoOptions io = so->Io();
    if (name.kind == ResourceName::Kind::Tcp) {
        so->resourceText = resource;
        status = OpenTcp(name, mode, openTimeoutMs, io, &so->backend);
    } else {
        so->resourceText = UsbResourceText(name.vendor, name.model, name.serial);
        if (VirtualUsbPresent(name)) status = OpenVirtualUsb(name, mode, openTimeoutMs, io, &so->backend);
        else status = OpenRealUsb(name, mode, openTimeoutMs, io, &so->backend);
    }
    if (status < VI_SUCCESS) return status;
    ViObject handle = Objects().Add(so, rm);
    if (handle == VI_NULL) return VI_ERROR_INV_OBJECT;  // the manager was closed meanwhile
    *session = handle;
    return VI_SUCCESS;
}

ViStatus viClose(ViObject object) {
    if (object == VI_NULL) return VI_SUCCESS;
    auto removed = Objects().Remove(object);
    if (removed.empty()) return VI_ERROR_INV_OBJECT;
    // A read blocked on another thread ends at once; the connection itself goes
    // when the last user lets go of the session.
    for (auto& obj : removed) {
        if (obj->kind != Object::Kind::Session) continue;
        auto& so = static_cast<SessionObject&>(*obj);
        // Closed from inside its own read on this thread (the end of the program once the
        // display has gone): the reply that read waits for is still on its way, and the
        // instrument reads what was written after its query only once it has answered. The
        // connection stays until that answer comes (within the read's time-out, at most
        // 3 s), so that a release written meanwhile reaches it.
        if (so.reader.load() == std::this_thread::get_id() && so.backend)
            so.backend->AwaitReplyOnItsWay(
                end_budget::Fit(std::min<ViUInt32>(so.readTimeoutMs.load(), kReplyOnItsWayBoundMs)));
        so.Abort();
    }
    return VI_SUCCESS;
}

ViStatus viSetAttribute(ViObject object, ViAttr attribute, ViAttrState value) {
    auto obj = Objects().Get(object);
    if (!obj) return VI_ERROR_INV_OBJECT;
    switch (attribute) {
    case VI_ATTR_RM_SESSION:
    case VI_ATTR_MANF_ID:
    case VI_ATTR_MODEL_CODE:
    case VI_ATTR_USB_SERIAL_NUM:
    case VI_ATTR_RSRC_NAME: return VI_ERROR_ATTR_READONLY;
    default: break;
    }
    if (obj->kind != Object::Kind::Session) return VI_ERROR_NSUP_ATTR;
    auto& so = static_cast<SessionObject&>(*obj);
    switch (attribute) {
    case VI_ATTR_TMO_VALUE:
        if (value > 0xFFFFFFFFull) return VI_ERROR_NSUP_ATTR_STATE;
        so.timeoutMs = static_cast<ViUInt32>(value);
        return VI_SUCCESS;
    case VI_ATTR_SUPPRESS_END_EN:
        if (value != VI_TRUE && value != VI_FALSE) return VI_ERROR_NSUP_ATTR_STATE;
        so.suppressEnd = value == VI_TRUE;
        return VI_SUCCESS;
    case VI_ATTR_WR_BUF_OPER_MODE:
    case VI_ATTR_RD_BUF_OPER_MODE:
        if (value != VI_FLUSH_ON_ACCESS && value != VI_FLUSH_WHEN_FULL) return VI_ERROR_NSUP_ATTR_STATE;
        (attribute == VI_ATTR_WR_BUF_OPER_MODE ? so.writeMode : so.readMode) = static_cast<uint16_t>(value);
        return VI_SUCCESS;
    default: return VI_ERROR_NSUP_ATTR;
    }
}

ViStatus viGetAttribute(ViObject object, ViAttr attribute, void* value) {
    auto obj = Objects().Get(object);
    if (!obj) return VI_ERROR_INV_OBJECT;
    if (!value) return VI_ERROR_USER_BUF;
    if (obj->kind == Object::Kind::Rm) {
        if (attribute != VI_ATTR_RM_SESSION) return VI_ERROR_NSUP_ATTR;
        *static_cast<ViSession*>(value) = object;
        return VI_SUCCESS;
    }
    if (obj->kind != Object::Kind::Session) return VI_ERROR_NSUP_ATTR;
    auto& so = static_cast<SessionObject&>(*obj);
    const bool usb = so.resourceText.rfind("USB", 0) == 0;
    switch (attribute) {
    case VI_ATTR_RM_SESSION: *static_cast<ViSession*>(value) = so.rm; return VI_SUCCESS;
    case VI_ATTR_TMO_VALUE: *static_cast<ViUInt32*>(value) = so.timeoutMs; return VI_SUCCESS;
    case VI_ATTR_SUPPRESS_END_EN:
        *static_cast<ViBoolean*>(value) = so.suppressEnd ? VI_TRUE : VI_FALSE;
        return VI_SUCCESS;
    case VI_ATTR_WR_BUF_OPER_MODE: *static_cast<ViUInt16*>(value) = so.writeMode; return VI_SUCCESS;
    case VI_ATTR_RD_BUF_OPER_MODE: *static_cast<ViUInt16*>(value) = so.readMode; return VI_SUCCESS;
    case VI_ATTR_RSRC_NAME: CopyText(so.resourceText, static_cast<char*>(value)); return VI_SUCCESS;
    case VI_ATTR_MANF_ID:
        if (!usb) return VI_ERROR_NSUP_ATTR;
        *static_cast<ViUInt16*>(value) = so.backend->vendorId;
        return VI_SUCCESS;
    case VI_ATTR_MODEL_CODE:
        if (!usb) return VI_ERROR_NSUP_ATTR;
        *static_cast<ViUInt16*>(value) = so.backend->modelCode;
        return VI_SUCCESS;
    case VI_ATTR_USB_SERIAL_NUM:
        if (!usb) return VI_ERROR_NSUP_ATTR;
        CopyText(so.backend->serial, static_cast<char*>(value));
        return VI_SUCCESS;
    default: return VI_ERROR_NSUP_ATTR;
    }
}

ViStatus viSetBuf(ViSession session, ViUInt16 mask, ViUInt32 size) {
    auto so = SessionOf(session);
    if (!so) return VI_ERROR_INV_OBJECT;
    // Reads and writes go straight to the link; the sizes are kept for the record.
    if (mask & (VI_READ_BUF | VI_IO_IN_BUF)) so->readBufferSize = size;
    if (mask & (VI_WRITE_BUF | VI_IO_OUT_BUF)) so->writeBufferSize = size;
    return VI_SUCCESS;
}

namespace {

// Reads and throws away the owed replies that come within `ms` (0: only what is already
// here), each to its end. The caller holds the read lock.
void TakeOwedReplies(SessionObject& so, ViUInt32 ms) {
    if (so.repliesOwed.load() == 0) return;
    std::vector<uint8_t> scrap(65536);
    const Deadline deadline(ms);
    while (so.repliesOwed.load() > 0) {
        IoOptions io = so.Io();
        io.suppressEnd = false;
        io.timeoutMs = static_cast<ViUInt32>(std::max(deadline.RemainingMs(), 0));
        size_t got = 0;
        const ViStatus status = so.backend->Read(scrap.data(), scrap.size(), &got, io);
        if (status == VI_SUCCESS && got > 0) {
            // One reply read to its end.
            if (so.repliesOwed.fetch_sub(1) == 1) {
                so.lastOwed.store(false);
                so.owedWaitSpent.store(false);
            }
            continue;
        }
        if (status == VI_SUCCESS_MAX_CNT) continue;  // a long reply goes on
        break;
    }
}

// Nothing is written behind a reply still owed: the instrument, which answers before it reads
// on, would read it only once it has answered, and its late reply would pass for the answer to
// what is written now. The owed replies are read first and thrown away, within
// kReplyOnItsWayBoundMs (an instrument answers within 2 s); at the end of the task within what
// the end's budget leaves, and once only. Replies that do not come within that are given up:
// the session is cleared as far as this layer can (what came of them is thrown away) and,
// but at the end, they are forgotten. At the end the release goes out behind them all the
// same (an instrument that never answers again cannot read it anyway), and they stay counted
// (viRepliesOwed). A read of this very thread still under way is left to the close, which
// waits for its reply.
void SettleOwedReplies(SessionObject& so) {
    if (so.repliesOwed.load() == 0) return;
    if (so.reader.load() == std::this_thread::get_id()) return;
    std::lock_guard<std::mutex> lock(so.readMutex);
    if (so.repliesOwed.load() == 0) return;
    // A write stopped meanwhile goes nowhere: it waits for nothing, and what is owed stays owed
    // for the next write that goes (at the end, the end's own).
    if (so.Io().Stopped()) return;
    const bool ending = end_of_task::Asked();
    const ViUInt32 bound = ending ? end_budget::Fit(so.owedWaitSpent.load() ? 0 : kReplyOnItsWayBoundMs)
                                  : kReplyOnItsWayBoundMs;
    TakeOwedReplies(so, bound);
    if (so.repliesOwed.load() == 0) return;
    if (so.Io().Stopped()) return;  // so too when stopped during the wait
    so.backend->DiscardInput();
    if (ending) {
        so.owedWaitSpent.store(true);
        return;
    }
    so.repliesOwed.store(0);
    so.lastOwed.store(false);
}

}  // namespace

ViStatus viFlush(ViSession session, ViUInt16 mask) {
    auto so = SessionOf(session);
    if (!so) return VI_ERROR_INV_OBJECT;
    // Writes are never held back, so flushing the write side has nothing to do.
    if (mask & (VI_READ_BUF | VI_READ_BUF_DISCARD | VI_IO_IN_BUF | VI_IO_IN_BUF_DISCARD)) {
        if (so->reader.load() == std::this_thread::get_id()) return VI_ERROR_RSRC_LOCKED;
        std::lock_guard<std::mutex> lock(so->readMutex);
        // Owed replies already here are taken whole first: what is thrown away then is not
        // waited for again.
        TakeOwedReplies(*so, 0);
        so->backend->DiscardInput();
    }
    return VI_SUCCESS;
}


ViStatus viWrite(ViSession session, ViConstBuf buffer, ViUInt32 count, ViUInt32* written) {
    if (written) *written = 0;
    auto so = SessionOf(session);
    if (!so) return VI_ERROR_INV_OBJECT;
    if (count > 0 && !buffer) return VI_ERROR_USER_BUF;
    std::lock_guard<std::mutex> lock(so->writeMutex);
    const IoOptions io = so->Io();
    if (io.Stopped()) return VI_ERROR_ABORT;
    end_budget::Start();
    SettleOwedReplies(*so);
    size_t done = 0;
    ViStatus status = so->backend->Write(buffer, count, &done, io);
    if (done > 0) {
        so->heardSinceWrite.store(false);
        so->lastOwed.store(false);
    }
    if (written) *written = static_cast<ViUInt32>(done);
    return status;
}

ViStatus viRead(ViSession session, ViBuf buffer, ViUInt32 count, ViUInt32* received) {
    if (received) *received = 0;
    auto so = SessionOf(session);
    if (!so) return VI_ERROR_INV_OBJECT;
    if (count > 0 && !buffer) return VI_ERROR_USER_BUF;
    if (so->reader.load() == std::this_thread::get_id()) return VI_ERROR_RSRC_LOCKED;
    std::lock_guard<std::mutex> lock(so->readMutex);
    so->reader.store(std::this_thread::get_id());
    const IoOptions io = so->Io();
    so->readTimeoutMs.store(io.timeoutMs);
    ViStatus status = VI_ERROR_ABORT;
    size_t done = 0;
    if (!io.Stopped()) status = so->backend->Read(buffer, count, &done, io);
    if (done > 0) {
        // The reply to the last write came: whoever reads it now, it is owed no more.
        so->heardSinceWrite.store(true);
        if (so->lastOwed.exchange(false) && so->repliesOwed.fetch_sub(1) == 1) so->owedWaitSpent.store(false);
    } else if ((status == VI_ERROR_TMO || status == VI_ERROR_ABORT) && !so->heardSinceWrite.load() &&
               !so->lastOwed.exchange(true)) {
        so->repliesOwed.fetch_add(1);
    }
    so->reader.store(std::thread::id{});
    if (received) *received = static_cast<ViUInt32>(done);
    return status;
}

void viAbortWaits(ViSession session) {
    if (session == VI_NULL) {
        for (auto& so : Objects().Sessions()) so->Abort();
        return;
    }
    if (auto so = SessionOf(session)) so->Abort();
}

void viClearAbort(ViSession session) {
    if (session == VI_NULL) {
        for (auto& so : Objects().Sessions()) so->ClearAbort();
        return;
    }
    if (auto so = SessionOf(session)) so->ClearAbort();
}

ViUInt32 viRepliesOwed(ViSession session) {
    auto so = SessionOf(session);
    return so ? so->repliesOwed.load() : 0;
}
