// Relabelling of the windows: each window's captions are a list of
// (control, what, table) entries applied in the current language.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/SettingsFile.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "link/communication.h"
#include "platform/ui/userint.h"
#include "windows/common/EntryPoints.h"
#include "windows/common/Fenetres.h"
#include "windows/common/PanelState.h"

// Walks the list in order; for each entry it calls the entry's table to get the text in the
// current language, then writes that text to the one attribute chosen by the entry's kind. A
// control may appear twice with different kinds, as control 9 of the print panel does for its on
// and off texts. Return codes of the toolkit calls are not checked, so one failing entry does not
// stop the entries after it.
void ApplyControlCaptions(int panel, std::span<const ControlCaption> captions) {
    for (const ControlCaption& c : captions) {
        const char* text = (*c.table)();
        switch (c.kind) {
        case CaptionKind::Label: SetCtrlAttribute(panel, c.control, ATTR_LABEL_TEXT, text); break;
        case CaptionKind::Value: SetCtrlVal(panel, c.control, text); break;
        case CaptionKind::OnText: SetCtrlAttribute(panel, c.control, ATTR_ON_TEXT, text); break;
        case CaptionKind::OffText: SetCtrlAttribute(panel, c.control, ATTR_OFF_TEXT, text); break;
        // Only the text of item 0 changes. Its value is read first and passed back to
        // ReplaceListItem, so code that selects or tests the ring by value finds the same item
        // after relabelling.
        case CaptionKind::FirstRingItem: {
            int value = 0;
            GetValueFromIndex(panel, c.control, 0, &value);
            ReplaceListItem(panel, c.control, 0, text, value);
            break;
        }
        }
    }
}

// Needs no table per item. Each item's current label is looked up in the resource-text
// translation, which is why a later change of language can translate the same items again. Items
// keep their positions and values.
void ApplyRingItemsLanguage(int panel, std::initializer_list<int> rings) {
    for (int ring : rings) {
        int count = 0;
        GetNumListItems(panel, ring, &count);
        for (int i = 0; i < count; ++i) {
            char label[256] = {};
            int value = 0;
            // An item whose label or value cannot be read is left as it is, and the loop goes on
            // with the next index.
            if (GetLabelFromIndex(panel, ring, i, label) < 0 || GetValueFromIndex(panel, ring, i, &value) < 0) continue;
            const char* text = TraductionTexteRessource(label, LangueAppli);
            // An item is replaced only when a translation exists and differs from the current
            // label. An item already in the right language, or unknown to the table, is not
            // touched, and its value is passed back unchanged.
            if (text && std::strcmp(text, label) != 0) ReplaceListItem(panel, ring, i, text, value);
        }
    }
}

// Each entry's flag chooses the attribute: true renames a menu title on the bar, false an item
// under it.
void ApplyMenuCaptions(int menuBar, std::span<const MenuCaption> captions) {
    for (const MenuCaption& m : captions)
        SetMenuBarAttribute(menuBar, m.item, m.isMenu ? ATTR_MENU_NAME : ATTR_ITEM_NAME, (*m.table)());
}

// A null name or title counts as empty. With name "Scope1" and title "Control" the result is "-
// Scope1 - Control"; with a null name it is "-  - Control".
void SetNamedPanelTitle(int panel, const char* name, const char* title) {
    std::string t = "- ";
    t += name ? name : "";
    t += " - ";
    t += title ? title : "";
    SetPanelAttribute(panel, ATTR_TITLE, t.c_str());
}

