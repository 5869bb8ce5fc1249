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
    case Feature::NetworkSettings:
    case Feature::Wifi:
    case Feature::Firmware:
    case Feature::TeachingEdition: return true;
    case Feature::MeasurementWindow:
    case Feature::Cursors:
    case Feature::RecordZoom:
    case Feature::AutoRange:
    case Feature::About:
    case Feature::Printing:
    case Feature::Spreadsheet: return false;
    }
    return false;
}

// ---- Menu callbacks of the main window's menu bar: choosing an item does nothing.
void GestionMenuFichier(int, int, void*, int) {}
void GestionMenuHorizontal(int, int, void*, int) {}
void GestionMenuAffichage(int, int, void*, int) {}
void GestionMenuMesure(int, int, void*, int) {}
void GestionMenuUtilitaire(int, int, void*, int) {}
void GestionMenuAide(int, int, void*, int) {}

// ---- Markers and trigger cursor.
void PositionTrigger() {}
void AfficheRepere() {}

// ---- Zoom over the instrument record.
int ReglageMem(int, int, int, void*, int, int) {
    return 0;
}
void RestoreDisplayZoom() {}
void AffichageZoomOff() {}
int ControleTrace(int, int, int, void*, int, int) {
    return 0;
}

// ---- Measurement cursors.
void ValeurCurseurs() {}
void AffichageCurseurs() {}

// ---- Measurement window: the values are kept all the same.
void LectureMesuresAutomatiques(const uint8_t* block96) {
    StoreValMesures(block96);
}
bool MeasurementWindowOpen() {
    return FenPrinc[FenMeas].load() > 0;
}

// ---- Auto-range.
void AutoRange(const AutoRangeCycle&) {}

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
