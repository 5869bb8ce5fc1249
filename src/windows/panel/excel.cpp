// The spreadsheet export window.
#include "windows/panel/excel.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/Langue.h"
#include "core/SettingsFile.h"
#include "platform/sheet/workbook.h"
#include "platform/sys/utility.h"
#include "platform/thread/end_of_task.h"
#include "platform/thread/stop_signal.h"
#include "platform/ui/desktop.h"
#include "platform/ui/userint.h"
#include "windows/common/EntryPoints.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Relabel.h"

SpreadsheetState Excel = {};

namespace {

SourceCapture gSource;
zrn::sheet::SpreadsheetApplication& Application() {
    static zrn::sheet::SpreadsheetApplication app;
    return app;
}
// The workbook that Launch opens in the spreadsheet application: in the working
// folder, made from the template the first time and kept, as the user's.
constexpr const char* kClasseurLancement = "Calvendor_VX.xlsx";

bool gExportEnCours = false;
// The export's one stop: raised by the abort button or the Esc key while an export runs,
// and by the end of the task.
StopSignal gAbandon;

void Message(int panel, const char* text) {
    ResetTextBox(panel, EXCEL_MESSAGE, text);
}

void Griser(int panel, std::initializer_list<int> controls, int dimmed) {
    for (int c : controls) SetCtrlAttribute(panel, c, ATTR_DIMMED, dimmed);
}

// The controls of the state "not started" / "started".
void EtatCommandes(int panel) {
    Griser(panel, {EXCEL_PROGRESSION, EXCEL_ABANDON, EXCEL_ATTENDRE}, 1);
    Griser(panel, {EXCEL_LANCER, EXCEL_PARCOURIR}, Excel.started ? 1 : 0);
    Griser(panel, {EXCEL_EXPORTER}, Excel.started ? 0 : 1);
    Griser(panel, {EXCEL_ANNULER}, 0);
}

std::string TexteControle(int panel, int control) {
    std::string t;
    GetCtrlValString(panel, control, &t);
    return t;
}

bool DossierUtilisable(const std::string& folder) {
    const QFileInfo fi(QString::fromStdString(folder));
    return !folder.empty() && fi.isDir() && fi.isExecutable();
}

// A workbook name is a plain file name: no folder, no control character.
bool NomDeFeuilleValable(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
    return true;
}

std::string TemplatePath() {
    return FindResourceFile(kTemplateTableur);
}

void Progression(int panel, int q, bool label) {
    SetCtrlVal(panel, EXCEL_PROGRESSION, q);
    char texte[16] = "";
    if (label) std::snprintf(texte, sizeof texte, "%i %%", q);
    SetCtrlAttribute(panel, EXCEL_PROGRESSION, ATTR_LABEL_TEXT, texte);
}

// At a percentage step: the window's pending events are handled (the export
// panel is the only one taking input meanwhile) and an abort asked for by its
// button or the Esc key, or the end of the task, is seen. No user event is taken from the
// queue.
bool AbandonDemande() {
    ProcessSystemEvents();
    return gAbandon.Stopped();
}

void EchecEcriture(int panel) {
    Fermeture_Excel();
    MessagePopup(MsgErreur(), ErreurEcriture());
    SetCtrlAttribute(panel, EXCEL_LANCER, ATTR_DIMMED, 0);
    SetCtrlAttribute(panel, EXCEL_PARCOURIR, ATTR_DIMMED, 0);
    SetCtrlAttribute(panel, EXCEL_EXPORTER, ATTR_DIMMED, 1);
}

void SetWorkingFolder(int panel, const std::string& folder) {
    std::snprintf(Excel.workingFolder, sizeof Excel.workingFolder, "%s", folder.c_str());
    std::snprintf(RepTravailTableur, sizeof RepTravailTableur, "%s", Excel.workingFolder);
    SetCtrlVal(panel, EXCEL_REPERTOIRE, Excel.workingFolder);
}

// Launch: the working folder checked, then the spreadsheet application started on
// a workbook made from the template.
void Lancer(int panel) {
    SetWorkingFolder(panel, TexteControle(panel, EXCEL_REPERTOIRE));
    if (!DossierUtilisable(Excel.workingFolder)) {
        MessagePopup(MsgErreur(), ErreurRepertoire());
        return;
    }
    zrn::sheet::SheetTemplate modele;
    std::string erreur;
    const std::string classeur = std::string(Excel.workingFolder) + "/" + kClasseurLancement;
    bool ok =
        !zrn::sheet::SpreadsheetProgram().empty() && zrn::sheet::ReadSheetTemplate(TemplatePath(), &modele, &erreur);
    // A workbook already there is the user's: it is opened as it is.
    if (ok) ok = zrn::sheet::MakeWorkbookIfAbsent(classeur, modele, &erreur);
    if (ok) ok = Application().Launch(classeur, &erreur);
    if (!ok) {
        if (!erreur.empty()) std::fprintf(stderr, "Calvendor_VX: %s\n", erreur.c_str());
        MessagePopup(MsgErreur(), ErreurLancerExcel());
        return;
    }
    Message(panel, ExcelPret());
    Excel.started = 1;
    EtatCommandes(panel);
    SetActiveCtrl(panel, EXCEL_EXPORTER);
}

void ChoisirDossier(int panel) {
    char chemin[MAX_PATHNAME_LEN] = {};
    const int r = DirSelectPopup(Excel.workingFolder, RepTravail(), 1, 1, chemin);
    if (r <= 0 || chemin[0] == '\0') return;
    std::string folder = chemin;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.size() >= sizeof Excel.workingFolder) return;
    SetWorkingFolder(panel, folder);
}

