// The print window.
#include "windows/panel/Impression.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/NameCase.h"
#include "core/Langue.h"
#include "platform/print/report.h"
#include "platform/sys/utility.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Relabel.h"

namespace {
// ImprimZoom is 1 when the print window serves the capture view. It decides which window each
// check box names, and whether CreatePanelPrint undims boxes 6 to 8.
int ImprimZoom = 0;
}  // namespace
char NomPrinter[256] = "";
int TypOrientation = 0;

// Any non-zero argument stores 1, so PrintFromCapture returns only 0 or 1. Call this before
// CreatePanelPrint, because both the panel's dimming and FenetreDeLaCase read the flag.
void SetPrintFromCapture(int fromCapture) {
    ImprimZoom = fromCapture != 0 ? 1 : 0;
}

int PrintFromCapture() {
    return ImprimZoom;
}

namespace {

// The window that each check box prints.
int FenetreDeLaCase(int caseACocher) {
    // In capture mode only boxes 4 and 5 name a window (FenInfoZS and FenZoomS). Any other box
    // gives 0, which Imprimer skips.
    if (ImprimZoom) {
        if (caseACocher == 4) return FenPrinc[FenInfoZS].load();
        if (caseACocher == 5) return FenPrinc[FenZoomS].load();
        return 0;
    }
    // Otherwise box 4 is the main panel, 5 the trace window, and 6 to 8 the XY, FFT and
    // measurement windows. A window that is not open reads 0 and is skipped.
    switch (caseACocher) {
    case 4: return FenPrinc[FenCtrl].load();
    case 5: return FenPrinc[FenTrace].load();
    case 6: return FenPrinc[FenXY].load();
    case 7: return FenPrinc[FenTraceFFT].load();
    case 8: return FenPrinc[FenMeas].load();
    default: return 0;
    }
}

void FermerPanelPrint() {
    // exchange(0) clears the slot before the panel is discarded, so a second call finds 0 and
    // returns without discarding the panel twice.
    const int panel = FenPrinc[FenPrint].exchange(0);
    if (panel <= 0) return;
    RemovePopup(panel);
    DiscardPanel(panel);
}

// The file of the "PDF file" destination, asked of the user; empty when cancelled.
std::string FichierPdfChoisi() {
    char chemin[MAX_PATHNAME_LEN] = {};
    // The user's documents folder, as for any document of theirs.
    QString depart = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When the system has no documents location, or that folder does not exist, the dialog starts
    // in the home folder.
    if (depart.isEmpty() || !QDir(depart).exists()) depart = QDir::homePath();
    const int r = FileSelectPopup(depart.toUtf8().constData(), "*.pdf", "*.pdf", PanelPrintTitle(), VAL_SAVE_BUTTON, 0,
                                  1, 1, 1, chemin);
    // The dialog keeps the ".pdf" of its filter on the name it gives.
    if (r == VAL_NO_FILE_SELECTED || r < 0 || chemin[0] == '\0') return {};
    return chemin;
}

// Prints the chosen windows; the wait cursor is on around it.
void ImprimerFenetres(int panel, const std::vector<int>& fenetres) {
    int rapport = 0;
    // If the report cannot be created, nothing is printed, and Imprimer takes the wait cursor off
    // itself.
    if (NIReport_New(&rapport) < 0) return;
    int orientation = 0;
    GetCtrlVal(panel, PRINT_ORIENTATION, &orientation);
    // The orientation is kept in TypOrientation, so the next print window opens with the same
    // choice.
    TypOrientation = orientation;
    NIReport_SetReportAttribute(rapport, NIREPORT_ATTR_IMAGE_FIT, 2.0);
    // These first margins are only a start: EnvoyerRapport sets the margins again on each try.
    for (int a = NIREPORT_ATTR_LEFT_MARGIN; a <= NIREPORT_ATTR_BOTTOM_MARGIN; ++a)
        NIReport_SetReportAttribute(rapport, a, kMargePremiere);
    NIReport_SetReportAttribute(rapport, NIREPORT_ATTR_ORIENTATION, TypOrientation == 0 ? 1.0 : 0.0);
    char titre[400];
    // The centre header holds the program's name and version, then NomDuScope. snprintf cuts the
    // line at 399 characters.
    std::snprintf(titre, sizeof titre, "%s %s - %s", "Calvendor_VX", "v1.06", NomDuScope);
    NIReport_SetReportAttribute(rapport, NIREPORT_ATTR_HEADER_LEFT, "<shortdate>");
    NIReport_SetReportAttribute(rapport, NIREPORT_ATTR_HEADER_CENTRE, titre);
    NIReport_SetReportAttribute(rapport, NIREPORT_ATTR_HEADER_RIGHT, "<pagenofm>");
    NIReport_SetTextAttribute(rapport, NIREPORT_TEXT_HEADER_SIZE, 2);

    // Each picture goes through a file of a private temporary folder, removed at once.
    QTemporaryDir dossier;
    // If the temporary folder is invalid, the path is empty and the loop skips every window.
    const std::string bitmap = dossier.isValid() ? dossier.filePath("tempBMP.bbb").toStdString() : std::string();
    for (int fenetre : fenetres) {
        int image = 0;
        // If a window's picture cannot be taken, that window is skipped. No bitmap exists for it,
        // so nothing needs discarding.
        if (bitmap.empty() || GetPanelDisplayBitmap(fenetre, VAL_ENTIRE_OBJECT, 0, 0, 0, 0, &image) < 0) continue;
        if (SaveBitmapToBMPFile(image, bitmap.c_str()) >= 0) {
            NIReport_AppendImageFile(rapport, bitmap.c_str(), "");
            NIReport_NewLine(rapport);
            NIReport_NewLine(rapport);
        }
        // The bitmap and its file are freed whether or not the save worked, so the same file name
        // serves each window in turn.
        DiscardBitmap(image);
        DeleteFile(bitmap.c_str());
    }

    // NomPrinter is read from the name box only now, just before sending, so a name typed into the
    // box counts as well.
    LireImprimanteChoisie(panel, PRINT_NOM_IMPRIMANTE);
    EnvoyerRapport(rapport, kMargePremiere, kMargePas, kEssaisMarges);
}

}  // namespace

