// The setup database exchanges byte for byte at the simulated instrument.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/golden/default_database.h"
#include "link/GestionConfig.h"
#include "sim_fixture.h"

using linktest::LinkAtSim;
using linktest::Model;

TEST_F(LinkAtSim, DefaultDatabaseGoesOutAsItsLiteralBytes) {
    StartInstrument(Model(SimModel::ZRN40));
    ASSERT_GE(Connect(), 0);
    scope->clearLog();
    data = init_par;
    EnvoyerConfig();
    ASSERT_TRUE(scope->waitForCommand("*OPC?", testsupport::kMustCome));
    std::string expected = "SYST:SET #3572";
    expected.append(reinterpret_cast<const char*>(golden::kDefaultWire), sizeof golden::kDefaultWire);
    expected += "\r*OPC?\r";
    const std::string raw = scope->rawReceived(SimLink::Tcp);
    ASSERT_EQ(raw.size(), expected.size());
    for (size_t i = 0; i < raw.size(); ++i) ASSERT_EQ(uint8_t(raw[i]), uint8_t(expected[i])) << "byte " << i;
}

TEST_F(LinkAtSim, DatabaseQueryHasItsLeadingCarriageReturn) {
    StartInstrument(Model(SimModel::ZRN30));
    ASSERT_GE(Connect(), 0);
    scope->clearLog();
    LireConfig();
    EXPECT_EQ(scope->rawReceived(SimLink::Tcp), "\r:SYST:SET?\r");
}

// The instrument's own database with a CH1 probe of 1e15 and an offset of 30000
// counts: read with the probe held to 1000 and the offset to 220.
TEST_F(LinkAtSim, OutOfRangeValuesFromTheInstrumentAreHeldAtReading) {
    StartInstrument(Model(SimModel::ZRN40));
    ASSERT_GE(Connect(), 0);
    InstrumentDatabase db = scope->database();
    db.probeCh1 = 1e15f;
    db.offsetCh2 = 30000;
    db.triggerLevelCh1 = -30000;
    scope->setDatabase(db);
    data = init_par;
    LireConfig();
    EXPECT_EQ(data.probeCh1, 1000.0f);
    EXPECT_EQ(data.offsetCh2, 220);
    EXPECT_EQ(data.triggerLevelCh1, -176);
}

// The instrument's database with values no control gives: a trigger delay of
// INT_MIN, a zoom start before the record, a display ratio that is not a number,
// flags of 7 and -1. Read with each held to its range.
TEST_F(LinkAtSim, ValuesWithoutMeaningFromTheInstrumentAreHeldAtReading) {
    StartInstrument(Model(SimModel::ZRN40));
    ASSERT_GE(Connect(), 0);
    InstrumentDatabase db = scope->database();
    db.triggerDelay = INT32_MIN;
    db.zoomStart = -5;
    db.decimation = std::nanf("");
    db.shownCh1 = 7;
    db.gridShown = -1;
    db.requestedTimeBaseIndex = INT16_MIN;
    scope->setDatabase(db);
    data = init_par;
    ASSERT_TRUE(LireConfig());
    EXPECT_EQ(data.triggerDelay, -50000);
    EXPECT_EQ(data.zoomStart, 0);
    EXPECT_EQ(data.decimation, 20.0f);
    EXPECT_EQ(data.shownCh1, 1);
    EXPECT_EQ(data.gridShown, 0);
    EXPECT_EQ(data.requestedTimeBaseIndex, 2);
}
