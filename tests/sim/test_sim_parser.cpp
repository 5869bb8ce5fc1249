// Framing of the command stream: terminators, "A;B", quotes and blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/SimCommandParser.h"

namespace {

// Commands are compared through logText, so a block shows as its placeholder text and a case list
// stays plain strings.
std::vector<std::string> Texts(const std::vector<SimCommand>& commands) {
    std::vector<std::string> out;
    for (const SimCommand& c : commands) out.push_back(c.logText());
    return out;
}

// Every byte fed on its own, to show that a split anywhere changes nothing.
std::vector<SimCommand> FeedBytewise(const std::string& stream) {
    // One parser is shared across all single-byte feeds, so any command spanning several calls
    // must be reassembled from its buffered state.
    SimCommandParser p;
    std::vector<SimCommand> all;
    for (char c : stream) {
        auto got = p.feed(&c, 1);
        all.insert(all.end(), got.begin(), got.end());
    }
    return all;
}

}  // namespace

TEST(SimCommandParser, SplitsCommandsAsTheProgramsWriteThem) {
    struct Case {
        std::string stream;
        std::vector<std::string> commands;
    };
    // These cases cover several behaviours. A leading terminator yields no empty command. ';'
    // splits commands except inside quotes. Surrounding spaces and a trailing '\n' are trimmed. A
    // lone "partial" stays buffered.
    const std::vector<Case> cases = {
        {"\r*IDN?\r", {"*IDN?"}},
        {"ZC:USED 1\rFORM:DATA INT;DINT OFF\r", {"ZC:USED 1", "FORM:DATA INT", "DINT OFF"}},
        {":INIT:CONT:NAME LINE,ON\r:TRIG:ATRIG ON\r", {":INIT:CONT:NAME LINE,ON", ":TRIG:ATRIG ON"}},
        {"*WAI\r:SYST:AUTOTEST?\r", {"*WAI", ":SYST:AUTOTEST?"}},
        {":SYST:COMM:WIFI:GET? \"SA my;net\"\r", {":SYST:COMM:WIFI:GET? \"SA my;net\""}},
        {"  *opc?  \r\n", {"*opc?"}},
        {"A #x\r", {"A #x"}},  // a '#' that starts no block is text
        {"partial", {}},       // no terminator yet
    };
    for (const Case& c : cases) {
        SimCommandParser p;
        EXPECT_EQ(Texts(p.feed(c.stream)), c.commands) << c.stream;
        EXPECT_EQ(Texts(FeedBytewise(c.stream)), c.commands) << c.stream;
    }
}

TEST(SimCommandParser, BlockMayHoldAnyByte) {
    std::string payload;
    for (int i = 0; i < 256; ++i) payload += static_cast<char>(i);
    payload += "\r;\"#9";
    const std::string stream =
        "MMEM:DATA \"TEMP_FILE.TRC\",#3" + std::to_string(payload.size()) + payload + "\r*wai\rsyst:err?\r";
    for (bool bytewise : {false, true}) {
        SimCommandParser p;
        std::vector<SimCommand> got = bytewise ? FeedBytewise(stream) : p.feed(stream);
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0].text, "MMEM:DATA \"TEMP_FILE.TRC\",");
        ASSERT_TRUE(got[0].block.has_value());
        EXPECT_EQ(*got[0].block, payload);
        // logText replaces the payload with a "<261 bytes>" placeholder after the header.
        EXPECT_EQ(got[0].logText(), "MMEM:DATA \"TEMP_FILE.TRC\",#3261<261 bytes>");
        EXPECT_EQ(got[1].text, "*wai");
        EXPECT_EQ(got[2].text, "syst:err?");
    }
}

TEST(SimCommandParser, EmptyBlockAndOversizedBlock) {
    SimCommandParser p;
    auto got = p.feed(std::string("ZC:LOADS #10\r"));
    ASSERT_EQ(got.size(), 1u);
    // "#10" declares one length digit with value 0, which gives an empty but present block.
    EXPECT_EQ(got[0].block, std::string());

    SimCommandParser big;
    // The 9-digit length 999999999 is refused: feed returns no command and the parser reports
    // failed().
    EXPECT_TRUE(big.feed(std::string("ZC:LOADS #9999999999")).empty());
    EXPECT_TRUE(big.failed());
}
