// Exchanges of the setup database with the instrument, and ".cfg" files.
#include "link/GestionConfig.h"
#include "link/ProgramHooks.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "link/ProgAveugle.h"
#include "link/communication.h"
#include "core/EditionProfile.h"
#include "core/Langue.h"
#include "platform/sys/utility.h"
#include "platform/visa/visa.h"

// ---- Network fields ------------------------------------------------------------

bool AdresseIPValide(const char* field, size_t size) {
    if (!field) return false;
    int group = 0, digits = 0, value = 0;
    for (size_t i = 0; i < size; ++i) {
        const char c = field[i];
        if (c == '\0') return group == 3 && digits > 0;
        if (c == '.') {
            if (digits == 0 || ++group > 3) return false;
            digits = 0;
            value = 0;
        } else if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (++digits > 3 || value > 255) return false;
        } else {
            return false;
        }
    }
    return false;  // no terminator within the field
}

namespace {

struct NetworkFields {
    char ipAddress[16];
    char networkMask[16];
    char gatewayAddress[16];
};

std::mutex gKnownNetworkMutex;

// The last valid values, the built-in defaults until a valid one is seen.
NetworkFields& KnownNetwork() {
    static NetworkFields known = [] {
        NetworkFields f{};
        std::memcpy(f.ipAddress, init_par.ipAddress, sizeof f.ipAddress);
        std::memcpy(f.networkMask, init_par.networkMask, sizeof f.networkMask);
        std::memcpy(f.gatewayAddress, init_par.gatewayAddress, sizeof f.gatewayAddress);
        return f;
    }();
    return known;
}

// A field either is valid (and becomes the last known value) or takes the
// last known value.
int KeepOrRestore(char* field, char* known) {
    if (AdresseIPValide(field, 16)) {
        std::memcpy(known, field, 16);
        return 0;
    }
    std::memcpy(field, known, 16);
    return 1;
}

}  // namespace

int CorrigerChampsReseau(InstrumentDatabase* db) {
    if (!db) return 0;
    std::lock_guard<std::mutex> lock(gKnownNetworkMutex);
    NetworkFields& known = KnownNetwork();
    return KeepOrRestore(db->ipAddress, known.ipAddress) + KeepOrRestore(db->networkMask, known.networkMask) +
           KeepOrRestore(db->gatewayAddress, known.gatewayAddress);
}

// ---- Instrument and file operations -----------------------------------------
namespace {

ViStatus WriteBytes(ViSession s, const void* bytes, size_t count) {
    return LinkWrite(s, bytes, count);
}

// Reads exactly `count` bytes in as many reads as needed; false when a read
// fails or brings nothing before they all arrived.
bool ReadExactly(ViSession s, uint8_t* out, size_t count) {
    size_t have = 0;
    while (have < count) {
        ViUInt32 got = 0;
        const ViStatus st = viRead(s, out + have, static_cast<ViUInt32>(count - have), &got);
        have += std::min<size_t>(got, count - have);
        if (have >= count) return true;
        if (st < 0 || got == 0) return false;
    }
    return true;
}

// After a block that was not accepted, whatever of it still comes is read
// and dropped, so that it cannot be taken for the reply to the next command.
void DrainLateBytes(ViSession s) {
    ViUInt32 previous = 3000;
    if (viGetAttribute(s, VI_ATTR_TMO_VALUE, &previous) < 0) previous = 3000;
    viSetAttribute(s, VI_ATTR_TMO_VALUE, std::min<ViUInt32>(previous, 200));
    uint8_t scrap[4096];
    for (int i = 0; i < 64; ++i) {
        ViUInt32 got = 0;
        const ViStatus st = viRead(s, scrap, sizeof scrap, &got);
        if (st < 0 || got == 0) break;
    }
    viFlush(s, VI_READ_BUF);
    viSetAttribute(s, VI_ATTR_TMO_VALUE, previous);
}

}  // namespace

