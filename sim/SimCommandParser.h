// Splits the byte stream of a command session into instrument commands.
//
// A command ends in a carriage return (a line feed is taken the same way);
// empty commands, such as the one before a leading carriage return, are dropped.
// Several commands may share one write, and "A;B" carries two commands on one
// line. An IEEE 488.2 definite-length block ("#", a digit d, d length digits,
// then that many bytes) may hold any byte, carriage returns and semicolons
// included; it belongs to the command it appears in. Quoted texts keep their
// semicolons. Bytes may arrive split anywhere.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct SimCommand {
    std::string text;                  // the command without its block, trimmed
    std::optional<std::string> block;  // the block's data bytes, when one came
    std::string blockHeader;           // "#3572" as it came
    size_t blockPosition = 0;          // where the block stood in `text`
    // The text to log: the block shown as its header and size.
    std::string logText() const;
};

class SimCommandParser {
public:
    // Largest block accepted; a longer one is a framing error.
    static constexpr size_t kMaxBlock = 64u * 1024u * 1024u;

    // Feeds received bytes; returns the commands they complete.
    std::vector<SimCommand> feed(const char* data, size_t size);
    std::vector<SimCommand> feed(const std::string& bytes) { return feed(bytes.data(), bytes.size()); }
    // True after a block header that cannot be honoured (length too large):
    // the session should be dropped, since the rest of the stream cannot be framed.
    bool failed() const { return failed_; }
    // Bytes of an unfinished command held back.
    size_t pending() const { return current_.text.size() + blockData_.size(); }

private:
    enum class State { Text, Quote, BlockDigit, BlockLength, BlockData };
    void finishCommand(std::vector<SimCommand>& out);

    State state_ = State::Text;
    SimCommand current_;
    std::string blockData_;
    std::string lengthDigits_;
    size_t lengthDigitCount_ = 0;
    size_t blockRemaining_ = 0;
    bool failed_ = false;
};

// Upper-case ASCII copy.
std::string SimUpper(std::string text);
