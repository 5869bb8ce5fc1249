// The frame of the full program: start-up, the main callback, the close of a
// connected instrument and the (re)building of the main window.
#pragma once
#include <string>
#include <vector>

#include "platform/visa/visa.h"
#include "windows/common/Fenetres.h"

inline constexpr const char* kNomProduit = "Calvendor_VX";
inline constexpr const char* kVersionProduit = "v1.06";
inline constexpr const char* kExecutable = "Calvendor_VX.exe";

// Resource numbers of the start-up panel and its controls.
enum {
    PANEL_APROPOS = 15,
    APROPOS_DATE = 3,
    APROPOS_NOM_VERSION = 5,
};

extern char RepConfigCourant[300];  // application folder, base of every file path
extern ViSession rSession;          // resource manager of the list's probes and the discovery

// The program's entry: steps of the start-up, the event loop, the end. Returns
// 0 after a normal end, 1 when the resource file is missing or unreadable.
int CalvendorMain(int argc, char** argv);

int MainCallBack(int handle, int control, int event, void* callbackData, int eventData1, int eventData2);
void ToutFermer(int wifiOff);
void MajPanel();
// After the event loop: stops the refresh and closes the sessions still open
// (an end task while connected), releasing the instrument ("ZC:USED 0")
// without a reset, a pause or a file.
void LibererLiaisonFinDeBoucle();

// ---- Parts of the start-up, open to tests ----------------------------------

// The executable's date as the start-up panel shows it: "09 FEB 2011" in
// English, "09-02-2011" in every other language.
std::string TexteDateDemarrage(int day, int month, int year, int language);

// What the command line asks for.
struct DemandeLigneCommande {
    enum Genre { Aucune, Auto, Conf } genre = Aucune;
    std::string nom;  // "-conf": the second argument
    int prefixe = 0;  // "-conf": position of its first ".ini" (letter case ignored)
};
DemandeLigneCommande AnalyseLigneCommande(const std::vector<std::string>& args);
// The label equal to the first `prefixe` characters of `nom`; without one, the
// first label (in list order) whose first `prefixe` characters equal those of
// `nom`; -1 when none.
int EntreeDemandee(const std::vector<std::string>& labels, const DemandeLigneCommande& demande);
// Step 13 of the start-up on the shown instrument list.
void AppliquerLigneCommande(const std::vector<std::string>& args);

// The start-up panel as the start-up shows it (into FenAPropos): the product
// name and version, the executable's date, and the texts under the picture
// moved down. Returns the panel, or the loader's negative status.
int ChargerPanneauDemarrage();

// Where the executable's date is read.
std::string CheminExecutable();

// Start-up timing (benchmark): when ZRN_STARTUP_PROBE is set, the program
// prints "list-shown <ms>" once the instrument list is shown and leaves.
void SignalerListeAffichee();
