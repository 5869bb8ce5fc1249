// Discovery and address assignment: datagrams, replies, the exchange against a
// responder on loopback (or by broadcast inside a namespace), and the checks
// of the new-instrument window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "link/Decouverte.h"
#include "core/SetupRecord.h"
#include "link/GestionConfig.h"
#include "platform/net/ping.h"
#include "platform/net/netns.h"
#include "platform/net/adresses_pc.h"
#include "platform/net/udp.h"

using namespace std::string_literals;

namespace {

// Every datagram in these tests begins with this preamble; the s suffix makes a std::string that
// keeps the leading NUL, which a plain C string literal would stop at.
const std::string kPreamble = "\0quenla\x01\x02\x03\x04"s;

// Preamble, then the byte 0x01 (the request carries the same byte there, an assignment carries
// 0x00), then the comma-separated fields; for example Reply("U,ZRN40,") is 11 + 1 + 8 = 20 bytes,
// the size the decoder refuses as too short.
std::string Reply(const std::string& fields) {
    return kPreamble + "\x01"s + fields;
}

// Passes pointer and length rather than a C string, so replies holding a NUL reach the decoder
// whole and the decoder alone decides where text ends.
int Decode(const std::string& bytes, DiscoveredInstrument* e) {
    return DecoderReponseDecouverte(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), e);
}

// A fake instrument on loopback: takes one datagram, optionally runs a command
// (to take a new address itself), then answers with `replies`; with `flood` it
// keeps sending them until stopped.
class Responder {
public:
    // The channel is opened before the thread starts, and thread_ is the last member declared, so
    // Run only ever sees fully built members; with port 0 the tests learn the port in use through
    // port().
    explicit Responder(std::vector<std::string> replies, bool flood = false, const std::string& bindAddr = "127.0.0.1",
                       uint16_t port = 0, std::string onRequest = "")
        : replies_(std::move(replies)), flood_(flood), command_(std::move(onRequest)) {
        opened_ = ch_.Open(bindAddr, port);
        thread_ = std::thread([this] { Run(); });
    }
    // Joining here is required: destroying a still-joinable std::thread calls std::terminate.
    ~Responder() { Stop(); }
    bool ok() const { return opened_ == UDP_OK; }
    uint16_t port() const { return ch_.LocalPort(); }
    // Stops the responder and gives the datagram it took ("" if none).
    std::string request() {
        Stop();
        return request_;
    }
    // Reports -1 when no datagram came or no command was given, since commandRc_ is only set after
    // a request arrives with a command.
    int commandRc() {
        Stop();
        return commandRc_;
    }

private:
    // Run checks stop_ between 50 ms receives and before each send, so the join returns soon
    // after, unless the shell command is still running.
    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }
    // Takes one datagram, then answers the sender's address and port as Receive reported them; a
    // receive error other than a timeout ends the thread without any reply.
    void Run() {
        char buf[400];
        std::string from;
        uint16_t fromPort = 0;
        int n = UDP_ERR_TIMEOUT;
        while (!stop_ && n == UDP_ERR_TIMEOUT) n = ch_.Receive(buf, sizeof buf, 50, &from, &fromPort);
        if (n < 0) return;
        request_.assign(buf, static_cast<size_t>(n));
        // The command runs before any reply is sent, so in the namespace test the new address is
        // already on lo when the reply ends the assigner's wait.
        if (!command_.empty()) commandRc_ = std::system(command_.c_str());
        // The do-while sends the whole list at least once; with flood it repeats the list until
        // Stop.
        do {
            for (const std::string& r : replies_) {
                if (stop_) return;
                ch_.Send(from, fromPort, r.data(), r.size());
            }
        } while (flood_ && !stop_);
    }
    UdpChannel ch_;
    int opened_;
    std::vector<std::string> replies_;
    bool flood_;
    std::string command_;
    // Atomic because the test thread sets it in Stop while Run reads it on the responder thread.
    std::atomic<bool> stop_{false};
    std::string request_;
    int commandRc_ = -1;
    std::thread thread_;
};

