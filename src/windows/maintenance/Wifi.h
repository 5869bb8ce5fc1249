// The Wi-Fi configuration window (panel 21) and its signal-level box (panel
// 13): the module's wireless settings read from records 3 and 8, edited,
// programmed, an access point tested, and the switch of the link to Wi-Fi.
#pragma once
#include "windows/common/EntryPoints.h"
#include <cstdint>

#include "core/WifiRecords.h"

enum { PANEL_WIFI = 21, PANEL_NIVEAU_WIFI = 13 };
enum WifiControl {
    WIFI_QUITTER = 2,
    WIFI_ACTIVER = 3,
    WIFI_SSID = 4,
    WIFI_TEST_POINT_ACCES = 5,
    WIFI_TYPE_1 = 6,  // network type 0 (offers every security)
    WIFI_TYPE_2 = 7,  // network type 1 (none and WEP only)
    WIFI_SECURITE = 8,
    WIFI_OPTION = 9,
    WIFI_CHIFFREMENT = 10,
    WIFI_CLE_CARACTERES = 11,
    WIFI_INDEX_CLE = 12,
    WIFI_CLE_HEXA = 13,
    WIFI_PHRASE = 14,
    WIFI_PROGRAMMER = 15,
    WIFI_DEFAUT = 16,
    WIFI_TITRE_1 = 17,
    WIFI_TITRE_2 = 19,
    WIFI_ADRESSE = 21,
};
enum NiveauWifiControl {
    NIVEAU_QUITTER = 2,
    NIVEAU_REPONSE = 3,
    NIVEAU_BARRE_1 = 4,  // bars 4 to 8: above -80, -70, -60, -50, -40 dBm
};

// The records as last read or written during the run (128 bytes, 126 used).
extern uint8_t TabRecord3[kWifiRecordBuffer];
extern uint8_t TabRecord4[kWifiRecordBuffer];
extern uint8_t TabRecord8[kWifiRecordBuffer];
extern uint8_t TabRecord9[kWifiRecordBuffer];
// Edit flags: wireless settings edited, key edited, default record requested.
extern int ModifProg, ModifKey, ModifDefaut;

int ConfigWifi(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
int NiveauWifi(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
