// The first run both programs go through when their settings file says it is
// still to be done: the language chooser, the message to disconnect the
// instrument, the manuals of the chosen language, the USB access rule installed
// under the driver wait box, and the message to reconnect the instrument.
#pragma once
#include <string>

// The windows one program uses for it.
struct PanneauxPremierLancement {
    const char* resourceFile = nullptr;
    int chooserPanel = 0;  // language chooser: buttons 2 to 6 give the languages 0 to 4
    int chooserEntry = 0;  // its entry of FenPrinc
    int driverPanel = 0;   // driver wait box: its text is control 2
    int driverEntry = 0;
    void (*helpFiles)() = nullptr;  // puts the manuals of the chosen language in place
};

// Runs the windows of the first run in their order and leaves the chosen
// language in LangueAppli (English when the chooser cannot be shown or the
// program is asked to end meanwhile). Every text after the chooser is in the
// chosen language. Ends with the wait cursor on; the caller saves the settings,
// unless the end of the task was asked (end_of_task::Asked()): the first run then stops
// after the chooser and is still to be done.
void DeroulerPremierLancement(const PanneauxPremierLancement& fenetres);

// Language of a chooser button: controls 2 to 6 give 0 to 4; other controls -1.
int LangueDepuisBoutonChoix(int control);

// ---- The USB access rule (what a driver installation is on this system) ----

// The rule that lets the programs open the instruments without privileges.
std::string RegleUdevInstruments();
constexpr const char* kDossierReglesUdev = "/etc/udev/rules.d";
constexpr const char* kNomRegleUdev = "70-zrn-oscilloscopes.rules";
// Writes the rule into rulesFolder. Returns true when written; otherwise message
// tells the user how to install it.
bool InstallerPiloteUSB(const std::string& rulesFolder, std::string* message);

// The first run's driver step. ZRN_UDEV_INSTALLER names a program that installs
// the rule in place of writing it into /etc/udev/rules.d (a packager's helper,
// or a harmless stand-in on a test bench); it is started without a shell as
// "<program> <rule file> <destination>" and succeeds with exit status 0.
// Returns true when installed; otherwise message explains how to install it.
constexpr const char* kUdevInstallerEnv = "ZRN_UDEV_INSTALLER";
bool InstallerPiloteUSBPremierLancement(std::string* message);
