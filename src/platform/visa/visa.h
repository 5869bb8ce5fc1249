// Instrument I/O: a small session layer with the calls, attributes and statuses
// the programs use on their instrument links (USB raw and TCP socket resources).
//
// Resources: "TCPIP0::host::port::SOCKET" (ZRN_TCP_PORT_MAP may move the port,
// see virtual_usb.h) and "USB::0xVVVV::0xPPPP::serial::RAW" (codes hexadecimal,
// "0x" optional; the simulated instruments of ZRN_VIRTUAL_USB_DIR first, then
// the real bus). Find expressions: a pattern ('?', '*') and an optional condition
// in braces over VI_ATTR_MANF_ID, VI_ATTR_MODEL_CODE (hexadecimal numbers) and
// VI_ATTR_USB_SERIAL_NUM (quoted text), with ==, !=, &&, ||, ! and parentheses.
//
// How a read ends (viRead):
// - at its count: VI_SUCCESS_MAX_CNT (the rest stays for the next read);
// - while VI_ATTR_SUPPRESS_END_EN is false, at the end of one reply: VI_SUCCESS.
//   USB: the end of a bulk transfer (a short packet, or one message of the
//   virtual bus). TCP: right after the two terminator bytes kReplyTerminator
//   (the following bytes stay for the next read), or, for data without them,
//   when the stream pauses 100 ms after at least one byte, or at the
//   connection's end;
// - at the time-out (VI_ATTR_TMO_VALUE, ms; 0 takes only what is already there,
//   VI_TMO_INFINITE waits without limit): VI_ERROR_TMO, the bytes received so far
//   still counted in *received;
// - at viAbortWaits or viClose from another thread: VI_ERROR_ABORT at once;
// - at the end of the task (platform/thread/end_of_task.h): VI_ERROR_ABORT at once, on every
//   thread but the one running the end sequence, whose reads go on within their time-outs.
//   A write is stopped alike, before its first byte or as soon as it waits for room in the
//   link: once the end is asked only the end sequence writes to the instrument.
// Replies owed: a read that ends before any byte came since the last write (its time-out
// passed, or it was stopped) leaves the reply to that request owed (the link reads only after a
// request), and the session counts it (viRepliesOwed) until it comes. The instrument answers
// before it reads on: what is written behind an owed reply reaches it only once it has answered,
// and the late reply would pass for the answer to a later request. So nothing is written while
// a reply is owed: the write first reads the owed replies, each to its end, and throws them
// away, within 3 s (an instrument answers within 2 s). Those that do not come within that are
// given up: what came of them is thrown away and they are forgotten (a reply later than that is
// beyond what this layer can tell from a new one). At the end of the task the wait is bounded
// by what the end's budget leaves (platform/thread/end_budget.h) and made once; the release
// then goes out behind what is still owed (an instrument that never answers again cannot read
// it anyway), which stays counted. viFlush of the read buffer takes the owed replies already
// received first.
// Writes go straight to the link (no write buffering: flushing the write
// buffer does nothing); viFlush of the read buffer discards every byte
// received and not yet read.
//
// Open: VI_EXCLUSIVE_LOCK on TCP is a lock across processes (an flock'ed file
// named after host and port; a crashed holder frees it); on USB every session
// claims the instrument's interface, which is the lock. A held resource gives
// VI_ERROR_RSRC_LOCKED once the open time-out has passed; an absent one
// VI_ERROR_RSRC_NFOUND; a malformed resource text VI_ERROR_INV_RSRC_NAME. TCP
// connections are given 2 s to come up.
//
// Closing a resource manager closes every session and find list opened
// through it. Every call may be made from any thread; a session's reads are
// serialised among themselves, and so are its writes.
#pragma once
#include <cstdint>

using ViStatus = int32_t;
using ViSession = uint32_t;
using ViObject = uint32_t;
using ViFindList = uint32_t;
using ViUInt32 = uint32_t;
using ViInt32 = int32_t;
using ViUInt16 = uint16_t;
using ViAttr = uint32_t;
using ViAttrState = uint64_t;
using ViAccessMode = uint32_t;
using ViBoolean = uint16_t;
using ViByte = unsigned char;
using ViBuf = unsigned char*;
using ViConstBuf = const unsigned char*;
using ViPBuf = unsigned char*;
using ViRsrc = const char*;
using ViConstRsrc = const char*;
using ViChar = char;
using ViString = const char*;
using ViPUInt32 = uint32_t*;

