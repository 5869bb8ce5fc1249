/*
 * Splits a received byte stream into commands with a byte-at-a-time state machine (Text, Quote,
 * BlockDigit, BlockLength, BlockData) whose state survives between feed calls, so input may be
 * split anywhere. The command being built sits in current_ and block bytes in blockData_ until
 * finishCommand trims the text and hands the command out on a carriage return, line feed or
 * semicolon. A definite-length block is copied raw, so terminators inside it do not end its
 * command. A length above kMaxBlock sets failed_, after which feed reads nothing more, the rest of
 * that call included.
 */
#include "sim/SimCommandParser.h"
#include "core/NameCase.h"

#include <algorithm>
#include <cctype>

std::string SimUpper(std::string text) {
    return AsciiUpperText(text);
}

// Splices the block back in as its header and size at blockPosition, e.g. text "SYST:SET " with
// header "#3572" and 572 data bytes logs as "SYST:SET #3572<572 bytes>".
std::string SimCommand::logText() const {
    if (!block) return text;
    std::string shown = text.substr(0, blockPosition);
    shown += blockHeader + "<" + std::to_string(block->size()) + " bytes>";
    shown += text.substr(blockPosition);
    return shown;
}

// Only spaces and tabs are trimmed; any other byte, control bytes included, stays.
static std::string Trim(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

void SimCommandParser::finishCommand(std::vector<SimCommand>& out) {
    // current_ is reset before any check, so the next byte starts a fresh command even when this
    // one is dropped.
    SimCommand cmd = std::move(current_);
    current_ = SimCommand{};
    size_t lead = 0;
    while (lead < cmd.text.size() && (cmd.text[lead] == ' ' || cmd.text[lead] == '\t')) ++lead;
    if (cmd.block) {
        // Blanks before the block stay ("SYST:SET #3572..."); the rest is trimmed.
        size_t at = std::max(cmd.blockPosition, lead);
        // max keeps the split from falling before the leading blanks when the block opens the
        // command and blanks follow it; blockPosition is then rebased onto the trimmed text so
        // logText splices at the right place.
        std::string head = cmd.text.substr(lead, at - lead);
        std::string tail = Trim(cmd.text.substr(at));
        cmd.blockPosition = head.size();
        cmd.text = head + tail;
    } else {
        cmd.text = Trim(cmd.text);
    }
    // A command with a block is kept even with empty text; an empty text alone is dropped, so CR
    // LF and ";;" produce nothing.
    if (cmd.text.empty() && !cmd.block) return;
    out.push_back(std::move(cmd));
}

std::vector<SimCommand> SimCommandParser::feed(const char* data, size_t size) {
    std::vector<SimCommand> out;
    size_t i = 0;
    // A state that does not consume c leaves i unchanged, so the Text state reads that byte again.
    while (i < size && !failed_) {
        const char c = data[i];
        switch (state_) {
        case State::Text:
            if (c == '\r' || c == '\n' || c == ';') {
                finishCommand(out);
            } else if (c == '"') {
                current_.text += c;
                state_ = State::Quote;
            } else if (c == '#' && !current_.block) {
                state_ = State::BlockDigit;
            } else {
                current_.text += c;
            }
            ++i;
            break;
        case State::Quote:
            if (c == '\r' || c == '\n') {
                state_ = State::Text;  // an unclosed quote ends with its command
                finishCommand(out);
            } else {
                current_.text += c;
                if (c == '"') state_ = State::Text;
            }
            ++i;
            break;
        case State::BlockDigit:
            // The digit count must be 1..9, so "#0" is not framed as a block and falls back to
            // text.
            if (c >= '1' && c <= '9') {
                lengthDigitCount_ = static_cast<size_t>(c - '0');
                lengthDigits_.clear();
                state_ = State::BlockLength;
                ++i;
            } else {
                // Not a block: a plain '#', and this byte is read as text again.
                current_.text += '#';
                state_ = State::Text;
            }
            break;
        case State::BlockLength:
            if (c < '0' || c > '9') {
                // A malformed length: the digits are kept as text.
                current_.text += "#" + std::to_string(lengthDigitCount_) + lengthDigits_;
                state_ = State::Text;
                break;
            }
            lengthDigits_ += c;
            ++i;
            // Once all d digits are in, the length is accumulated, stopping as soon as it passes
            // kMaxBlock.
            if (lengthDigits_.size() == lengthDigitCount_) {
                size_t n = 0;
                for (char d : lengthDigits_) {
                    n = n * 10 + static_cast<size_t>(d - '0');
                    if (n > kMaxBlock) break;
                }
                // Past an oversized block the stream cannot be reframed, so parsing stops for good
                // and the command being built is never emitted.
                if (n > kMaxBlock) {
                    failed_ = true;
                    break;
                }
                current_.blockHeader = "#" + std::to_string(lengthDigitCount_) + lengthDigits_;
                current_.blockPosition = current_.text.size();
                blockRemaining_ = n;
                blockData_.clear();
                blockData_.reserve(n);
                state_ = State::BlockData;
                // A zero length ("#10") completes an empty block at once, without waiting for
                // another byte to drive the BlockData state.
                if (n == 0) {
                    current_.block = std::string();
                    state_ = State::Text;
                }
            }
            break;
        case State::BlockData: {
            // Takes what this call holds, up to what the block still needs, so a block split
            // across writes is appended piece by piece.
            size_t take = size - i < blockRemaining_ ? size - i : blockRemaining_;
            blockData_.append(data + i, take);
            i += take;
            blockRemaining_ -= take;
            if (blockRemaining_ == 0) {
                current_.block = std::move(blockData_);
                blockData_.clear();
                state_ = State::Text;
            }
            break;
        }
        }
    }
    return out;
}
