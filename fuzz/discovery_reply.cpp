// The discovery reply decoder on any bytes: never a crash, every field
// terminated within its 20 bytes, a rejected reply leaves the entry untouched.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/DiscoveryDatagram.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    DiscoveredInstrument e;
    std::memset(&e, 0x5A, sizeof e);
    int rc = DecoderReponseDecouverte(bytes, size, &e);
    if (rc == REPONSE_OK) {
        for (const char* f : {e.unitId, e.modelText, e.detailText, e.serialText, e.ipText, e.extraText})
            if (strnlen(f, DISCOVERY_FIELD_SIZE) >= DISCOVERY_FIELD_SIZE) std::abort();
        (void)ModeleListe(e.modelText);
        (void)LibelleListeReseau(e);
        uint8_t ip[4];
        (void)ScanOctetsPointes(e.ipText, ip);
        std::string datagram;
        (void)TrameAttributionIP(e.unitId, e.ipText, "255.0.0.0", &datagram);
    } else {
        const auto* raw = reinterpret_cast<const uint8_t*>(&e);
        for (size_t i = 0; i < sizeof e; ++i)
            if (raw[i] != 0x5A) std::abort();
    }
    return 0;
}