// Aims the exchange at the responder's own port on loopback; the namespace test instead keeps the
// default options and sets only a broadcast destination.
DiscoveryOptions Loopback(uint16_t port) {
    DiscoveryOptions o;
    o.localAddress = "127.0.0.1";
    o.destination = "127.0.0.1";
    o.port = port;
    o.readTimeoutMs = 200;  // replies on loopback come at once
    return o;
}

// An assignment waits for the instrument's one reply, which ends the wait: the
// responder answers after its own command has run, which a busy machine may
// hold back for seconds.
DiscoveryOptions Assigning(uint16_t port) {
    DiscoveryOptions o = Loopback(port);
    // This only bounds the wait; the instrument's reply ends it as soon as it arrives.
    o.readTimeoutMs = 30000;
    return o;
}

}  // namespace

TEST(DiscoveryDatagrams, RequestIsFourteenBytes) {
    // Preamble (11 bytes), 0x01, then "+,": 14 bytes, all counted because the s literal keeps the
    // leading NUL.
    EXPECT_EQ(TrameDemandeDecouverte(), "\0quenla\x01\x02\x03\x04\x01+,"s);
    EXPECT_EQ(TrameDemandeDecouverte().size(), 14u);
}

TEST(DiscoveryDatagrams, AssignmentCarriesUnitAddressAndMask) {
    std::string d;
    ASSERT_TRUE(TrameAttributionIP("A17", "192.168.1.20", "255.255.255.0", &d));
    // Layout of an assignment: preamble, 0x00, then unit, a 0 field, address, mask and six "+"
    // fields, each ended by a comma.
    EXPECT_EQ(d, "\0quenla\x01\x02\x03\x04\x00"s + "A17,0,192.168.1.20,255.255.255.0,+,+,+,+,+,+,");
    struct Bad {
        const char* unit;
        const char* ip;
        const char* mask;
    };
    // Refused inputs: a three-part address, an octet above 255, text after a comma, a mask that is
    // not numeric, a unit holding a comma or a CR (which would split or end the fields) and a
    // 20-character unit.
    const Bad bad[] = {
        {"A17", "192.168.1", "255.0.0.0"},
        {"A17", "192.168.1.256", "255.0.0.0"},
        {"A17", "192.168.1.2,x", "255.0.0.0"},
        {"A17", "192.168.1.2", "mask"},
        {"A,17", "192.168.1.2", "255.0.0.0"},
        {"A\r17", "192.168.1.2", "255.0.0.0"},
        {"01234567890123456789", "192.168.1.2", "255.0.0.0"},
    };
    for (const Bad& b : bad) {
        // Seeding the output shows that a refused build leaves the caller's string as it was.
        std::string out = "untouched";
        EXPECT_FALSE(TrameAttributionIP(b.unit, b.ip, b.mask, &out)) << b.unit << " " << b.ip << " " << b.mask;
        EXPECT_EQ(out, "untouched");
    }
}

TEST(DiscoveryReplies, FieldsInTheirPlaces) {
    DiscoveredInstrument e;
    // The fifth field ("skip") lands in no field checked here; the sixth is the address and the
    // seventh the extra text, and the list label joins model, detail and serial with ", ".
    ASSERT_EQ(Decode(Reply("U7,ZRN40,Bench B,SN0042,skip,192.168.1.33,extra"), &e), REPONSE_OK);
    EXPECT_STREQ(e.unitId, "U7");
    EXPECT_STREQ(e.modelText, "ZRN40");
    EXPECT_STREQ(e.detailText, "Bench B");
    EXPECT_STREQ(e.serialText, "SN0042");
    EXPECT_STREQ(e.ipText, "192.168.1.33");
    EXPECT_STREQ(e.extraText, "extra");
    EXPECT_EQ(LibelleListeReseau(e), "ZRN40, Bench B, SN0042");
}

