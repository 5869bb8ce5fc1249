// Trace-file recall and text export: any bytes give a parsed header whose
// indexes lie inside the tables and whose numbers are finite, or a
// rejection that leaves the outputs untouched.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/TraceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Short inputs are stretched to the file's size so the header fields get exercised.
    std::vector<uint8_t> file(data, data + size);
    if (!file.empty() && file[0] == 'T') file.resize(kTraceFileSize, file.back());
    TraceScale h{};
    h.timeBase = 0xBEEF;
    static std::vector<uint16_t> samples(kTraceFileSamples);
    const TraceFileError e = ParseTraceFile(file.data(), file.size(), &h, samples.data());
    if (e == TraceFileError::None) {
        if (!IsValidTbaseIndex(h.timeBase) || !IsValidSensIndex(h.sensitivityIndex)) abort();
        if (!std::isfinite(h.position) || std::fabs(h.position) > 32767) abort();
        if (!std::isfinite(h.probeCoefficient) || h.probeCoefficient <= 0) abort();
        if (h.unitText[3] != '\0') abort();
        for (uint16_t s : samples)
            if (s < 1 || s > 4096) abort();
    } else if (h.timeBase != 0xBEEF) {
        abort();
    }
    TraceFileError why = TraceFileError::None;
    const std::string text = TraceFileToText(file.data(), file.size(), &why);
    if (text.empty() == (why == TraceFileError::None)) abort();
    return 0;
}
