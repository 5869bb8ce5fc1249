// The block transfers of the link that the maintenance windows use (Wi-Fi
// module records, flash steps), as the link declares them. The caller holds
// DialCom.
#pragma once
#include "platform/visa/visa.h"

ViStatus WifiGetConf(ViSession s, const char* key, char* buffer, int size);
ViStatus WifiSetConf(ViSession s, const char* key, char* value, int length);
ViStatus WifiScan(ViSession s, char* buffer);
ViStatus WifiProg(ViSession s);
ViStatus WifiMonitor(ViSession s, int on);
ViStatus RAZFlash(ViSession s, int seconds);
ViStatus LoadFlash(ViSession s, const char* path, int size, int seconds);
ViStatus ReleaseFlash(ViSession s, int seconds);
