// USB raw resources on real hardware, through libusb-1.0.
#include "platform/visa/visa_session.h"

namespace visa_detail {

ViStatus OpenRealUsb(const ResourceName&, ViAccessMode, ViUInt32, const IoOptions&, std::unique_ptr<Backend>*) {
    return VI_ERROR_RSRC_NFOUND;
}

std::vector<UsbCandidate> ListRealUsb() { return {}; }

}  // namespace visa_detail
