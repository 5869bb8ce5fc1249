// The system-information window.
#include "windows/common/InfoSyst.h"

#include <cmath>
#include <cstdio>

#include "core/Langue.h"
#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Relabel.h"

std::string TexteDemarrages(int count) {
    if (count < 0) return kSystValeurAbsente;
    return std::to_string(count);
}

std::string TexteHeures(double hours) {
    // More hours than a century holds are no instrument's.
    if (!std::isfinite(hours) || hours < 0 || hours > 1.0e6) return kSystValeurAbsente;
    char text[32];
    // One decimal place: 1234.56 hours shows "1234.6".
    std::snprintf(text, sizeof text, "%.1f", hours);
    return text;
}

namespace {

void FermerPanelSyst() {
    // exchange clears the slot before closing, so a second close, or a close after a failed open,
    // finds 0 and does nothing.
    const int panel = FenPrinc[FenSyst].exchange(0);
    if (panel <= 0) return;
    RemovePopup(panel);
    DiscardPanel(panel);
}

}  // namespace

int CreatePanelSyst() {
    const int panel = LoadPanel(0, kFichierUIR, SYST_PANEL);
    // A failed load returns 0 before the slot is set.
    if (panel < 0) return 0;
    FenPrinc[FenSyst] = panel;
    ChangeLanguePanelSyst(panel);
    double hours = -1.0;
    int count = -1;
    {
        // The link token is held only for the read and is released at the end of this block.
        DialComGuard jeton;
        LectureInfoSysteme(session, &hours, &count);
    }
    // Both outputs start at -1, so the boxes are filled only when the read changed both of them.
    if (hours != -1.0 && count != -1) {
        SetCtrlVal(panel, SYST_DEMARRAGES, TexteDemarrages(count).c_str());
        SetCtrlVal(panel, SYST_HEURES, TexteHeures(hours).c_str());
    } else {
        // The token is free again before the message waits for the user.
        EchecEchange(TitreErreurCommunication(), MsgErreurLectureConfiguration());
        FermerPanelSyst();
    }
    // Returns the panel, or 0 when a failed read has already closed it.
    return FenPrinc[FenSyst].load();
}

int OKSystCallback(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT) return 0;
    FermerPanelSyst();
    return 0;
}
