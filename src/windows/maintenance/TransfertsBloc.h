// The block transfers of the link that the maintenance windows use (Wi-Fi
// module records, flash steps), as the link declares them. The caller holds
// DialCom.
#pragma once
#include <cstddef>

#include "platform/visa/visa.h"

ViStatus RAZFlash(ViSession s, int seconds);
ViStatus LoadFlash(ViSession s, const char* path, long size, int seconds);
ViStatus ReleaseFlash(ViSession s, int seconds);
ViStatus WifiGetConf(ViSession s, const char* key, char* buffer, size_t size, size_t* received = nullptr);
ViStatus WifiSetConf(ViSession s, const char* key, const char* value, size_t length);
ViStatus WifiScan(ViSession s, char* buffer, size_t size = 5000);
ViStatus WifiProg(ViSession s);
ViStatus WifiMonitor(ViSession s, int on);
