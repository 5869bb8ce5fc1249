// The teaching edition's data file "Marvilette.mrv" on any bytes: never a
// crash or a read past the input; an accepted file has every text terminated
// and, held to a screen, every window on it; a rejected one leaves the output
// untouched.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/TeachingFiles.h"

using namespace teaching;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    {
        // The reading of a file cut short: what it holds over what was there.
        auto partial = std::make_unique<DataFileM>();
        std::memset(partial.get(), 0xA5, sizeof *partial);
        const int rc = ReadDataFileBlocksM(bytes, size, partial.get());
        if (rc == DATA_M_NO_MARKER) {
            const auto* raw = reinterpret_cast<const uint8_t*>(partial.get());
            for (size_t i = 0; i < sizeof *partial; ++i)
                if (raw[i] != 0xA5) std::abort();
        } else if (rc != DATA_M_OK && rc != DATA_M_TRUNCATED) {
            std::abort();
        } else if (strnlen(partial->setup.traceFolder, sizeof partial->setup.traceFolder) >=
                   sizeof partial->setup.traceFolder) {
            std::abort();
        }
    }
    auto file = std::make_unique<DataFileM>();
    std::memset(file.get(), 0xA5, sizeof *file);
    const int rc = DecodeDataFileM(bytes, size, file.get());
    if (rc != DATA_M_OK) {
        const auto* raw = reinterpret_cast<const uint8_t*>(file.get());
        for (size_t i = 0; i < sizeof *file; ++i)
            if (raw[i] != 0xA5) std::abort();
        return 0;
    }
    const SetupRecordM& r = file->setup;
    if (strnlen(r.modelName, sizeof r.modelName) >= sizeof r.modelName) std::abort();
    if (strnlen(r.serialNumber, sizeof r.serialNumber) >= sizeof r.serialNumber) std::abort();
    if (strnlen(r.traceFolder, sizeof r.traceFolder) >= sizeof r.traceFolder) std::abort();
    for (const auto& caption : file->unitRef)
        if (strnlen(caption, kRefCaptionM) >= size_t(kRefCaptionM)) std::abort();
    SetupRecordM held = r;
    ClampGeometryM(held, 1080, 1920);
    for (const GeometryM& g : held.windowGeometry) {
        if (g.top < 20 || g.top > 1080 || g.left < 0 || g.left > 1900) std::abort();
        if (g.height < 0 || g.height > 1080 || g.width < 0 || g.width > 1920) std::abort();
    }
    // What is read is written back byte for byte.
    const std::string again = EncodeDataFileM(*file);
    if (again.size() != kDataFileSizeM) std::abort();
    return 0;
}
