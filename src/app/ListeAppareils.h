// The instrument list (panel 2): one entry per setup file of the application
// folder, the preview of the selected entry with its reachability LEDs, and
// the connection to the chosen instrument.
#pragma once
#include <string>
#include <vector>

#include "core/SetupRecord.h"

// Controls of the list window.
enum {
    PANEL_COMM = 2,
    PANEL_CONTROLE = 3,
    COMM_OUVRIR = 2,
    COMM_QUITTER = 3,
    COMM_NOM = 4,
    COMM_LISTE = 5,
    COMM_LIAISON = 6,  // 1 USB, 0 network
    COMM_NOUVEAU = 7,
    COMM_SUPPRIMER = 8,
    COMM_NUM_SERIE = 10,
    COMM_LEGENDE_IP = 11,
    COMM_IP1 = 12,
    COMM_IP2 = 13,
    COMM_IP3 = 14,
    COMM_IP4 = 15,
    COMM_MAC = 16,
    COMM_LED_RESEAU = 17,
    COMM_LED_USB = 18,
    COMM_LED_WIFI = 21,
    COMM_TIMER = 22,
};
// Main-panel control that the connection sets for the model 10.
enum { CONTROLE_MODELE10 = 79, CONTROLE_MODELE10_LEFT = 402 };

extern char FichierConfigCourant[300];  // full path of the selected entry's setup file
extern int NewConnect;                  // 1 while the entry being opened was just created

void AffichePanelCom();
int SelectionAppareil(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int TestPing(SetupRecord record);
int TestDispoScope(const char* resource, int usbListMode);
// The waits of a probe (TestDispoScope, and the new-instrument window's USB
// search): the open of an instrument that another session may hold (50 ms)
// and each reply (300 ms). Tests widen the reply wait, so that a simulator
// slowed by a sanitizer on a busy machine still answers in time.
struct ProbeWaits {
    unsigned openMs = 50;
    unsigned replyMs = 300;
};
ProbeWaits AttentesSonde();
void ReglerAttentesSonde(const ProbeWaits& waits);

// The labels of the list, in list order.
std::vector<std::string> LibellesListe();
// The setup file behind a list item (its name in the application folder, not
// the label: "Lab.old.ini" is listed as Lab). Empty for an index out of range.
std::string FichierDeLigne(int index);
// Puts a new entry at the top of the list with the file it stands for, selected.
void AjouterEntreeListe(int panel, const std::string& label, const std::string& file);
// The hold of the start-up panel before the list shows (1.5 s; tests shorten it).
double DelaiPanneauDemarrage();
void ReglerDelaiPanneauDemarrage(double seconds);
// The self-test mask read by the last connection.
int MasqueAutotest();
// The resource texts of a record: USB ("USB::<maker>::<model>::<serial>::RAW")
// and network ("TCPIP0::<a.b.c.d>::23::SOCKET").
std::string RessourceUSB(const SetupRecord& record);
std::string RessourceReseau(const SetupRecord& record);