bool LireConfig() {
    const ViSession s = session;
    const float fftZoomPercent = data.fftZoomPercent;
    const int32_t fftFirstLine = data.fftFirstLine;
    const int16_t xyShown = data.xyShown;
    const int16_t phaseTrace = data.phaseTrace;
    const int16_t cursorMode = data.cursorMode;
    const int16_t fftOffsetCh1 = data.fftOffsetCh1;
    const int16_t fftOffsetCh2 = data.fftOffsetCh2;
    const int32_t freeCursors = data.freeCursors;

    WriteBytes(s, "\r:SYST:SET?\r", 12);
    const bool usb = DialUSB != 0;
    if (usb) viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_TRUE);

    // "#", the count of length digits, the length, the block and 2 terminator bytes.
    std::vector<uint8_t> reply(2);
    bool complete = false;
    ViUInt32 got = 0;
    const ViStatus st = viRead(s, reply.data(), 2, &got);
    if (st > 0 && got == 2 && reply[0] == '#' && reply[1] >= '1' && reply[1] <= '9') {
        const size_t digits = size_t(reply[1] - '0');
        reply.resize(2 + digits);
        if (ReadExactly(s, reply.data() + 2, digits)) {
            size_t length = 0;
            bool numeric = true;
            for (size_t i = 0; i < digits; ++i) {
                const uint8_t c = reply[2 + i];
                if (c < '0' || c > '9') numeric = false;
                else length = length * 10 + size_t(c - '0');
            }
            // Only a block of the database's size is stored; anything else is dropped.
            if (numeric && length == kDatabaseSize) {
                reply.resize(2 + digits + length + 2);
                complete = ReadExactly(s, reply.data() + 2 + digits, length + 2);
            }
        }
    }
    if (usb) viSetAttribute(s, VI_ATTR_SUPPRESS_END_EN, VI_FALSE);

    InstrumentDatabase received;
    std::string err;
    DatabaseError why = DatabaseError::Length;
    const bool ok = complete && ParseDatabaseReply(reply.data(), reply.size(), &received, &err, &why);
    if (!ok) {
        if (!complete) DrainLateBytes(s);
        if (why == DatabaseError::Checksum) EchecEchange(TitreErreurChecksum(), MsgErreurChecksumConfiguration());
        else EchecEchange(MsgErreur(), MsgErreurLectureConfiguration());
        return false;
    }
    ClampDatabaseFields(&received);
    CorrigerChampsReseau(&received);
    data = received;
    data.zoomMode = 0;
    data.fftZoomPercent = fftZoomPercent;
    data.fftFirstLine = fftFirstLine;
    data.xyShown = xyShown;
    data.phaseTrace = phaseTrace;
    data.cursorMode = cursorMode;
    data.fftOffsetCh1 = fftOffsetCh1;
    data.fftOffsetCh2 = fftOffsetCh2;
    if (zrn::Edition().keepFreeCursorsOnRead) data.freeCursors = freeCursors;
    return true;
}

void EnvoyerConfig() {
    const ViSession s = session;
    char head[32];
    std::snprintf(head, sizeof head, "SYST:SET #%i%d", 3, int(kDatabaseSize));
    CorrigerChampsReseau(&data);
    data.checksum = DatabaseChecksum(reinterpret_cast<const uint8_t*>(&data));
    std::vector<uint8_t> message(head, head + std::strlen(head));
    const std::vector<uint8_t> block = EncodeDatabaseBlock(data);
    message.insert(message.end(), block.begin(), block.end());
    message.push_back('\r');

    viSetAttribute(s, VI_ATTR_TMO_VALUE, 6000);
    WriteBytes(s, message.data(), message.size());
    linkui::Delay(0.5);
    WriteBytes(s, "*OPC?\r", 6);
    uint8_t reply[100];
    ViUInt32 got = 0;
    ReadRestOfReply(s, viRead(s, reply, sizeof reply, &got));
    viSetAttribute(s, VI_ATTR_TMO_VALUE, 3000);
}

