// Spectrum computation, position shift, peak search and zoom steps over
// arbitrary windows, scales, positions, zoom settings and sample data.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/Fft.h"
#include "core/FftZoom.h"

namespace {

// Reads one T from the front of the input and moves past it; when fewer bytes are left than T
// needs, only those are copied into a zeroed value, so a short input gives partial or zero fields
// instead of a read past its end.
template <typename T>
T Take(const uint8_t*& p, size_t& left) {
    T v{};
    const size_t n = left < sizeof v ? left : sizeof v;
    std::memcpy(&v, p, n);
    p += n;
    left -= n;
    return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const uint8_t* p = bytes;
    size_t left = size;
    const int16_t window = Take<int16_t>(p, left);
    const int16_t scale = Take<int16_t>(p, left);
    const int16_t position = Take<int16_t>(p, left);
    const int32_t start = Take<int32_t>(p, left);
    const int32_t step = Take<int32_t>(p, left);
    const double v = Take<double>(p, left);
    FftZoomState zoom;
    zoom.timeBaseIndex = Take<int8_t>(p, left);
    zoom.requestedTimeBaseIndex = zoom.timeBaseIndex;
    zoom.percent = Take<float>(p, left);
    zoom.firstLine = Take<int32_t>(p, left);
    zoom.zoom = Take<int8_t>(p, left);
    const uint8_t steps = Take<uint8_t>(p, left);

    // The bytes after the fields become 32-bit samples, and a trailing 1 to 3 bytes are dropped;
    // the copy is skipped for an empty vector, whose data pointer may be null.
    std::vector<int32_t> input(left / 4);
    if (!input.empty()) std::memcpy(input.data(), p, input.size() * 4);
    std::vector<uint32_t> out(kFftPoints);
    Fft(input.data(), input.size(), start, step, window, out.data(), scale, v);
    FftApplyPosition(out.data(), position);
    // Whatever the window, scale, start, step and position, every point from kFftLines up to
    // kFftPoints must still hold kFftUnusedLine after the shift.
    for (int k = kFftLines; k < kFftPoints; ++k)
        if (out[k] != kFftUnusedLine) __builtin_trap();

    FftSanitizeZoom(zoom);
    // n is taken from the sanitized zoom before any step runs, and it also bounds the peak search
    // below.
    const int n = FftShownLines(zoom.percent);
    if (n < 1 || n > kFftLines || zoom.firstLine < 0 || zoom.firstLine > kFftLines - n) __builtin_trap();
    for (int i = 0; i < 8; ++i) {
        // Two bits of steps pick each action, and i % 4 makes steps 4 to 7 repeat the choices of 0
        // to 3, with only step 0 passing true to FftZoomOn; for example, steps = 0x1B gives Off,
        // Out, In, On, twice.
        switch ((steps >> (2 * (i % 4))) & 3) {
        case 0: FftZoomOn(zoom, i == 0); break;
        case 1: FftZoomIn(zoom); break;
        case 2: FftZoomOut(zoom); break;
        default: FftZoomOff(zoom); break;
        }
        const int shown = FftShownLines(zoom.percent);
        if (shown < 1 || shown > kFftLines) __builtin_trap();
    }
    // The search covers lines firstLine + 1 to firstLine + n - 1. A result of -1 is accepted, and
    // any other result must fall inside that span.
    const int from = zoom.firstLine + 1;
    const int m = TrouverMaxTableau(out.data(), out.size(), from, from + n - 2);
    if (m != -1 && (m < from || m > from + n - 2)) __builtin_trap();
    return 0;
}
