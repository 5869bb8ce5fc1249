#include "windows/common/PremierLancement.h"
#include "platform/thread/end_of_task.h"

#include <cstdio>
#include <cstdlib>

#include "core/Langue.h"
#include "platform/sys/installer.h"
#include "platform/sys/utility.h"
#include "platform/ui/userint.h"
#include "platform/visa/virtual_usb.h"
#include "windows/common/Fenetres.h"
#include "windows/common/Relabel.h"
#include "windows/common/LangueToolkit.h"

namespace {

// The language of the chooser's first button press; English when the chooser
// cannot be shown or the program is asked to end.
int ChoixLangue(int chooser) {
    if (chooser <= 0) return LANG_ENGLISH;
    for (;;) {
        int panel = 0, control = 0;
        const int event = GetUserEvent(1, &panel, &control);
        if (event <= EVENT_NONE) return LANG_ENGLISH;
        if (event != EVENT_COMMIT || panel != chooser) continue;
        const int langue = LangueDepuisBoutonChoix(control);
        if (langue >= 0) return langue;
    }
}

void SetEntry(int entry, int panel) {
    if (entry > 0 && entry < WINDOW_HANDLE_COUNT) FenPrinc[entry] = panel > 0 ? panel : 0;
}

std::string CommentInstaller(const std::string& destination) {
    return ".\nAs administrator, write this rule into " + destination +
           " and run \"udevadm control --reload\":\n\n" + RegleUdevInstruments();
}

}  // namespace

int LangueDepuisBoutonChoix(int control) {
    const int l = control - 2;
    return (l >= LANG_ENGLISH && l < LANG_COUNT) ? l : -1;
}

std::string RegleUdevInstruments() {
    char line[200];
    std::string rule = "# ZRN oscilloscopes: USB access for the users of this computer\n";
    for (uint16_t model : {usbModelCode40, usbModelCodeOthers}) {
        std::snprintf(line, sizeof line,
                      "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"%04x\", ATTR{idProduct}==\"%04x\", "
                      "MODE=\"0666\", TAG+=\"uaccess\"\n",
                      usbManufacturerId, model);
        rule += line;
    }
    return rule;
}

bool InstallerPiloteUSB(const std::string& rulesFolder, std::string* message) {
    const std::string path = rulesFolder + "/" + kNomRegleUdev;
    if (WriteFileAtomically(path, RegleUdevInstruments()) == 0) {
        if (message) message->clear();
        return true;
    }
    if (message) *message = "The USB access rule could not be installed (cannot write " + path + ")" + CommentInstaller(path);
    return false;
}

bool InstallerPiloteUSBPremierLancement(std::string* message) {
    const char* installer = std::getenv(kUdevInstallerEnv);
    if (!installer || !*installer) return InstallerPiloteUSB(kDossierReglesUdev, message);
    const std::string destination = std::string(kDossierReglesUdev) + "/" + kNomRegleUdev;
    const bool ok = InstallFileThrough(installer, RegleUdevInstruments(), destination);
    if (message) {
        if (ok) message->clear();
        else *message = std::string("The USB access rule could not be installed by ") + installer + CommentInstaller(destination);
    }
    return ok;
}

void DeroulerPremierLancement(const PanneauxPremierLancement& f) {
    // The chooser.
    const int chooser = LoadPanel(0, f.resourceFile, f.chooserPanel);
    SetEntry(f.chooserEntry, chooser);
    if (chooser > 0) InstallPopup(chooser);
    SetWaitCursor(0);
    LangueAppli = ChoixLangue(chooser);
    if (end_of_task::Asked()) {
        // The session is ending: the first run stops here and is not recorded as done,
        // so that the next start asks again.
        if (chooser > 0) {
            RemovePopup(chooser);
            DiscardPanel(chooser);
        }
        SetEntry(f.chooserEntry, 0);
        SetWaitCursor(1);
        return;
    }
    // The choice is made: the chooser leaves the screen at once.
    if (chooser > 0) {
        RemovePopup(chooser);
        DiscardPanel(chooser);
    }
    SetEntry(f.chooserEntry, 0);
    ApplyToolkitLanguage();
    // Everything from here on speaks the chosen language.
    MessagePopup(MsgInformation(), DisConnectUSBMsg());
    SetWaitCursor(1);
    if (f.helpFiles) f.helpFiles();
    // The driver step under its wait box.
    const int driver = LoadPanel(0, f.resourceFile, f.driverPanel);
    SetEntry(f.driverEntry, driver);
    if (driver > 0) {
        ChangeLanguePanelDriver(driver);
        InstallPopup(driver);
        ProcessDrawEvents();
    }
    std::string explication;
    const bool installe = InstallerPiloteUSBPremierLancement(&explication);
    if (driver > 0) {
        RemovePopup(driver);
        DiscardPanel(driver);
    }
    SetEntry(f.driverEntry, 0);
    SetWaitCursor(0);
    // Without the rule the instruments cannot be opened over USB: say how to add it.
    if (!installe && !explication.empty()) MessagePopup(MsgInformation(), explication.c_str());
    MessagePopup(MsgInformation(), ConnectUSBMsg());
    SetWaitCursor(1);
}
