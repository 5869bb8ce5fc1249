// What the export reads of the capture window: its records and the settings
// frozen at the moment of capture.
#include <cstring>
#include <string>

#include "core/CaptureRecord.h"
#include "core/ScaleTables.h"
#include "platform/ui/userint.h"
#include "windows/common/DisplayState.h"
#include "windows/common/EntryPoints.h"
#include "windows/common/Fenetres.h"
#include "windows/views/Zoom_S.h"

bool LireCaptureExport(CaptureExportee* out) {
    if (!out) return false;
    const int info = FenPrinc[FenInfoZS].load();
    const int16_t positions[3] = {DataTrace.positionCh1, DataTrace.positionCh2, DataTrace.positionMath};
    for (int k = 0; k < 3; ++k) {
        out->words[k] = Signal[k];
        out->shown[k] = Zoom_S.shown[k] != 0;
        const int index = Zoom_S.sensitivityIndex[k];
        // An index outside the table gives no volts rather than a read past it.
        const double volts = (index >= 0 && index < kSensRangeSize) ? SensRange[index] : 0.0;
        out->voltsPerDivision[k] = volts * static_cast<double>(Zoom_S.probeCoefficient[k]);
        out->position[k] = positions[k];
        out->unit[k] = std::string(Zoom_S.unit[k], strnlen(Zoom_S.unit[k], sizeof Zoom_S.unit[k]));
        // The label of the information panel's control k + 3; "CH<k+1>" when it cannot be read.
        char label[256] = {};
        out->caption[k].clear();
        if (info > 0 && GetCtrlAttribute(info, k + 3, ATTR_LABEL_TEXT, label) >= 0) out->caption[k] = label;
    }
    out->shown[3] = Zoom_S.shown[3] != 0;
    out->timePerDivision = Zoom_S.timePerDivision;
    out->windowStart = Zoom_S.windowStart;
    out->windowEnd = Zoom_S.windowEnd;
    return true;
}
