/*
 * Registers the network, Wi-Fi and firmware window callbacks in turn.
 */
#include "windows/maintenance/Maintenance.h"

void RegisterMaintenanceCallbacks() {
    RegisterReseauCallbacks();
    RegisterWifiCallbacks();
    RegisterMAJSoftCallbacks();
}
