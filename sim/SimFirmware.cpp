#include "sim/SimFirmware.h"

namespace {

constexpr const char* kNotInOrder = "-200,\"Execution error; firmware step out of order\"";

SimFirmware::Outcome Fault(SimPhaseFault fault, const char* what) {
    SimFirmware::Outcome o;
    if (fault == SimPhaseFault::Error) o.error = std::string("-300,\"Device-specific error; ") + what + " failed\"";
    if (fault == SimPhaseFault::DropLink) o.dropLink = true;
    return o;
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
    if (faults.erase != SimPhaseFault::None) return Fault(faults.erase, "memory erase");
    image_.clear();
    state_ = SimFirmwareState::Erased;
    return {};
}

SimFirmware::Outcome SimFirmware::load(const std::string& image) {
    if (faults.load != SimPhaseFault::None) return Fault(faults.load, "program load");
    if (state_ != SimFirmwareState::Erased) return {kNotInOrder, false};
    image_ = image;
    state_ = SimFirmwareState::Loaded;
    return {};
}

SimFirmware::Outcome SimFirmware::install() {
    if (faults.install != SimPhaseFault::None) return Fault(faults.install, "program write");
    if (state_ != SimFirmwareState::Loaded || image_.empty()) return {kNotInOrder, false};
    ++installs_;
    state_ = SimFirmwareState::Installed;
    return {};
}

bool SimFirmware::reset(std::chrono::steady_clock::time_point now) {
    if (state_ != SimFirmwareState::Installed) return false;
    state_ = SimFirmwareState::Reset;
    backAt_ = now + rebootTime;
    return true;
}

bool SimFirmware::online(std::chrono::steady_clock::time_point now) const {
    return state_ != SimFirmwareState::Reset || now >= backAt_;
}
