/*
 * Checks and converts the 100034-byte trace files. The read helpers take big-endian integers and
 * floats from raw bytes. ParseTraceFile reads the scale header, rejects the file at the first
 * index or number out of range, and only then writes the header and, when asked, the samples.
 * TraceFileToText runs the same check before turning each sample into a time and a value in
 * tab-separated text, and TraceFileErrorText names each failure.
 */
#include "core/TraceFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Big-endian: the bytes 0x01 0x02 read as 0x0102.
uint16_t U16(const uint8_t* p) {
    return uint16_t((uint16_t(p[0]) << 8) | p[1]);
}
uint32_t U32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint64_t U64(const uint8_t* p) {
    return (uint64_t(U32(p)) << 32) | U32(p + 4);
}
// The bits of the 32-bit word are taken unchanged as a float.
float F32(const uint8_t* p) {
    const uint32_t bits = U32(p);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
double F64(const uint8_t* p) {
    const uint64_t bits = U64(p);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

// Coupling indexes run from 0 to 2 and bandwidth-limit indexes from 0 to 3.
constexpr int kCouplingCount = 3;
constexpr int kBandwidthCount = 4;

}  // namespace

const char* TraceFileErrorText(TraceFileError error) {
    switch (error) {
    case TraceFileError::None: return "no error";
    case TraceFileError::Size: return "the file does not hold exactly 100034 bytes";
    case TraceFileError::TimeBase: return "time-base index out of range";
    case TraceFileError::Sensitivity: return "sensitivity index out of range";
    case TraceFileError::Coupling: return "coupling index out of range";
    case TraceFileError::Bandwidth: return "bandwidth-limit index out of range";
    case TraceFileError::Probe: return "probe coefficient not a positive number";
    case TraceFileError::Position: return "position not a number";
    }
    // Reached only for a value outside the named cases.
    return "unknown";
}

TraceFileError ParseTraceFile(const uint8_t* bytes, size_t count, TraceScale* header, uint16_t* samples) {
    // A null pointer or any other length fails before a byte is read.
    if (!bytes || count != kTraceFileSize) return TraceFileError::Size;
    TraceScale h{};
    h.reserved1 = int16_t(U16(bytes + 0));
    const int16_t timeBase = int16_t(U16(bytes + 2));
    h.probeCoefficient = F32(bytes + 4);
    h.reserved2 = int32_t(U32(bytes + 8));
    double position = F64(bytes + 12);
    h.reserved3 = int16_t(U16(bytes + 20));
    const int16_t sensitivity = int16_t(U16(bytes + 22));
    h.coupling = int16_t(U16(bytes + 24));
    h.bandwidth = int32_t(U32(bytes + 26));
    std::memcpy(h.unitText, bytes + 30, 4);

    // The checks run in this order, so a file with several bad fields reports the first one;
    // header is left untouched on every error.
    if (!IsValidTbaseIndex(timeBase)) return TraceFileError::TimeBase;
    if (!IsValidSensIndex(sensitivity)) return TraceFileError::Sensitivity;
    if (h.coupling < 0 || h.coupling >= kCouplingCount) return TraceFileError::Coupling;
    if (h.bandwidth < 0 || h.bandwidth >= kBandwidthCount) return TraceFileError::Bandwidth;
    if (!ProbeInRange(h.probeCoefficient)) return TraceFileError::Probe;
    if (!std::isfinite(position)) return TraceFileError::Position;
    h.timeBase = uint16_t(timeBase);
    h.sensitivityIndex = uint16_t(sensitivity);
    // The position becomes the channel's offset: one far off the screen is held
    // to the offset's range, as every other offset is.
    h.position = std::clamp(position, -double(kOffsetCountsMaximum), double(kOffsetCountsMaximum));
    // The unit letters as they stand: four letters fill the field without a
    // terminator, and readers take at most the first three for the labels.

    *header = h;
    if (samples) {
        const uint8_t* s = bytes + kTraceFileHeaderSize;
        // Only the low 12 bits count, inverted: a word of 0x0123 gives 4096 - 291 = 3805, a word
        // of 0 gives 4096, and 0x0FFF gives 1.
        for (size_t i = 0; i < kTraceFileSamples; ++i) samples[i] = uint16_t(4096 - (U16(s + 2 * i) & 0x0FFF));
    }
    return TraceFileError::None;
}

std::string TraceFileToText(const uint8_t* bytes, size_t count, TraceFileError* error) {
    auto fail = [&](TraceFileError e) {
        if (error) *error = e;
        // Callers may pass a null error pointer; a failure yields an empty string.
        return std::string();
    };
    // What the recall refuses, the export refuses too.
    TraceScale checked{};
    // Only the verdict is wanted here, not the samples; the values below are read again from the
    // raw bytes.
    if (const TraceFileError e = ParseTraceFile(bytes, count, &checked, nullptr); e != TraceFileError::None)
        return fail(e);
    // Valid indexes lie in the low byte of their fields.
    const int timeBase = bytes[3];
    const int sensitivity = bytes[23];
    const double probe = F32(bytes + 4);
    const double position = F64(bytes + 12);
    // Seconds per sample: a range of 1e-3 gives 1e-3 * 10 / 50000 = 2e-7.
    const double step = TbaseRangeAt(timeBase) * 10.0 / 50000.0;
    const double scale = probe * SensRangeAt(sensitivity);
    const double offset = position / 22.0;

    std::string text = "t (s)     \t";
    text.append(reinterpret_cast<const char*>(bytes + 30), strnlen(reinterpret_cast<const char*>(bytes + 30), 4));
    text += '\n';
    text.reserve(text.size() + kTraceFileSamples * 28);
    char line[96];
    const uint8_t* s = bytes + kTraceFileHeaderSize;
    for (size_t i = 0; i < kTraceFileSamples; ++i) {
        const int c = U16(s + 2 * i);  // the whole unsigned 16-bit word
        // A word of 2112 with position 0 gives scale * (64 / 64 - 0), which is one scale.
        const double value = scale * ((c - 2048) / 64.0 - offset);
        // Written in the C locale whatever the user's: the decimal point is '.'.
        char* end = std::to_chars(line, line + 40, double(i) * step, std::chars_format::scientific, 6).ptr;
        const size_t timeWidth = size_t(end - line);
        // The time is right-aligned in 15 columns: "0.000000e+00" is 12 characters and gets 3
        // spaces.
        if (timeWidth < 15) text.append(15 - timeWidth, ' ');
        text.append(line, timeWidth);
        text += '\t';
        auto r = std::to_chars(line, line + sizeof line, value, std::chars_format::fixed, 6);
        // Fixed notation of a very large value can overrun the 96-byte buffer, and scientific
        // notation then takes its place.
        if (r.ec != std::errc()) r = std::to_chars(line, line + sizeof line, value, std::chars_format::scientific, 6);
        text.append(line, size_t(r.ptr - line));
        text += '\n';
    }
    if (error) *error = TraceFileError::None;
    return text;
}
