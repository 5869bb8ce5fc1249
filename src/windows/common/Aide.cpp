// The About window: the product, its date, the connected instrument's
// identification, and two links opened by the desktop's web browser.
#include "windows/common/Aide.h"

#include <cstdio>

#include "core/Langue.h"
#include "link/InfoInstrument.h"
#include "link/communication.h"
#include "platform/sys/utility.h"
#include "platform/ui/desktop.h"
#include "platform/ui/userint.h"
#include "windows/common/Fenetres.h"
#include "windows/common/InfoSyst.h"

const char* const homePageAddress = "https://www.zrn-instruments.example/";

namespace {
constexpr int kCouleurLienVisite = 0x800080;
// Indexed by month minus one.
const char* const kMois[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr double kPauseApresLien = 2.0;
}  // namespace

std::string AdressePageSupport(int langue) {
    std::string url = "https://";
    url += supportSiteHost;
    url += "/SUPPORT/support.asp?txtLangue=";
    // Every non-English language gets "fr"; for example French yields
    // "...support.asp?txtLangue=fr&txtProcedure=&onglet=".
    url += langue == LANG_ENGLISH ? "uk" : "fr";
    url += "&txtProcedure=&onglet=";
    return url;
}

std::string TexteDateProgramme(int day, int month, int year, int langue) {
    char text[40];
    // A month outside 1..12 prints no name, so day 9, month 13, year 2011 gives "09  2011"; longer
    // text is cut at 39 characters.
    if (langue == LANG_ENGLISH)
        std::snprintf(text, sizeof text, "%02d %s %d", day, (month >= 1 && month <= 12) ? kMois[month - 1] : "", year);
    else std::snprintf(text, sizeof text, "%02d-%02d-%d", day, month, year);
    return text;
}

std::string DateProgramme(const std::string& path, int langue) {
    int month = 0, day = 0, year = 0;
    // Any non-zero status counts as a failure, so the running executable's date is read only when
    // `path` fails, and empty text comes only when both fail.
    if (GetFileDate(path.c_str(), &month, &day, &year) != 0 && GetFileDate("/proc/self/exe", &month, &day, &year) != 0)
        return {};
    return TexteDateProgramme(day, month, year, langue);
}

int CreatePanelAPropos() {
    // A former About window stays loaded (hidden) after its click: it goes now,
    // unless it is still on screen.
    if (int ancien = FenPrinc[FenAPropos].load(); ancien > 0) {
        int visible = 0;
        // When the visibility cannot be read, the former panel is kept.
        if (GetPanelAttribute(ancien, ATTR_VISIBLE, &visible) >= 0 && !visible) DiscardPanel(ancien);
    }
    const int panel = LoadPanel(0, kFichierUIR, APROPOS_PANEL);
    // On a loader failure the entry still holds the former handle.
    if (panel < 0) return panel;
    FenPrinc[FenAPropos] = panel;
    std::string identification;
    int recus = 0;
    {
        // The link token is held only for the read, and is released before the control is filled.
        DialComGuard jeton;
        recus = LectureIdentification(session, &identification);
    }
    // Without a reply the resource file's text stays.
    if (recus > 0) SetCtrlVal(panel, APROPOS_IDENTIFICATION, identification.c_str());
    return panel;
}

namespace {

// Only this window's popup goes, never another window's; it stays loaded.
void FermerAPropos(int panel) {
    RemovePopup(panel);
    SetWaitCursor(0);
}

}  // namespace

int PanelAPropos(int panel, int event, void*, int eventData1, int) {
    if (event == EVENT_CLOSE) {
        FermerAPropos(panel);
        return 0;
    }
    // The Shift bit is masked off, so Shift+Escape and Shift+Enter close the window as well.
    const int key = eventData1 & ~VAL_SHIFT_MODIFIER;
    if (event == EVENT_KEYPRESS && (key == VAL_ESC_VKEY || key == VAL_ENTER_VKEY)) {
        FermerAPropos(panel);
        return 1;
    }
    return 0;
}

int Presentation(int panel, int control, int event, void*, int, int) {
    if (event != EVENT_LEFT_CLICK) return 0;
    switch (control) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 11:
    case 12:
        // A left click on any of these, among them the date (3), identification (7) and model
        // (12), closes the window.
        FermerAPropos(panel);
        break;
    case APROPOS_LIEN_ACCUEIL:
    case APROPOS_LIEN_SUPPORT: {
        SetCtrlAttribute(panel, control, ATTR_TEXT_COLOR, kCouleurLienVisite);
        // Draws the new colour before the browser is asked to open the address.
        ProcessDrawEvents();
        const std::string url =
            control == APROPOS_LIEN_ACCUEIL ? std::string(homePageAddress) : AdressePageSupport(LangueAppli);
        OpenUrl(url.c_str());
        Delay(kPauseApresLien);
        break;
    }
    default: break;
    }
    return 0;
}

