/*
 * Reads and writes the teaching edition's data file and its two-line settings file. The data file
 * is a title, then the record, both reference traces and their captions copied raw from memory,
 * then a trailer. Reading finds the "#BEGIN" marker near the start and copies the blocks after it
 * in the same order. DecodeDataFileM checks the length before ReadDataFileBlocksM writes anything,
 * while ReadDataFileBlocksM on its own takes a short file as far as it goes.
 */
#include "core/TeachingFiles.h"
#include "core/NameCase.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <utility>

#include "core/SetupRecord.h"

namespace teaching {
namespace {

constexpr std::string_view kMarker = "#BEGIN";
constexpr size_t kMarkerSearch = 49;

int MarkerPosition(const uint8_t* bytes, size_t size) {
    const size_t limit = std::min(size, kMarkerSearch);
    if (!bytes || limit < kMarker.size()) return -1;
    // Returns the first match; in the written title the marker starts at offset 16, so the body
    // starts at 16 + 6 + 1 = 23.
    for (size_t p = 0; p + kMarker.size() <= limit; ++p) {
        const std::string_view here(reinterpret_cast<const char*>(bytes + p), kMarker.size());
        if (SameIgnoringCase(here, kMarker)) return static_cast<int>(p);
    }
    return -1;
}

template <size_t N>
void Terminate(char (&field)[N]) {
    field[N - 1] = 0;
}

}  // namespace

std::string EncodeDataFileM(const DataFileM& file) {
    std::string out;
    out.reserve(kDataFileSizeM);
    out.append(kDataFileTitleM);
    out.append(reinterpret_cast<const char*>(&file.setup), sizeof file.setup);
    out.append(reinterpret_cast<const char*>(file.ptRef), sizeof file.ptRef);
    out.append(reinterpret_cast<const char*>(file.unitRef), sizeof file.unitRef);
    out.append(kDataFileTrailerM);
    return out;
}

int DecodeDataFileM(const uint8_t* bytes, size_t size, DataFileM* out) {
    const int p = MarkerPosition(bytes, size);
    if (p < 0) return DATA_M_NO_MARKER;
    const size_t start = static_cast<size_t>(p) + kMarker.size() + 1;  // after "#BEGIN" and its line feed
    // Testing size < start first keeps size - start from wrapping when the marker ends the file.
    if (size < start || size - start < kDataBodySizeM) return DATA_M_TRUNCATED;
    return ReadDataFileBlocksM(bytes, size, out);
}

int ReadDataFileBlocksM(const uint8_t* bytes, size_t size, DataFileM* file) {
    const int p = MarkerPosition(bytes, size);
    if (p < 0) return DATA_M_NO_MARKER;
    // Held to size so that size - start cannot wrap when this is called directly; the byte after
    // the marker is skipped without being checked as a line feed.
    const size_t start = std::min(size, static_cast<size_t>(p) + kMarker.size() + 1);
    size_t have = std::min(size - start, kDataBodySizeM);
    const uint8_t* body = bytes + start;
    // The blocks in their order; what the bytes do not hold stays as it was.
    for (auto [to, room] : {std::pair<void*, size_t>{&file->setup, sizeof file->setup},
                            std::pair<void*, size_t>{file->ptRef, sizeof file->ptRef},
                            std::pair<void*, size_t>{file->unitRef, sizeof file->unitRef}}) {
        // With 1000 body bytes the record takes 704, the first trace takes 296, and the captions
        // keep their old bytes.
        const size_t n = std::min(have, room);
        std::memcpy(to, body, n);
        body += n;
        have -= n;
    }
    Terminate(file->setup.modelName);
    Terminate(file->setup.identityExtra);
    Terminate(file->setup.serialNumber);
    Terminate(file->setup.traceFolder);
    for (auto& caption : file->unitRef) caption[kRefCaptionM - 1] = 0;
    // The trailer after the blocks is never checked.
    return size - start >= kDataBodySizeM ? DATA_M_OK : DATA_M_TRUNCATED;
}

void ClampGeometryM(SetupRecordM& record, int screenHeight, int screenWidth) {
    for (GeometryM& g : record.windowGeometry) {
        if (g.top < 20) g.top = 20;
        if (screenHeight > 0 && g.top > screenHeight) g.top = screenHeight;
        if (g.left < 0) g.left = 0;
        if (screenWidth > 0 && g.left > screenWidth - 20) g.left = screenWidth - 20;
        BornerTailleFenetre(g.height, g.width, screenHeight, screenWidth);
    }
}

std::string EncodeSettingsM(int language) {
    return "1\n" + std::to_string(language) + "\n";
}

int DecodeSettingsM(std::string_view text, SettingsM* out) {
    SettingsM s;
    auto line = [&](std::string_view& rest) {
        const size_t nl = rest.find('\n');
        std::string_view l = rest.substr(0, nl);
        // A last line without a line feed is still read; after it rest is empty, so any further
        // line reads as empty.
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        while (!l.empty() && (l.back() == '\r' || l.back() == ' ')) l.remove_suffix(1);
        while (!l.empty() && l.front() == ' ') l.remove_prefix(1);
        return l;
    };
    auto number = [](std::string_view l, int* v) {
        // Digits must start the line, but anything after them is ignored, so "12abc" reads as 12.
        return !l.empty() && std::from_chars(l.data(), l.data() + l.size(), *v).ec == std::errc();
    };
    if (text.size() > 4096) {
        *out = SettingsM{};
        return SETTINGS_M_GARBAGE;
    }
    std::string_view rest = text;
    if (!number(line(rest), &s.firstRunDone)) {
        *out = SettingsM{};
        return SETTINGS_M_GARBAGE;
    }
    int lang = 0;
    // A missing or out-of-range language keeps the default 0: "1\r\n7\n" gives first run 1 and
    // language 0.
    if (number(line(rest), &lang) && lang >= 0 && lang <= 4) s.language = lang;
    *out = s;
    return SETTINGS_M_OK;
}

}  // namespace teaching
