// Trace files: save, text export and recall.
#include "windows/panel/GestionTrace.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/CaptureRecord.h"
#include "core/DefiniteBlock.h"
#include "core/TraceFile.h"
#include "core/SetupDatabase.h"
#include "link/ProgAveugleBlocks.h"
#include "link/communication.h"
#include "platform/sys/utility.h"
#include "platform/ui/userint.h"
#include "windows/common/EntryPoints.h"
#include "windows/common/Fenetres.h"
#include "core/Langue.h"

char FileNameMem[2][300] = {};

namespace {

class WaitCursor {
public:
    WaitCursor() { SetWaitCursor(1); }
    ~WaitCursor() { SetWaitCursor(0); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

bool ValidSlot(int n) {
    return n == 0 || n == 1;
}

// Writes `text` under a unique temporary name beside `path`, created
// exclusively, and renames it into place.
bool WriteTextFile(const std::string& path, const std::string& text) {
    return WriteFileAtomically(path, text) == 0;
}

void ReportCreationFailure() {
    LinkMessage(TitreErreurFichier(), MsgErreurCreationFichier());
}

// What went wrong on the instrument's side of a save or an export.
void ReportInstrumentRefusal() {
    LinkMessage(TitreErreurFichier(), MsgErreurSauvegardeTrace());
}
void ReportDownloadFailure() {
    LinkMessage(TitreErreurFichier(), MsgErreurTelechargementTrace());
}

}  // namespace

int SauvegardeTraceTRC(const char* path, int channel) {
    if (!path || !ValidSlot(channel)) return 1;
    WaitCursor wait;
    const ViSession s = session;
    // A save the instrument refused downloads nothing: the PC file stays as it
    // was, and whatever the instrument may have stored under the temporary name
    // is deleted all the same.
    if (SauverTrace(s, path, channel) == kTransferFailed) {
        SupprimerFichier(s, path, 1);
        ReportInstrumentRefusal();
        return 1;
    }
    const ViStatus got = RecevoirFichier(s, path, 1);
    SupprimerFichier(s, path, 1);
    if (got < 0) {
        // A PC file that cannot be created has been reported by the download.
        if (got != kFileNotCreated) ReportDownloadFailure();
        return 1;
    }
    return 0;
}

int SauvegardeTraceTXT(const char* path, int channel) {
    if (!path || !ValidSlot(channel)) return 1;
    WaitCursor wait;
    const ViSession s = session;
    const std::string temporary = "TEMP_FILE.TRC";
    std::vector<char> buffer(100100, '\0');
    size_t n = 0;
    if (SauverTrace(s, temporary.c_str(), channel) == kTransferFailed) {
        // Whatever the instrument may have stored under the temporary name goes.
        SupprimerFichier(s, temporary.c_str(), 0);
        ReportInstrumentRefusal();
        return 1;
    }
    const bool downloaded = RecevoirFichierBuff(s, temporary.c_str(), buffer.data(), buffer.size(), &n) >= 0;
    SupprimerFichier(s, temporary.c_str(), 0);
    if (!downloaded) {
        ReportDownloadFailure();
        return 1;
    }
    TraceFileError why = TraceFileError::None;
    const std::string text = TraceFileToText(reinterpret_cast<const uint8_t*>(buffer.data()), n, &why);
    if (why != TraceFileError::None || text.empty()) {
        // The file the recall would refuse, with the recall's message.
        LinkMessage(TitreErreurFichier(), MsgErreurLectureFichierDefauts());
        return 1;
    }
    if (!WriteTextFile(path, text)) {
        ReportCreationFailure();
        return 1;
    }
    return 0;
}

int LireInfoFichierTRCPER(const char* path, TraceScale* header, uint16_t* samples) {
    if (!path || !header) return 1;
    // At most 200040 bytes are read: exactly 100034 must come.
    std::string bytes;
    if (ReadRegularFile(path, 200040, &bytes) != 0) return 1;
    return ParseTraceFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), header, samples) ==
                   TraceFileError::None
               ? 0
               : 1;
}

int RappelTraceTRC(const char* path, int memory) {
    if (!path || !ValidSlot(memory)) return 1;
    WaitCursor wait;
    AfficherMessage(FenPrinc[FenCtrl].load(), MsgAttente(), MsgChargementEchantillons());

    TraceScale header{};
    std::vector<uint16_t> samples(kCaptureSamples);
    bool done = LireInfoFichierTRCPER(path, &header, samples.data()) == 0;
    if (done) {
        const ViSession s = session;
        done = EnvoyerFichier(s, path) == 0;
        if (done) {
            done = ChargerTrace(s, path, memory) != kTransferFailed;
            SupprimerFichier(s, path, 1);
        }
    }
    if (done) {
        // The recall is committed only now: a refused file leaves the slot as it was.
        dataTrace[memory] = header;
        std::memcpy(Signal[memory], samples.data(), sizeof Signal[memory]);
        std::snprintf(FileNameMem[memory], sizeof FileNameMem[memory], "%s", FileNamePart(path).c_str());
        const int16_t position = int16_t(header.position);
        if (memory == 0) {
            data.memorySlot1 = 1;
            data.shownCh1 = 1;
            data.memoryFlags = int16_t(data.memoryFlags | 1);
            data.offsetCh1 = position;
        } else {
            data.memorySlot2 = 1;
            data.shownCh2 = 1;
            data.memoryFlags = int16_t(data.memoryFlags | 2);
            data.offsetCh2 = position;
        }
    } else {
        LinkMessage(TitreErreurFichier(), MsgErreurLectureFichierDefauts());
    }
    EffacerMessage();
    return done ? 0 : 1;
}
