// The trace display against a simulated instrument on loopback TCP or the
// virtual USB bus: the real link, the real refresh worker, the real trace window
// under the offscreen platform.
#pragma once
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <chrono>
#include <functional>
#include <cstring>
#include <string>
#include <thread>

#include "app/CallbackTable.h"
#include "windows/common/Fenetres.h"
#include "core/SetupRecord.h"
#include "core/References.h"
#include "windows/display/Trace.h"
#include "windows/display/TraceTimings.h"
#include "link/sim_fixture.h"
#include "platform/ui/uitest.h"
#include "support/patience.h"

namespace tracetest {

// Pumps the window thread until `done` holds or `ms` pass.
inline bool WaitFor(const std::function<bool()>& done, int ms = testsupport::kMustComeMs) {
    // The deadline is fixed once, before the first check, and `done` runs before each pump, so a
    // condition that already holds returns true without processing any events.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        uitest::ProcessEvents(5);
    }
    return true;
}

// Pixels of a colour in an image.
inline int CountColour(const QImage& img, int rgb) {
    // Both sides get a full alpha byte, so pixels match on their RGB bytes alone, whatever their
    // transparency; rgb 0x00FF00 matches every pixel whose colour bytes are 00FF00.
    const QRgb want = 0xFF000000u | static_cast<QRgb>(rgb);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) | 0xFF000000u) == want;
    return n;
}

class TraceAtSim : public linktest::LinkAtSim {
protected:
    void SetUp() override {
        linktest::LinkAtSim::SetUp();
        // The last argument 0 keeps a resource directory that is already set in the environment.
        setenv("ZRN_RESOURCE_DIR", ZRN_SOURCE_DIR "/resources", 0);
        RegisterCallbackTable();
        // The global setup and the refresh timings are saved here and put back in TearDown, so one
        // test's changes to them do not reach the next.
        savedSetup = ::Setup;
        savedTimings = GetRefreshTimings();
        // Reopen and recovery pauses are cut to 100, 150 and 250 ms, so the recovery paths finish
        // inside the tests' waits.
        RefreshTimings t;
        t.usbReopenPauseMs = 100;
        t.usbRecoveryPauseMs = 150;
        t.networkRecoveryPauseMs = 250;
        SetRefreshTimings(t);
        ::Setup.mathShown = 0;
        ::Setup.persistence = 0;
        ::Setup.mathOperator = 1;
        RazTableauPtRef(kRefClearAll);
        ResetRefreshCounters();
    }
    void TearDown() override {
        // The trace window is closed and its events are drained before timings, link state and
        // setup are restored and the base class stops the simulated instrument.
        FermerAffichageTrace();
        uitest::ProcessEvents(10);
        SetRefreshTimings(savedTimings);
        ResetDialCom();
        RazTableauPtRef(kRefClearAll);
        ::Setup = savedSetup;
        linktest::LinkAtSim::TearDown();
        uitest::Reset();
    }
    // Instrument, link and the display's starting state.
    void Start(bool usb, int httpTimeoutMs = 1000) {
        StartInstrument(linktest::Model(SimModel::ZRN40), usb);
        ASSERT_GE(Connect(usb), 0);
        if (!usb) {
            ASSERT_NE(HTTP_session, VI_NULL);
            viSetAttribute(HTTP_session, VI_ATTR_TMO_VALUE, httpTimeoutMs);
        }
        // The working copy takes the instrument's database, then its IP address text is replaced
        // with the loopback address in zero-padded form.
        const InstrumentDatabase db = scope->database();
        data = db;
        std::strcpy(data.ipAddress, "127.000.000.001");
        ResetDialCom();
        scope->clearLog();
    }
    void Launch() {
        LancerAffichageTrace();
        ASSERT_GT(FenPrinc[FenTrace].load(), 0);
    }
    uint64_t Processed() const { return GetRefreshCounters().processed; }
    bool WaitProcessed(uint64_t more, int ms = testsupport::kMustComeMs) {
        // The target is taken from the current total, so the wait is for `more` new refreshes, not
        // for an absolute count.
        const uint64_t target = Processed() + more;
        return WaitFor([&] { return Processed() >= target; }, ms);
    }
    int TracePanel() const { return FenPrinc[FenTrace].load(); }
    QImage Graph() { return uitest::GrabControl(TracePanel(), TRACE_GRAPH); }
    // Waits until the recovery box shows, then until it is gone again.
    bool SawRecoveryBox(int ms = testsupport::kMustComeMs) {
        // Returns false if no message panel appears in time; otherwise it reads the panel's title
        // and the text of its control 2 into `title` and `text`.
        bool shown = WaitFor([] { return FenPrinc[FenMessage].load() > 0; }, ms);
        if (!shown) return false;
        const int box = FenPrinc[FenMessage].load();
        char t[256] = {};
        GetPanelAttribute(box, ATTR_TITLE, t);
        title = t;
        GetCtrlValString(box, 2, &text);
        return true;
    }
    std::string title, text;
    SetupRecord savedSetup{};
    RefreshTimings savedTimings;
};

}  // namespace tracetest
