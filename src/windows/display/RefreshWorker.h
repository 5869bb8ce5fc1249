// The refresh worker of both editions: it polls the instrument every cycle
// (I/O, framing, strict decoding, link recovery) and hands each accepted reply
// to the window thread, where the edition processes and draws it. An edition
// brings only that processing and the box it shows while the instrument is away.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

#include "core/TraceReply.h"
#include "windows/common/Fenetres.h"

// The worker's state, read by every layer; only the worker's own folder writes
// it, the others say what they mean through the functions below.
extern const std::atomic<int>& TacheTraceActivee;  // 1 while the refresh is to run
extern const std::atomic<int>& StopRefresh;        // the instrument is stopped
extern const std::atomic<int>& newPos;             // reposition the trigger cursor and the zoom frame

// The display is about to start: the refresh reads as running (the window built
// before the worker starts draws as it will while it runs) and the instrument's
// run state is noted. StartRefreshWorker follows.
void BeginRefresh(bool instrumentStopped);
// The instrument was set running or stopped (a stopped one is drawn less often).
void SetInstrumentStopped(bool stopped);
// The trigger cursor and the zoom frame take their new position at the next cycle.
void TakeNewPosition();
// The processing's side: true once for each new position asked since the last call.
bool ConsumeNewPosition();

// What the auto-range leaves for later: a pause of the auto-range alone
// (waited out by the refresh worker, never by the window thread, and cut
// short by a stop), then, when there is one, the next step, run on the
// window thread, which may leave a further pause and step.
struct AutoRangeFollowUp {
    uint32_t pauseMs = 0;
    std::function<AutoRangeFollowUp()> next;
    bool empty() const { return pauseMs == 0 && !next; }
};

// What an edition brings to the worker.
struct RefreshEdition {
    // Window thread: processes one accepted reply, drawn unless `draw` is false
    // (the cycles the stopped-instrument throttle leaves undrawn); returns what
    // the auto-range leaves for later (nothing in an edition without one).
    std::function<AutoRangeFollowUp(const TraceReply& reply, bool draw)> process;
    // The edition's please-wait box, shown once without taking the input over
    // the window of FenPrinc entry `lossBoxParent` while the instrument is away.
    PleaseWaitBox lossBox;
    int lossBoxParent = 0;
};

// Starts the worker over the link the program holds (USB when DialUSB is set,
// otherwise the port-80 session), after BeginRefresh. False when a worker exists
// already.
bool StartRefreshWorker(RefreshEdition edition);
// Stops the display: the worker ends between two exchanges (every pause ends
// at once), is joined, the sessions serve the windows' commands again and the
// box goes. The refresh then reads as stopped, also when no worker ran.
void StopRefreshWorker();
// True while a worker exists (started and not yet joined).
bool RefreshWorkerStarted();
// The worker's body; returns 0 when the run ends.
int TacheRefreshTrace(void* data);
// True while a refresh worker exists and still runs. A worker that ended by
// itself (port-80 session closed) reads false.
bool RefreshThreadRunning();

// ---- Statistics for tests and benchmarks -----------------------------------
struct RefreshCounters {
    uint64_t exchanges = 0;   // requests sent
    uint64_t accepted = 0;    // replies accepted
    uint64_t rejected = 0;    // replies rejected
    uint64_t recoveries = 0;  // link recoveries run
    uint64_t processed = 0;   // frames processed on the window thread
    uint64_t drawn = 0;       // of those, drawing cycles
    uint64_t dropped = 0;     // frames of a stopped run, not processed
};
RefreshCounters GetRefreshCounters();
void ResetRefreshCounters();
