// Per-instrument entry files "<entry>.ini": the SetupRecord and the reference
// traces between a title and a trailer; their bytes, names and paths.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/References.h"
#include "core/SetupRecord.h"

// Reference memories as they stand in the file, in this order.
#pragma pack(push, 1)
struct EntryReferences {
    int32_t ptRef[kRefSlots][kTracePoints];
    char unitRef[kRefSlots][kRefCaptionSize];
    uint32_t ptRefFFT[kRefSlots][kTracePoints];
    char unitRefFFT[kRefSlots][kRefCaptionSize];
};
#pragma pack(pop)
static_assert(sizeof(EntryReferences) == 30000 + 90 + 30000 + 90);

struct EntryFileImage {
    SetupRecord setup;
    EntryReferences refs;
};

constexpr std::string_view kEntryFileTitle = "Calvendor SETUP\n#BEGIN\n";
constexpr std::string_view kEntryFileTrailer = "\n#END\n";
constexpr std::string_view kEntryMarker = "#BEGIN";
constexpr size_t kEntryBodySize = sizeof(SetupRecord) + sizeof(EntryReferences);                       // 61596
constexpr size_t kEntryFileSize = kEntryFileTitle.size() + kEntryBodySize + kEntryFileTrailer.size();  // 61625
constexpr size_t kEntryMarkerSearch = 49;  // the marker must lie within the first 49 bytes

enum EntryFileStatus {
    ENTREE_OK = 0,
    ENTREE_SANS_MARQUEUR = -1,  // no "#BEGIN" within the first 49 bytes
    ENTREE_TRONQUEE = -2,       // the marker is there but the blocks after it are not all there
    ENTREE_ABSENTE = -3,        // the file cannot be opened
};

// Position of "#BEGIN" (letter case ignored) within the first 49 bytes, or -1.
int PositionMarqueurEntree(const uint8_t* bytes, size_t size);

// The 61625 bytes of a setup file.
std::string EncoderFichierEntree(const SetupRecord& setup, const EntryReferences& refs);

// Decodes a whole setup file. On ENTREE_OK every text of the image is
// NUL-terminated; on an error image is left untouched. The trailer is not read.
int DecoderFichierEntree(const uint8_t* bytes, size_t size, EntryFileImage* image);

// Reads the blocks after the marker over `image` as far as the file holds them:
// a short file leaves the unread rest of a block as `image` held it, and every
// text of the image is NUL-terminated afterwards. ENTREE_OK when every block was
// whole, ENTREE_TRONQUEE when the file stopped short (what it held is taken),
// ENTREE_SANS_MARQUEUR (image untouched) without a marker.
int LireBlocsEntree(const uint8_t* bytes, size_t size, EntryFileImage* image);

// Entry names become file names: refused when empty, longer than 247 bytes (the
// companion's name must stay within 255), or holding "/", "\", ".", or a control
// character.
bool EntryNameValid(std::string_view name);

// "<folder>/<name>.ini" and its companion "<path>.CFG".
std::string CheminFichierEntree(std::string_view folder, std::string_view name);
std::string CheminCompagnon(std::string_view entryPath);
