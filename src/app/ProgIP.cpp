// The program-IP window: an address in one of the PC's networks for the
// instrument chosen in the new-instrument window.
#include <cstdio>
#include <string>

#include "windows/common/Fenetres.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "app/Main.h"
#include "app/NouvelAppareil.h"
#include "platform/net/adresses_pc.h"
#include "platform/ui/userint.h"

namespace {

// Control ids of the four address bytes in dotted order, here and in the new-instrument window;
// Valider reads through one array and writes through the other at the same index.
constexpr int kOctets[4] = {PROG_IP1, PROG_IP2, PROG_IP3, PROG_IP4};
constexpr int kOctetsNouveau[4] = {NOUV_IP1, NOUV_IP2, NOUV_IP3, NOUV_IP4};

// The fourth byte's range follows the third: 1-255 after 0, 0-254 after 255.
void BornerQuatriemeOctet(int panel) {
    int third = 0;
    GetCtrlVal(panel, PROG_IP3, &third);
    int minimum = 0, maximum = 255;
    // PlageQuatriemeOctet gives the bounds for the current third byte; both are set as the
    // control's limits before the value is checked against them.
    PlageQuatriemeOctet(third, &minimum, &maximum);
    SetCtrlAttribute(panel, PROG_IP4, ATTR_MIN_VALUE, minimum);
    SetCtrlAttribute(panel, PROG_IP4, ATTR_MAX_VALUE, maximum);
    int fourth = 0;
    GetCtrlVal(panel, PROG_IP4, &fourth);
    // A fourth byte left out of range by an earlier third byte is pulled to the nearest bound
    // rather than kept.
    if (fourth < minimum) SetCtrlVal(panel, PROG_IP4, minimum);
    if (fourth > maximum) SetCtrlVal(panel, PROG_IP4, maximum);
}

// The shared slot is cleared only while it still names this panel, so a slot already holding
// another handle is left alone.
void FermerProg(int panel) {
    RemovePopup(panel);
    DiscardPanel(panel);
    if (FenPrinc[FenProg].load() == panel) FenPrinc[FenProg] = 0;
}

// Reads the four bytes, takes the instrument from the new-instrument window's network list and
// programs the address; on success the address is copied into that window and this one closes,
// while each failure shows a message and leaves this window open for another try.
void Valider(int panel) {
    uint8_t adresse[4];
    for (int k = 0; k < 4; ++k) {
        int v = 0;
        GetCtrlVal(panel, kOctets[k], &v);
        adresse[k] = static_cast<uint8_t>(v);
    }
    // The instrument selected in the new-instrument window's network list, not
    // the one of the last Create.
    int choisi = -1;
    // Each call's status is checked, so an empty list or no selection leaves choisi at -1; a
    // closed new-instrument window does too.
    if (int nouveau = FenPrinc[FenNouveau].load(); nouveau > 0) {
        int count = 0, index = -1;
        if (GetNumListItems(nouveau, NOUV_LISTE_RESEAU, &count) >= 0 && count > 0 &&
            GetCtrlIndex(nouveau, NOUV_LISTE_RESEAU, &index) >= 0 && index >= 0 && index < count)
            GetValueFromIndex(nouveau, NOUV_LISTE_RESEAU, index, &choisi);
    }
    // The list item's value is an index into UDPsetup; a value out of range, or an entry whose
    // unit id is empty, counts as no instrument chosen.
    if (choisi < 0 || choisi >= UDP_SETUP_MAX || UDPsetup[choisi].unitId[0] == '\0') {
        MessagePopup(TitreErreurCommunication(), MsgAucunAppareilChoisi());
        return;
    }
    // The choice is stored in idxScope before programming and stays there even when programming
    // then fails.
    idxScope = choisi;
    SetWaitCursor(1);
    // Takes the current discovery options and assignment wait, so values set through
    // ReglerOptionsDecouverte and ReglerAttenteAttribution apply here.
    int rc = ProgrammerAdresseIP(adresse, OptionsDecouverte(), AttenteAttribution());
    SetWaitCursor(0);
    if (rc == ATTRIBUTION_INCERTAINE) {
        // No ping for this user and no port answered: the user decides.
        const int answer =
            GenericMessagePopup(TitreErreurCommunication(), MsgIPincertaine(), MsgOui(), MsgNon(), nullptr, nullptr, 0,
                                0, VAL_GENERIC_POPUP_BTN2, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN2);
        // Any answer but Yes returns with this window open and nothing sent again.
        if (answer != VAL_GENERIC_POPUP_BTN1) return;
        SetWaitCursor(1);
        // The second attempt, made only after the user accepted, passes the trailing true; its
        // result goes through the same switch as the first.
        rc = ProgrammerAdresseIP(adresse, OptionsDecouverte(), AttenteAttribution(), true);
        SetWaitCursor(0);
    }
    // Only ATTRIBUTION_OK reaches the code after the switch; every other code, an unknown one
    // included, shows its message and returns.
    switch (rc) {
    case ATTRIBUTION_OK: break;
    case ATTRIBUTION_INCOMPATIBLE: MessagePopup(TitreErreurCommunication(), MsgIPincompatible()); return;
    case ATTRIBUTION_EXISTANTE: MessagePopup(TitreErreurCommunication(), MsgIPexistante()); return;
    case ATTRIBUTION_SANS_REPONSE: MessagePopup(TitreErreurCommunication(), MsgIPinexistante()); return;
    case ATTRIBUTION_REPONSE_INCERTAINE: MessagePopup(TitreErreurCommunication(), MsgIPreponseIncertaine()); return;
    case ATTRIBUTION_SANS_APPAREIL: MessagePopup(TitreErreurCommunication(), MsgAucunAppareilChoisi()); return;
    default: MessagePopup(TitreErreurCommunication(), MsgEchecConnexionEthernet()); return;
    }
    // The assigned address is written into the new-instrument window's byte fields, so that window
    // shows it; nothing is written when that window is closed.
    if (int nouveau = FenPrinc[FenNouveau].load(); nouveau > 0)
        for (int k = 0; k < 4; ++k) SetCtrlVal(nouveau, kOctetsNouveau[k], static_cast<int>(adresse[k]));
    FermerProg(panel);
}

}  // namespace

