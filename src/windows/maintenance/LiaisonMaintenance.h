// Exchanges of the maintenance windows built on the link's block transfers:
// a Wi-Fi record read that leaves nothing behind on the link, and the fixed
// texts of the Wi-Fi activation. The caller holds DialCom.
#pragma once
#include <cstddef>

#include "platform/visa/visa.h"

// Reads a record's text ("G3", "G8") into `text` (size bytes, kept terminated):
// WifiGetConf reads it, and whatever the instrument sent past the end line
// (its terminator) is then read and dropped, so that the next query finds a
// clean link. Returns the read status; *length gets the text's length up to
// and including its end line (0 when no end line came).
ViStatus LireTexteRecordWifi(ViSession s, const char* key, char* text, size_t size, size_t* length);
// Reads and drops the bytes waiting on the session (short time-outs), then
// restores the resting time-out of 3000 ms.
void ViderLiaison(ViSession s);
// The end of the Wi-Fi activation: "ZC:USED 0" is written before it, then after
// the module's 5 s "\rZC:IDN?\r" is asked with a 30 s time-out. Returns the
// read's status (negative when the instrument did not answer).
ViStatus EcrireLibererInstrument(ViSession s);
ViStatus AttendreIdentificationApresWifi(ViSession s);
// The pause of the activation (5 s) and of the programming (0.3 s per record);
// tests shorten them.
void ReglerPausesWifi(double activationSeconds, double recordSeconds);
double PauseActivationWifi();
double PauseRecordWifi();
