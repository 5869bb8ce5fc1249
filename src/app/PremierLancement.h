// The full program's first run: the shared first run on its own windows, the
// language chooser (panel 9) and the driver wait box (panel 4).
#pragma once
#include "windows/common/PremierLancement.h"

enum {
    PANEL_LANGUE = 9,
    LANGUE_ANGLAIS = 2,  // buttons 2 to 6: English, French, German, Spanish, Italian
    LANGUE_ITALIEN = 6,
    PANEL_DRIVER = 4,
    DRIVER_TEXTE = 2,
};

// The first run's windows, as ChargeConfig runs them (InstallerPremierLancement).
void FenetresPremierLancement();
