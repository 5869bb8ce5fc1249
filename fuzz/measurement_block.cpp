// Measurement blocks: any bytes decode without harm, and a whole block comes
// back byte for byte through the encoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/MeasurementBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    MeasurementBlock block{};
    const int rc = DecodeMeasurementBlock(bytes, size, block);
    if (size < 96) {
        if (rc != -1) std::abort();
        return 0;
    }
    if (rc != 0) std::abort();
    uint8_t again[96];
    EncodeMeasurementBlock(block, again);
    if (std::memcmp(again, bytes, 96) != 0) std::abort();
    return 0;
}
