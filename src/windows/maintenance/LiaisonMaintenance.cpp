#include "windows/maintenance/LiaisonMaintenance.h"

#include <algorithm>
#include <cstring>

#include "core/WifiRecords.h"
#include "link/communication.h"
#include "windows/maintenance/TransfertsBloc.h"

namespace {

constexpr ViUInt32 kRestingTimeoutMs = 3000;
constexpr ViUInt32 kDrainTimeoutMs = 100;
constexpr int kDrainReadsMax = 64;  // 32 KiB at most, then the link is left as it is
double gPauseActivation = 5.0;
double gPauseRecord = 0.3;

ViStatus Ecrire(ViSession s, const char* text) {
    return LinkWrite(s, text);
}

}  // namespace

void ReglerPausesWifi(double activationSeconds, double recordSeconds) {
    gPauseActivation = activationSeconds < 0 ? 0 : activationSeconds;
    gPauseRecord = recordSeconds < 0 ? 0 : recordSeconds;
}
double PauseActivationWifi() {
    return gPauseActivation;
}
double PauseRecordWifi() {
    return gPauseRecord;
}

void ViderLiaison(ViSession s) {
    if (s == VI_NULL) return;
    viSetAttribute(s, VI_ATTR_TMO_VALUE, kDrainTimeoutMs);
    unsigned char scrap[512];
    for (int i = 0; i < kDrainReadsMax; ++i) {
        ViUInt32 got = 0;
        viRead(s, scrap, sizeof scrap, &got);
        if (got == 0) break;
    }
    viSetAttribute(s, VI_ATTR_TMO_VALUE, kRestingTimeoutMs);
}

ViStatus LireTexteRecordWifi(ViSession s, const char* key, char* text, size_t size, size_t* length) {
    if (length) *length = 0;
    if (!text || size < 2) return VI_ERROR_INV_SETUP;
    std::memset(text, 0, size);
    // The record's text and a little more: the read ends at its count.
    const size_t room =
        size < static_cast<size_t>(kWifiReadBuffer) + 1 ? size : static_cast<size_t>(kWifiReadBuffer) + 1;
    size_t received = 0;
    const ViStatus status = WifiGetConf(s, key, text, room, &received);
    const size_t end = FinTrameMatchPort(text, std::min(received, room - 1));
    // What came past the end line (the reply's terminator) is not part of the
    // record; dropping it keeps the next query's reply whole.
    ViderLiaison(s);
    if (end > 0) text[end] = 0;
    if (length) *length = end;
    return status;
}

ViStatus EcrireLibererInstrument(ViSession s) {
    return EcrireLiberation(s);
}

ViStatus AttendreIdentificationApresWifi(ViSession s) {
    ViStatus status = Ecrire(s, "\rZC:IDN?\r");
    if (status < 0) return status;
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 30000);
    unsigned char reply[150];
    ViUInt32 got = 0;
    status = ReadRestOfReply(s, viRead(s, reply, sizeof reply, &got));
    viSetAttribute(s, VI_ATTR_TMO_VALUE, kRestingTimeoutMs);
    return status;
}