constexpr ViSession VI_NULL = 0;
constexpr ViBoolean VI_TRUE = 1;
constexpr ViBoolean VI_FALSE = 0;
constexpr ViUInt32 VI_TMO_INFINITE = 0xFFFFFFFFu;
constexpr ViUInt32 VI_TMO_IMMEDIATE = 0;
constexpr int VI_FIND_BUFLEN = 256;

// Access modes of viOpen.
constexpr ViAccessMode VI_NO_LOCK = 0;
constexpr ViAccessMode VI_EXCLUSIVE_LOCK = 1;

// Completion and error statuses: negative is failure.
constexpr ViStatus VI_SUCCESS = 0;
constexpr ViStatus VI_SUCCESS_TERM_CHAR = 0x3FFF0005;
constexpr ViStatus VI_SUCCESS_MAX_CNT = 0x3FFF0006;
constexpr ViStatus VI_ERROR_SYSTEM_ERROR = static_cast<ViStatus>(0xBFFF0000u);
constexpr ViStatus VI_ERROR_INV_OBJECT = static_cast<ViStatus>(0xBFFF000Eu);
constexpr ViStatus VI_ERROR_RSRC_LOCKED = static_cast<ViStatus>(0xBFFF000Fu);
constexpr ViStatus VI_ERROR_INV_EXPR = static_cast<ViStatus>(0xBFFF0010u);
constexpr ViStatus VI_ERROR_RSRC_NFOUND = static_cast<ViStatus>(0xBFFF0011u);
constexpr ViStatus VI_ERROR_INV_RSRC_NAME = static_cast<ViStatus>(0xBFFF0012u);
constexpr ViStatus VI_ERROR_INV_ACC_MODE = static_cast<ViStatus>(0xBFFF0013u);
constexpr ViStatus VI_ERROR_TMO = static_cast<ViStatus>(0xBFFF0015u);
constexpr ViStatus VI_ERROR_CLOSING_FAILED = static_cast<ViStatus>(0xBFFF0016u);
constexpr ViStatus VI_ERROR_NSUP_ATTR = static_cast<ViStatus>(0xBFFF001Du);
constexpr ViStatus VI_ERROR_NSUP_ATTR_STATE = static_cast<ViStatus>(0xBFFF001Eu);
constexpr ViStatus VI_ERROR_ATTR_READONLY = static_cast<ViStatus>(0xBFFF001Fu);
constexpr ViStatus VI_ERROR_IO = static_cast<ViStatus>(0xBFFF003Eu);
constexpr ViStatus VI_ERROR_INV_SETUP = static_cast<ViStatus>(0xBFFF003Au);
constexpr ViStatus VI_ERROR_NSUP_OPER = static_cast<ViStatus>(0xBFFF0067u);
constexpr ViStatus VI_ERROR_ALLOC = static_cast<ViStatus>(0xBFFF003Cu);
constexpr ViStatus VI_ERROR_CONN_LOST = static_cast<ViStatus>(0xBFFF00A6u);
constexpr ViStatus VI_ERROR_ABORT = static_cast<ViStatus>(0xBFFF0030u);
constexpr ViStatus VI_ERROR_USER_BUF = static_cast<ViStatus>(0xBFFF0071u);

// Attributes.
constexpr ViAttr VI_ATTR_RM_SESSION = 0x3FFF00C4u;
constexpr ViAttr VI_ATTR_TMO_VALUE = 0x3FFF001Au;
constexpr ViAttr VI_ATTR_SUPPRESS_END_EN = 0x3FFF0036u;
constexpr ViAttr VI_ATTR_WR_BUF_OPER_MODE = 0x3FFF002Du;
constexpr ViAttr VI_ATTR_RD_BUF_OPER_MODE = 0x3FFF002Au;
constexpr ViAttr VI_ATTR_MANF_ID = 0x3FFF00D9u;
constexpr ViAttr VI_ATTR_MODEL_CODE = 0x3FFF00DFu;
constexpr ViAttr VI_ATTR_USB_SERIAL_NUM = 0xBFFF01A0u;
constexpr ViAttr VI_ATTR_RSRC_NAME = 0xBFFF0002u;