int OuvrirPanelProg() {
    // A program-IP window already open is closed first, so the slot names at most one such window.
    if (int old = FenPrinc[FenProg].load(); old > 0) FermerProg(old);
    const int panel = LoadPanel(0, kFichierUIR, PANEL_PROG);
    if (panel < 0) return panel;
    FenPrinc[FenProg] = panel;
    ChangeLanguePanelProg(panel);
    // The network part of the PC's first address.
    if (tIP_PC.pcCount > 0) {
        uint8_t reseau[4];
        PartieReseau(tIP_PC.pcAddress[0], reseau);
        for (int k = 0; k < 4; ++k) SetCtrlVal(panel, kOctets[k], static_cast<int>(reseau[k]));
    }
    // Bounds the fourth byte for the third byte just set, before the user edits anything.
    BornerQuatriemeOctet(panel);
    std::string legende;
    // The PC-address legend is copied from the new-instrument window; with that window closed an
    // empty text is set.
    if (int nouveau = FenPrinc[FenNouveau].load(); nouveau > 0) GetCtrlValString(nouveau, NOUV_ADRESSES_PC, &legende);
    SetCtrlVal(panel, PROG_ADRESSES_PC, legende);
    InstallPopup(panel);
    return panel;
}

int IPAppareil(int panel, int control, int event, void*, int eventData1, int) {
    if (event == EVENT_KEYPRESS) {
        // "." moves on to the next byte, as in a dotted address.
        if (eventData1 == '.' && control >= PROG_IP1 && control < PROG_IP4) {
            SetActiveCtrl(panel, control + 1);
            return 1;
        }
        return 0;
    }
    if (event != EVENT_COMMIT) return 0;
    switch (control) {
    // Only a commit on the third byte re-bounds the fourth; other byte commits need no work here.
    case PROG_IP3: BornerQuatriemeOctet(panel); break;
    case PROG_OK: Valider(panel); break;
    case PROG_ANNULER: FermerProg(panel); break;
    default: break;
    }
    return 0;
}
