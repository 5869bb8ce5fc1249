// Every field of the setup database that the programs read is held to its range
// when a database comes in, whatever its bytes: the extremes of its width, -1, one
// past each end. The ranges stand here as the field table and the instrument give
// them: flags 0 or 1 and indexes into lists from 0 up to the field's maximum; the
// display mode 1 (vector) or 2 (envelope); the acquisition's time base never below
// index 6, the one the user chooses from 2 to 34; offsets and trigger levels in counts
// of 1/22 division, ten and eight divisions either side; the trigger's sample
// -triggerDelay in the 50000-point record; the zoom window of one 2500-sample screen
// at least ending in the record; the first of the 1250 spectrum lines shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/SetupDatabase.h"

namespace {

struct Range {
    std::string name;
    int64_t low;
    int64_t high;
};

const std::vector<Range> kRanges = {
    {"gridShown", 0, 1},
    {"displayMode", 1, 2},
    {"stopped", 0, 1},
    {"timeBaseIndex", 6, 34},
    {"triggerDelay", -50000, 0},
    {"triggerMode", 0, 2},
    {"offsetCh1", -220, 220},
    {"offsetCh2", -220, 220},
    {"zoomStart", 0, 47500},
    {"shownCh1", 0, 1},
    {"couplingCh1", 0, 2},
    {"shownCh2", 0, 1},
    {"couplingCh2", 0, 2},
    {"measureReference", 0, 2},
    {"minMax", 0, 1},
    {"averagingIndex", 0, 4},
    {"sensitivityCh1", 0, 14},
    {"sensitivityCh2", 0, 14},
    {"xySourceX", 0, 1},
    {"xySourceY", 0, 1},
    {"zoomMode", 0, 2},
    {"fftFirstLine", 0, 1249},
    {"fftZoom", 0, 2},
    {"xyShown", 0, 3},
    {"freeCursors", 0, 1},
    {"refWanted1", 0, 1},
    {"refWanted2", 0, 1},
    {"refWanted3", 0, 1},
    {"phaseTrace", 0, 2},
    {"fftScale", 0, 1},
    {"fftWindow", 0, 4},
    {"triggerSource", 0, 1},
    {"triggerLevelCh1", -176, 176},
    {"triggerLevelCh2", -176, 176},
    {"fftOffsetCh1", -220, 220},
    {"fftOffsetCh2", -220, 220},
    {"requestedTimeBaseIndex", 2, 34},
    {"memorySlot1", 0, 1},
    {"memorySlot2", 0, 1},
    {"bandwidthCh1", 0, 3},
    {"bandwidthCh2", 0, 3},
    {"averagingAvailable", 0, 1},
    {"networkFlag", 0, 1},
    {"triggerType", 0, 5},
    {"triggerCouplingCh1", 0, 5},
    {"triggerCouplingCh2", 0, 5},
    {"triggerSlopeCh1", 0, 1},
    {"triggerSlopeCh2", 0, 1},
    {"lineTriggerSlope", 0, 1},
};

struct FloatRange {
    const char* name;
    float low, high, ifNotANumber;
};
// The display ratio: 20 (the field's maximum) the whole record, down to 1; the
// percentage of the spectrum shown: 100 all of it.
const FloatRange kFloatRanges[] = {
    {"decimation", 1.0f, 20.0f, 20.0f},
    {"fftZoomPercent", 1.0f, 100.0f, 100.0f},
};

// Read by the programs but not held to a range: the checksum, bit sets, the
// probes (their own test), the texts.
const std::set<std::string> kWithoutRange = {"checksum", "memoryFlags", "cursorMode", "probeCh1", "probeCh2"};

// Every numeric field of the database that has a name and a range, with its range.
std::vector<Range> NamedRanges() {
    std::vector<Range> out;
    for (const DatabaseField& f : DatabaseFields()) {
        // "reservedXXX": not interpreted by the programs, sent back as received.
        if (!f.name || std::string(f.name).rfind("reserved", 0) == 0) continue;
        if (f.type == DbType::Text || f.type == DbType::Padding || f.type == DbType::Float32) continue;
        if (kWithoutRange.count(f.name)) continue;
        const auto r = std::find_if(kRanges.begin(), kRanges.end(), [&](const Range& x) { return x.name == f.name; });
        if (r == kRanges.end()) ADD_FAILURE() << f.name << " has no range here";
        else out.push_back(*r);
    }
    return out;
}

int64_t Get(const InstrumentDatabase& db, const DatabaseField& f) {
    const auto* p = reinterpret_cast<const uint8_t*>(&db) + f.offset;
    switch (f.type) {
    case DbType::Int16: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case DbType::Int32: {
        int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case DbType::UInt8: return *p;
    default: ADD_FAILURE() << f.name; return 0;
    }
}

void Set(InstrumentDatabase& db, const DatabaseField& f, int64_t v) {
    auto* p = reinterpret_cast<uint8_t*>(&db) + f.offset;
    switch (f.type) {
    case DbType::Int16: {
        const auto x = int16_t(v);
        std::memcpy(p, &x, 2);
        break;
    }
    case DbType::Int32: {
        const auto x = int32_t(v);
        std::memcpy(p, &x, 4);
        break;
    }
    case DbType::UInt8: *p = uint8_t(v); break;
    default: ADD_FAILURE() << f.name;
    }
}

// The values a field of this width can hold that a file may bring.
std::vector<int64_t> Probes(const DatabaseField& f, const Range& r) {
    std::vector<int64_t> v = {r.low, r.high, r.low - 1, r.high + 1, -1, 0, 1};
    switch (f.type) {
    case DbType::Int16: v.insert(v.end(), {INT16_MIN, INT16_MAX}); break;
    case DbType::Int32: v.insert(v.end(), {INT32_MIN, INT32_MAX, int64_t(INT32_MIN) + 1}); break;
    case DbType::UInt8: v.insert(v.end(), {255, 128}); break;
    default: break;
    }
    return v;
}

int64_t Representable(const DatabaseField& f, int64_t v) {
    switch (f.type) {
    case DbType::Int16: return int16_t(v);
    case DbType::Int32: return int32_t(v);
    case DbType::UInt8: return uint8_t(v);
    default: return v;
    }
}

TEST(DatabaseRanges, EveryNumberTheProgramsReadIsHeldToItsRange) {
    const std::vector<Range> ranges = NamedRanges();
    ASSERT_GE(ranges.size(), 49u);
    for (const Range& r : ranges) {
        SCOPED_TRACE(r.name);
        ASSERT_LT(r.low, r.high);
        const DatabaseField* f = FindDatabaseField(r.name.c_str());
        ASSERT_NE(f, nullptr) << r.name;
        for (int64_t raw : Probes(*f, r)) {
            const int64_t stored = Representable(*f, raw);
            InstrumentDatabase db = init_par;
            Set(db, *f, stored);
            const InstrumentDatabase before = db;
            const auto changed = ClampDatabaseFields(&db);
            const int64_t want = std::clamp(stored, r.low, r.high);
            EXPECT_EQ(Get(db, *f), want) << r.name << " = " << stored;
            const bool reported = std::find(changed.begin(), changed.end(), r.name) != changed.end();
            EXPECT_EQ(reported, want != stored) << r.name << " = " << stored;
            // Nothing else of the defaults moves.
            Set(db, *f, stored);
            EXPECT_EQ(std::memcmp(&db, &before, sizeof db), 0) << r.name << " = " << stored;
        }
    }
}

TEST(DatabaseRanges, RatiosAreHeldAndANonNumberTakesItsDefault) {
    const float inf = std::numeric_limits<float>::infinity();
    for (const FloatRange& r : kFloatRanges) {
        const DatabaseField* f = FindDatabaseField(r.name);
        ASSERT_NE(f, nullptr) << r.name;
        ASSERT_EQ(f->type, DbType::Float32) << r.name;
        const struct {
            float in, want;
        } cases[] = {{std::nanf(""), r.ifNotANumber}, {inf, r.ifNotANumber}, {-inf, r.ifNotANumber},
                     {-1.0f, r.low},                 {0.0f, r.low},         {0.5f, r.low},
                     {1e30f, r.high},                {r.high + 1, r.high},  {r.low, r.low},
                     {r.high, r.high},               {(r.low + r.high) / 2, (r.low + r.high) / 2}};
        for (const auto& c : cases) {
            InstrumentDatabase db = init_par;
            auto* p = reinterpret_cast<uint8_t*>(&db) + f->offset;
            std::memcpy(p, &c.in, 4);
            ClampDatabaseFields(&db);
            float got;
            std::memcpy(&got, p, 4);
            EXPECT_EQ(got, c.want) << r.name << " = " << c.in;
        }
    }
}

TEST(DatabaseRanges, UnitTextsEndWithinTheirField) {
    InstrumentDatabase db = init_par;
    std::memcpy(db.unitCh1, "VOLT", 4);
    std::memcpy(db.unitCh2, "mV\0\0", 4);
    ClampDatabaseFields(&db);
    EXPECT_STREQ(db.unitCh1, "VOL");
    EXPECT_STREQ(db.unitCh2, "mV");
}

// A field the programs read and that has no range here is a gap: every named
// number of the field table is an integer with its derived range, a ratio held
// above, or one of the few read without a range.
TEST(DatabaseRanges, NoNamedNumberIsLeftWithoutARange) {
    std::set<std::string> covered = kWithoutRange;
    for (const Range& r : NamedRanges()) covered.insert(r.name);
    for (const FloatRange& r : kFloatRanges) covered.insert(r.name);
    for (const DatabaseField& f : DatabaseFields()) {
        if (!f.name || std::string(f.name).rfind("reserved", 0) == 0) continue;
        if (f.type == DbType::Text || f.type == DbType::Padding) continue;
        EXPECT_TRUE(covered.count(f.name)) << f.name << " has no range";
    }
}

}  // namespace
