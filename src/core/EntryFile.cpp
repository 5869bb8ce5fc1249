/*
 * Writes a setup entry file as the title, the raw bytes of the SetupRecord and the packed
 * EntryReferences, then the trailer, and reads one back by finding the "#BEGIN" marker and copying
 * the blocks that follow it over an image. DecoderFichierEntree and LireBlocsEntree both find the
 * blocks through DebutBlocs. The decoder first demands the whole body, so a short file leaves its
 * image untouched, then hands over to LireBlocsEntree, which takes as much as the file holds.
 * Entry names are checked here before they become "<name>.ini" paths and ".CFG" companion paths.
 */
#include "core/EntryFile.h"
#include "core/NameCase.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

// Only the last byte of each caption is forced to NUL, so a caption that fills its whole field
// still ends within it. Everything before that byte is kept.
void TerminerTextesReferences(EntryReferences& r) {
    for (int k = 0; k < kRefSlots; ++k) {
        r.unitRef[k][kRefCaptionSize - 1] = 0;
        r.unitRefFFT[k][kRefCaptionSize - 1] = 0;
    }
}

}  // namespace

int PositionMarqueurEntree(const uint8_t* bytes, size_t size) {
    // A null buffer, or fewer than 6 bytes to search, gives -1. The last start tried is limit - 6,
    // so the marker must end within the first 49 bytes.
    size_t limit = std::min(size, kEntryMarkerSearch);
    if (!bytes || limit < kEntryMarker.size()) return -1;
    for (size_t p = 0; p + kEntryMarker.size() <= limit; ++p) {
        const std::string_view here(reinterpret_cast<const char*>(bytes + p), kEntryMarker.size());
        if (SameIgnoringCase(here, kEntryMarker)) return static_cast<int>(p);
    }
    return -1;
}

std::string EncoderFichierEntree(const SetupRecord& setup, const EntryReferences& refs) {
    std::string out;
    out.reserve(kEntryFileSize);
    out.append(kEntryFileTitle);
    // The record goes out byte for byte in its in-memory layout. The references are packed, so
    // there is no padding between or inside their arrays.
    out.append(reinterpret_cast<const char*>(&setup), sizeof setup);
    out.append(reinterpret_cast<const char*>(&refs), sizeof refs);
    out.append(kEntryFileTrailer);
    return out;
}

namespace {

// Where the blocks start (after "#BEGIN" and its line feed), or -1 without a marker.
long DebutBlocs(const uint8_t* bytes, size_t size) {
    const int p = PositionMarqueurEntree(bytes, size);
    // One byte is skipped after the marker, for the line feed. With the title written by
    // EncoderFichierEntree the marker sits at 16, so the blocks start at 16 + 6 + 1 = 23, the
    // title's length.
    return p < 0 ? -1 : static_cast<long>(p) + static_cast<long>(kEntryMarker.size()) + 1;
}

}  // namespace

int DecoderFichierEntree(const uint8_t* bytes, size_t size, EntryFileImage* image) {
    const long start = DebutBlocs(bytes, size);
    if (start < 0) return ENTREE_SANS_MARQUEUR;
    // size is tested against start before the subtraction, so an unsigned underflow cannot make a
    // short file look long enough.
    if (size < size_t(start) || size - size_t(start) < kEntryBodySize) return ENTREE_TRONQUEE;
    return LireBlocsEntree(bytes, size, image);
}

int LireBlocsEntree(const uint8_t* bytes, size_t size, EntryFileImage* image) {
    const long start = DebutBlocs(bytes, size);
    if (start < 0) return ENTREE_SANS_MARQUEUR;
    const size_t from = std::min(size, size_t(start));
    const size_t have = std::min(size - from, kEntryBodySize);
    const uint8_t* body = bytes + from;
    // The blocks in their order: the record, then the references; what the
    // file does not hold stays as the image held it.
    const size_t inSetup = std::min(have, sizeof image->setup);
    std::memcpy(&image->setup, body, inSetup);
    std::memcpy(&image->refs, body + inSetup, have - inSetup);
    TerminerTextesSetup(image->setup);
    TerminerTextesReferences(image->refs);
    // The texts are terminated even after a short read, so a partly filled image never holds an
    // unterminated caption.
    return have == kEntryBodySize ? ENTREE_OK : ENTREE_TRONQUEE;
}

bool EntryNameValid(std::string_view name) {
    // 247 bytes plus ".ini" plus ".CFG" comes to 255.
    if (name.empty() || name.size() > 247) return false;
    for (char c : name) {
        // Through unsigned char, bytes 0x80 and up compare as large values and pass. Only
        // 0x00-0x1F and 0x7F are refused as control characters.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || c == '.' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

// The name is not checked here; EntryNameValid does that.
std::string CheminFichierEntree(std::string_view folder, std::string_view name) {
    std::string path(folder);
    path += '/';
    path += name;
    path += ".ini";
    return path;
}

std::string CheminCompagnon(std::string_view entryPath) {
    std::string path(entryPath);
    // The suffix follows the whole path, extension included: "f/a.ini" gives "f/a.ini.CFG".
    path += ".CFG";
    return path;
}
