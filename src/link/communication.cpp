// The instrument link: sessions, identification, link flags, USB recovery and
// the link-busy token.
#include "link/communication.h"
#include "link/ProgramHooks.h"
#include "link/LinkPauses.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "link/ProgAveugle.h"
#include "core/Langue.h"
#include "core/ScaleTables.h"
#include "platform/sys/utility.h"
#include "platform/thread/end_budget.h"
#include "platform/thread/end_of_task.h"

ViSession session = VI_NULL;
ViSession rmSession = VI_NULL;
ViSession HTTP_session = VI_NULL;
std::atomic<int> CnxHttp{0};
std::atomic<int> CnxEthernet{0};
std::atomic<int> DialUSB{0};
std::atomic<int> DialWiFi{0};
std::atomic<int> ActivWiFi{0};
std::atomic<int> ModuleWifi{0};
char RessourceName[2][300] = {};

std::atomic<int> DialCom{0};
std::atomic<int> LiaisonPerdue{0};

namespace {

// ---- token holder ----
std::atomic<std::thread::id> gHolder{std::thread::id()};
std::atomic<int> gDepth{0};  // levels held by the holder

ViStatus WriteText(ViSession s, const char* text) {
    return LinkWrite(s, text);
}

// The instrument's address from `data` ("192.168.001.010", three digits per
// byte) as plain dotted decimal ("192.168.1.10"): the system's resolver would
// read a group with a leading zero as octal. False when the text is not four
// groups of 1 to 3 digits, each at most 255.
bool DottedAddress(const char* field, size_t size, char* out, size_t outSize) {
    size_t n = 0;
    while (n < size && field[n] != '\0') ++n;
    int groups[4] = {0, 0, 0, 0};
    int group = 0, digits = 0;
    for (size_t i = 0; i < n; ++i) {
        const char c = field[i];
        if (c == '.') {
            if (digits == 0 || ++group > 3) return false;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > 3) return false;
            groups[group] = groups[group] * 10 + (c - '0');
        } else {
            return false;
        }
    }
    if (group != 3 || digits == 0) return false;
    for (int g : groups)
        if (g > 255) return false;
    const int w = std::snprintf(out, outSize, "%d.%d.%d.%d", groups[0], groups[1], groups[2], groups[3]);
    return w > 0 && static_cast<size_t>(w) < outSize;
}


void CloseCommandSession(ViSession* s) {
    if (*s != VI_NULL) viClose(*s);
    *s = VI_NULL;
    if (rmSession != VI_NULL) viClose(rmSession);
    rmSession = VI_NULL;
}

}  // namespace

// ---------------------------------------------------------------------------
ViStatus LinkWrite(ViSession s, const void* bytes, size_t count, ViUInt32* written) {
    // No new exchange once the end is asked, but for the end sequence's own: the session
    // refuses every other write.
    return viWrite(s, static_cast<ViConstBuf>(bytes), static_cast<ViUInt32>(count), written);
}

ViStatus LinkWrite(ViSession s, std::string_view text) {
    return LinkWrite(s, text.data(), text.size());
}

// The release goes out on a session emptied of every reply still unread: a
// session closed with bytes unread resets the link, and the instrument may
// then lose the release it had not read yet. It belongs to the end, whoever
// writes it: a connection stopped by the end, a close under way when the end came.
ViStatus EcrireLiberation(ViSession s) {
    const end_of_task::Sequence release;
    viFlush(s, VI_READ_BUF);
    return LinkWrite(s, "ZC:USED 0\r");
}

// ---------------------------------------------------------------------------
void LinkMessage(const char* title, const char* text) { linkui::Message(title, text); }

void EchecEchange(const char* title, const char* text) {
    if (end_of_task::Asked()) return;
    LinkMessage(title, text);
}

// ---------------------------------------------------------------------------
// ---------------------------------------------------------------------------
ViStatus OuvrirSessionCommande(const char* resource, ViSession* out) {
    *out = VI_NULL;
    ViStatus status = viOpenDefaultRM(&rmSession);
    if (status < 0) {
        rmSession = VI_NULL;
        return status;
    }
    ViSession s = VI_NULL;
    status = viOpen(rmSession, resource, VI_EXCLUSIVE_LOCK, 0, &s);
    if (status < 0) {
        viClose(rmSession);
        rmSession = VI_NULL;
        return kInitComOpenFailed;
    }
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 3000);
    viSetBuf(s, VI_READ_BUF | VI_WRITE_BUF, 50000);
    viSetAttribute(s, VI_ATTR_WR_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS);
    viSetAttribute(s, VI_ATTR_RD_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS);
    viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
    viFlush(s, VI_WRITE_BUF);
    viFlush(s, VI_READ_BUF);
    *out = s;
    return VI_SUCCESS;
}