void EnvoyerRapport(int rapport, double premiereMarge, double pas, int essais) {
    // The PDF destination is recognised by its name compared with kNIReportPdfPrinter, ignoring
    // case.
    const bool pdf = SameIgnoringCase(NomPrinter, kNIReportPdfPrinter);
    int status = NIREPORT_SUCCESS;
    bool imprime = true;
    if (pdf) {
        const std::string fichier = FichierPdfChoisi();
        // If the file dialog is cancelled, nothing is printed and no message is shown, but the
        // report is still discarded below.
        if (fichier.empty()) imprime = false;
        else NIReport_SetReportAttribute(rapport, NIREPORT_ATTR_OUTPUT_FILE, fichier.c_str());
    }
    if (imprime) {
        // A printer that refuses the page layout is tried again with wider margins.
        for (int essai = 0; essai < essais; ++essai) {
            // Worked example with the header's constants (1.3, 0.2, 9 tries): tries 0 to 8 use
            // margins 1.3, 1.5, and so on up to 1.3 + 0.2 × 8 = 2.9 cm.
            const double marge = premiereMarge + pas * essai;
            for (int a = NIREPORT_ATTR_LEFT_MARGIN; a <= NIREPORT_ATTR_BOTTOM_MARGIN; ++a)
                NIReport_SetReportAttribute(rapport, a, marge);
            status = NIReport_Print(rapport, NomPrinter, 1);
            // Any result other than a page-layout refusal, success included, ends the tries. If
            // every try is refused, status keeps that error for the message below.
            if (status != NIREPORT_ERR_PAGE_LAYOUT) break;
        }
    }
    // The report is discarded on every path, whether it printed or not. The caller must not use
    // the handle after this call.
    NIReport_Discard(rapport);
    SetWaitCursor(0);
    if (imprime && status < 0) {
        // Said to the user rather than lost: the program goes on.
        if (pdf) {
            MessagePopup(MsgErreur(), MsgErreurCreationFichier());
        } else {
            // The printer's name is added below the message so the user sees which printer failed.
            const std::string texte = std::string(MsgErreurImpression()) + "\n\n" + NomPrinter;
            MessagePopup(PanelPrintTitle(), texte.c_str());
        }
    }
}

namespace {

// The PDF destination is shown under its name in the program's language; the system's
// printers keep their own names.
std::string NomAffiche(const std::string& imprimante) {
    return SameIgnoringCase(imprimante, kNIReportPdfPrinter) ? std::string(ImprimanteFichierPdf()) : imprimante;
}

// This is the inverse of NomAffiche. The PDF destination's shown name in any of the LANG_COUNT
// languages maps back to kNIReportPdfPrinter, so a name shown under another language still selects
// it.
std::string NomReel(const std::string& affiche) {
    for (int l = 0; l < LANG_COUNT; ++l)
        if (affiche == ImprimanteFichierPdf.in(l)) return kNIReportPdfPrinter;
    return affiche;
}

}  // namespace

