/*
 * Carries out the firmware update phases and turns injected faults into an Outcome the instrument
 * acts on. Each phase tests its fault first, so an Error or DropLink fault refuses it before any
 * order check and leaves state and image untouched. Load and install then insist on the sequence
 * Erased, Loaded, Installed and answer kNotInOrder otherwise, while erase is accepted from any
 * state. A Slow fault lets the phase complete but asks for a hold of slowPhase.
 */
#include "sim/SimFirmware.h"

namespace {

constexpr const char* kNotInOrder = "-200,\"Execution error; firmware step out of order\"";

// Only Error queues a message; DropLink yields no error, just dropLink set.
SimFirmware::Outcome Fault(SimPhaseFault fault, const char* what) {
    SimFirmware::Outcome o;
    if (fault == SimPhaseFault::Error) o.error = std::string("-300,\"Device-specific error; ") + what + " failed\"";
    if (fault == SimPhaseFault::DropLink) o.dropLink = true;
    return o;
}

// A phase carried out; a slow one holds the answer after it.
SimFirmware::Outcome Done(SimPhaseFault fault, std::chrono::milliseconds slowPhase) {
    SimFirmware::Outcome o;
    if (fault == SimPhaseFault::Slow) o.holdMs = static_cast<int>(slowPhase.count());
    return o;
}

// None and Slow both let the phase go ahead.
bool Fails(SimPhaseFault fault) {
    return fault == SimPhaseFault::Error || fault == SimPhaseFault::DropLink;
}

}  // namespace

const char* SimFirmwareStateName(SimFirmwareState state) {
    switch (state) {
    case SimFirmwareState::Idle: return "IDLE";
    case SimFirmwareState::Erased: return "ERASED";
    case SimFirmwareState::Loaded: return "LOADED";
    case SimFirmwareState::Installed: return "INSTALLED";
    case SimFirmwareState::Reset: return "RESET";
    }
    return "?";
}

SimFirmware::Outcome SimFirmware::erase() {
    if (Fails(faults.erase)) return Fault(faults.erase, "memory erase");
    // The image is discarded on every erase, so the Loaded step must come again before an install.
    image_.clear();
    state_ = SimFirmwareState::Erased;
    return Done(faults.erase, faults.slowPhase);
}

SimFirmware::Outcome SimFirmware::load(const std::string& image) {
    if (Fails(faults.load)) return Fault(faults.load, "program load");
    // A repeated load without an erase in between is refused.
    if (state_ != SimFirmwareState::Erased) return {kNotInOrder, false};
    image_ = image;
    state_ = SimFirmwareState::Loaded;
    return Done(faults.load, faults.slowPhase);
}

SimFirmware::Outcome SimFirmware::install() {
    if (Fails(faults.install)) return Fault(faults.install, "program write");
    // An empty image also counts as out of order, so a zero-byte load cannot be installed.
    if (state_ != SimFirmwareState::Loaded || image_.empty()) return {kNotInOrder, false};
    ++installs_;
    state_ = SimFirmwareState::Installed;
    return Done(faults.install, faults.slowPhase);
}

bool SimFirmware::reset(std::chrono::steady_clock::time_point now) {
    // From any state but Installed, SYST:RESET leaves the module as it is and false comes back.
    if (state_ != SimFirmwareState::Installed) return false;
    state_ = SimFirmwareState::Reset;
    backAt_ = now + rebootTime;
    return true;
}

bool SimFirmware::online(std::chrono::steady_clock::time_point now) const {
    // The state stays Reset after backAt_ passes; only the clock decides when the module reads as
    // online again.
    return state_ != SimFirmwareState::Reset || now >= backAt_;
}