TEST(DiscoveryReplies, MalformedAndOverlongReplies) {
    struct Case {
        const char* name;
        std::string bytes;
        int status;
        const char* model;
        const char* ip;
    };
    // Twenty bytes is the longest refused reply and 21 is read; the over-300 case is 11 + 1 + 24 +
    // 300 = 336 bytes; a reply without commas is still OK but leaves every field empty.
    const Case cases[] = {
        {"20 bytes ignored", Reply("U,ZRN40,"), REPONSE_TROP_COURTE, "", ""},
        {"21 bytes read", Reply("U,ZRN40,d"), REPONSE_OK, "ZRN40", ""},
        {"nothing at all", "", REPONSE_TROP_COURTE, "", ""},
        {"field cut to 19", Reply("U," + std::string(40, 'M') + ",d,s,x,10.0.0.1,e"), REPONSE_OK, "MMMMMMMMMMMMMMMMMMM",
         "10.0.0.1"},
        {"NUL ends the text", Reply("U,ZRN30,d\0s,x,10.0.0.1,e"s), REPONSE_OK, "ZRN30", ""},
        {"no commas", Reply(std::string(100, 'q')), REPONSE_OK, "", ""},
        {"over 300 bytes", Reply("U,ZRN40,d,s,x,10.0.0.1,e" + std::string(300, ' ')), REPONSE_TROP_LONGUE, "", ""},
    };
    for (const Case& c : cases) {
        DiscoveredInstrument e;
        // Filling with 0x7E shows two things: a refused reply leaves the entry unwritten, and on
        // an OK reply each field holds a terminator, else strnlen would run to
        // DISCOVERY_FIELD_SIZE through the fill.
        std::memset(&e, 0x7E, sizeof e);
        ASSERT_EQ(Decode(c.bytes, &e), c.status) << c.name;
        if (c.status != REPONSE_OK) {
            EXPECT_EQ(reinterpret_cast<unsigned char*>(&e)[0], 0x7E) << c.name;
            continue;
        }
        EXPECT_STREQ(e.modelText, c.model) << c.name;
        EXPECT_STREQ(e.ipText, c.ip) << c.name;
        for (const char* f : {e.unitId, e.modelText, e.detailText, e.serialText, e.ipText, e.extraText})
            EXPECT_LT(strnlen(f, DISCOVERY_FIELD_SIZE), static_cast<size_t>(DISCOVERY_FIELD_SIZE)) << c.name;
    }
}

TEST(DiscoveryReplies, ListedModels) {
    // Accepted texts show the match ignores case and may sit anywhere in the text; ZRN10,
    // unrelated text, empty text and a null pointer are all refused.
    EXPECT_TRUE(ModeleListe("ZRN40"));
    EXPECT_TRUE(ModeleListe("zrn30-W"));
    EXPECT_TRUE(ModeleListe("Scope ZRN40"));
    EXPECT_FALSE(ModeleListe("ZRN10"));
    EXPECT_FALSE(ModeleListe("Printer"));
    EXPECT_FALSE(ModeleListe(""));
    EXPECT_FALSE(ModeleListe(nullptr));
}

TEST(DiscoveryExchange, KeepsListedRepliesInOrder) {
    // Of the five replies, U1 (ZRN40) and U4 (ZRN30) are kept; ZRN10 and PRINTER are refused and
    // the 20-byte reply is skipped, yet all five count in repliesRead.
    Responder r({Reply("U1,ZRN40,Bench A,SN1,x,192.168.1.10,e"), Reply("U2,ZRN10,Teach,SN2,x,192.168.1.11,e"),
                 Reply("U,ZRN40,"),  // 20 bytes: ignored, reading goes on
                 Reply("U3,PRINTER,Other,SN3,x,192.168.1.12,e"), Reply("U4,ZRN30,Bench B,SN4,x,192.168.1.13,e")});
    ASSERT_TRUE(r.ok());
    // Static, so the table starts zeroed and a large array stays off the stack; that zeroing is
    // what gives table[2] an empty unitId.
    static DiscoveredInstrument table[UDP_SETUP_MAX];
    DiscoveryOutcome out = RechercheReseau(table, Loopback(r.port()));
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(r.request(), TrameDemandeDecouverte());
    ASSERT_EQ(out.kept, 2);
    EXPECT_EQ(out.repliesRead, 5);
    EXPECT_FALSE(out.deadlineReached);
    EXPECT_STREQ(table[0].unitId, "U1");
    EXPECT_STREQ(table[1].unitId, "U4");
    EXPECT_STREQ(table[2].unitId, "");  // nothing of the refused replies is left behind
}

