// The instrument link: the sessions to one instrument, its identification,
// the link flags, the USB recovery and the link-busy token DialCom.
#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <thread>

#include "core/Identification.h"
#include "platform/visa/visa.h"
#include "platform/thread/stop_signal.h"

// Link state.
extern ViSession session;       // command session (USB raw or TCP port 23)
extern ViSession rmSession;     // resource manager of `session`
extern ViSession HTTP_session;  // port-80 trace session, network links only
extern std::atomic<int> CnxHttp;
extern std::atomic<int> CnxEthernet;
extern std::atomic<int> DialUSB;
extern std::atomic<int> DialWiFi;
extern std::atomic<int> ActivWiFi;
extern std::atomic<int> ModuleWifi;
extern char RessourceName[2][300];

// Results of InitCom besides 0 and VISA statuses.
constexpr int kInitComOpenFailed = -1;
constexpr int kInitComInUse = -2;
constexpr int kInitComWrongReply = -3;  // the identification names no model of the family
// The end of the program was asked while connecting: the sequence stopped before its next
// exchange, the instrument released if it had been claimed, nothing left open.
constexpr int kInitComEnded = -4;

// Opens the default resource manager into rmSession and the instrument with an
// exclusive lock, with the command session's settings (3000 ms time-out,
// 50000-byte buffers flushed on access, END not suppressed, both flushed).
// On failure nothing stays open: the resource manager's status, or
// kInitComOpenFailed when the instrument could not be opened.
ViStatus OuvrirSessionCommande(const char* resource, ViSession* out);
int InitCom(const char* resource, ViSession* sessionOut);

// ---- Exchanges and the end of the task -------------------------------------
// Every write of the programs to an instrument goes through here: a write begins an exchange.
// Once the end of the task is asked, a thread that does not run the end sequence begins no new
// exchange: nothing is written and the result is VI_ERROR_ABORT. An action of many exchanges
// (an autoset, a setup sent or read back, a capture, the Wi-Fi and network settings, a
// firmware step) thus stops before its next exchange, each later step failing at once, with
// no check of its own; its reads end at once too. The end sequence's own exchanges (the reset,
// the release) go on.
ViStatus LinkWrite(ViSession s, const void* bytes, size_t count, ViUInt32* written = nullptr);
ViStatus LinkWrite(ViSession s, std::string_view text);
// The release ("ZC:USED 0") on a session emptied of every reply still unread: the end's own
// exchange, whoever writes it and whenever, never refused.
ViStatus EcrireLiberation(ViSession s);

// ---- The connection and the end of the task ------------------------------
// The one test the connection sequence of both editions makes before each of its exchanges
// (InitCom's own included): false while the end of the task is not asked. Once it is, the
// sequence stops there: the port-80 session closes, an instrument already `claimed` is
// released ("ZC:USED 0"; one not yet claimed is told nothing, as it may be another program's),
// the command session and its resource manager close and the link is marked down.
bool ConnexionInterrompue(ViSession* sessionInOut, bool claimed);
// The exchanges of a connection after InitCom, in order, each run only while the end of the
// task is not asked (ConnexionInterrompue on the claimed `sessionInOut` before each, and
// after the last). False when the end stopped them: the instrument is then released.
bool EtapesConnexion(ViSession* sessionInOut, std::initializer_list<std::function<void()>> etapes);
void CloseComm(ViSession* sessionInOut, int release);
void CloseCommHTTP(ViSession* sessionInOut);
int ScrutationUSB();

// 1 from the moment the trace recovery finds the instrument gone until the
// command session serves again; the close then spares the instrument the
// factory reset and its pause, which a missing instrument cannot take.
extern std::atomic<int> LiaisonPerdue;

// After the trace recovery found the instrument again (switched off and on, or
// back on the network): makes the command session serve again. A session that
// still answers is kept, emptied of late replies and the instrument claimed
// again; a dead one is closed without writing and `resource` opened anew as
// InitCom does (identification, in-use check, claim, integer data). Returns 0
// when the session serves, otherwise InitCom's result (the session then closed).
// The caller holds DialCom.
int RetablirSessionCommande(const char* resource, ViSession* sessionInOut);

// The end of the task (logout, SIGTERM): releases the claim with "ZC:USED 0"
// under a short time-out and closes the session; no reset, no pause.
void LibererFinDeTache(ViSession* sessionInOut, ViUInt32 timeoutMs = 500);

// The close's reset: "*RST", then the pause the instrument takes before it is released. No
// pause where the instrument could not read the reset yet (it still owes a reply, behind which
// the reset waits), and at the end of the task none longer than the end's budget leaves.
void ResetAvantLiberation(ViSession s);

// A reply read into a buffer of fixed size may be longer than the buffer (an
// error text, a garbled answer): when `status` says the read stopped at its
// count, the rest is read and dropped up to the reply's terminator, so that it
// cannot pass for the reply to the next command. Gives the last read's status
// (`status` itself when nothing was left).
ViStatus ReadRestOfReply(ViSession s, ViStatus status);

// ---- The link-busy token -------------------------------------------------
// 0 free, 1 held. Taken in one indivisible step; it remembers its holder so
// that a holder which calls a routine taking it again goes straight on.
extern std::atomic<int> DialCom;

enum class DialComWait {
    // Polls in 1 ms steps, windows keep painting. Not given up at the end of the task: the
    // end sequence takes the token, and every holder's waits end at the end.
    UiThread,
    // A worker's wait: polls in 20 ms steps and gives up, without taking the token, as
    // soon as its `stop` is raised (a raised stop ends a step at once) or, without one,
    // at the end of the task.
    RefreshThread,
    NoWait,  // one try
};
// True when the calling thread now holds the token (a holder re-entering
// counts one level more). False only when the wait gave up.
bool TakeDialCom(DialComWait wait = DialComWait::UiThread, const StopSignal* stop = nullptr);
// Releases one level; the token is free once the outermost level is released.
// Refused (false) when the calling thread does not hold it.
bool ReleaseDialCom();
// The connection sequence's reset: the token is free whoever held it.
void ResetDialCom();
// True when the calling thread holds the token.
bool DialComHeldByMe();
// Passes a held token to another thread (a worker that finishes the exchange).
bool HandOverDialCom(std::thread::id newHolder);

class DialComGuard {
public:
    explicit DialComGuard(DialComWait wait = DialComWait::UiThread, const StopSignal* stop = nullptr)
        : held_(TakeDialCom(wait, stop)) {}
    ~DialComGuard() {
        if (held_) ReleaseDialCom();
    }
    DialComGuard(const DialComGuard&) = delete;
    DialComGuard& operator=(const DialComGuard&) = delete;
    bool held() const { return held_; }
    explicit operator bool() const { return held_; }

private:
    bool held_;
};

// ---- Messages of the link --------------------------------------------------
// Every message box of the link goes through here.
void LinkMessage(const char* title, const char* text);
// The message of an action whose exchange with the instrument failed. Once the end of the task
// is asked the failure is the end's own doing (it cut the read, refused the next exchange) and
// no error: nothing is shown.
void EchecEchange(const char* title, const char* text);
