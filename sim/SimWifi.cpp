/*
 * Keeps the Wi-Fi module's records 3, 8 and 9 as byte arrays, reading and writing them only
 * through the codec functions of core/WifiRecords.h. set decodes framed text into a record and get
 * frames a record back into text. program copies record 8 into programmed8_, and joins reads that
 * copy alone, so writes made after the last program do not change whether the module joins. The
 * faults member can make set, program, scan or joins fail, and can make get pad its text.
 */
#include "sim/SimWifi.h"

#include <algorithm>
#include <cstring>

namespace {

bool Refused(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

SimWifiModule::SimWifiModule(const std::string& macAddress) {
    // Two default access points, "Lab" and "Workshop"; joins and scan match against these by exact
    // name.
    accessPoints = {{"Lab", -48, "WPA2", "00:1A:2B:3C:4D:5E"}, {"Workshop", -71, "WEP", "00:1A:2B:3C:4D:6F"}};
    // A module as delivered: its own ad hoc network named after the model.
    EcrireMacRecord3(macAddress.c_str(), r3_.data());
    r3_[0] = 0x4C;
    r3_[1] = 0x02;
    WifiSettings s;
    s.ssid = "ZRN40WL";
    s.networkType = 1;
    EcrireRecord8(s, r8_.data());
    // The delivered record 8 is also the programmed one, so a new module joins its own network
    // without being programmed.
    programmed8_ = r8_;
}

const SimWifiModule::Record& SimWifiModule::record(int number) const {
    // Any number other than 3 or 8 returns record 9.
    return number == 3 ? r3_ : number == 8 ? r8_ : r9_;
}

bool SimWifiModule::get(const std::string& key, std::string* text, std::string* error) const {
    // Only records 3 and 8 can be read; "G9" and any other key give the parameter error.
    const Record* r = key == "G3" ? &r3_ : key == "G8" ? &r8_ : nullptr;
    if (!r) {
        *error = "-224,\"Illegal parameter value\"";
        return false;
    }
    char framed[kWifiTextBuffer] = {};
    const int n = ConstruireTrameMatchPort(r->data(), kWifiRecordBytes, kWifiRecordType, framed, sizeof framed);
    *text = std::string(framed, static_cast<size_t>(n > 0 ? n : 0));
    // The trailing fault appends that many carriage returns, e.g. 3 adds "\r\r\r".
    if (faults.readTrailingBytes > 0) text->append(static_cast<size_t>(faults.readTrailingBytes), '\r');
    return true;
}

bool SimWifiModule::set(const std::string& key, const std::string& text, std::string* error) {
    // A refused key fails before any decoding, so nothing changes.
    if (Refused(faults.refuseKeys, key)) {
        *error = "-300,\"Device-specific error; WiFi module refused " + key + "\"";
        return false;
    }
    Record decoded{};
    int type = 0;
    const int n = ExtraireDataTrameMatchPort(text.data(), text.size(), decoded.data(), kWifiRecordBytes, &type);
    const bool whole = FinTrameMatchPort(text.data(), text.size()) > 0;
    // "S0" is accepted only when the text decodes to exactly the default record size and is a
    // whole frame. It resets record 8 from a freshly built module and clears record 9; record 3
    // and the programmed copy stay.
    if (key == "S0" && n == kWifiDefaultRecordBytes && whole) {
        // The module's default configuration: its own ad hoc network again.
        SimWifiModule fresh;
        r8_ = fresh.r8_;
        r9_ = Record{};
        return true;
    }
    Record* target = key == "S3" ? &r3_ : key == "S8" ? &r8_ : key == "S9" ? &r9_ : nullptr;
    // Any other key, a length other than kWifiRecordBytes, or an incomplete frame leaves every
    // record as it was.
    if (!target || n != kWifiRecordBytes || !whole) {
        *error = "-224,\"Illegal parameter value\"";
        return false;
    }
    *target = decoded;
    return true;
}

std::string SimWifiModule::scan(const std::string& ssid) const {
    if (faults.scanSilent) return {};
    std::string out;
    for (const SimAccessPoint& ap : accessPoints)
        if (ap.ssid == ssid)
            out += ap.ssid + "," + ap.mac + "," + std::to_string(ap.dbm) + "dBm," + ap.security + "\r\n";
    return out;
}

bool SimWifiModule::program(std::string* error) {
    // When the module is not in monitor mode the error is the settings conflict, even if the
    // refusal fault is also set.
    if (faults.refuseProgram || !monitor_) {
        *error = monitor_ ? "-300,\"Device-specific error; WiFi module not programmed\"" : "-221,\"Settings conflict\"";
        return false;
    }
    programmed8_ = r8_;
    ++programCount_;
    return true;
}

bool SimWifiModule::joins() const {
    if (faults.joinFails) return false;
    const WifiSettings s = LireRecord8(programmed8_.data());
    // Network type 1 always joins. Any other type joins only if some access point carries the
    // programmed name.
    if (s.networkType == 1) return true;
    return std::any_of(accessPoints.begin(), accessPoints.end(),
                       [&](const SimAccessPoint& ap) { return ap.ssid == s.ssid; });
}
