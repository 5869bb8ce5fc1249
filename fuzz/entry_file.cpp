// The setup-file decoder on any bytes: never a crash, never a read past the
// input, every text of an accepted image terminated, rejected input untouched.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/EntryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    auto image = std::make_unique<EntryFileImage>();
    std::memset(image.get(), 0xA5, sizeof *image);
    int rc = DecoderFichierEntree(bytes, size, image.get());
    if (rc == ENTREE_OK) {
        const SetupRecord& r = image->setup;
        for (const char* t : {r.modelName, r.identityExtra, r.serialNumber, r.macAddress})
            if (strnlen(t, 20) >= 20) std::abort();
        for (const char* t : {r.setupFolder, r.traceFolder, r.fctFolder, r.firmwareFolder})
            if (strnlen(t, 300) >= 300) std::abort();
        for (int k = 0; k < kRefSlots; ++k)
            if (strnlen(image->refs.unitRef[k], kRefCaptionSize) >= size_t(kRefCaptionSize) ||
                strnlen(image->refs.unitRefFFT[k], kRefCaptionSize) >= size_t(kRefCaptionSize))
                std::abort();
        SetupRecord copy = r;
        BornerPositionsFenetres(copy, 1024, 1280);
    } else {
        const auto* raw = reinterpret_cast<const uint8_t*>(image.get());
        for (size_t i = 0; i < sizeof *image; ++i)
            if (raw[i] != 0xA5) std::abort();
    }
    return 0;
}
