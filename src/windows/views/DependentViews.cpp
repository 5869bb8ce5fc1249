// The XY and spectrum views follow the trace display: reopened when it starts
// (as they were left), closed when it stops.
#include "core/SetupDatabase.h"
#include "core/SetupRecord.h"
#include "link/communication.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/EntryPoints.h"
#include "windows/views/TraceFFT.h"
#include "windows/views/TraceXY.h"

namespace {
constexpr int kMainSpectrumSwitch = 60;
constexpr int kMainSpectrumFrame = 56;
constexpr int kMainHeightWithoutSpectrum = 353;
}  // namespace

void ReopenDependentViews() {
    if (data.xyShown == 2 && AfficheTraceXY.load() == 0) CreatePanelTraceXY();
    if (Setup.fftViewOpen != 0 && AfficheTraceFFT.load() == 0) {
        // The refresh already polls: the view's commands wait for the link.
        DialComGuard link;
        CreatePanelTraceFFT();
    }
}

void CloseDependentViews() {
    if (FenPrinc[FenXY].load() > 0) ClosePanelTraceXY();
    if (FenPrinc[FenTraceFFT].load() > 0) {
        const int main = FenPrinc[FenCtrl].load();
        if (main > 0) SetCtrlVal(main, kMainSpectrumSwitch, 0);
        ClosePanelTraceFFT();
        if (main > 0) {
            SetPanelAttribute(main, ATTR_HEIGHT, kMainHeightWithoutSpectrum);
            SetCtrlAttribute(main, kMainSpectrumFrame, ATTR_VISIBLE, 0);
        }
    }
}
