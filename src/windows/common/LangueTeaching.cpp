// Relabelling of the teaching edition's windows: its single main window with
// the menu bar and the measurement area, and its print dialog.
#include <string>

#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "platform/ui/userint.h"

namespace teaching {
namespace {

using K = CaptionKind;

// The teaching edition's own menu-bar item ids. Items 21 and 22 both take itemMenuAide's text, one
// as the menu title and one as an item under it.
const MenuCaption kMenuScope[] = {
    {2, true, &itemMenuFichier},
    {3, false, &itemMenuFichierSaveTxt},
    {4, false, &itemMenuFichierCopieFenetre},
    {6, false, &itemMenuFichierImpression},
    {8, false, &itemMenuFichierQuitter},
    {9, true, &itemMenuAffich},
    {10, false, &itemMenuAffichModeAffRemanence},
    {12, false, &itemMenuMeasAuto},
    {14, false, &itemMenuUtilLangue},
    {21, true, &itemMenuAide},
    {22, false, &itemMenuAide},
    {23, false, &itemMenuAideAPropos},
};

const char kMainTitle[] = "Marvilette v1.00";
const ControlCaption kCtrl[] = {
    {63, K::Value, &itemMenuVert},           {69, K::Value, &itemMenuHoriz},
    {70, K::Value, &CtrlLabelDeclenchement}, {60, K::Value, &EdgeLabelLevelPrincipale},
    {65, K::Label, &CtrlLabelTSrc},
};

const ControlCaption kPrint[] = {
    {4, K::Label, &ImprimerLabelTitre},
    {9, K::Value, &ImprimerLabelTextMsg},
    {13, K::Value, &ImprimerLabelTextMsg2},
    {7, K::OnText, &ImprimerLabelPortrait},
    {7, K::OffText, &ImprimerLabelPaysage},
    {5, K::Label, &PanelControl},
    {6, K::Label, &PanelXY},
    {3, K::Label, &BoutonAnnuler},
};

// These two controls are written by ChangeLanguePanelMeas directly rather than through a caption
// list, because the title text is built per channel.
constexpr int kMeasTitleControl = 29;
constexpr int kMeasCursorsControl = 28;

}  // namespace

// Only the single list is applied: this menu bar has no several-row items and no Wi-Fi item.
void ChangeLangueMenuScope(int menuBar) {
    ApplyMenuCaptions(menuBar, kMenuScope);
}

void ChangeLanguePanelCTRL(int panel) {
    // The title is fixed text, not a table, so it reads the same in every language.
    SetPanelAttribute(panel, ATTR_TITLE, kMainTitle);
    ApplyControlCaptions(panel, kCtrl);
}

void ChangeLanguePanelPrint(int panel) {
    SetPanelAttribute(panel, ATTR_TITLE, PanelPrintTitle());
    ApplyControlCaptions(panel, kPrint);
}

void ChangeLanguePanelMeas(int panel, int channel) {
    // Channel 0 gives "<MeasTitle()> CH1" and channel 1 gives "<MeasTitle()> CH2".
    const std::string title = std::string(MeasTitle()) + " CH" + std::to_string(channel + 1);
    SetCtrlVal(panel, kMeasTitleControl, title.c_str());
    SetCtrlVal(panel, kMeasCursorsControl, teaching::MeasCurseurs());
}

}  // namespace teaching
