// The setup-file decoders on any bytes: never a crash, never a read past the
// input, every text of an accepted image terminated, rejected input untouched,
// window sizes held to the screen.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/EntryFile.h"

namespace {

void CheckTerminated(const EntryFileImage& image) {
    const SetupRecord& r = image.setup;
    for (const char* t : {r.modelName, r.identityExtra, r.serialNumber, r.macAddress})
        if (strnlen(t, 20) >= 20) std::abort();
    for (const char* t : {r.setupFolder, r.traceFolder, r.fctFolder, r.firmwareFolder})
        if (strnlen(t, 300) >= 300) std::abort();
    for (int k = 0; k < kRefSlots; ++k)
        if (strnlen(image.refs.unitRef[k], kRefCaptionSize) >= size_t(kRefCaptionSize) ||
            strnlen(image.refs.unitRefFFT[k], kRefCaptionSize) >= size_t(kRefCaptionSize))
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    // The reading of a file cut short: what it holds over what was there, the
    // texts terminated; without a marker nothing changes.
    {
        auto image = std::make_unique<EntryFileImage>();
        std::memset(image.get(), 0xA5, sizeof *image);
        const int rc = LireBlocsEntree(bytes, size, image.get());
        if (rc == ENTREE_OK || rc == ENTREE_TRONQUEE) {
            CheckTerminated(*image);
        } else {
            if (rc != ENTREE_SANS_MARQUEUR) std::abort();
            const auto* raw = reinterpret_cast<const uint8_t*>(image.get());
            for (size_t i = 0; i < sizeof *image; ++i)
                if (raw[i] != 0xA5) std::abort();
        }
    }
    auto image = std::make_unique<EntryFileImage>();
    std::memset(image.get(), 0xA5, sizeof *image);
    int rc = DecoderFichierEntree(bytes, size, image.get());
    if (rc == ENTREE_OK) {
        const SetupRecord& r = image->setup;
        CheckTerminated(*image);
        SetupRecord copy = r;
        BornerPositionsFenetres(copy, 1024, 1280);
        for (const GeometrySlot& g : copy.windowGeometry)
            if (g.height < 0 || g.height > 1024 || g.width < 0 || g.width > 1280) std::abort();
    } else {
        const auto* raw = reinterpret_cast<const uint8_t*>(image.get());
        for (size_t i = 0; i < sizeof *image; ++i)
            if (raw[i] != 0xA5) std::abort();
    }
    return 0;
}