namespace {

using K = CaptionKind;

// How a window's title is made.
enum class TitleKind {
    Kept,       // the title stays as loaded
    Plain,      // the title table's text
    ScopeName,  // "- <NomDuScope> - <title>"
    EntryName,  // "- <NomFichierScope> - <title>"
};

// One window's relabelling: how its title is made, the title table and the control captions. The
// title table may be null only with Kept, which never reads it. The caption list may be empty when
// only the title changes.
struct WindowCaptions {
    TitleKind titleKind;
    const LanguageTable* title;
    std::span<const ControlCaption> controls;
};

// The title is set first, then the controls. For ScopeName and EntryName the global name is read
// at the time of the call, so the title shows whichever name is current then.
void ApplyWindowCaptions(int panel, const WindowCaptions& w) {
    switch (w.titleKind) {
    case TitleKind::Kept: break;
    case TitleKind::Plain: SetPanelAttribute(panel, ATTR_TITLE, (*w.title)()); break;
    case TitleKind::ScopeName: SetNamedPanelTitle(panel, NomDuScope, (*w.title)()); break;
    case TitleKind::EntryName: SetNamedPanelTitle(panel, NomFichierScope, (*w.title)()); break;
    }
    ApplyControlCaptions(panel, w.controls);
}

// Menu bar of the main window; item 44 (Wi-Fi) is named apart.
constexpr int kMenuItemWifi = 44;
// Entries of (menu-bar item id, is a menu title, table). Ids absent here are left as loaded, with
// some exceptions: 32, 33, 39 and 40 are named from kMenuScopeRows, and 44 is named from the
// connection state.
const MenuCaption kMenuScope[] = {
    {2, true, &itemMenuFichier},
    {3, false, &itemMenuFichierOpenTrc},
    {4, false, &itemMenuFichierSaveTrc},
    {5, false, &itemMenuFichierSaveTxt},
    {7, false, &itemMenuFichierRappelCfg},
    {8, false, &itemMenuFichierSaveCfg},
    {10, false, &itemMenuFichierImpression},
    {12, false, &itemMenuFichierQuitter},
    {13, true, &itemMenuHoriz},
    {14, false, &itemMenuHorizMinMax},
    {15, false, &itemMenuHorizMoy},
    {17, false, &itemMenuHorizMoyNone},
    {18, false, &itemMenuHorizMoy2},
    {19, false, &itemMenuHorizMoy4},
    {20, false, &itemMenuHorizMoy8},
    {21, false, &itemMenuHorizMoy16},
    {22, true, &itemMenuAffich},
    {23, false, &itemMenuAffichGraticul},
    {24, false, &itemMenuAffichInfosVoies},
    {26, false, &itemMenuAffichModeAffVecteur},
    {27, false, &itemMenuAffichModeAffEnvelopp},
    {28, false, &itemMenuAffichModeAffRemanence},
    {29, true, &itemMenuMeas},
    {30, false, &itemMenuMeasRef},
    {35, false, &itemMenuMeasAuto},
    {36, false, &itemMenuMeasManu},
    {37, false, &itemMenuMeasCurseurs},
    {41, false, &itemMenuMeasManuPhase},
    {42, true, &itemMenuUtil},
    {43, false, &itemMenuUtilReseau},
    {45, false, &itemMenuUtilExcel},
    {46, false, &itemMenuUtilLangue},
    {53, false, &itemMenuUtilInfosSysteme},
    {54, false, &itemMenuUtilAutotest},
    {56, false, &itemMenuUtilMAJ},
    {58, true, &itemMenuAide},
    {59, false, &itemMenuAideAPropos},
};
// Items named from a row of a several-row table.
struct MenuRowCaption {
    int item;
    const LanguageRowTable* table;
    // Row index passed to the table. Items 32 and 33 take rows 0 and 1 of the same table, as do 39
    // and 40.
    int row;
};
// Applied after kMenuScope by ChangeLangueMenuScope, always with the item-name attribute, since
// none of the four is a menu title.
const MenuRowCaption kMenuScopeRows[] = {
    {32, &itemMenuTrace, 0},
    {33, &itemMenuTrace, 1},
    {39, &itemMenuMeasPhaseTrace, 0},
    {40, &itemMenuMeasPhaseTrace, 1},
};

// Captions of the main control panel. Several controls share one table: 22 and 42 both take
// itemMenuVert's text, and 38 and 52 both take itemMenuHoriz's. The item texts of the trigger
// filter and source rings are relabelled separately by ChangeLanguePanelCTRL.
const ControlCaption kCtrl[] = {
    {22, K::Value, &itemMenuVert},      {7, K::Value, &CtrlLabelSonde},       {10, K::Value, &CtrlLabelCouplage},
    {13, K::Value, &CtrlLabelPosition}, {38, K::Value, &itemMenuHoriz},       {34, K::Value, &CtrlLabelDeclenchement},
    {26, K::Label, &CtrlLabelTMode},    {28, K::Label, &CtrlLabelTSrc},       {32, K::Label, &CtrlLabelTLvl},
    {27, K::Label, &CtrlLabelTFilter},  {62, K::Label, &BoutonZoom},          {42, K::Value, &itemMenuVert},
    {75, K::Value, &indicMath},         {52, K::Value, &itemMenuHoriz},       {46, K::Value, &CtrlLabelPosition},
    {66, K::Value, &CtrlLabelEchelle},  {64, K::Label, &itemMenuHorizFftLin}, {65, K::Label, &itemMenuHorizFftLog},
    {53, K::Label, &CtrlLabelFenetre},
};

// The last two entries rename only item 0 of rings 20 and 21, keeping its value; their other items
// are not touched here.
const ControlCaption kInfoZS[] = {
    {26, K::Value, &itemMenuVert},      {6, K::Value, &CtrlLabelSonde},     {12, K::Value, &CtrlLabelCouplage},
    {15, K::Value, &CtrlLabelPosition}, {28, K::Value, &itemMenuHoriz},     {31, K::Value, &CtrlLabelDeclenchement},
    {32, K::Label, &CtrlLabelTMode},    {34, K::Value, &CtrlLabelTSrc},     {39, K::Label, &CtrlLabelTLvl},
    {33, K::Label, &CtrlLabelTFilter},  {41, K::Label, &PanelPrintTitle},   {42, K::Label, &BoutonExcel},
    {20, K::FirstRingItem, &itemAucun}, {21, K::FirstRingItem, &itemAucun},
};

const ControlCaption kNet[] = {
    {3, K::Value, &NetLabelAdrMac}, {8, K::Value, &NetLabelIpAdr}, {13, K::Value, &NetLabelMask},
    {19, K::Value, &NetLabelGate},  {2, K::Label, &BoutonAnnuler},
};

const ControlCaption kSyst[] = {
    {3, K::Label, &SystLabelNbDemarrages},
    {4, K::Label, &SystLabelDureeUtilisation},
};

// Control 9 appears twice because its on text and its off text are separate attributes, and each
// needs its own entry.
const ControlCaption kPrint[] = {
    {11, K::Value, &ImprimerLabelTextMsg},
    {15, K::Value, &ImprimerLabelTextMsg2},
    {9, K::OnText, &ImprimerLabelPortrait},
    {9, K::OffText, &ImprimerLabelPaysage},
    {4, K::Label, &PanelControl},
    {5, K::Label, &PanelTrace},
    {6, K::Label, &PanelXY},
    {7, K::Label, &PanelFFT},
    {8, K::Label, &PanelMeasAuto},
    {3, K::Label, &BoutonAnnuler},
};

// Control 10 of the spreadsheet panel is labelled "<TitreFeuille> (*.XLS)".
constexpr int kExcelSheetControl = 10;
// Control 10 is not in this list; ChangeLanguePanelExcel labels it after this list is applied.
const ControlCaption kExcel[] = {
    {8, K::Label, &RepTravail},    {9, K::Label, &Parcourir},         {11, K::Label, &MessageExcel},
    {5, K::Value, &Attendre},      {4, K::Label, &BoutonLancerExcel}, {6, K::Label, &BoutonExporterExcel},
    {7, K::Label, &BoutonAnnuler},
};

// Every entry writes a value, none a label. ChangeLanguePanelMeas applies them after setting its
// title.
const ControlCaption kMeas[] = {
    {29, K::Value, &MeasLabelVmin},  {30, K::Value, &MeasLabelVmax},  {31, K::Value, &MeasLabelVpp},
    {32, K::Value, &MeasLabelVbas},  {33, K::Value, &MeasLabelVhaut}, {34, K::Value, &MeasLabelVamp},
    {35, K::Value, &MeasLabelVeff},  {36, K::Value, &MeasLabelVmoy},  {37, K::Value, &MeasLabelDep_p},
    {38, K::Value, &MeasLabelSum},   {11, K::Value, &MeasLabelTm},    {12, K::Value, &MeasLabelTd},
    {13, K::Value, &MeasLabelL_p},   {14, K::Value, &MeasLabelL_m},   {15, K::Value, &MeasLabelPer},
    {16, K::Value, &MeasLabelFreq},  {17, K::Value, &MeasLabelRC},    {18, K::Value, &MeasLabelNb},
    {19, K::Value, &MeasLabelDep_m}, {40, K::Value, &MeasCurseurs},
};

const ControlCaption kComm[] = {
    {4, K::Label, &CommLabelListe}, {10, K::Label, &NumSerie},       {7, K::Label, &CommLabelNouveau},
    {3, K::Label, &BoutonAnnuler},  {8, K::Label, &BoutonSupprimer}, {16, K::Label, &NetLabelAdrMac},
    {11, K::Value, &NetLabelIpAdr}, {2, K::Label, &BoutonOuvrir},    {5, K::Label, &CommLabelExistant},
};

const ControlCaption kNouveau[] = {
    {5, K::Label, &NouveauLabelNom}, {6, K::Label, &Refresh},        {8, K::Label, &ListeUSB},
    {9, K::Label, &ListeEthernet},   {10, K::Value, &NetLabelIpAdr}, {4, K::Label, &BoutonAnnuler},
};

const ControlCaption kProg[] = {
    {9, K::Value, &TextIPIncompatible},
    {8, K::Value, &NetLabelIpAdr},
    {7, K::Label, &BoutonAnnuler},
};

// Control 9 takes PanelMAJTitle, the same table ChangeLanguePanelMAJ uses for the window title, so
// both show the same text.
const ControlCaption kMAJ[] = {
    {16, K::Value, &TrouverMAJ},    {17, K::Value, &SiteSupport}, {2, K::Label, &FichierMAJ},
    {9, K::Value, &PanelMAJTitle},  {10, K::Label, &Led1MAJ},     {11, K::Label, &Led2MAJ},
    {12, K::Label, &Led3MAJ},       {13, K::Label, &Led4MAJ},     {18, K::Value, &ProgressionMAJ},
    {15, K::Label, &BoutonAnnuler},
};

// Only the text, control 2, is relabelled here; the window's title comes from MsgAttente in
// ChangeLanguePanelDriver.
const ControlCaption kDriver[] = {
    {2, K::Value, &InstallDriver},
};

// Only these six controls change; the window title is kept as loaded.
const ControlCaption kWifi[] = {
    {17, K::Value, &Titre1Wifi},  {19, K::Value, &Titre2Wifi},     {16, K::Label, &ProgramWifiDefaut},
    {15, K::Label, &ProgramWifi}, {3, K::Label, &BoutonActivWifi}, {2, K::Label, &BoutonQuitter},
};

}  // namespace

