// The command session after the instrument came back.
#include "windows/display/RepriseLiaison.h"

#include <string>

#include "core/Langue.h"
#include "core/MeasurementBlock.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "link/ProgramHooks.h"
#include "link/communication.h"
#include "platform/ui/userint.h"
#include "windows/common/EntryPoints.h"
#include "windows/common/Fenetres.h"
#include "windows/display/RefreshWorker.h"
#include "windows/display/Trace.h"

namespace {

// The zoom the trace window shows, which a restarted instrument forgot.
struct ZoomAffiche {
    bool on = false;
    int32_t start = 0;
    float ratio = 0;
    int16_t mode = 0;
};

ZoomAffiche ZoomAvantReprise(const RepriseLiaisonEdition& edition) {
    ZoomAffiche z;
    z.on = edition.zoomAffiche && edition.zoomAffiche();
    z.start = data.zoomStart;
    z.ratio = data.decimation;
    z.mode = data.zoomMode;
    return z;
}

// Under the token, once the panel has been re-read: the open views ask the
// instrument again for what they had asked before it went away.
void RemettreVuesEnPlace(const ZoomAffiche& zoom) {
    if (zoom.on) {
        data.zoomStart = zoom.start;
        data.decimation = zoom.ratio;
        data.zoomMode = zoom.mode;
        ZoomH(session, data.zoomStart, data.decimation);
    }
    if (MeasurementWindowOpen()) {
        // The values shown were measured before the loss, maybe on another
        // channel: "----" until the instrument sends new ones.
        ValMesures = MeasurementBlock{};
        ValMesures.source = kMeasurementNoSource;
        MesuresAutomatiques(session, 1);
    }
    if (SpectrumViewOpen()) {
        DemandeEchantFFT(session, 1);
        AcquisitionMinMax(session, 1);
    }
}

// The user declined a new connection: nothing this program does reaches the
// instrument any more, and what it draws would be another's traces. The
// display stops and the main window says that the link is lost, dimmed, until
// the user connects again (New connection).
void MontrerLiaisonPerdue() {
    FermerAffichageTrace();
    const int ctrl = FenPrinc[FenCtrl].load();
    if (ctrl <= 0) return;
    char titre[1024] = "";  // a name of at most 299 characters and the window's title
    GetPanelAttribute(ctrl, ATTR_TITLE, titre);
    const std::string raison = std::string(" - ") + TitreErreurCommunication();
    std::string t = titre;
    if (t.size() < raison.size() || t.compare(t.size() - raison.size(), raison.size(), raison) != 0) t += raison;
    SetPanelAttribute(ctrl, ATTR_TITLE, t.c_str());
    SetPanelAttribute(ctrl, ATTR_DIMMED, 1);
}

}  // namespace

void ProposerNouvelleConnexion() {
    const int answer = GenericMessagePopup(TitreErreurCommunication(), MsgLiaisonNonRetablie(), MsgNewConnexion(),
                                           BoutonAnnuler(), nullptr, nullptr, 0, 0, VAL_GENERIC_POPUP_BTN1,
                                           VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN2);
    if (answer != VAL_GENERIC_POPUP_BTN1) {
        MontrerLiaisonPerdue();
        return;
    }
    SetWaitCursor(1);
    if (const auto& close = Hooks().closeProgram) close(0);
    if (const auto& list = Hooks().showInstrumentList) list();
    SetWaitCursor(0);
}

void ReprendreLiaison(const RepriseLiaisonEdition& edition) {
    if (FenPrinc[edition.mainWindow].load() <= 0) return;  // nothing connected any more
    SetWaitCursor(1);
    int rc = 0;
    const ZoomAffiche zoom = ZoomAvantReprise(edition);
    {
        DialComGuard token;
        rc = RetablirSessionCommande(RessourceName[DialUSB.load() ? 1 : 0], &session);
        // The instrument restarted with its own settings: the panel follows them,
        // so that the controls, the traces and Autoset agree again.
        if (rc == 0) {
            LireConfig();
            RemettreVuesEnPlace(zoom);
            SetInstrumentStopped(data.stopped != 0);
            if (edition.majPanel) edition.majPanel();
        }
    }
    SetWaitCursor(0);
    if (rc == 0) {
        if (edition.majTraces) edition.majTraces();
        if (edition.majVues) edition.majVues();
        return;
    }
    if (edition.liaisonNonRetablie) edition.liaisonNonRetablie();
}
