// The new-instrument window (panel 14): the instruments found over USB and on
// the network, the name of the new entry and its creation; the program-IP
// window (panel 16) that gives a network instrument an address in one of the
// PC's networks.
#pragma once
#include <string>

#include "link/Decouverte.h"

enum {
    PANEL_NOUVEAU = 14,
    NOUV_PROG_IP = 2,
    NOUV_CREER = 3,
    NOUV_ANNULER = 4,
    NOUV_NOM = 5,
    NOUV_REFRESH = 6,
    NOUV_AIDE = 7,
    NOUV_LISTE_USB = 8,
    NOUV_LISTE_RESEAU = 9,
    NOUV_LEGENDE_IP = 10,
    NOUV_IP1 = 11,
    NOUV_IP2 = 12,
    NOUV_IP3 = 13,
    NOUV_IP4 = 14,
    NOUV_ADRESSES_PC = 15,
};

enum {
    PANEL_PROG = 16,
    PROG_IP1 = 2,
    PROG_IP2 = 3,
    PROG_IP3 = 4,
    PROG_IP4 = 5,
    PROG_OK = 6,
    PROG_ANNULER = 7,
    PROG_LEGENDE_IP = 8,
    PROG_EXPLICATION = 9,
    PROG_ADRESSES_PC = 10,
};

// Opens the new-instrument window as a popup (the instrument list's New, with
// the list's timer already suspended): the PC's addresses, a search over USB
// and the network, the first-connection help on the first run. Returns the
// panel handle, or a negative status when the window cannot be loaded (the
// timer is then resumed).
int CreatePanelNouveau();
// Searches USB and the network and refills both lists of the open window.
void ListePing();
// The new-instrument window's callback.
int NouveauAppareil(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// The program-IP window's callback.
int IPAppareil(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// Opens the program-IP window over the new-instrument window (its button 2, or
// a Create whose address lies outside the PC's networks). Returns the handle.
int OuvrirPanelProg();

// Where the discovery and the assignments go. The instruments listen on the
// broadcast address, port 50000; ZRN_DISCOVERY_ADDRESS and ZRN_DISCOVERY_PORT
// move them (a loopback or namespace test bench), and a program may set them.
// Under the offscreen platform the default is 127.0.0.1, never the real network.
constexpr const char* kDiscoveryAddressEnv = "ZRN_DISCOVERY_ADDRESS";
constexpr const char* kDiscoveryPortEnv = "ZRN_DISCOVERY_PORT";
DiscoveryOptions OptionsDecouverte();
void ReglerOptionsDecouverte(const DiscoveryOptions& options);
void OublierOptionsDecouverte();  // back to the defaults and the environment
// What the last search found (network part).
DiscoveryOutcome DerniereRecherche();
// Seconds an instrument is given to take a new address (1 s; tests shorten it).
double AttenteAttribution();
void ReglerAttenteAttribution(double seconds);
