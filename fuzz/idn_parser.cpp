// Identification replies: any bytes give bounded, terminated parts, and only a
// model name of the family is known.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/Identification.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    Identification id;
    ParseIdentification(reinterpret_cast<const char*>(bytes), size, &id);
    if (std::memchr(id.modelName, 0, sizeof id.modelName) == nullptr) std::abort();
    if (std::memchr(id.identityExtra, 0, sizeof id.identityExtra) == nullptr) std::abort();
    if (std::memchr(id.serialNumber, 0, sizeof id.serialNumber) == nullptr) std::abort();
    // A reply taken as an instrument's names a model of the family.
    if (IdentifiesKnownModel(id) && std::strncmp(id.modelName, "ZRN", 3) != 0) std::abort();
    return 0;
}
