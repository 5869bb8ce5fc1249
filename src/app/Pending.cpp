// Stand-ins for the windows and routines that are not built yet: the one file
// of them. Each is a plain definition, so a real one landing beside it fails
// the link until its stand-in here is deleted. They do the least that keeps
// the start-up, the trace cycle, the connection and the close consistent;
// FeatureAvailable() tells the windows which of them to show dimmed.
#include <cstdint>

#include "core/MeasurementBlock.h"
#include "platform/ui/userint.h"
#include "windows/common/EntryPoints.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Hooks.h"
#include "windows/display/TraceHooks.h"
#include "windows/panel/Raccourcis.h"

bool FeatureAvailable(Feature feature) {
    switch (feature) {
    case Feature::TraceFiles:
    case Feature::Capture:
    case Feature::XYView:
    case Feature::SpectrumView:
    case Feature::MeasurementWindow:
    case Feature::Cursors:
    case Feature::RecordZoom:
    case Feature::AutoRange:
    case Feature::NetworkSettings:
    case Feature::Wifi:
    case Feature::Firmware:
    case Feature::TeachingEdition: return true;
    case Feature::About:
    case Feature::Printing:
    case Feature::Spreadsheet: return false;
    }
    return false;
}

// ---- Spreadsheet export: closes the spreadsheet application when this run started it.
void FermerTableurSiLance() {}

// ---- Printing: 1 while the print window was opened from the capture window.
int ImprimZoom = 0;

// ---- About window: a left click on a text or picture closes it.
int Presentation(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_LEFT_CLICK) return 0;
    if ((control >= 2 && control <= 7) || control == 11 || control == 12) RemovePopup(0);
    return 0;
}

// ---- Windows the menus open: not built, their items stay dimmed.
int CreatePanelPrint() {
    return -1;
}
int CreatePanelAPropos() {
    return -1;
}
int CreatePanelSyst() {
    return -1;
}
