/*
 * Reads and writes an entry file: a marker near the start, then the setup record and reference
 * tables in blocks, with the scope configuration in a companion file. LireBrut loads only the
 * marker zone plus the wanted body and trims anything beyond, and the entry, preview and setup
 * readers decode from those bytes. LireSetupAveugle loads into the global Setup and reference
 * tables, falling back to defaults for a new entry or a file that cannot be opened;
 * SauverSetupAveugle writes them atomically and then saves the companion. The two reference
 * helpers move the four global tables into and out of one EntryReferences.
 */
#include "app/SetupAveugle.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "app/ConfigAppli.h"
#include "link/Decouverte.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "link/GestionConfig.h"
#include "link/communication.h"

// Monitor height and width handed to BornerPositionsFenetres when a setup is read; both stay 0
// until set elsewhere.
int HautMonitor = 0;
int LargMonitor = 0;

namespace {

void MessageFichier(const LanguageTable& text) {
    LinkMessage(TitreErreurFichier(), text());
}

}  // namespace

namespace {

// Reads the marker zone and, when the marker is there, up to `body` bytes after it.
int LireBrut(const std::string& path, size_t body, std::string* bytes) {
    // The marker lies within the first 49 bytes: the blocks end before 49 + body.
    if (ReadRegularFile(path.c_str(), kEntryMarkerSearch + body, bytes) != 0) return ENTREE_ABSENTE;
    // p is the marker's offset; the kept length adds the marker, the one byte after it and the
    // body, so p 10 with body 100 keeps 10 + marker length + 101 bytes.
    int p = PositionMarqueurEntree(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    if (p < 0) return ENTREE_SANS_MARQUEUR;
    const size_t want = static_cast<size_t>(p) + kEntryMarker.size() + 1 + body;
    // A shorter read is kept as it is; the decoders decide what a truncated body means.
    if (bytes->size() > want) bytes->resize(want);
    return ENTREE_OK;
}

}  // namespace

// Worked example: NAME_MAX 255 gives byName 240, and a 40-character folder gives byPath 300 - 1 -
// 40 - 1 - 4 = 254, so 240 is returned; a 100-character folder gives byPath 194.
int LongueurMaxNomEntree(const std::string& folder) {
    long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    // pathconf returns -1 when the limit is unknown or the call fails; 255 is then assumed.
    if (nameMax <= 0) nameMax = 255;
    // ".ini.CFG", and ".XXXXXX" of the temporary name a file is written under
    // before it is renamed into place.
    constexpr long kLongestSuffix = 8 + 7;
    const long byName = nameMax - kLongestSuffix;
    // "<folder>/<name>.ini" in the 300-character texts FichierConfigCourant and
    // NomFichierScope, terminator included.
    constexpr long kPathText = 300;
    // Removes the terminator, the folder, the separator and ".ini" from the path text.
    const long byPath = kPathText - 1 - static_cast<long>(folder.size()) - 1 - 4;
    // Clamped at 0, so a very long folder allows no name rather than a negative length.
    return static_cast<int>(std::max(0L, std::min(byName, byPath)));
}

int LireFichierEntree(const std::string& path, EntryFileImage* image) {
    std::string bytes;
    int rc = LireBrut(path, kEntryBodySize, &bytes);
    if (rc != ENTREE_OK) return rc;
    return DecoderFichierEntree(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image);
}

int LireApercuEntree(const std::string& path, SetupRecord* record) {
    std::string bytes;
    int rc = LireBrut(path, sizeof(SetupRecord), &bytes);
    if (rc != ENTREE_OK) return rc;
    // The marker is searched again because LireBrut does not pass its position out; start lies
    // just past the marker and the byte after it.
    int p = PositionMarqueurEntree(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    size_t start = static_cast<size_t>(p) + kEntryMarker.size() + 1;
    // A record cut short returns ENTREE_TRONQUEE and leaves *record unchanged.
    if (bytes.size() < start + sizeof(SetupRecord)) return ENTREE_TRONQUEE;
    std::memcpy(record, bytes.data() + start, sizeof(SetupRecord));
    TerminerTextesSetup(*record);
    return ENTREE_OK;
}

void CopierReferencesGlobales(EntryReferences* r) {
    std::memcpy(r->ptRef, PtRef, sizeof r->ptRef);
    std::memcpy(r->unitRef, UnitRef, sizeof r->unitRef);
    std::memcpy(r->ptRefFFT, PtRefFFT, sizeof r->ptRefFFT);
    std::memcpy(r->unitRefFFT, UnitRefFFT, sizeof r->unitRefFFT);
}

void PoserReferencesGlobales(const EntryReferences& r) {
    std::memcpy(PtRef, r.ptRef, sizeof r.ptRef);
    std::memcpy(UnitRef, r.unitRef, sizeof r.unitRef);
    std::memcpy(PtRefFFT, r.ptRefFFT, sizeof r.ptRefFFT);
    std::memcpy(UnitRefFFT, r.unitRefFFT, sizeof r.unitRefFFT);
}

void LireSetupAveugle(const char* path, int newEntry) {
    // Cleared first, so no earlier address survives a failed read or a new entry.
    std::memset(data.ipAddress, 0, sizeof data.ipAddress);
    std::string file = path ? path : "";
    if (newEntry == 0) {
        // A file cut short leaves the unread rest of each block as it was held.
        auto image = std::make_unique<EntryFileImage>();
        image->setup = Setup;
        CopierReferencesGlobales(&image->refs);
        std::string bytes;
        // A null path is treated as a missing file.
        int rc = path ? LireBrut(file, kEntryBodySize, &bytes) : ENTREE_ABSENTE;
        if (rc == ENTREE_OK)
            rc = LireBlocsEntree(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image.get());
        // Only a file that cannot be read falls through to the defaults; a file without a marker
        // still loads the companion, with ChargeConfigScope's second argument set to 1.
        if (rc != ENTREE_ABSENTE) {
            // Whatever stands after the marker is read: the record counts as read.
            bool recordRead = rc == ENTREE_OK || rc == ENTREE_TRONQUEE;
            if (recordRead) {
                Setup = image->setup;
                PoserReferencesGlobales(image->refs);
                CopierTexte(data.ipAddress, sizeof data.ipAddress, TexteOctetsPointes(Setup.ipBytes));
                BornerPositionsFenetres(Setup, HautMonitor, LargMonitor);
            } else {
                // No marker: nothing of it is taken.
                MessageFichier(MsgErreurFichierSetup);
                RazTableauPtRef(kRefClearAll);
            }
            std::string companion = CheminCompagnon(file);
            // InitDatabase runs only when the companion configuration loads with status 0.
            if (ChargeConfigScope(companion.c_str(), recordRead ? 0 : 1) == 0) InitDatabase();
            return;
        }
        // An existing entry that cannot be opened is reported, then gets the same defaults as a
        // new entry.
        MessageFichier(MsgErreurOuvertureFichierSetup);
    }
    RazTableauPtRef(kRefClearAll);
    DefautsSetup(Setup, AppDataFolder());
    InitDatabase();
    // Defaults show both channels with acquisition running.
    data.shownCh1 = 1;
    data.shownCh2 = 1;
    data.stopped = 0;
}

void SauverSetupAveugle(const char* path) {
    std::string file = path ? path : "";
    auto refs = std::make_unique<EntryReferences>();
    CopierReferencesGlobales(refs.get());
    // On a null path or a failed write a message is shown, but the memory slots are still cleared
    // and the companion still saved.
    if (!path || !EcrireFichierAtomique(file, EncoderFichierEntree(Setup, *refs)))
        MessageFichier(MsgErreurCreationFichierSetup);
    data.memorySlot1 = 0;
    data.memorySlot2 = 0;
    std::string companion = CheminCompagnon(file);
    SauveConfigScope(companion.c_str());
}