TEST(DiscoveryExchange, AtMostOneHundredInstruments) {
    std::vector<std::string> replies;
    // 120 listed replies for a table kept to 100 entries: the first 100 in arrival order are kept,
    // so the last one kept is U99.
    for (int i = 0; i < 120; ++i)
        replies.push_back(Reply("U" + std::to_string(i) + ",ZRN40,d,SN" + std::to_string(i) + ",x,10.0.0." +
                                std::to_string(i + 1) + ",e"));
    Responder r(replies);
    ASSERT_TRUE(r.ok());
    static DiscoveredInstrument table[UDP_SETUP_MAX];
    DiscoveryOutcome out = RechercheReseau(table, Loopback(r.port()));
    EXPECT_EQ(out.kept, 100);
    EXPECT_STREQ(table[99].unitId, "U99");
}

TEST(DiscoveryExchange, FloodEndsAtTheDeadline) {
    Responder r({Reply("U,OTHER-PRODUCT,d,s,x,10.0.0.1,e")}, /*flood=*/true);
    ASSERT_TRUE(r.ok());
    DiscoveryOptions o = Loopback(r.port());
    // Only the deadline can end this search, as the flooding product is never listed and the read
    // timeout is far longer; 20 s is a generous upper bound for a slow machine.
    o.deadlineMs = 1000;
    // Silence longer than the deadline: on a loaded machine the responder may
    // not run for a while, and that pause must not pass for the end of the flood.
    o.readTimeoutMs = 60000;
    static DiscoveredInstrument table[UDP_SETUP_MAX];
    const auto start = std::chrono::steady_clock::now();
    DiscoveryOutcome out = RechercheReseau(table, o);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(out.deadlineReached);
    EXPECT_GE(took, std::chrono::milliseconds(1000));
    EXPECT_LT(took, std::chrono::seconds(20)) << "the flood held the search past its deadline";
    EXPECT_EQ(out.kept, 0);
    EXPECT_GT(out.repliesRead, 0);
}

TEST(DiscoveryExchange, NobodyAnswers) {
    // A bound socket that never answers gives a real port to aim at; the 50 ms read timeout then
    // ends the search with status 0, long before any deadline.
    UdpChannel silent;
    ASSERT_EQ(silent.Open("127.0.0.1"), UDP_OK);
    DiscoveryOptions o = Loopback(silent.LocalPort());
    o.readTimeoutMs = 50;
    static DiscoveredInstrument table[UDP_SETUP_MAX];
    DiscoveryOutcome out = RechercheReseau(table, o);
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.kept, 0);
    EXPECT_FALSE(out.deadlineReached);
}

TEST(DiscoveryExchange, AssignmentReachesTheInstrument) {
    Responder r({"ignored reply"});
    ASSERT_TRUE(r.ok());
    DiscoveredInstrument target{};
    std::strcpy(target.unitId, "U9");
    EXPECT_EQ(EnvoyerAttributionIP(target, "10.1.2.3", "255.0.0.0", Loopback(r.port())), 0);
    // The reply's content is not checked; the call returns 0 once the datagram has gone out and
    // the reply arrived.
    EXPECT_EQ(r.request(), "\0quenla\x01\x02\x03\x04\x00"s + "U9,0,10.1.2.3,255.0.0.0,+,+,+,+,+,+,");
    // A three-part address is refused with a negative result, as TrameAttributionIP refuses it.
    EXPECT_LT(EnvoyerAttributionIP(target, "10.1.2", "255.0.0.0", Loopback(r.port())), 0);
}

