// Wake-ups that end a blocked wait at once from another thread.
//
// WakeFd is an eventfd: a waiter adds Fd() to its poll() set and returns as
// soon as another thread calls Raise(). It stays readable until Clear().
//
// StopSignal is the helper for worker threads (the trace refresh thread): its
// Pause() sleeps like a plain delay but ends at once when Raise() is called from
// any thread, and every later Pause() returns at once until Reset(). The stopper
// raises it together with viAbortWaits() on the worker's sessions, so that the
// worker leaves any pause or read within one poll step.
#pragma once
#include <atomic>
#include <cstdint>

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
    bool Raised() const { return raised_.load(std::memory_order_acquire); }
    // Waits ms milliseconds. Returns true when the whole pause elapsed, false
    // when the signal was (or became) raised.
    bool Pause(uint32_t ms) const;
    // Readable while raised, for callers that poll their own descriptors too.
    int Fd() const { return wake_.Fd(); }

private:
    std::atomic<bool> raised_{false};
    WakeFd wake_;
};
