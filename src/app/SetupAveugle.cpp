#include "app/SetupAveugle.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <memory>

#include "app/ConfigAppli.h"
#include "app/Decouverte.h"
#include "app/Langue.h"
#include "link/GestionConfig.h"
#include "link/communication.h"

int HautMonitor = 0;
int LargMonitor = 0;

namespace {

void TerminerTextesReferences(EntryReferences& r) {
    for (int k = 0; k < kRefSlots; ++k) {
        r.unitRef[k][kRefCaptionSize - 1] = 0;
        r.unitRefFFT[k][kRefCaptionSize - 1] = 0;
    }
}

void MessageFichier(const LanguageTable& text) { LinkMessage(TitreErreurFichier(), text()); }

}  // namespace

int PositionMarqueurEntree(const uint8_t* bytes, size_t size) {
    size_t limit = std::min(size, kEntryMarkerSearch);
    if (!bytes || limit < kEntryMarker.size()) return -1;
    for (size_t p = 0; p + kEntryMarker.size() <= limit; ++p) {
        bool same = true;
        for (size_t k = 0; k < kEntryMarker.size() && same; ++k)
            same = std::toupper(bytes[p + k]) == static_cast<unsigned char>(kEntryMarker[k]);
        if (same) return static_cast<int>(p);
    }
    return -1;
}

std::string EncoderFichierEntree(const SetupRecord& setup, const EntryReferences& refs) {
    std::string out;
    out.reserve(kEntryFileSize);
    out.append(kEntryFileTitle);
    out.append(reinterpret_cast<const char*>(&setup), sizeof setup);
    out.append(reinterpret_cast<const char*>(&refs), sizeof refs);
    out.append(kEntryFileTrailer);
    return out;
}

int DecoderFichierEntree(const uint8_t* bytes, size_t size, EntryFileImage* image) {
    int p = PositionMarqueurEntree(bytes, size);
    if (p < 0) return ENTREE_SANS_MARQUEUR;
    size_t start = static_cast<size_t>(p) + kEntryMarker.size() + 1;  // after "#BEGIN" and its line feed
    if (size < start || size - start < kEntryBodySize) return ENTREE_TRONQUEE;
    std::memcpy(&image->setup, bytes + start, sizeof image->setup);
    std::memcpy(&image->refs, bytes + start + sizeof image->setup, sizeof image->refs);
    TerminerTextesSetup(image->setup);
    TerminerTextesReferences(image->refs);
    return ENTREE_OK;
}

namespace {

// Reads the marker zone and, when the marker is there, up to `body` bytes after it.
int LireBrut(const std::string& path, size_t body, std::string* bytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return ENTREE_ABSENTE;
    bytes->assign(kEntryMarkerSearch + 1, '\0');
    f.read(bytes->data(), static_cast<std::streamsize>(bytes->size()));
    bytes->resize(static_cast<size_t>(f.gcount()));
    int p = PositionMarqueurEntree(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    if (p < 0) return ENTREE_SANS_MARQUEUR;
    size_t want = static_cast<size_t>(p) + kEntryMarker.size() + 1 + body;
    size_t have = bytes->size();
    if (want > have) {
        bytes->resize(want);
        f.read(bytes->data() + have, static_cast<std::streamsize>(want - have));
        bytes->resize(have + static_cast<size_t>(f.gcount()));
    }
    return ENTREE_OK;
}

}  // namespace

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
    int p = PositionMarqueurEntree(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    size_t start = static_cast<size_t>(p) + kEntryMarker.size() + 1;
    if (bytes.size() < start + sizeof(SetupRecord)) return ENTREE_TRONQUEE;
    std::memcpy(record, bytes.data() + start, sizeof(SetupRecord));
    TerminerTextesSetup(*record);
    return ENTREE_OK;
}

bool EntryNameValid(std::string_view name) {
    if (name.empty() || name.size() > 247) return false;
    for (char c : name) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == '.' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

std::string CheminFichierEntree(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += '/';
    path += name;
    path += ".ini";
    return path;
}

std::string CheminCompagnon(std::string_view entryPath) {
    std::string path(entryPath);
    path += ".CFG";
    return path;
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
    std::memset(data.ipAddress, 0, sizeof data.ipAddress);
    std::string file = path ? path : "";
    if (newEntry == 0) {
        auto image = std::make_unique<EntryFileImage>();
        int rc = path ? LireFichierEntree(file, image.get()) : ENTREE_ABSENTE;
        if (rc != ENTREE_ABSENTE) {
            bool recordRead = rc == ENTREE_OK;
            if (recordRead) {
                Setup = image->setup;
                PoserReferencesGlobales(image->refs);
                CopierTexte(data.ipAddress, sizeof data.ipAddress, TexteOctetsPointes(Setup.ipBytes));
                BornerPositionsFenetres(Setup, HautMonitor, LargMonitor);
            } else {
                // No marker, or a file cut short: nothing of it is taken.
                MessageFichier(MsgErreurFichierSetup);
                RazTableauPtRef(kRefClearAll);
            }
            std::string companion = CheminCompagnon(file);
            if (ChargeConfigScope(companion.c_str(), recordRead ? 0 : 1) == 0) InitDatabase();
            return;
        }
        MessageFichier(MsgErreurOuvertureFichierSetup);
    }
    RazTableauPtRef(kRefClearAll);
    DefautsSetup(Setup, AppDataFolder());
    InitDatabase();
    data.shownCh1 = 1;
    data.shownCh2 = 1;
    data.stopped = 0;
}

void SauverSetupAveugle(const char* path) {
    std::string file = path ? path : "";
    auto refs = std::make_unique<EntryReferences>();
    CopierReferencesGlobales(refs.get());
    if (!path || !EcrireFichierAtomique(file, EncoderFichierEntree(Setup, *refs)))
        MessageFichier(MsgErreurCreationFichierSetup);
    data.memorySlot1 = 0;
    data.memorySlot2 = 0;
    std::string companion = CheminCompagnon(file);
    SauveConfigScope(companion.c_str());
}
