// The main window's toolbar: 22 items under the menu bar. Buttons that stand
// for a menu item act as choosing it; the others call RefCallback or
// AstuceClavier. Item 8 is the measurement-reference ring.
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "link/GestionConfig.h"
#include "link/communication.h"
#include "link/ProgramHooks.h"
#include "windows/panel/Raccourcis.h"
#include "windows/panel/controleScope.h"
#include "platform/ui/toolbar.h"

#include <string>

namespace {

constexpr int kIconSize = 24;  // the bitmaps are 24 x 24
constexpr int kItemSpacing = 4;
constexpr int kReferenceRingWidth = 110;

struct ToolbarEntry {
    enum Kind { Menu, Callback, Separator, Ring, Picture, Text } kind;
    const LanguageTable* tip;  // tool tip (null: see below)
    int menuItem;
    CtrlCallbackPtr callback;
    const char* bitmap;
};

// Items in order; their position is their number (separators included).
const ToolbarEntry kEntries[] = {
    {ToolbarEntry::Menu, &itemMenuAffichGraticul, 23, nullptr, "bitmap/grid.bmp"},
    {ToolbarEntry::Menu, &itemMenuAffichInfosVoies, 24, nullptr, "bitmap/InfosVoies.bmp"},
    {ToolbarEntry::Menu, &itemMenuAffichModeAffRemanence, 28, nullptr, "bitmap/remanence.bmp"},
    {ToolbarEntry::Callback, &titreXY, 0, &RefCallback, "bitmap/xy.bmp"},
    {ToolbarEntry::Callback, &itemMenuHorizFft, 0, &RefCallback, "bitmap/fft.bmp"},
    {ToolbarEntry::Separator, nullptr, 0, nullptr, nullptr},
    {ToolbarEntry::Menu, &itemMenuMeasAuto, 35, nullptr, "bitmap/measauto.bmp"},
    {ToolbarEntry::Ring, &itemMenuMeasRef, 0, &RefCallback, nullptr},
    {ToolbarEntry::Menu, &itemMenuMeasManu, 36, nullptr, "bitmap/cursors.bmp"},
    {ToolbarEntry::Separator, nullptr, 0, nullptr, nullptr},
    {ToolbarEntry::Callback, &itemMenuScreenShot, 0, &RefCallback, "bitmap/screenshot.bmp"},
    {ToolbarEntry::Separator, nullptr, 0, nullptr, nullptr},
    {ToolbarEntry::Menu, &itemMenuFichierImpression, 10, nullptr, "bitmap/print.bmp"},
    {ToolbarEntry::Menu, &itemMenuUtilExcel, 45, nullptr, "bitmap/excel.bmp"},
    {ToolbarEntry::Separator, nullptr, 0, nullptr, nullptr},
    {ToolbarEntry::Callback, &Raccourci, 0, &AstuceClavier, "bitmap/astuce.bmp"},
    {ToolbarEntry::Menu, &itemMenuAide, 58, nullptr, "bitmap/help.bmp"},
    {ToolbarEntry::Separator, nullptr, 0, nullptr, nullptr},
    {ToolbarEntry::Picture, &supportComm, 0, nullptr, nullptr},  // the link type's bitmap
    {ToolbarEntry::Text, nullptr, 0, nullptr, nullptr},          // the link type's name
    {ToolbarEntry::Separator, nullptr, 0, nullptr, nullptr},
    {ToolbarEntry::Callback, nullptr, 0, &RefCallback, "bitmap/marvilette.bmp"},  // "Marvilette"
};
static_assert(sizeof kEntries / sizeof kEntries[0] == TB_ITEM_COUNT);

int LinkKind() {
    if (DialWiFi) return LINK_KIND_WIFI;
    return DialUSB ? LINK_KIND_USB : LINK_KIND_ETHERNET;
}

}  // namespace

void BuildMainToolbar(int panel, int menuBar) {
    DiscardMainToolbar();
    const int bar = NewToolbar(panel, menuBar, "");
    if (bar <= 0) return;
    gToolbar = bar;
    SetToolbarAttribute(bar, ATTR_TOOLBAR_SPACING, kItemSpacing);
    const int link = LinkKind();
    for (const ToolbarEntry& e : kEntries) {
        const char* tip = e.tip ? (*e.tip)() : "Marvilette";
        switch (e.kind) {
        case ToolbarEntry::Menu: AddToolbarMenuItem(bar, e.bitmap, tip, e.menuItem); break;
        case ToolbarEntry::Callback: AddToolbarItem(bar, TOOLBAR_BUTTON, e.bitmap, tip, e.callback, nullptr); break;
        case ToolbarEntry::Separator: AddToolbarItem(bar, TOOLBAR_SEPARATOR, nullptr, nullptr, nullptr, nullptr); break;
        case ToolbarEntry::Ring: {
            const int item = AddToolbarItem(bar, TOOLBAR_RING, nullptr, tip, e.callback, nullptr);
            SetToolbarItemAttribute(bar, item, ATTR_TOOLBAR_ITEM_WIDTH, kReferenceRingWidth);
            break;
        }
        case ToolbarEntry::Picture: AddToolbarItem(bar, TOOLBAR_PICTURE, TypeCom[link], tip, nullptr, nullptr); break;
        case ToolbarEntry::Text:
            // A button without bitmap or action shows its text: the link type's name.
            AddToolbarItem(bar, TOOLBAR_BUTTON, nullptr, TextCom[link], nullptr, nullptr);
            break;
        }
    }
    SetToolbarAttribute(bar, ATTR_TOOLBAR_ICON_SIZE, kIconSize);
    // The teaching edition is started from beside this program, so without it
    // there the item stays dimmed rather than closing the program for nothing.
    SetToolbarItemAttribute(bar, TB_MARVILETTE, ATTR_TOOLBAR_ITEM_DIMMED, TeachingEditionBeside() ? 0 : 1);
    MajToolbarReference();
    DisplayToolbar(bar);
}

void DiscardMainToolbar() {
    if (gToolbar > 0) DiscardToolbar(gToolbar);
    gToolbar = 0;
}

void MajToolbarReference() {
    if (gToolbar <= 0) return;
    ClearToolbarRing(gToolbar, TB_MEAS_REF);
    auto inLanguage = [](const char* text) {
        const char* t = TraductionTexteRessource(text, LangueAppli);
        return t ? t : text;
    };
    if (data.shownCh1) InsertToolbarRingItem(gToolbar, TB_MEAS_REF, -1, inLanguage("Meas : CH1"), 0);
    if (data.shownCh2) InsertToolbarRingItem(gToolbar, TB_MEAS_REF, -1, inLanguage("Meas : CH2"), 1);
    SetToolbarItemVal(gToolbar, TB_MEAS_REF, data.measureReference);
}
