// The stop signal of a worker thread, and the wake-up under it.
//
// WakeFd is an eventfd: a waiter adds Fd() to its poll() set and returns as
// soon as another thread calls Raise(). It stays readable until Clear().
//
// StopSignal tells a worker thread (the trace refresh, the spreadsheet export) to
// stop: its Pause() sleeps like a plain delay but ends at once when Raise() is
// called from any thread, and every later Pause() returns at once until Reset().
// The end of the task (end_of_task.h) raises every worker's signal at once: from
// then on Stopped() is true and every Pause() ends, whatever Reset() says, on
// every thread but the one running the end sequence.
// A worker checks Stopped() between its steps; its stopper raises the signal and
// joins it. The refresh's stopper also calls viAbortWaits() on the worker's
// sessions, so that the worker leaves any read within one poll step (the end of
// the task ends those reads by itself).
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>

class WakeFd {
public:
    WakeFd();
    ~WakeFd();
    WakeFd(const WakeFd&) = delete;
    WakeFd& operator=(const WakeFd&) = delete;

    int Fd() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    void Raise() const;
    void Clear() const;

private:
    int fd_;
};

class StopSignal {
public:
    void Raise();
    void Reset();
    // The worker stops: its signal was raised, or the end of the task asked (and the calling
    // thread does not run the end sequence).
    bool Stopped() const;
    // Waits ms milliseconds. Returns true when the whole pause elapsed, false
    // as soon as the worker stops (Stopped()).
    bool Pause(uint32_t ms) const;
    // Waits until done() holds, woken by `wake`, which whoever makes done() hold raises.
    // Returns true then, false as soon as the worker stops (Stopped()).
    bool WaitFor(const WakeFd& wake, const std::function<bool()>& done) const;
    // Readable while raised (not by the end of the task: poll end_of_task::WaitFd() beside
    // it), for callers that poll their own descriptors too.
    int Fd() const { return wake_.Fd(); }

private:
    std::atomic<bool> raised_{false};
    WakeFd wake_;
};
