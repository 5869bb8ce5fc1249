/*
 * Writes, repairs and bounds the fields of the setup record that is kept byte for byte in the
 * setup file. Texts go in through CopierTexte, which zeroes each field past its text. A record
 * read from a file has its text fields capped by TerminerTextesSetup and its window slots held to
 * the screen by BornerPositionsFenetres, which calls BornerTailleFenetre for each slot.
 * PlaceFreedomOf rebuilds the defaults of DefautsSetup to tell an unmoved window slot from a moved
 * one.
 */
#include "core/SetupRecord.h"

#include <algorithm>
#include <cstring>
#include <string>

alignas(8) SetupRecord Setup{};  // aligned, so that its numbers may be used in place

void CopierTexte(char* field, size_t fieldSize, std::string_view text) {
    if (fieldSize == 0) return;
    // One byte is kept for the terminator: a 12-letter text in a 10-byte field copies 9 letters,
    // and byte 9 becomes 0.
    size_t n = std::min(text.size(), fieldSize - 1);
    // A NUL inside the text ends it, as it would in the field.
    size_t nul = text.substr(0, n).find('\0');
    if (nul != std::string_view::npos) n = nul;
    std::memcpy(field, text.data(), n);
    // The whole rest of the field is zeroed, so no earlier bytes reach the file.
    std::memset(field + n, 0, fieldSize - n);
}

void TerminerTextesSetup(SetupRecord& r) {
    r.modelName[sizeof r.modelName - 1] = 0;
    r.identityExtra[sizeof r.identityExtra - 1] = 0;
    r.serialNumber[sizeof r.serialNumber - 1] = 0;
    r.macAddress[sizeof r.macAddress - 1] = 0;
    r.setupFolder[sizeof r.setupFolder - 1] = 0;
    r.traceFolder[sizeof r.traceFolder - 1] = 0;
    r.fctFolder[sizeof r.fctFolder - 1] = 0;
    r.firmwareFolder[sizeof r.firmwareFolder - 1] = 0;
}

void DefautsSetup(SetupRecord& r, std::string_view appFolder) {
    CopierTexte(r.modelName, "NONAME");
    CopierTexte(r.identityExtra, "xxx");
    CopierTexte(r.macAddress, "xx-xx-xx-xx-xx-xx");
    CopierTexte(r.setupFolder, appFolder);
    CopierTexte(r.traceFolder, appFolder);
    CopierTexte(r.firmwareFolder, appFolder);
    // With an empty appFolder the field holds "/FCT"; a long folder is cut to the field's size.
    std::string fct(appFolder);
    fct += "/FCT";
    CopierTexte(r.fctFolder, fct);
    r.linkType = LINK_NETWORK;
    r.windowGeometry[GEOM_MAIN].top = 30;
    r.windowGeometry[GEOM_MAIN].left = 5;
    r.windowGeometry[GEOM_TRACE] = {30, 516, 380, 600};
    r.windowGeometry[GEOM_FFT] = {445, 516, 380, 600};
    r.windowGeometry[GEOM_XY] = {520, 25, 360, 440};
    r.windowGeometry[GEOM_CAPTURE] = {390, 5, 464, 440};
    r.windowGeometry[GEOM_CAPTURE_INFO].top = 440;
    r.windowGeometry[GEOM_CAPTURE_INFO].left = 450;
    r.windowGeometry[GEOM_MEASUREMENTS].top = 440;
    r.windowGeometry[GEOM_MEASUREMENTS].left = 40;
    r.persistence = 0;
}

PlaceFreedom PlaceFreedomOf(const GeometrySlot& slot, int index) {
    if (index < 0 || index >= GEOM_COUNT) return PlaceFreedom::Kept;
    // The record is value-initialized, so only the fields DefautsSetup names differ from zero, and
    // the folder argument plays no part in the geometry compared.
    SetupRecord defaults{};
    DefautsSetup(defaults, "");
    const GeometrySlot& d = defaults.windowGeometry[index];
    // Size is ignored: an XY slot at top 520 and left 25 is BuiltIn whatever its height, while at
    // left 26 it is Kept.
    return slot.top == d.top && slot.left == d.left ? PlaceFreedom::BuiltIn : PlaceFreedom::Kept;
}

void BornerPositionsFenetres(SetupRecord& r, int hautMonitor, int largMonitor) {
    for (GeometrySlot& g : r.windowGeometry) {
        if (g.top < 20) g.top = 20;
        if (hautMonitor > 0 && g.top > hautMonitor) g.top = hautMonitor;
        if (g.left < 0) g.left = 0;
        if (largMonitor > 0 && g.left > largMonitor - 20) g.left = largMonitor - 20;
        BornerTailleFenetre(g.height, g.width, hautMonitor, largMonitor);
    }
}

void BornerTailleFenetre(int32_t& height, int32_t& width, int hautMonitor, int largMonitor) {
    const int32_t maxHeight = hautMonitor > 0 ? hautMonitor : kCoteFenetreMax;
    const int32_t maxWidth = largMonitor > 0 ? largMonitor : kCoteFenetreMax;
    height = std::clamp(height, int32_t(0), maxHeight);
    width = std::clamp(width, int32_t(0), maxWidth);
}