// Three passes in order: the single-row tables, the several-row items, then the Wi-Fi item from
// the connection state.
void ChangeLangueMenuScope(int menuBar) {
    ApplyMenuCaptions(menuBar, kMenuScope);
    for (const MenuRowCaption& r : kMenuScopeRows)
        SetMenuBarAttribute(menuBar, r.item, ATTR_ITEM_NAME, (*r.table)(r.row));
    // The Wi-Fi item offers to switch the instrument's Wi-Fi off whenever it is on,
    // whether the link runs over it or over a USB cable.
    const bool wifiOn = DialWiFi == 1 || ActivWiFi == 1;
    // The name reflects DialWiFi and ActivWiFi as they are during this call; it changes again only
    // when this function runs again.
    SetMenuBarAttribute(menuBar, kMenuItemWifi, ATTR_ITEM_NAME, wifiOn ? DesactivWifi() : ActiverWifi());
}

// Title and captions are applied first. Then the item texts of the trigger filter and source rings
// are translated from their current labels.
void ChangeLanguePanelCTRL(int panel) {
    ApplyWindowCaptions(panel, {TitleKind::ScopeName, &PanelCtrlSTitle, kCtrl});
    ApplyRingItemsLanguage(panel, {PANCTRL_TRIG_FILTER, PANCTRL_TRIG_SOURCE});
}
void ChangeLanguePanelInfo_ZS(int panel) {
    ApplyWindowCaptions(panel, {TitleKind::ScopeName, &PanelInfoZSTitle, kInfoZS});
    // Its trigger filter and source rings.
    ApplyRingItemsLanguage(panel, {33, 35});
}
void ChangeLanguePanelNet(int panel) {
    ApplyWindowCaptions(panel, {TitleKind::Plain, &PanelNetTitle, kNet});
}
void ChangeLanguePanelSyst(int panel) {
    ApplyWindowCaptions(panel, {TitleKind::Plain, &PanelSystTitle, kSyst});
}
// Title only, with an empty caption list. The spectrum and capture windows below are handled the
// same way.
void ChangeLanguePanelTrace(int panel) {
    ApplyWindowCaptions(panel, {TitleKind::EntryName, &PanelTraceTitle, {}});
}
void ChangeLanguePanelTraceFFT(int panel) {
    ApplyWindowCaptions(panel, {TitleKind::EntryName, &PanelTraceFFTTitle, {}});
}
void ChangeLanguePanelZoomS(int panel) {
    ApplyWindowCaptions(panel, {TitleKind::EntryName, &PanelZoomSTitle, {}});
}
void ChangeLanguePanelComm(int panel) {
    ApplyWindowCaptions(panel, {TitleKind::Plain, &PanelCommTitle, kComm});
}
void ChangeLanguePanelNouveau(int panel) {
    ApplyWindowCaptions(panel, {TitleKind::Plain, &PanelNouveauTitle, kNouveau});
}
void ChangeLanguePanelProg(int panel) {
    ApplyWindowCaptions(panel, {TitleKind::Plain, &PanelProgTitle, kProg});
}
void ChangeLanguePanelMAJ(int panel) {
    ApplyWindowCaptions(panel, {TitleKind::Plain, &PanelMAJTitle, kMAJ});
}
void ChangeLanguePanelDriver(int panel) {
    // The title comes from the MsgAttente table; this box is the wait box shown during the first
    // run's driver step.
    ApplyWindowCaptions(panel, {TitleKind::Plain, &MsgAttente, kDriver});
}
void ChangeLanguePanelWifi(int panel) {
    // The null title pointer causes no harm, because Kept never dereferences it.
    ApplyWindowCaptions(panel, {TitleKind::Kept, nullptr, kWifi});
}

