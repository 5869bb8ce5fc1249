// The main callback, the close of a connected instrument and the building of
// the main window.
#include <cstring>

#include "app/ConfigAppli.h"
#include "platform/thread/end_of_task.h"
#include "windows/common/Fenetres.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "app/ListeAppareils.h"
#include "app/Main.h"
#include "windows/common/EntryPoints.h"
#include "windows/panel/Raccourcis.h"
#include "windows/panel/controleScope.h"
#include "app/NouvelAppareil.h"
#include "app/SetupAveugle.h"
#include "windows/display/Trace.h"
#include "windows/maintenance/MAJSoft.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/LinkPauses.h"
#include "link/communication.h"
#include "platform/sys/utility.h"
#include "platform/thread/end_budget.h"
#include "platform/ui/desktop.h"
#include "platform/ui/userint.h"

int MainCallBack(int, int, int event, void*, int, int) {
    if (event != EVENT_END_TASK) return 0;
    // The end's waits share its bound from here.
    end_budget::Start();
    // A firmware update under way stops by the end itself, its one stop (the step that waits is
    // cut, no further step starts): its worker is joined, its window closed, and the session
    // left for the release.
    ArreterMAJ();
    // Every popup goes, as with the list's Quit.
    for (int guard = 0; guard < WINDOW_HANDLE_COUNT && RemovePopup(0) >= 0; ++guard) {}
    if (DialUSB == 0) {
        // A network link or nothing connected: the program leaves at once; the
        // instrument is released after the loop.
        if (int liste = FenPrinc[FenComm].load(); liste > 0) {
            DiscardPanel(liste);
            FenPrinc[FenComm] = 0;
        }
        QuitUserInterface(0);
        // Without a display the loop does not run again: what follows it is done here.
        if (end_of_task::DisplayGone()) LibererLiaisonFinDeBoucle();
        return 0;
    }
    // USB: nobody can answer the close question at a logout, and a refused end is
    // followed by a kill that would leave the instrument claimed. The instrument is
    // reset, released and its entry saved, as the question's Exit does.
    ToutFermer(0);
    QuitUserInterface(0);
    return 0;
}

void ToutFermer(int wifiOff) {
    // 1.
    data.memorySlot1 = 0;
    data.memorySlot2 = 0;
    // 2.
    FermerAffichageTrace();
    // 3.
    if (FenPrinc[FenZoomS].load() > 0) ClosePanelZoomS();
    // 4.
    if (int astuce = FenPrinc[FenAstuce].load(); astuce > 0) PanelAstuce(astuce, EVENT_CLOSE, nullptr, 0, 0);
    // 5.
    const int ctrl = FenPrinc[FenCtrl].load();
    if (ctrl > 0) {
        int top = 0, left = 0;
        if (GetPanelAttribute(ctrl, ATTR_TOP, &top) >= 0) Setup.windowGeometry[GEOM_MAIN].top = top;
        if (GetPanelAttribute(ctrl, ATTR_LEFT, &left) >= 0) Setup.windowGeometry[GEOM_MAIN].left = left;
    }
    // 6.
    if (HTTP_session != VI_NULL) CloseCommHTTP(&HTTP_session);
    CnxHttp = 0;
    // 7.
    if (session != VI_NULL) {
        // An instrument that went away takes neither the reset nor its pause:
        // the close answers at once and the entry is still saved.
        const bool perdu = LiaisonPerdue.load() != 0;
        if (!perdu) ResetAvantLiberation(session);
        if (wifiOff) {
            EcrireLiberation(session);
            LinkWrite(session, "ZC:WIFI OFF\r");
            CloseComm(&session, 0);
            Delay(Pauses().wifiOff);
        } else if (perdu) {
            LibererFinDeTache(&session);
        } else {
            CloseComm(&session, 1);
        }
        LiaisonPerdue = 0;
        SauverSetupAveugle(FichierConfigCourant);
        SauveConfig();
    }
    // 8.
    DialUSB = 0;
    // 9. The toolbar goes first: it belongs to the main window.
    if (ctrl > 0) HidePanel(ctrl);
    DiscardMainToolbar();
    if (ctrl > 0) {
        DiscardPanel(ctrl);
        FenPrinc[FenCtrl] = 0;
    }
}

void MajPanel() {
    // 1.
    DiscardMainToolbar();
    // 2.
    if (int zs = FenPrinc[FenZoomS].load(); zs > 0) {
        ChangeLanguePanelZoomS(zs);
        if (int info = FenPrinc[FenInfoZS].load(); info > 0) ChangeLanguePanelInfo_ZS(info);
    }
    // 3.
    if (int fft = FenPrinc[FenTraceFFT].load(); fft > 0) ChangeLanguePanelTraceFFT(fft);
    // 4.
    if (int meas = FenPrinc[FenMeas].load(); meas > 0) ChangeLanguePanelMeas(meas, data.measureReference);
    // 5.
    CreateControleScope();
    // 6.
    if (int ctrl = FenPrinc[FenCtrl].load(); ctrl > 0) DisplayPanel(ctrl);
    // 7.
    if (TacheTraceActivee == 0) {
        SetWaitCursor(1);
        LancerAffichageTrace();
        SetWaitCursor(0);
    }
    // 8.
    MajPanelTrace();
    // 9.
    if (int trace = FenPrinc[FenTrace].load(); trace > 0) {
        ChangeLanguePanelTrace(trace);
        // 10.
        AjustTrace(trace, EVENT_PANEL_SIZE, nullptr, 0, 0);
    }
}