namespace {

// Reads a ".cfg" file into `loaded` (its checksum right), `data` untouched;
// false after the message that says why it was not taken. With
// `networkFromFile` 0 the PC's network fields take the place of the file's.
bool LireFichierConfig(const char* path, int networkFromFile, InstrumentDatabase* loaded) {
    // A ".cfg" is 574 bytes; a little more is read so that a longer file is seen.
    std::string text;
    if (!path || ReadRegularFile(path, kCfgFileSize + 1, &text) != 0) {
        // A file that is not there and one that cannot be read (no permission, a
        // folder in its place) are told apart; neither changes the setup held. A
        // caller that needs a setup all the same applies the defaults itself.
        struct stat st{};
        const bool missing = !path || (::stat(path, &st) != 0 && (errno == ENOENT || errno == ENOTDIR));
        LinkMessage(TitreErreurFichier(), missing ? MsgErreurOuvertureFichierConfig() : MsgErreurLectureFichierConfig());
        return false;
    }
    std::vector<uint8_t> bytes(text.begin(), text.end());
    if (!ParseCfgBytes(bytes.data(), bytes.size(), loaded, nullptr)) {
        LinkMessage(TitreErreurChecksum(), MsgErreurFichierConfig());
        return false;
    }
    if (!networkFromFile) {
        loaded->networkFlag = data.networkFlag;
        std::memcpy(loaded->ipAddress, data.ipAddress, sizeof loaded->ipAddress);
        std::memcpy(loaded->networkMask, data.networkMask, sizeof loaded->networkMask);
        std::memcpy(loaded->gatewayAddress, data.gatewayAddress, sizeof loaded->gatewayAddress);
    }
    return true;
}

}  // namespace

int ChargeConfigScope(const char* path, int networkFromFile) {
    InstrumentDatabase loaded;
    if (!LireFichierConfig(path, networkFromFile, &loaded)) return 0;
    ClampDatabaseFields(&loaded);
    CorrigerChampsReseau(&loaded);
    data = loaded;
    if (!zrn::Edition().acceptZeroProbeFile && (data.probeCh1 == 0.0f || data.probeCh2 == 0.0f)) return 0;
    return 1;
}

bool LireConfigRappel(const char* path, InstrumentDatabase* out) {
    InstrumentDatabase loaded;
    if (!out || !LireFichierConfig(path, 0, &loaded)) return false;
    // Taken whole or not at all: a value the programs would have to change to
    // use it (a probe of 0 among them) refuses the file.
    switch (CheckDatabaseRanges(loaded)) {
    case DatabaseFault::None: break;
    case DatabaseFault::Probe: LinkMessage(TitreErreurFichier(), MsgErreurSondeFichierConfig()); return false;
    case DatabaseFault::Range: LinkMessage(TitreErreurFichier(), MsgErreurValeurFichierConfig()); return false;
    }
    CorrigerChampsReseau(&loaded);
    *out = loaded;
    return true;
}

void SauveConfigScope(const char* path) {
    CorrigerChampsReseau(&data);
    data.checksum = DatabaseChecksum(reinterpret_cast<const uint8_t*>(&data));
    const std::vector<uint8_t> bytes = EncodeCfgBytes(data);
    // The message names the file that could not be written; the old one is kept.
    if (!path || WriteFileAtomically(path, std::string(bytes.begin(), bytes.end())) != 0)
        LinkMessage(TitreErreurFichier(),
                    (std::string(MsgErreurCreationFichierConfig()) + "\n" + (path ? path : "")).c_str());
}

void InitDatabase() {
    char ip[sizeof data.ipAddress];
    std::memcpy(ip, data.ipAddress, sizeof ip);
    data = init_par;
    std::memcpy(data.ipAddress, ip, sizeof ip);
    data.stopped = 1;
}
