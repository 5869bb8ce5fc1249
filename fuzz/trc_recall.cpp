// Trace-file recall and text export: any bytes give a parsed header whose
// indexes lie inside the tables and whose numbers are finite and in range, or
// a rejection that leaves the outputs untouched.
//
// A trace file is 100034 bytes, of which the 34-byte header decides nearly
// everything. So that a short run tries many headers, an input of another size
// is made into a whole file: its first 34 bytes are the header (zeros after a
// short input), the rest of it, repeated, the samples. An input starting with
// 'S' is taken as it stands (the size check). The 50000 samples and the
// 50000-line text export (which takes some headers the recall refuses) are
// worked through for one input in 64 and for every input of the file's own size.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/SetupDatabase.h"
#include "core/TraceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> whole(kTraceFileSize);
    const uint8_t* file = data;
    size_t count = size;
    if (size != kTraceFileSize && !(size > 0 && data[0] == 'S')) {
        const size_t head = std::min(size, kTraceFileHeaderSize);
        std::memset(whole.data(), 0, kTraceFileHeaderSize);
        if (head) std::memcpy(whole.data(), data, head);
        const size_t rest = size - head;
        if (rest == 0) {
            std::memset(whole.data() + kTraceFileHeaderSize, 0x08, kTraceFileSize - kTraceFileHeaderSize);
        } else {
            // The tail once, then what is laid doubled until the file is full.
            uint8_t* samples = whole.data() + kTraceFileHeaderSize;
            const size_t room = kTraceFileSize - kTraceFileHeaderSize;
            size_t laid = std::min(rest, room);
            std::memcpy(samples, data + head, laid);
            while (laid < room) {
                const size_t more = std::min(laid, room - laid);
                std::memcpy(samples + laid, samples, more);
                laid += more;
            }
        }
        file = whole.data();
        count = kTraceFileSize;
    }
    // One input in 64 by a hash of its bytes, which the mutations cannot aim at:
    // a slow path chosen by a plain byte would soon be taken by most inputs.
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
    const bool deep = size == kTraceFileSize || hash % 64 == 0;

    TraceScale h{};
    h.timeBase = 0xBEEF;
    static std::vector<uint16_t> samples(kTraceFileSamples);
    std::fill(samples.begin(), samples.end(), 0);
    const TraceFileError e = ParseTraceFile(file, count, &h, deep ? samples.data() : nullptr);
    if (e == TraceFileError::None) {
        if (!IsValidTbaseIndex(h.timeBase) || !IsValidSensIndex(h.sensitivityIndex)) abort();
        if (!std::isfinite(h.position)) abort();
        // The recalled position becomes the channel's offset: it must lie in the
        // range the setup database holds an offset to, for either channel.
        if (std::fabs(h.position) > 32767) abort();
        InstrumentDatabase db = init_par;
        db.offsetCh1 = int16_t(h.position);
        db.offsetCh2 = int16_t(h.position);
        if (!ClampDatabaseFields(&db).empty()) abort();
        if (!ProbeInRange(h.probeCoefficient)) abort();
        if (deep)
            for (uint16_t s : samples)
                if (s < 1 || s > 4096) abort();
    } else if (h.timeBase != 0xBEEF) {
        abort();
    }
    if (deep) {
        TraceFileError why = TraceFileError::None;
        const std::string text = TraceFileToText(file, count, &why);
        if (text.empty() == (why == TraceFileError::None)) abort();
    }
    return 0;
}
