// Every field of the setup database that the programs read is held to its range
// when a database comes in, whatever its bytes: the extremes of its width, -1, one
// past each end. Each range is derived from what the field indexes (the
// volts-per-division and seconds-per-division tables), from the record and the
// screen it positions in, or else from the field table's maximum, so that every
// named number of the field table has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/ScaleTables.h"
#include "core/SetupDatabase.h"
#include "core/TraceReply.h"

namespace {

struct Range {
    std::string name;
    int64_t low;
    int64_t high;
};

// The last index of a scale table that holds a value (each table ends in a 0).
int LastIndexWithValue(const double* table, int size) {
    int last = -1;
    for (int i = 0; i < size && table[i] != 0; ++i) last = i;
    return last;
}
// The index of a value in a scale table, or -1.
int IndexOfValue(const double* table, int size, double value) {
    for (int i = 0; i < size; ++i)
        if (std::fabs(table[i] - value) <= value * 1e-9) return i;
    return -1;
}

// The range of a field the programs read, from what the field indexes or
// holds: the scale tables for the sensitivities and time bases, the record and
// the screen for positions in them, otherwise the field table's maximum (flags
// 0 or 1, indexes into lists from 0).
Range RangeOf(const DatabaseField& f) {
    const std::string name = f.name;
    const auto maximum = static_cast<int64_t>(f.maximum);
    if (name == "sensitivityCh1" || name == "sensitivityCh2") {
        // The same count of volts-per-division values in both models' tables.
        const int last = LastIndexWithValue(SensRange1, kSensRangeSize);
        EXPECT_EQ(LastIndexWithValue(SensRange2, kSensRangeSize), last);
        return {name, 0, last};
    }
    const int lastTimeBase = LastIndexWithValue(TbaseRange, kTbaseRangeSize);
    // The acquisition never runs faster than 100 ns/div; the list offers 5 ns/div at its fastest.
    const int acquisitionFastest = IndexOfValue(TbaseRange, kTbaseRangeSize, 100e-9);
    const int listFastest = IndexOfValue(TbaseRange, kTbaseRangeSize, 5e-9);
    EXPECT_GE(acquisitionFastest, 0);
    EXPECT_GE(listFastest, 0);
    if (name == "timeBaseIndex") return {name, acquisitionFastest, lastTimeBase};
    if (name == "requestedTimeBaseIndex") return {name, listFastest, lastTimeBase};
    // Counts of 1/22 division either side of the centre.
    if (name == "offsetCh1" || name == "offsetCh2" || name == "fftOffsetCh1" || name == "fftOffsetCh2" ||
        name == "triggerLevelCh1" || name == "triggerLevelCh2")
        return {name, -maximum, maximum};
    if (name == "displayMode") return {name, 1, maximum};  // 1 vector, 2 envelope
    // -triggerDelay is the trigger's sample in the record.
    if (name == "triggerDelay") return {name, -maximum, 0};
    // The zoom window, one screen of samples at least, ends in the record.
    if (name == "zoomStart") return {name, 0, maximum - kTracePoints};
    // The first of the spectrum lines shown: half a screen of points.
    if (name == "fftFirstLine") return {name, 0, kTracePoints / 2 - 1};
    return {name, 0, maximum};
}

struct FloatRange {
    const char* name;
    float low, high, ifNotANumber;
};
// The display ratio: 20 (the field's maximum) the whole record, down to 1; the
// percentage of the spectrum shown: 100 all of it.
const FloatRange kFloatRanges[] = {
    {"decimation", 1.0f, static_cast<float>(FindDatabaseField("decimation")->maximum),
     static_cast<float>(FindDatabaseField("decimation")->maximum)},
    {"fftZoomPercent", 1.0f, 100.0f, 100.0f},
};

// Read by the programs but not held to a range: the checksum, bit sets, the
// probes (their own test), the texts.
const std::set<std::string> kWithoutRange = {"checksum", "memoryFlags", "cursorMode", "probeCh1", "probeCh2"};

// Every numeric field of the database that has a name and a range.
std::vector<Range> NamedRanges() {
    std::vector<Range> out;
    for (const DatabaseField& f : DatabaseFields()) {
        // "reservedXXX": not interpreted by the programs, sent back as received.
        if (!f.name || std::string(f.name).rfind("reserved", 0) == 0) continue;
        if (f.type == DbType::Text || f.type == DbType::Padding || f.type == DbType::Float32) continue;
        if (kWithoutRange.count(f.name)) continue;
        EXPECT_TRUE(f.hasMaximum) << f.name;
        out.push_back(RangeOf(f));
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
