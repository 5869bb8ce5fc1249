// The teaching edition's print window: pictures of its main window and of its
// XY window in one report, on a printer or into a PDF file.
#include <QTemporaryDir>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/Langue.h"
#include "platform/print/report.h"
#include "platform/sys/utility.h"
#include "platform/ui/userint.h"
#include "teaching/Marvilette.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Relabel.h"
#include "windows/panel/Impression.h"

namespace teaching {
namespace {

// A text field of the setup record, which need not end in a zero byte.
std::string Champ(const char* field, size_t size) {
    // strnlen stops at the first zero byte or after size bytes, so a field filled to its full size
    // gives all size characters and nothing is read past it.
    return std::string(field, strnlen(field, size));
}

void FermerPanelPrint() {
    // exchange(0) reads and clears the entry in one step, so a second close finds 0 and returns at
    // once.
    const int panel = FenPrinc[FenPrintM].exchange(0);
    if (panel <= 0) return;
    RemovePopup(panel);
    DiscardPanel(panel);
}

void RapportMarges(int rapport, double marge) {
    // Every attribute numbered from the left margin to the bottom margin, inclusive, gets the same
    // margin.
    for (int a = NIREPORT_ATTR_LEFT_MARGIN; a <= NIREPORT_ATTR_BOTTOM_MARGIN; ++a)
        NIReport_SetReportAttribute(rapport, a, marge);
}

// Prints the chosen windows (the main window first); the wait cursor is on around it.
void ImprimerFenetres(int panel, const std::vector<int>& fenetres) {
    int rapport = 0;
    if (NIReport_New(&rapport) < 0) return;
    int orientation = 0;
    GetCtrlVal(panel, PRINTM_ORIENTATION, &orientation);
    // The choice is kept in TypOrientation, which CreatePanelPrint puts back into the control the
    // next time the window opens.
    TypOrientation = orientation;
    NIReport_SetReportAttribute(rapport, NIREPORT_ATTR_IMAGE_FIT, 2.0);
    NIReport_SetReportAttribute(rapport, NIREPORT_ATTR_TITLE_SIZE, 9.0);
    RapportMarges(rapport, kMargePremiereM);
    // Control value 0 (landscape) gives the report attribute 1.0, and any other value gives 0.0.
    NIReport_SetReportAttribute(rapport, NIREPORT_ATTR_ORIENTATION, TypOrientation == 0 ? 1.0 : 0.0);
    char titre[300] = {};
    GetCtrlVal(panel, PRINTM_TITRE, titre);
    NIReport_SetReportAttribute(rapport, NIREPORT_ATTR_TITLE, titre);
    char entete[100];
    std::snprintf(entete, sizeof entete, "%s %s", kProgramName, kProgramVersion);
    NIReport_SetReportAttribute(rapport, NIREPORT_ATTR_HEADER_LEFT, "<shortdate>");
    NIReport_SetReportAttribute(rapport, NIREPORT_ATTR_HEADER_CENTRE, entete);
    NIReport_SetReportAttribute(rapport, NIREPORT_ATTR_HEADER_RIGHT, "<pagenofm>");
    NIReport_SetTextAttribute(rapport, NIREPORT_TEXT_HEADER_SIZE, 2);

    // Each picture goes through a file of a private temporary folder, removed at once.
    QTemporaryDir dossier;
    const std::string bitmap = dossier.isValid() ? dossier.filePath("tempBMP.bbb").toStdString() : std::string();
    bool premiere = true;
    for (int fenetre : fenetres) {
        // The XY window begins a page of its own.
        if (!premiere) NIReport_NewPage(rapport);
        premiere = false;
        int image = 0;
        // A window whose bitmap cannot be taken is skipped. premiere is already false, so the next
        // window still starts a new page.
        if (bitmap.empty() || GetPanelDisplayBitmap(fenetre, VAL_ENTIRE_OBJECT, 0, 0, 0, 0, &image) < 0) continue;
        if (SaveBitmapToBMPFile(image, bitmap.c_str()) >= 0) NIReport_AppendImageFile(rapport, bitmap.c_str(), "");
        DiscardBitmap(image);
        // Every window reuses the same file name, so the file is deleted after each one.
        DeleteFile(bitmap.c_str());
    }

    LireImprimanteChoisie(panel, PRINTM_NOM_IMPRIMANTE);
    // The report starts at margin 1.25 and gets step 0.2 and up to 9 tries for when the printer
    // refuses the layout.
    EnvoyerRapport(rapport, kMargePremiereM, kMargePasM, kEssaisMargesM);
}

}  // namespace

int CreatePanelPrint() {
    const int panel = LoadPanel(0, kResourceFile, FenPrintM);
    if (panel < 0) return panel;
    FenPrinc[FenPrintM] = panel;
    ChangeLanguePanelPrint(panel);
    // The XY box is undimmed only outside a capture print and while the XY window exists. Imprimer
    // ignores any dimmed box.
    if (PrintFromCapture() == 0 && FenPrinc[FenXYM].load() > 0) SetCtrlAttribute(panel, PRINTM_CASE_XY, ATTR_DIMMED, 0);
    RemplirImprimantes(panel, PRINTM_NOM_IMPRIMANTE, PRINTM_LISTE_IMPRIMANTES);
    SetCtrlVal(panel, PRINTM_ORIENTATION, TypOrientation);
    char titre[120];
    // For example, model "ZRN30", firmware 1.5 and serial "A12" give the title "ZRN30 v1.50 SN:
    // A12".
    std::snprintf(titre, sizeof titre, "%s v%.2f SN: %s", Champ(Setup.modelName, sizeof Setup.modelName).c_str(),
                  Setup.firmwareVersion, Champ(Setup.serialNumber, sizeof Setup.serialNumber).c_str());
    SetCtrlVal(panel, PRINTM_TITRE, titre);
    return panel;
}

int Imprimer(int panel, int control, int event, void*, int, int) {
    if (control == PRINTM_LISTE_IMPRIMANTES && event == EVENT_VAL_CHANGED) {
        int index = 0;
        char nom[sizeof NomPrinter] = {};
        // A negative index or a failed label read leaves the printer name as it was.
        if (GetCtrlIndex(panel, control, &index) >= 0 && index >= 0 &&
            GetLabelFromIndex(panel, control, index, nom) >= 0)
            SetCtrlVal(panel, PRINTM_NOM_IMPRIMANTE, nom);
        return 0;
    }
    if (event != EVENT_COMMIT) return 0;
    if (control == PRINTM_ANNULER) {
        SetWaitCursor(0);
        FermerPanelPrint();
        return 0;
    }
    if (control != PRINTM_IMPRIMER) return 0;
    SetWaitCursor(1);
    std::vector<int> fenetres;
    // Each check box is paired with its FenPrinc entry. The order of the pairs is the print order.
    const int cases[][2] = {{PRINTM_CASE_CTRL, FenCtrlM}, {PRINTM_CASE_XY, FenXYM}};
    for (const auto& [c, entree] : cases) {
        // grise starts at 1, so a failed attribute read counts as dimmed and the box is skipped.
        int grise = 1, cochee = 0;
        GetCtrlAttribute(panel, c, ATTR_DIMMED, &grise);
        GetCtrlVal(panel, c, &cochee);
        if (grise || !cochee) continue;
        const int fenetre = FenPrinc[entree].load();
        if (fenetre > 0) fenetres.push_back(fenetre);
    }
    if (!fenetres.empty()) ImprimerFenetres(panel, fenetres);
    SetWaitCursor(0);
    // The window closes after a print even when no window was selected.
    FermerPanelPrint();
    return 0;
}

void OuvrirImpression() {
    // A second request while the window is open does nothing. Clearing the capture flag first lets
    // CreatePanelPrint offer the XY window.
    if (FenPrinc[FenPrintM].load() > 0) return;
    SetPrintFromCapture(0);
    const int panel = CreatePanelPrint();
    if (panel > 0) InstallPopup(panel);
}

}  // namespace teaching
