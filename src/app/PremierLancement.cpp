// The full program's first run.
#include "app/PremierLancement.h"

#include "app/ConfigAppli.h"
#include "windows/common/LangueAide.h"
#include "windows/common/Fenetres.h"

// Fills the shared first-run description with this program's resource file, its language-chooser
// and driver-wait panels with their window slots, and the help-file update, then runs it.
void FenetresPremierLancement() {
    PanneauxPremierLancement f;
    f.resourceFile = kFichierUIR;
    f.chooserPanel = PANEL_LANGUE;
    f.chooserEntry = FenLangue;
    f.driverPanel = PANEL_DRIVER;
    f.driverEntry = FenDriver;
    f.helpFiles = [] { MAJ_FichierAide(); };
    DeroulerPremierLancement(f);
}

