// The instrument's network settings window (panel 12): its address, mask and
// gateway, sent under DialCom, and on a network link the reconnection at the
// new address.
#pragma once
#include "windows/common/EntryPoints.h"
#include <cstdint>

enum { PANEL_NET = 12 };
enum NetControl {
    NET_FERMER = 2,
    NET_LEGENDE_MAC = 3,
    NET_MAC = 4,
    NET_AVANCE = 7,
    NET_LEGENDE_IP = 8,
    NET_IP1 = 9,
    NET_IP2 = 10,
    NET_IP3 = 11,
    NET_IP4 = 12,
    NET_LEGENDE_MASQUE = 13,
    NET_MASQUE1 = 14,
    NET_MASQUE2 = 15,
    NET_ADRESSES_PC = 16,
    NET_MASQUE3 = 17,
    NET_MASQUE4 = 18,
    NET_LEGENDE_PASSERELLE = 19,
    NET_PASSERELLE1 = 20,
    NET_PASSERELLE2 = 21,
    NET_PASSERELLE3 = 22,
    NET_PASSERELLE4 = 23,
    NET_OK = 24,
};

// 1 while the mask and gateway controls are dimmed, 0 while they are enabled.
extern int ModeAvance;

int ConfigNet(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
// 0 when the mask's 4 bytes are acceptable: each one of 0x00, 0x80, 0xC0, 0xE0,
// 0xF0, 0xF8, 0xFC, 0xFE, 0xFF and none larger than a byte before it; else 1.
int VerifSmReseau(const uint8_t mask[4]);
// True when the address, masked with the entered mask, equals one of the PC's
// addresses (tIP_PC) masked the same way, or when the PC reported none.
bool CompatibleAvecLePc(const uint8_t address[4], const uint8_t mask[4]);

// The reconnection at the new address: tries and the pause between them (the
// instrument takes its new address once the session is closed).
void ReglerReconnexionReseau(int tries, double pauseSeconds);
