// Resource texts and find expressions (from entry files, discovery and the
// search): any text is parsed or refused without harm; a parsed USB resource
// keeps its codes through its canonical text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/visa/visa_session.h"

using namespace visa_detail;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    ResourceName name;
    if (ParseResourceName(text, &name) && name.kind == ResourceName::Kind::Usb) {
        ResourceName again;
        if (!ParseResourceName(UsbResourceText(name.vendor, name.model, name.serial), &again)) std::abort();
        if (again.vendor != name.vendor || again.model != name.model) std::abort();
    }
    FindExpression expr;
    if (expr.Parse(text)) {
        UsbCandidate candidate;
        candidate.vendor = 0x5A52;
        candidate.model = 0x0040;
        candidate.serial = "ZR40001";
        (void)expr.Matches("USB::0x5A52::0x0040::ZR40001::RAW", candidate);
        (void)expr.MayMatchUsb();
        (void)expr.MayMatchIds(0x5A52, 0x0030);
    }
    return 0;
}
