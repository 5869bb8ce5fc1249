// The command session after the instrument came back.
#include "app/RepriseLiaison.h"

#include "app/ListeAppareils.h"
#include "app/Main.h"
#include "core/Langue.h"
#include "link/GestionConfig.h"
#include "link/communication.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/display/Trace.h"
#include "windows/panel/controleScope.h"

void ReprendreLiaison() {
    if (FenPrinc[FenCtrl].load() <= 0) return;  // nothing connected any more
    SetWaitCursor(1);
    int rc = 0;
    {
        DialComGuard token;
        rc = RetablirSessionCommande(RessourceName[DialUSB.load() ? 1 : 0], &session);
        // The instrument restarted with its own settings: the panel follows them,
        // so that the controls, the traces and Autoset agree again.
        if (rc == 0) LireConfig();
    }
    SetWaitCursor(0);
    if (rc == 0) {
        StopRefresh = data.stopped != 0 ? 1 : 0;
        MAJ_controleScope();
        MajPanelTrace();
        return;
    }
    const int answer = GenericMessagePopup(TitreErreurCommunication(), MsgLiaisonNonRetablie(), MsgNewConnexion(),
                                           BoutonAnnuler(), nullptr, nullptr, 0, 0, VAL_GENERIC_POPUP_BTN1,
                                           VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN2);
    if (answer != VAL_GENERIC_POPUP_BTN1) return;
    SetWaitCursor(1);
    ToutFermer(0);
    AffichePanelCom();
    SetWaitCursor(0);
}