struct Colonne {
    int trace;
    std::vector<double> volts;
};

// Writes the rows, showing the percentage and looking for an abort at each step;
// an abort stops the rows there (those written stay). The end of the task stops them too.
void EcrireLignes(int panel, zrn::sheet::SheetWriter& w, const std::vector<double>& temps,
                  const std::vector<Colonne>& colonnes) {
    const int n = static_cast<int>(temps.size());
    int dernierQ = 0;
    for (int i = 0; i < n; ++i) {
        w.Number(i + 2, 1, temps[static_cast<size_t>(i)]);
        for (size_t k = 0; k < colonnes.size(); ++k)
            w.Number(i + 2, static_cast<int>(2 + k), colonnes[k].volts[static_cast<size_t>(i)]);
        const int q = static_cast<int>((100LL * i + 100) / n);
        if (q > dernierQ) {
            dernierQ = q;
            Progression(panel, q, true);
            ProcessDrawEvents();
            if (AbandonDemande()) return;
        }
    }
}

void Exporter(int panel) {
    CaptureExportee capture;
    const bool present = gSource ? gSource(&capture) : LireCaptureExport(&capture);
    if (!present || !(capture.shown[0] || capture.shown[1] || capture.shown[2] || capture.shown[3])) return;

    // 1. The workbook's name and path.
    const std::string nom = TexteControle(panel, EXCEL_NOM_FEUILLE);
    if (!NomDeFeuilleValable(nom) || nom.size() >= sizeof Excel.sheetFileName) {
        MessagePopup(MsgErreur(), MsgErreurCreationFichier());
        return;
    }
    std::snprintf(Excel.sheetFileName, sizeof Excel.sheetFileName, "%s", nom.c_str());
    const std::string chemin = std::string(Excel.workingFolder) + "/" + Excel.sheetFileName;
    if (FileExists(chemin.c_str(), nullptr) == 1) {
        const int r = GenericMessagePopup(TitreFeuille(), MsgEcraser(), MsgOui(), MsgNon(), nullptr, nullptr, 0, 0,
                                          VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN1, VAL_GENERIC_POPUP_BTN2);
        // Yes: the old workbook is replaced once the new one is complete.
        if (r != VAL_GENERIC_POPUP_BTN1) return;
    }

    // 3. The export's state: only the abort button answers meanwhile.
    gExportEnCours = true;
    Griser(panel, {EXCEL_EXPORTER, EXCEL_ANNULER}, 1);
    Griser(panel, {EXCEL_ATTENDRE, EXCEL_PROGRESSION, EXCEL_ABANDON}, 0);
    InstallPopup(panel);
    ProcessDrawEvents();
    gAbandon.Reset();
    zrn::sheet::SheetTemplate modele;
    std::string erreur;
    QTemporaryDir travail;
    const std::string xlsx = travail.filePath("export.xlsx").toStdString();
    zrn::sheet::SheetWriter w;
    bool ok = travail.isValid() && zrn::sheet::ReadSheetTemplate(TemplatePath(), &modele, &erreur) &&
              w.Open(xlsx, modele, &erreur);

    // 4.
    SetWaitCursor(1);
    Progression(panel, 0, true);
    if (ok) {
        // 5. The values, in double, before any cell is written.
        const int s = std::clamp(capture.windowStart, 0, kSamplesPerRecord - 1);
        const int fin = std::clamp(capture.windowEnd, s, kSamplesPerRecord - 1);
        const int n = fin - s + 1;
        std::vector<double> temps(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) temps[static_cast<size_t>(i)] = TempsEchantillon(capture.timePerDivision, s + i);
        std::vector<Colonne> colonnes;
        for (int k = 0; k < 3; ++k) {
            if (!capture.shown[k] || !capture.words[k]) continue;
            Colonne c{k, std::vector<double>(static_cast<size_t>(n))};
            for (int i = 0; i < n; ++i)
                c.volts[static_cast<size_t>(i)] =
                    TensionEchantillon(capture.voltsPerDivision[k], capture.words[k][s + i], capture.position[k]);
            colonnes.push_back(std::move(c));
        }
        // 6. Headers.
        w.Text(1, 1, "t (s)");
        for (size_t k = 0; k < colonnes.size(); ++k) {
            const int t = colonnes[k].trace;
            std::string legende = capture.caption[t];
            if (legende.empty()) legende = "CH" + std::to_string(t + 1);
            w.Text(0, static_cast<int>(2 + k), legende);
            w.Text(1, static_cast<int>(2 + k), capture.unit[t]);
        }
        // 7. Rows.
        EcrireLignes(panel, w, temps, colonnes);
        // 8. Saved as the chosen name: the rows written so far, after an abort too.
        // The windows keep painting while LibreOffice converts; no other callback runs.
        // Ended meanwhile: nothing is converted, and the workbook there stays as it was.
        ok = w.Close(&erreur) && !end_of_task::Stops() &&
             zrn::sheet::ConvertToXls(xlsx, chemin, &erreur, [] { PaintWhileWaiting(kWaitSlice); });
        PaintWhileWaiting(kWaitOver);
    }
    gExportEnCours = false;
    SetWaitCursor(0);
    Progression(panel, 0, false);
    RemovePopup(panel);
    DisplayPanel(panel);
    Griser(panel, {EXCEL_ATTENDRE, EXCEL_PROGRESSION, EXCEL_ABANDON}, 1);
    Griser(panel, {EXCEL_EXPORTER, EXCEL_ANNULER}, 0);
    // At the end of the task nobody reads a message: the program ends.
    if (!ok && end_of_task::Stops()) return;
    if (!ok) {
        if (!erreur.empty()) std::fprintf(stderr, "Calvendor_VX: %s\n", erreur.c_str());
        EchecEcriture(panel);
        return;
    }
    // 9.
    Message(panel, MsgFin());
    // 10. The next name.
    std::snprintf(Excel.sheetFileName, sizeof Excel.sheetFileName, "%s%03d.xls", "Calvendor_VX", Excel.exportCount + 2);
    SetCtrlVal(panel, EXCEL_NOM_FEUILLE, Excel.sheetFileName);
    ++Excel.exportCount;
}

}  // namespace

