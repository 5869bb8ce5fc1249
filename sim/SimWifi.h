// The simulated instrument's Wi-Fi module: its configuration records (kept as
// bytes and framed with the program's own codec), monitor mode, the
// access-point scan, the programming and whether it joins a network when the
// instrument switches its Wi-Fi on. Not thread-safe: SimInstrument calls it
// under its own lock.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/WifiRecords.h"

struct SimAccessPoint {
    std::string ssid;
    int dbm = -60;
    std::string security = "WPA2";
    std::string mac = "00:1A:2B:3C:4D:5E";
};

// Faults of the module; each refusal puts an error in the instrument's queue.
struct SimWifiFaults {
    std::vector<std::string> refuseKeys;  // "S0", "S3", "S8", "S9": the write is refused
    bool refuseProgram = false;           // "ZC:WIFI ON" is refused
    bool scanSilent = false;              // the scan never answers
    bool joinFails = false;               // switching the Wi-Fi on never joins
    int readTrailingBytes = 0;            // extra bytes after a record's text (before the terminator)
};

class SimWifiModule {
public:
    using Record = std::array<uint8_t, kWifiRecordBuffer>;

    explicit SimWifiModule(const std::string& macAddress = "00-50-c2-5a-40-01");

    // "G3", "G8": the record's framed text. False (with an error) for another key.
    bool get(const std::string& key, std::string* text, std::string* error) const;
    // "S0" (the default text), "S3", "S8", "S9": the text must decode to a whole
    // record of its kind. False (with an error, nothing changed) otherwise.
    bool set(const std::string& key, const std::string& text, std::string* error);
    // "SA <name>": the lines of the access points of that name, "" when none.
    std::string scan(const std::string& ssid) const;
    // "ZC:WIFI ON": the module takes the records. False (with an error) when refused.
    bool program(std::string* error);
    // Whether the module joins a network once the Wi-Fi is switched on: always
    // for the second network type (the module makes its own network), for the
    // first only when an access point of the programmed name exists.
    bool joins() const;

    void setMonitor(bool on) { monitor_ = on; }
    bool monitor() const { return monitor_; }
    const Record& record(int number) const;
    int programCount() const { return programCount_; }
    // The records the module works with since its last programming.
    const Record& programmedRecord8() const { return programmed8_; }

    std::vector<SimAccessPoint> accessPoints;
    SimWifiFaults faults;

private:
    Record r3_{}, r8_{}, r9_{};
    Record programmed8_{};
    bool monitor_ = false;
    int programCount_ = 0;
};
