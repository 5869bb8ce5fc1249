// The PC's own addresses: which are offered, their classful masks, the table
// of at most ten and the caption of the new-instrument window.
#include <gtest/gtest.h>

#include <cstring>

#include "link/Decouverte.h"
#include "netns.h"
#include "platform/net/adresses_pc.h"

TEST(PcAddresses, ClassfulMasks) {
    struct Case {
        uint8_t b;
        const char* text;
        uint8_t mask[4];
    };
    const Case cases[] = {{0, "255.0.0.0", {255, 0, 0, 0}},          {10, "255.0.0.0", {255, 0, 0, 0}},
                          {127, "255.0.0.0", {255, 0, 0, 0}},        {128, "255.255.0.0", {255, 255, 0, 0}},
                          {191, "255.255.0.0", {255, 255, 0, 0}},    {192, "255.255.255.0", {255, 255, 255, 0}},
                          {255, "255.255.255.0", {255, 255, 255, 0}}};
    for (const Case& c : cases) {
        uint8_t m[4];
        ClassfulMask(c.b, m);
        EXPECT_EQ(std::memcmp(m, c.mask, 4), 0) << int(c.b);
        EXPECT_STREQ(ClassfulMaskText(c.b), c.text) << int(c.b);
    }
}

// The fields are name, address, up and loopback. Interfaces that are down, like eth1, are dropped.
// The others keep their order, with loopback moved last.
TEST(PcAddresses, LoopbackAfterTheOthers) {
    std::vector<InterfaceAddress> withNetwork = {
        {"lo", "127.0.0.1", true, true},
        {"eth0", "192.168.1.20", true, false},
        {"eth1", "10.0.0.5", false, false},  // down
        {"wlan0", "172.16.5.9", true, false},
    };
    // Loopback stays in the list, last: an instrument found on loopback (the
    // simulator) is compatible with it, and the first address is a real one.
    EXPECT_EQ(SelectPcAddresses(withNetwork), (std::vector<std::string>{"192.168.1.20", "172.16.5.9", "127.0.0.1"}));
    // When loopback is the only interface up, it is the whole list.
    std::vector<InterfaceAddress> alone = {{"lo", "127.0.0.1", true, true}, {"eth1", "10.0.0.5", false, false}};
    EXPECT_EQ(SelectPcAddresses(alone), (std::vector<std::string>{"127.0.0.1"}));
    EXPECT_TRUE(SelectPcAddresses({}).empty());
    EXPECT_TRUE(SelectPcAddresses({{"x", "fe80::1", true, false}}).empty());  // not IPv4
}

TEST(PcAddresses, TableHoldsTenWithTheirMasks) {
    std::vector<std::string> many;
    for (int i = 1; i <= 12; ++i) many.push_back("10.0.0." + std::to_string(i));
    many.insert(many.begin(), "garbage");
    PcAddressTable t{};
    RemplirTablePc(t, many);
    EXPECT_EQ(t.pcCount, 10);
    ASSERT_EQ(t.pcAddressTexts.size(), 10u);
    EXPECT_EQ(t.pcAddressTexts[0], "10.0.0.1");
    EXPECT_EQ(t.pcAddress[9][3], 10);
    EXPECT_EQ(t.pcMask[9][0], 255);
    EXPECT_EQ(t.pcMask[9][1], 0);
    RemplirTablePc(t, {"172.16.5.9"});
    EXPECT_EQ(t.pcCount, 1);
    EXPECT_EQ(t.pcMask[0][1], 255);
    EXPECT_EQ(t.pcMask[0][2], 0);
    EXPECT_EQ(t.pcAddress[1][0], 0);  // nothing left of the longer list
}

// The prefix is followed by each address and "\n ". With forty addresses the caption stops before
// CAPTION_PC_SIZE, after the last whole address that fits.
TEST(PcAddresses, CaptionListsAddressesAndFitsItsBuffer) {
    EXPECT_EQ(LegendeAdressesPc("Computer IP address : ", {"192.168.1.20", "10.0.0.1"}),
              "Computer IP address : 192.168.1.20\n 10.0.0.1\n ");
    std::vector<std::string> many(40, "192.168.100.200");
    std::string caption = LegendeAdressesPc("Computer IP address : ", many);
    EXPECT_LT(caption.size(), static_cast<size_t>(CAPTION_PC_SIZE));
    EXPECT_EQ(caption.substr(caption.size() - 2), "\n ");  // only whole addresses
}

TEST(NetNamespaceChild, OnlyLoopbackInAFreshNamespace) {
    if (!InNetNamespaceChild()) GTEST_SKIP() << "runs inside its own namespace";
    std::vector<std::string> list;
    ASSERT_EQ(GetAllTCPHostAddresses(&list), 0);
    EXPECT_EQ(list, (std::vector<std::string>{"127.0.0.1"}));
    char caption[CAPTION_PC_SIZE];
    RechercheAddIP(caption);
    EXPECT_STREQ(caption, "Computer IP address : 127.0.0.1\n ");
    EXPECT_EQ(tIP_PC.pcCount, 1);
    EXPECT_EQ(tIP_PC.pcMask[0][1], 0);
}

// Run with loopback down, the system offers no address. The caption says so, and the one address
// seeded beforehand stays in the table.
TEST(NetNamespaceChild, NoAddressWithLoopbackDown) {
    if (!InNetNamespaceChild()) GTEST_SKIP() << "runs inside its own namespace";
    RemplirTablePc(tIP_PC, {"192.168.7.7"});
    char caption[CAPTION_PC_SIZE];
    RechercheAddIP(caption);
    EXPECT_STREQ(caption, "No address");
    EXPECT_EQ(tIP_PC.pcCount, 1);  // the table keeps what it held
    EXPECT_EQ(tIP_PC.pcAddress[0][3], 7);
}

// The parent runs both child tests, the second with loUp false so loopback stays down.
TEST(PcAddresses, SystemListInsideANamespace) {
    if (InNetNamespaceChild()) GTEST_SKIP();
    if (!NetNamespacesAvailable()) GTEST_SKIP() << "network namespaces are not available here";
    EXPECT_PASSES_IN_NET_NAMESPACE("NetNamespaceChild.OnlyLoopbackInAFreshNamespace");
    EXPECT_PASSES_IN_NET_NAMESPACE("NetNamespaceChild.NoAddressWithLoopbackDown", false);
}

// An instrument discovered on loopback is compatible on a PC that also has a
// real interface; the real network keeps its own check.
TEST(PcAddresses, LoopbackInstrumentIsCompatibleBesideARealNetwork) {
    const std::vector<InterfaceAddress> pc = {
        {"lo", "127.0.0.1", true, true},
        {"eth0", "192.168.1.20", true, false},
    };
    PcAddressTable table{};
    RemplirTablePc(table, SelectPcAddresses(pc));
    struct Case {
        uint8_t address[4];
        int expected;
    };
    const Case cases[] = {
        {{127, 0, 0, 23}, 0}, {{127, 0, 0, 1}, 0}, {{192, 168, 1, 50}, 0}, {{192, 168, 2, 7}, 1}, {{10, 0, 0, 5}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AdresseCompatible(table, c.address), c.expected)
            << int(c.address[0]) << "." << int(c.address[1]) << "." << int(c.address[2]) << "." << int(c.address[3]);
}