constexpr ViAttrState VI_FLUSH_ON_ACCESS = 1;
constexpr ViAttrState VI_FLUSH_WHEN_FULL = 2;

// Buffer masks of viSetBuf and viFlush.
constexpr ViUInt16 VI_READ_BUF = 1;
constexpr ViUInt16 VI_WRITE_BUF = 2;
constexpr ViUInt16 VI_READ_BUF_DISCARD = 4;
constexpr ViUInt16 VI_WRITE_BUF_DISCARD = 8;
constexpr ViUInt16 VI_IO_IN_BUF = 16;
constexpr ViUInt16 VI_IO_OUT_BUF = 32;
constexpr ViUInt16 VI_IO_IN_BUF_DISCARD = 64;
constexpr ViUInt16 VI_IO_OUT_BUF_DISCARD = 128;

ViStatus viOpenDefaultRM(ViSession* rm);
ViStatus viFindRsrc(ViSession rm, const char* expr, ViFindList* list, ViUInt32* count, char* firstDesc);
ViStatus viFindNext(ViFindList list, char* desc);
ViStatus viOpen(ViSession rm, const char* resource, ViAccessMode mode, ViUInt32 openTimeoutMs, ViSession* session);
ViStatus viClose(ViObject object);
ViStatus viSetAttribute(ViObject object, ViAttr attribute, ViAttrState value);
ViStatus viGetAttribute(ViObject object, ViAttr attribute, void* value);
ViStatus viSetBuf(ViSession session, ViUInt16 mask, ViUInt32 size);
ViStatus viFlush(ViSession session, ViUInt16 mask);
ViStatus viWrite(ViSession session, ViConstBuf buffer, ViUInt32 count, ViUInt32* written);
ViStatus viRead(ViSession session, ViBuf buffer, ViUInt32 count, ViUInt32* received);

// Convenience overloads for text.
inline ViStatus viWrite(ViSession session, const char* buffer, ViUInt32 count, ViUInt32* written) {
    return viWrite(session, reinterpret_cast<ViConstBuf>(buffer), count, written);
}
inline ViStatus viRead(ViSession session, char* buffer, ViUInt32 count, ViUInt32* received) {
    return viRead(session, reinterpret_cast<ViBuf>(buffer), count, received);
}

// Stop requests from another thread: a read or wait in progress on a session
// ends at once with VI_ERROR_ABORT after viAbortWaits(session) (or with 0: every
// session open at the time). The request stays: every later read or write of
// the session fails at once with VI_ERROR_ABORT until viClearAbort re-arms the
// session(s), so a worker told to stop between two exchanges does not start a
// new wait. For a worker's own pauses see StopSignal in platform/thread/stop_signal.h.
void viAbortWaits(ViSession session);
void viClearAbort(ViSession session);

// The replies the session owes (see above): 0 once every request's reply was read, or given up.
ViUInt32 viRepliesOwed(ViSession session);

// Waits of a thread that draws windows. The program hands in its window toolkit's hook;
// a read or write that has to wait for the instrument first asks it whether the calling
// thread draws windows (VI_WAIT_QUERY, true: it does). If so, the wait goes in short slices
// with the hook called before each (VI_WAIT_SLICE: paint what is pending), and once more when
// the wait is over (VI_WAIT_OVER), so that the windows keep painting while an instrument
// stalls. Other threads wait in one piece, as without a hook. A slice answered false means the
// program is ending: a wait that had longer to go then ends at the latest 3 s later, as a
// time-out (VI_ERROR_TMO, the bytes received so far counted).
enum ViWaitPhase { VI_WAIT_QUERY, VI_WAIT_SLICE, VI_WAIT_OVER };
using ViWaitHook = bool (*)(int phase);
void viSetWaitHook(ViWaitHook hook);
