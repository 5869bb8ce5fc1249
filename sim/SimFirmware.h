// The simulated instrument's firmware update: IDLE -> ERASED (ZC:RAZS) ->
// LOADED (ZC:LOADS block) -> INSTALLED (ZC:MAJS) -> RESET (SYST:RESET), after
// which the instrument is away for a configurable time and comes back with the
// new program. Each phase can be made to fail. Not thread-safe: SimInstrument
// calls it under its own lock.
#pragma once
#include <chrono>
#include <string>

enum class SimFirmwareState { Idle, Erased, Loaded, Installed, Reset };
const char* SimFirmwareStateName(SimFirmwareState state);

// How a phase fails.
enum class SimPhaseFault {
    None,
    Error,     // the phase is refused: an error in the queue, the state unchanged
    DropLink,  // the link drops before the phase's reply (the phase is not done)
    Slow,      // the phase is done, but the answer after it is held for slowPhase, as an
               // instrument erasing or installing a large program holds its *WAI; the hold
               // ends early once the PC closes the link
};

struct SimFirmwareFaults {
    SimPhaseFault erase = SimPhaseFault::None;
    SimPhaseFault load = SimPhaseFault::None;
    SimPhaseFault install = SimPhaseFault::None;
    std::chrono::milliseconds slowPhase{60000};
};

class SimFirmware {
public:
    // What a phase command asks of the instrument around it.
    struct Outcome {
        std::string error;      // to queue ("" none)
        bool dropLink = false;  // drop the command link now
        int holdMs = 0;         // hold the next answer on the link this long
    };

    Outcome erase();
    Outcome load(const std::string& image);
    Outcome install();
    // SYST:RESET: from INSTALLED the instrument restarts with the new program and
    // is away for `rebootTime`. True when it restarts that way.
    bool reset(std::chrono::steady_clock::time_point now);
    // False while the instrument restarts.
    bool online(std::chrono::steady_clock::time_point now) const;

    SimFirmwareState state() const { return state_; }
    const std::string& image() const { return image_; }
    int installCount() const { return installs_; }

    SimFirmwareFaults faults;
    std::chrono::milliseconds rebootTime{2000};

private:
    SimFirmwareState state_ = SimFirmwareState::Idle;
    std::string image_;
    int installs_ = 0;
    std::chrono::steady_clock::time_point backAt_{};
};
