// The maintenance windows: instrument network settings, Wi-Fi module, firmware.
#pragma once
#include "windows/maintenance/MAJSoft.h"
#include "windows/maintenance/Reseau.h"
#include "windows/maintenance/Wifi.h"

// Registers the callbacks of the three windows with the window toolkit.
void RegisterMaintenanceCallbacks();
