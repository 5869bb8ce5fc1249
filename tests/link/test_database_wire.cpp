// The setup database exchanges byte for byte at the simulated instrument.
#include <gtest/gtest.h>

#include <chrono>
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
    ASSERT_TRUE(scope->waitForCommand("*OPC?", std::chrono::seconds(3)));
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
