// The firmware-update window (panel 6) and its worker: the file checked
// against the connected model, the instrument's program memory erased, the
// image uploaded and installed, the instrument restarted and reconnected.
#pragma once
#include "windows/common/EntryPoints.h"
#include <atomic>
#include <string>

#include "windows/common/Aide.h"

enum { PANEL_MAJ = 6 };
enum MAJControl {
    MAJ_FICHIER = 2,
    MAJ_PARCOURIR = 3,
    MAJ_DUREE = 4,
    MAJ_TIMER = 5,
    MAJ_PROGRESSION = 6,
    MAJ_INFORMATION = 9,
    MAJ_LAMPE_EFFACEMENT = 10,
    MAJ_LAMPE_CHARGEMENT = 11,
    MAJ_LAMPE_INSTALLATION = 12,
    MAJ_LAMPE_FIN = 13,
    MAJ_DEMARRER = 14,
    MAJ_FERMER = 15,
    MAJ_LEGENDE = 16,
    MAJ_LIEN_SUPPORT = 17,
};

extern char FichierMaj[300];
extern int tailleMAJ;
extern int dureeRAZ;
extern std::atomic<int> chrono;
// 0 running (or stopped by the end), 1 done, -1 failed.
extern std::atomic<int> MajOk;
// The built-in value of the maker's support site (the setting itself,
// supportSiteHost, is declared in windows/common/Aide.h).
extern const char* const supportSiteHostDefault;

int UpgradeAppareil(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// 0 when the file may be loaded (tailleMAJ, dureeRAZ, the bar's maximum and the
// information line are then set), -1 after a message.
int VerifFichierMAJ(const char* path);
// The worker: erase, upload, install, restart.
void MAJSoft();
// The update's part of the end of the task, once the end is asked: the worker, whose one stop
// is the end (the running step's wait is cut short within a fraction of a second and no
// further step starts), is joined and the window closed; the session, when still open, is left
// to the program's release. An update still under way while the end is not asked (the program
// leaving by its own way) is ended by asking it.
void ArreterMAJ();

// The support page for a language: English gets "uk", every other "fr".
std::string AdresseSupportMAJ(int language);
// The worker's wait after the restart and the list's wait for a Wi-Fi link
// (10 s each); tests shorten them.
void ReglerAttentesMAJ(double afterRestartSeconds, double wifiSeconds);
// The step that failed in the last update (1 to 3), 0 when none did.
int EtapeEchecMAJ();
