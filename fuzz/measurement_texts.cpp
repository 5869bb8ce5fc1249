// Measurement blocks as the window shows them: any 96 bytes decode and format
// into texts that end inside their fields, each a value or "----".
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/MeasureTexts.h"
#include "core/MeasurementBlock.h"

namespace {

void CheckText(const char* text, size_t size) {
    if (std::memchr(text, '\0', size) == nullptr) std::abort();
    if (text[0] == '\0') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    MeasurementBlock block{};
    if (DecodeMeasurementBlock(bytes, size, block) != 0) return 0;
    MeasurementTexts t;
    std::memset(static_cast<void*>(&t), 0x7F, sizeof t);  // no text ends before it is written
    FormatMeasurementTexts(block, t);
    MeasurementTextField fields[kMeasurementTextCount];
    MeasurementTextFields(t, fields);
    for (const MeasurementTextField& f : fields) {
        const size_t room = (f.valueControl >= 20 && f.valueControl <= 27) || f.valueControl == 39 ? kMeasureLongText
                                                                                                   : kMeasureShortText;
        CheckText(f.text, room);
    }
    // The formatters on their own, with the block's raw numbers and a small field.
    char small[8];
    double values[3] = {block.vrms, block.sum, static_cast<double>(block.period)};
    for (double v : values) {
        FormatVolt(1, v, small, sizeof small);
        CheckText(small, sizeof small);
        FormatSeconde(1, v, small, sizeof small);
        CheckText(small, sizeof small);
        FormatHertz(1, v, small, sizeof small);
        CheckText(small, sizeof small);
    }
    return 0;
}