// Inside its own namespace the request goes out as a broadcast on loopback,
// to the fixed discovery port.
TEST(NetNamespaceChild, DiscoveryByBroadcast) {
    if (!InNetNamespaceChild()) GTEST_SKIP() << "runs inside its own namespace";
    // Bound to all addresses on the fixed discovery port so the broadcast reaches it; the options
    // keep their defaults except the loopback broadcast destination.
    Responder r({Reply("U1,ZRN40,Bench A,SN1,x,127.0.0.1,e")}, false, "0.0.0.0", DISCOVERY_PORT);
    ASSERT_TRUE(r.ok());
    DiscoveryOptions o;
    o.destination = "127.255.255.255";
    static DiscoveredInstrument table[UDP_SETUP_MAX];
    DiscoveryOutcome out = RechercheReseau(table, o);
    EXPECT_EQ(out.kept, 1);
    EXPECT_STREQ(table[0].serialText, "SN1");
    EXPECT_EQ(r.request(), TrameDemandeDecouverte());
}

TEST(DiscoveryExchange, BroadcastInsideANamespace) {
    // Skipped inside the child so the namespace run does not start itself again; it runs the named
    // child test in a fresh namespace.
    if (InNetNamespaceChild()) GTEST_SKIP();
    if (!NetNamespacesAvailable()) GTEST_SKIP() << "network namespaces are not available here";
    EXPECT_PASSES_IN_NET_NAMESPACE("NetNamespaceChild.DiscoveryByBroadcast");
}