// This does not go through ApplyWindowCaptions because the title has two forms; the control
// captions are the same in both.
void ChangeLanguePanelPrint(int panel) {
    if (PrintFromCapture()) {
        // "Capture: Print": the capture window's title up to and including its first blank.
        std::string zoomTitle = PanelZoomSTitle();
        const size_t blank = zoomTitle.find(' ');
        // Worked example: a capture title "Capture window" gives the prefix "Capture ". A title
        // "Capture" with no blank gets a blank added, which also gives "Capture ". With
        // PanelPrintTitle() returning "Print", the title becomes "Capture Print".
        std::string title = blank == std::string::npos ? zoomTitle + " " : zoomTitle.substr(0, blank + 1);
        title += PanelPrintTitle();
        SetPanelAttribute(panel, ATTR_TITLE, title.c_str());
    } else {
        SetPanelAttribute(panel, ATTR_TITLE, PanelPrintTitle());
    }
    ApplyControlCaptions(panel, kPrint);
}

// The title is "- <NomFichierScope> - <Excel menu item text>". Control 10, left out of kExcel,
// then gets the sheet label.
void ChangeLanguePanelExcel(int panel) {
    ApplyWindowCaptions(panel, {TitleKind::EntryName, &itemMenuUtilExcel, kExcel});
    // For example, TitreFeuille() returning "Sheet" yields "Sheet (*.XLS)"; the suffix is the same
    // in every language.
    const std::string sheet = std::string(TitreFeuille()) + " (*.XLS)";
    SetCtrlAttribute(panel, kExcelSheetControl, ATTR_LABEL_TEXT, sheet.c_str());
}

// row picks which row of PanelMeasTitle names the window; the control captions do not depend on
// it.
void ChangeLanguePanelMeas(int panel, int row) {
    SetNamedPanelTitle(panel, NomFichierScope, PanelMeasTitle(row));
    ApplyControlCaptions(panel, kMeas);
}
