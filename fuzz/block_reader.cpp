// Definite-length block reader: any bytes give a block whose data and
// terminator lie inside the input, or a rejection; the capture conversion of
// any bytes stays within the 12-bit codes and the fill value.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/DefiniteBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    size_t offset = 0, length = 0;
    if (ParseDefiniteBlock(data, size, &offset, &length)) {
        if (offset < 3 || offset > 11) abort();
        if (offset + length + 2 > size) abort();
        int d = 0;
        if (!ParseBlockStart(data, size, &d) || size_t(d) + 2 != offset) abort();
    }
    // A record a little longer than the input: the words the input holds and
    // those it does not (the fill) are both converted, without the cost of a
    // whole 50000-word record on every run.
    const size_t count = std::min(kCaptureWords, size / 2 + 8);
    std::vector<uint16_t> words(count, 0xBEEF);
    const uint16_t fill = size ? data[0] : 0;
    DecodeCaptureWords(data, size, words.data(), fill, count);
    for (size_t i = 0; i < count; ++i) {
        const uint16_t w = words[i];
        if (w != fill && (w < 1 || w > 4095)) abort();
        if (2 * i + 1 >= size && w != fill) abort();  // no byte for it: the fill
    }
    ReplyHoldsFileNoError(reinterpret_cast<const char*>(data), size);
    ReplyHoldsNoErrorAnyCase(reinterpret_cast<const char*>(data), size);
    return 0;
}
