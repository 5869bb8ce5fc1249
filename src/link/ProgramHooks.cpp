/*
 * Keeps the one ProgramHooks structure that the link calls up through, puts it in place (handing
 * its wait hook on to the instrument layer), names the hooks still empty, and gives the link's
 * pause, message and busy-cursor calls a fallback when their hook is empty.
 */
#include "link/ProgramHooks.h"

#include <chrono>
#include <thread>
#include <utility>

ProgramHooks& Hooks() {
    // Built empty on first use; every hook stays empty until InstallHooks assigns the program's
    // set.
    static ProgramHooks hooks;
    return hooks;
}

void InstallHooks(ProgramHooks hooks) {
    Hooks() = std::move(hooks);
    // Read from the stored copy, since the argument has already been moved from.
    viSetWaitHook(Hooks().instrumentWait);
}

std::vector<std::string> UnsetHooks(const ProgramHooks& h) {
    // Every member is listed here: a hook added to the structure and not to
    // this list trips the size check below.
    static_assert(sizeof(ProgramHooks) == 16 * sizeof(std::function<void()>) + sizeof(ViWaitHook),
                  "a new hook must be listed in UnsetHooks");
    std::vector<std::string> out;
    auto check = [&out](bool set, const char* name) {
        if (!set) out.emplace_back(name);
    };
    check(bool(h.closeProgram), "closeProgram");
    check(bool(h.showInstrumentList), "showInstrumentList");
    check(bool(h.refreshAll), "refreshAll");
    check(bool(h.renewHelpFiles), "renewHelpFiles");
    check(bool(h.saveInstrumentEntry), "saveInstrumentEntry");
    check(bool(h.connectThroughList), "connectThroughList");
    check(bool(h.linkRestored), "linkRestored");
    check(bool(h.openManual), "openManual");
    check(bool(h.spectrumViewOpen), "spectrumViewOpen");
    check(bool(h.referenceHoldsTrace), "referenceHoldsTrace");
    check(bool(h.clearReference), "clearReference");
    check(bool(h.capturePrint), "capturePrint");
    check(bool(h.captureExportSheet), "captureExportSheet");
    check(bool(h.delay), "delay");
    check(bool(h.message), "message");
    check(bool(h.busyCursor), "busyCursor");
    // A plain function pointer, so it is tested against nullptr instead of through std::function's
    // bool.
    check(h.instrumentWait != nullptr, "instrumentWait");
    return out;
}

namespace linkui {

void Delay(double seconds) {
    if (const auto& d = Hooks().delay) {
        d(seconds);
        return;
    }
    // With no delay hook, zero or negative seconds return at once; otherwise the calling thread
    // blocks and its windows do not paint.
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void Message(const char* title, const char* text) {
    if (const auto& m = Hooks().message) m(title, text);
}

void BusyCursor(int on) {
    if (const auto& c = Hooks().busyCursor) c(on);
}

}  // namespace linkui