void SetSourceCaptureExport(SourceCapture source) {
    gSource = std::move(source);
}

double TempsEchantillon(double timePerDivision, int sample) {
    return (timePerDivision / 5000.0) * sample;
}

double TensionEchantillon(double voltsPerDivision, uint16_t word, int position) {
    return voltsPerDivision * ((2304.0 - word) / 64.0 - 4.0 - position / 22.0);
}

int CreatePanelExcel() {
    int panel = FenPrinc[FenExcel].load();
    if (panel <= 0) {
        panel = LoadPanel(0, kFichierUIR, EXCEL_PANEL);
        if (panel < 0) return panel;
        FenPrinc[FenExcel] = panel;
    }
    if (Excel.workingFolder[0] == '\0') {
        const std::string folder = RepTravailTableur[0] ? std::string(RepTravailTableur) : AppDataFolder();
        std::snprintf(Excel.workingFolder, sizeof Excel.workingFolder, "%s", folder.c_str());
    }
    SetCtrlVal(panel, EXCEL_REPERTOIRE, Excel.workingFolder);
    ChangeLanguePanelExcel(panel);
    EtatCommandes(panel);
    return panel;
}

int LancerExcel(int panel, int control, int event, void*, int, int) {
    if (event == EVENT_COMMIT && control == EXCEL_ABANDON) {
        if (gExportEnCours) gAbandon.Raise();
        return 0;
    }
    if (event != EVENT_COMMIT || gExportEnCours) return 0;
    switch (control) {
    case EXCEL_LANCER: Lancer(panel); break;
    case EXCEL_ANNULER: HidePanel(panel); break;
    case EXCEL_PARCOURIR: ChoisirDossier(panel); break;
    default: break;
    }
    return 0;
}

int ExporterExcel(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_COMMIT || gExportEnCours || !Excel.started) return 0;
    Exporter(panel);
    return 0;
}

int ClavierExcel(int panel, int event, void*, int eventData1, int) {
    if (event == EVENT_KEYPRESS && gExportEnCours && (eventData1 & VAL_VKEY_MASK) == VAL_ESC_VKEY) {
        gAbandon.Raise();
        return 1;
    }
    if (event == EVENT_CLOSE && !gExportEnCours) HidePanel(panel);
    return 0;
}

void Fermeture_Excel() {
    // The spreadsheet application is left running, with its workbooks: no way
    // of ending it from here lets it keep what the user typed and has not saved.
    // Running() reaps one that has ended.
    Application().Running();
}

void FermerTableurSiLance() {
    if (Excel.started) Fermeture_Excel();
}