TEST(NewInstrumentChecks, AddressPrefillByClass) {
    struct Case {
        uint8_t pc[4];
        bool set[4];
        int value[4];
    };
    const Case cases[] = {
        {{10, 1, 2, 3}, {true, true, true, true}, {10, 0, 0, 0}},
        {{172, 16, 5, 9}, {true, true, true, true}, {172, 16, 0, 0}},
        {{192, 168, 1, 20}, {true, true, true, false}, {192, 168, 1, 0}},
        {{200, 1, 2, 3}, {true, true, true, true}, {200, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        PreRemplissage p = PreRemplissageAdresse(c.pc);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(p.set[k], c.set[k]) << int(c.pc[0]) << " byte " << k;
            if (c.set[k]) {
                EXPECT_EQ(p.value[k], c.value[k]) << int(c.pc[0]) << " byte " << k;
            }
        }
    }
}

TEST(NewInstrumentChecks, SubnetOfThePcAddresses) {
    // The global table is saved and restored around the test; only EXPECT is used, so the restore
    // is always reached.
    PcAddressTable saved = tIP_PC;
    RemplirTablePc(tIP_PC, {"192.168.1.20"});
    const uint8_t other[4] = {192, 168, 2, 7}, same[4] = {192, 168, 1, 99};
    EXPECT_EQ(TestCompatIP(other), 1);
    EXPECT_EQ(TestCompatIP(same), 0);
    RemplirTablePc(tIP_PC, {"10.9.9.9", "192.168.1.20"});
    const uint8_t classA[4] = {10, 200, 3, 4};
    EXPECT_EQ(TestCompatIP(classA), 0);
    RemplirTablePc(tIP_PC, {});
    EXPECT_EQ(TestCompatIP(same), 1);  // no PC address: everything is incompatible
    tIP_PC = saved;
}

TEST(NewInstrumentChecks, ListLabelsAndAddresses) {
    // The model number is read after "ZRN"; the serial is the third comma field cut at its first
    // space, or the first word when there are no commas; the name test ignores case.
    EXPECT_EQ(ModeleDepuisLibelle("ZRN40, Bench A, SN0042"), 40);
    EXPECT_EQ(ModeleDepuisLibelle("ZRN30-W Ver 1.2"), 30);
    EXPECT_EQ(ModeleDepuisLibelle("Printer"), 0);
    EXPECT_EQ(NumeroSerieDepuisLibelle("ZRN40, Bench A, SN0042"), "SN0042");
    EXPECT_EQ(NumeroSerieDepuisLibelle("ZRN40, Bench,  SN7 rev2"), "SN7");
    EXPECT_EQ(NumeroSerieDepuisLibelle("ZRN10 SN99"), "ZRN10");
    EXPECT_TRUE(LibelleContientNom("Lab", "Lab"));
    EXPECT_TRUE(LibelleContientNom("Lab2", "Lab"));
    EXPECT_TRUE(LibelleContientNom("MyLab", "lab"));
    EXPECT_FALSE(LibelleContientNom("Bench", "Lab"));

    int lo, hi;
    // The fourth byte's range drops 0 when given 0 and 255 when given 255, and is 0 to 255
    // otherwise.
    PlageQuatriemeOctet(0, &lo, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 255);
    PlageQuatriemeOctet(255, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 254);
    PlageQuatriemeOctet(7, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 255);

    uint8_t b[4];
    ASSERT_TRUE(PremiereAdresseLegende("Computer IP address : 172.16.5.9\n 10.0.0.1\n ", b));
    EXPECT_EQ(TexteOctetsPointes(b), "172.16.5.9");
    EXPECT_FALSE(PremiereAdresseLegende("No address", b));
    PartieReseau(b, b);
    EXPECT_EQ(TexteOctetsPointes(b), "172.16.0.0");

    struct Scan {
        const char* text;
        bool ok;
        const char* back;
    };
    // Up to three digits per octet are read, leading zeros included, and written back without
    // them; four digits, five parts or non-digits are refused.
    const Scan scans[] = {{"192.168.000.100", true, "192.168.0.100"},
                          {"1.2.3.4", true, "1.2.3.4"},
                          {"1.2.3", false, ""},
                          {"1.2.3.4.5", false, ""},
                          {"1.2.3.256", false, ""},
                          {"1.2.3.0004", false, ""},
                          {"a.b.c.d", false, ""},
                          {"", false, ""}};
    for (const Scan& s : scans) {
        EXPECT_EQ(ScanOctetsPointes(s.text, b), s.ok) << s.text;
        if (s.ok) {
            EXPECT_EQ(TexteOctetsPointes(b), s.back);
        }
    }
}

namespace {

bool PingPermitted() {
    int available = 0;
    // Only a refusal to open the socket counts as not permitted; a ping that merely fails still
    // lets the tests run.
    return InetPing("127.0.0.1", &available, 500) != PING_ERR_NOT_PERMITTED;
}

}  // namespace

TEST(Assignment, CreateSendsTheClassfulMaskAndRecordsTheAddress) {
    PcAddressTable saved = tIP_PC;
    RemplirTablePc(tIP_PC, {"127.0.0.1"});
    Responder inst({"OK"});
    ASSERT_TRUE(inst.ok());
    idxScope = 3;
    std::strcpy(UDPsetup[3].unitId, "U3");
    const uint8_t addr[4] = {127, 0, 0, 9};
    EXPECT_EQ(AttribuerAdresseCreation(addr, Loopback(inst.port()), 0.0), ATTRIBUTION_OK);
    EXPECT_EQ(inst.request(), "\0quenla\x01\x02\x03\x04\x00"s + "U3,0,127.0.0.9,255.0.0.0,+,+,+,+,+,+,");
    EXPECT_STREQ(data.ipAddress, "127.0.0.9");
    EXPECT_STREQ(data.networkMask, "255.0.0.0");
    EXPECT_EQ(::Setup.ipBytes[3], 9);

    RemplirTablePc(tIP_PC, {"192.168.1.20"});
    const uint8_t other[4] = {192, 168, 2, 7};
    // The mask for the class is stored even when the address is refused, but Setup's address bytes
    // keep the earlier 9.
    EXPECT_EQ(AttribuerAdresseCreation(other, Loopback(inst.port()), 0.0), ATTRIBUTION_INCOMPATIBLE);
    EXPECT_STREQ(data.networkMask, "255.255.255.0");
    EXPECT_EQ(::Setup.ipBytes[3], 9);  // not taken
    tIP_PC = saved;
}

TEST(Assignment, ProgramIPRefusesAnAddressAlreadyAnswering) {
    if (!PingPermitted()) GTEST_SKIP() << "no ICMP socket may be opened here";
    PcAddressTable saved = tIP_PC;
    RemplirTablePc(tIP_PC, {"127.0.0.1"});
    Responder inst({"OK"});
    // The instrument the assignment would address, as a discovery leaves it.
    const DiscoveredInstrument savedEntry = UDPsetup[0];
    std::snprintf(UDPsetup[0].unitId, sizeof UDPsetup[0].unitId, "%s", "UNIT-1");
    idxScope = 0;
    const uint8_t addr[4] = {127, 0, 0, 1};
    EXPECT_EQ(ProgrammerAdresseIP(addr, Loopback(inst.port()), 0.0), ATTRIBUTION_EXISTANTE);
    const uint8_t outside[4] = {192, 168, 2, 7};
    EXPECT_EQ(ProgrammerAdresseIP(outside, Loopback(inst.port()), 0.0), ATTRIBUTION_INCOMPATIBLE);
    EXPECT_EQ(inst.request(), "");  // nothing was sent
    UDPsetup[0] = savedEntry;
    tIP_PC = saved;
}

// In its own namespace the fake instrument takes the new address on loopback
// when it receives the assignment, so the pings see it appear.
TEST(NetNamespaceChild, ProgramIPThenTheInstrumentAnswers) {
    if (!InNetNamespaceChild()) GTEST_SKIP() << "runs inside its own namespace";
    if (!PingPermitted()) GTEST_SKIP() << "no ICMP socket may be opened here";
    RemplirTablePc(tIP_PC, {"10.0.0.1"});
    idxScope = 0;
    std::strcpy(UDPsetup[0].unitId, "U0");
    std::strcpy(UDPsetup[0].ipText, "10.9.9.9");
    const uint8_t addr[4] = {10, 0, 0, 5};
    {
        Responder inst({"OK"}, false, "127.0.0.1", 0, "ip addr add 10.0.0.5/32 dev lo");
        EXPECT_EQ(ProgrammerAdresseIP(addr, Assigning(inst.port()), 0.0), ATTRIBUTION_OK);
        EXPECT_EQ(inst.commandRc(), 0);
        EXPECT_EQ(inst.request(), "\0quenla\x01\x02\x03\x04\x00"s + "U0,0,10.0.0.5,255.0.0.0,+,+,+,+,+,+,");
    }
    EXPECT_STREQ(UDPsetup[0].ipText, "10.0.0.5");
    const uint8_t silent[4] = {10, 0, 0, 6};
    Responder mute({"OK"});
    EXPECT_EQ(ProgrammerAdresseIP(silent, Loopback(mute.port()), 0.0), ATTRIBUTION_SANS_REPONSE);
    EXPECT_STREQ(UDPsetup[0].ipText, "10.0.0.5");
}

TEST(Assignment, ProgramIPInsideANamespace) {
    // Skipped inside the child; otherwise runs the child test in its own network namespace, where
    // it may add addresses to lo.
    if (InNetNamespaceChild()) GTEST_SKIP();
    if (!NetNamespacesAvailable()) GTEST_SKIP() << "network namespaces are not available here";
    EXPECT_PASSES_IN_NET_NAMESPACE("NetNamespaceChild.ProgramIPThenTheInstrumentAnswers");
}