int InitCom(const char* resource, ViSession* sessionOut) {
    CnxEthernet = 0;
    ViSession s = VI_NULL;
    if (const ViStatus opened = OuvrirSessionCommande(resource, &s); opened < 0) return opened;
    *sessionOut = s;

    // Identification.
    char reply[1501];
    ViUInt32 got = 0;
    WriteText(s, "\r*IDN?\r");
    std::memset(reply, 0, sizeof reply);
    const ViStatus idnStatus = viRead(s, reply, 1500, &got);
    ReadRestOfReply(s, idnStatus);
    // The end asked meanwhile (which also cuts the read short) stops here: nothing was claimed.
    if (ConnexionInterrompue(sessionOut, false)) return kInitComEnded;
    if (idnStatus < 0) {
        // Nothing usable came: the record keeps what it had, the link closes.
        CloseCommandSession(sessionOut);
        return idnStatus;
    }
    Identification id;
    ParseIdentification(reply, got, &id);
    if (!IdentifiesKnownModel(id)) {
        // Garbage, or another device: the record keeps what it had, the link closes.
        CloseCommandSession(sessionOut);
        return kInitComWrongReply;
    }
    std::memcpy(Setup.modelName, id.modelName, sizeof Setup.modelName);
    Setup.firmwareVersion = id.firmwareVersion;
    std::memcpy(Setup.identityExtra, id.identityExtra, sizeof Setup.identityExtra);
    std::memcpy(Setup.serialNumber, id.serialNumber, sizeof Setup.serialNumber);
    Setup.modelNumber = id.modelNumber;

    const double* model = (Setup.modelNumber == 40) ? SensRange1 : SensRange2;
    for (int i = 0; i < kSensRangeSize; ++i) SensRange[i] = model[i];

    // In use by another program?
    WriteText(s, "ZC:USED?\r");
    got = 0;
    std::memset(reply, 0, sizeof reply);
    const ViStatus usedStatus = viRead(s, reply, 1500, &got);
    ReadRestOfReply(s, usedStatus);
    if (usedStatus >= 0 && got > 0 && reply[0] == '1' && Setup.modelNumber == 40) {
        LinkMessage(TitreErreurInstrument(), MsgErreurConnexionUsed());
        CloseCommandSession(sessionOut);
        return kInitComInUse;
    }
    if (ConnexionInterrompue(sessionOut, false)) return kInitComEnded;

    WriteText(s, "ZC:USED 1\r");
    WriteText(s, "FORM:DATA INT;DINT OFF\r");
    // From here on the instrument is claimed: a connection stopped by the end releases it.
    if (ConnexionInterrompue(sessionOut, true)) return kInitComEnded;

    DialWiFi = 0;
    ModuleWifi = 0;
    ActivWiFi = 0;
    int options = 0;
    if (GetConfigHard(s, &options) == 1) options = 0;
    if (ConnexionInterrompue(sessionOut, true)) return kInitComEnded;
    if (options & 0x20) {
        ModuleWifi = 1;
        WriteText(s, ":SYST:COMM:WIFI?\r");
        got = 0;
        char wifi[11] = {};
        const ViStatus wifiStatus = viRead(s, wifi, 10, &got);
        ReadRestOfReply(s, wifiStatus);
        if (wifiStatus >= 0 && got > 0 && wifi[0] == '1') {
            if (DialUSB) ActivWiFi = 1;
            else DialWiFi = 1;
        }
        if (ConnexionInterrompue(sessionOut, true)) return kInitComEnded;
    }
    CnxEthernet = 1;

    int result = idnStatus;
    if (DialUSB == 0 && HTTP_session == VI_NULL) {
        ViSession rmHttp = VI_NULL;
        const ViStatus rmStatus = viOpenDefaultRM(&rmHttp);
        if (rmStatus < 0) return result;
        char address[32] = {};
        ViStatus openStatus = VI_ERROR_INV_RSRC_NAME;
        ViSession http = VI_NULL;
        if (DottedAddress(data.ipAddress, sizeof data.ipAddress, address, sizeof address)) {
            char httpResource[64];
            std::snprintf(httpResource, sizeof httpResource, "TCPIP0::%s::80::SOCKET", address);
            for (int attempt = 0; attempt < 3 && !end_of_task::Asked(); ++attempt) {
                openStatus = viOpen(rmHttp, httpResource, VI_NO_LOCK, 2000, &http);
                if (openStatus >= 0) break;
                http = VI_NULL;
                linkui::Delay(Pauses().httpRetry);
            }
        }
        if (end_of_task::Asked()) {
            viClose(rmHttp);  // closes the port-80 session with it
            ConnexionInterrompue(sessionOut, true);
            return kInitComEnded;
        }
        if (openStatus < 0) {
            viClose(rmHttp);
            CnxHttp = 0;
            LinkMessage(TitreErreurCommunication(), MsgErreurPasDeCommunication());
            return 0;
        }
        HTTP_session = http;
        CnxHttp = 1;
        viSetAttribute(http, VI_ATTR_TMO_VALUE, 5000);
        viSetBuf(http, VI_READ_BUF | VI_WRITE_BUF, 50000);
        viSetAttribute(http, VI_ATTR_WR_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS);
        viSetAttribute(http, VI_ATTR_RD_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS);
        viSetAttribute(http, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
        result = openStatus;
    }
    return result;
}

bool ConnexionInterrompue(ViSession* sessionInOut, bool claimed) {
    if (!end_of_task::Asked()) return false;
    if (HTTP_session != VI_NULL) CloseCommHTTP(&HTTP_session);
    CnxHttp = 0;
    CnxEthernet = 0;
    if (claimed && *sessionInOut != VI_NULL) LibererFinDeTache(sessionInOut);
    else CloseCommandSession(sessionInOut);
    return true;
}

bool EtapesConnexion(ViSession* sessionInOut, std::initializer_list<std::function<void()>> etapes) {
    for (const auto& etape : etapes) {
        if (ConnexionInterrompue(sessionInOut, true)) return false;
        etape();
    }
    return !ConnexionInterrompue(sessionInOut, true);
}

void CloseComm(ViSession* sessionInOut, int release) {
    if (release && *sessionInOut != VI_NULL) EcrireLiberation(*sessionInOut);
    CloseCommandSession(sessionInOut);
}

void CloseCommHTTP(ViSession* sessionInOut) {
    if (*sessionInOut == VI_NULL) return;
    ViSession rm = VI_NULL;
    const ViStatus st = viGetAttribute(*sessionInOut, VI_ATTR_RM_SESSION, &rm);
    viClose(*sessionInOut);
    if (st >= 0 && rm != VI_NULL) viClose(rm);
    *sessionInOut = VI_NULL;
}

int ScrutationUSB() {
    linkui::BusyCursor(1);
    linkui::Delay(Pauses().usbRecovery);
    if (session != VI_NULL) {
        std::vector<unsigned char> drain(45000);
        ViUInt32 got = 0;
        viSetAttribute(session, VI_ATTR_SUPPRESS_END_EN, VI_TRUE);
        viRead(session, drain.data(), static_cast<ViUInt32>(drain.size()), &got);
        viFlush(session, VI_READ_BUF);
        viSetAttribute(session, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);
        viClose(session);
        session = VI_NULL;
    }
    linkui::Delay(Pauses().usbRecovery);
    ViSession s = VI_NULL;
    if (viOpen(rmSession, RessourceName[1], VI_EXCLUSIVE_LOCK, 0, &s) >= 0) session = s;
    linkui::BusyCursor(0);
    return 0;
}

// ---------------------------------------------------------------------------
namespace {

constexpr ViUInt32 kProbeTimeoutMs = 1000;
constexpr ViUInt32 kLateReplyTimeoutMs = 100;

// Whether the session still carries replies: any bytes count, a late reply too.
bool SessionAnswers(ViSession s) {
    viSetAttribute(s, VI_ATTR_TMO_VALUE, kProbeTimeoutMs);
    viFlush(s, VI_READ_BUF);
    if (WriteText(s, "\r*IDN?\r") < 0) return false;
    char reply[1501];
    ViUInt32 got = 0;
    viRead(s, reply, 1500, &got);
    return got > 0;
}

// Replies to commands sent while the instrument was away may still come.
void DrainLateReplies(ViSession s) {
    viSetAttribute(s, VI_ATTR_TMO_VALUE, kLateReplyTimeoutMs);
    char scrap[1500];
    for (int i = 0; i < 100; ++i) {
        ViUInt32 got = 0;
        if (viRead(s, scrap, sizeof scrap, &got) < 0 || got == 0) break;
    }
    viFlush(s, VI_READ_BUF);
}

}  // namespace

int RetablirSessionCommande(const char* resource, ViSession* sessionInOut) {
    if (*sessionInOut != VI_NULL && SessionAnswers(*sessionInOut)) {
        const ViSession s = *sessionInOut;
        DrainLateReplies(s);
        viSetAttribute(s, VI_ATTR_TMO_VALUE, 3000);
        // A restarted instrument forgot both.
        WriteText(s, "ZC:USED 1\r");
        WriteText(s, "FORM:DATA INT;DINT OFF\r");
        LiaisonPerdue = 0;
        return 0;
    }
    // The old session leads nowhere: closed without a word to the instrument.
    CloseCommandSession(sessionInOut);
    const int rc = InitCom(resource, sessionInOut);
    if (rc >= 0 && *sessionInOut != VI_NULL) {
        LiaisonPerdue = 0;
        return 0;
    }
    if (*sessionInOut != VI_NULL) CloseCommandSession(sessionInOut);
    return rc < 0 ? rc : kInitComOpenFailed;
}

ViStatus ReadRestOfReply(ViSession s, ViStatus status) {
    if (status != VI_SUCCESS_MAX_CNT) return status;
    // The rest of a reply follows its start at once; a reply that ended
    // without its terminator exactly at the buffer's size costs only a short wait.
    ViUInt32 previous = 3000;
    if (viGetAttribute(s, VI_ATTR_TMO_VALUE, &previous) < 0) previous = 3000;
    viSetAttribute(s, VI_ATTR_TMO_VALUE, std::min<ViUInt32>(previous, 500));
    // Bounded: a peer that never ends its reply cannot hold the caller here.
    for (int guard = 0; status == VI_SUCCESS_MAX_CNT && guard < 256; ++guard) {
        char rest[256];
        ViUInt32 more = 0;
        status = viRead(s, reinterpret_cast<ViBuf>(rest), sizeof rest, &more);
        if (status == VI_ERROR_TMO && more == 0) status = VI_SUCCESS;
    }
    viSetAttribute(s, VI_ATTR_TMO_VALUE, previous);
    return status;
}

void ResetAvantLiberation(ViSession s) {
    ConfigUsine(s);
    if (viRepliesOwed(s) > 0) return;
    const auto ms = static_cast<uint32_t>(Pauses().afterFactoryReset * 1000);
    if (const uint32_t pause = end_budget::Fit(ms); pause > 0) linkui::Delay(pause / 1000.0);
}

void LibererFinDeTache(ViSession* sessionInOut, ViUInt32 timeoutMs) {
    if (*sessionInOut != VI_NULL) {
        viSetAttribute(*sessionInOut, VI_ATTR_TMO_VALUE, timeoutMs);
        EcrireLiberation(*sessionInOut);
    }
    CloseCommandSession(sessionInOut);
}

// ---------------------------------------------------------------------------
bool DialComHeldByMe() {
    return gHolder.load() == std::this_thread::get_id() && DialCom.load() == 1;
}

bool TakeDialCom(DialComWait wait, const StopSignal* stop) {
    const auto me = std::this_thread::get_id();
    if (gHolder.load() == me && DialCom.load() == 1) {
        ++gDepth;
        return true;
    }
    // A worker asked to stop gives up without taking the token.
    const auto toldToStop = [&] {
        return wait == DialComWait::RefreshThread && (stop ? stop->Stopped() : end_of_task::Stops());
    };
    constexpr uint32_t kRefreshStepMs = 20;
    for (;;) {
        if (toldToStop()) return false;
        int expected = 0;
        if (DialCom.compare_exchange_strong(expected, 1)) {
            gHolder.store(me);
            gDepth = 1;
            return true;
        }
        switch (wait) {
        case DialComWait::NoWait: return false;
        case DialComWait::UiThread: linkui::Delay(0.001); break;
        case DialComWait::RefreshThread:
            if (stop) stop->Pause(kRefreshStepMs);
            else end_of_task::Pause(kRefreshStepMs);
            break;
        }
    }
}

bool ReleaseDialCom() {
    if (!DialComHeldByMe()) return false;
    if (--gDepth > 0) return true;
    gDepth = 0;
    gHolder.store(std::thread::id());
    DialCom.store(0);
    return true;
}

void ResetDialCom() {
    gHolder.store(std::thread::id());
    gDepth = 0;
    DialCom.store(0);
}

bool HandOverDialCom(std::thread::id newHolder) {
    if (!DialComHeldByMe()) return false;
    gDepth = 1;
    gHolder.store(newHolder);
    return true;
}