void LireImprimanteChoisie(int panel, int controleNom) {
    // The buffer has the same size as NomPrinter, so the copy below always fits.
    char nom[sizeof NomPrinter] = {};
    GetCtrlVal(panel, controleNom, nom);
    std::snprintf(NomPrinter, sizeof NomPrinter, "%s", NomReel(nom).c_str());
}

void RemplirImprimantes(int panel, int controleNom, int controleListe) {
    std::string parDefaut;
    std::vector<std::string> imprimantes;
    NIReport_GetPrinters(&parDefaut, &imprimantes);
    // The first print window of the run selects the system's default printer.
    if (NomPrinter[0] == '\0') std::snprintf(NomPrinter, sizeof NomPrinter, "%s", parDefaut.c_str());
    SetCtrlVal(panel, controleNom, NomAffiche(NomPrinter).c_str());
    int choisie = 0;
    for (size_t i = 0; i < imprimantes.size(); ++i) {
        InsertListItem(panel, controleListe, -1, NomAffiche(imprimantes[i]).c_str(), static_cast<int>(i));
        // The entry matching NomPrinter (case ignored) is selected. Without a match, entry 0 is
        // selected.
        if (SameIgnoringCase(imprimantes[i], NomPrinter)) choisie = static_cast<int>(i);
    }
    if (!imprimantes.empty()) SetCtrlIndex(panel, controleListe, choisie);
}

int CreatePanelPrint() {
    const int panel = LoadPanel(0, kFichierUIR, PRINT_PANEL);
    if (panel < 0) return panel;
    // The panel is recorded first, so that FermerPanelPrint and Imprimer can find it.
    FenPrinc[FenPrint] = panel;
    ChangeLanguePanelPrint(panel);
    // This code undims box 7, 6 or 8 only when its window is open, and only outside capture mode.
    if (!ImprimZoom) {
        if (FenPrinc[FenTraceFFT].load() > 0) SetCtrlAttribute(panel, 7, ATTR_DIMMED, 0);
        if (FenPrinc[FenXY].load() > 0) SetCtrlAttribute(panel, 6, ATTR_DIMMED, 0);
        if (FenPrinc[FenMeas].load() > 0) SetCtrlAttribute(panel, 8, ATTR_DIMMED, 0);
    }
    RemplirImprimantes(panel, PRINT_NOM_IMPRIMANTE, PRINT_LISTE_IMPRIMANTES);
    SetCtrlVal(panel, PRINT_ORIENTATION, TypOrientation);
    return panel;
}

int Imprimer(int panel, int control, int event, void*, int, int) {
    // Picking a list entry only copies its shown name into the name box. NomPrinter changes only
    // when printing.
    if (control == PRINT_LISTE_IMPRIMANTES && event == EVENT_VAL_CHANGED) {
        int index = 0;
        char nom[sizeof NomPrinter] = {};
        if (GetCtrlIndex(panel, control, &index) >= 0 && index >= 0 &&
            GetLabelFromIndex(panel, control, index, nom) >= 0)
            SetCtrlVal(panel, PRINT_NOM_IMPRIMANTE, nom);
        return 0;
    }
    if (event != EVENT_COMMIT) return 0;
    if (control == PRINT_ANNULER) {
        FermerPanelPrint();
        return 0;
    }
    if (control != PRINT_IMPRIMER) return 0;
    SetWaitCursor(1);
    std::vector<int> fenetres;
    for (int c = PRINT_CASE_PREMIERE; c <= PRINT_CASE_DERNIERE; ++c) {
        // grise starts at 1, so a box whose dimmed state cannot be read counts as dimmed and is
        // skipped.
        int grise = 1, cochee = 0;
        GetCtrlAttribute(panel, c, ATTR_DIMMED, &grise);
        GetCtrlVal(panel, c, &cochee);
        if (grise || !cochee) continue;
        const int fenetre = FenetreDeLaCase(c);
        if (fenetre > 0) fenetres.push_back(fenetre);
    }
    // If no box is ticked, nothing is printed, but the window closes all the same.
    if (!fenetres.empty()) ImprimerFenetres(panel, fenetres);
    SetWaitCursor(0);
    FermerPanelPrint();
    return 0;
}

