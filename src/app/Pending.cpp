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
    case Feature::About:
    case Feature::Printing:
    case Feature::Spreadsheet:
    case Feature::NetworkSettings:
    case Feature::Wifi:
    case Feature::Firmware:
    case Feature::TeachingEdition: return true;
    }
    return false;
}
