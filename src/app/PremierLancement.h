// The windows of the first run: the language chooser (panel 9), the two
// messages around the instrument's reconnection and the driver wait box
// (panel 4) while the USB access rule is installed.
#pragma once
#include <string>

enum {
    PANEL_LANGUE = 9,
    LANGUE_ANGLAIS = 2,  // buttons 2 to 6: English, French, German, Spanish, Italian
    LANGUE_ITALIEN = 6,
    PANEL_DRIVER = 4,
    DRIVER_TEXTE = 2,
};

// The first run's windows, as ChargeConfig runs them (InstallerPremierLancement).
void FenetresPremierLancement();
// Installs FenetresPremierLancement as the first run's windows.
void RegisterPremierLancementCallbacks();

// The driver step. ZRN_UDEV_INSTALLER names a program that installs the rule in
// place of writing it into /etc/udev/rules.d (a packager's helper, or a harmless
// stand-in on a test bench); it is started without a shell as
// "<program> <rule file> <destination>" and succeeds with exit status 0.
// Returns true when installed; otherwise message explains how to install it.
constexpr const char* kUdevInstallerEnv = "ZRN_UDEV_INSTALLER";
bool InstallerPiloteUSBPremierLancement(std::string* message);
