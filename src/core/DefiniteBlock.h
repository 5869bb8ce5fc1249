// Definite-length blocks (IEEE 488.2) and the small texts of the block
// transfers: "#", one digit d (1 to 9), d decimal digits giving the length n,
// then n data bytes; a received block is followed by two terminator bytes.
// Pure functions, no I/O: the exchanges are in link/ProgAveugleBlocks.h.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The largest length a header can carry (nine digits).
constexpr size_t kMaxBlockLength = 999999999;

// The first two bytes of a block: "#" and a digit 1 to 9. Gives d.
bool ParseBlockStart(const uint8_t* twoBytes, size_t count, int* digitCount);
// The d length digits: every byte a decimal digit. Gives n.
bool ParseBlockLength(const uint8_t* digits, size_t count, size_t* length);

// A whole received block in one buffer: header, n data bytes and the two
// terminator bytes. Gives where the data start and n. False for a malformed
// header or fewer than header + n + 2 bytes.
bool ParseDefiniteBlock(const uint8_t* bytes, size_t count, size_t* dataOffset, size_t* length);

// "#<d><n>" for a block of n bytes (the header of a sent block).
std::string BlockHeader(size_t length);
// Number of decimal digits of n (1 for 0).
int DecimalDigits(size_t n);

// ---- Capture records --------------------------------------------------------
constexpr size_t kCaptureWords = 50000;
constexpr size_t kCaptureBlockBytes = 2 * kCaptureWords;  // n of a "TRAC? INTx" block
// The capture conversion of one big-endian word: its low 12 bits c give
// 4096 - c, and `fill` where c is 0.
uint16_t CaptureWordFromInstrument(uint8_t high, uint8_t low, uint16_t fill);
// Converts `byteCount` big-endian bytes (at most 100000) into `wordCount` words
// (a record's 50000 unless a caller asks for fewer); words whose bytes did not
// all come become `fill`.
void DecodeCaptureWords(const uint8_t* bytes, size_t byteCount, uint16_t* destination, uint16_t fill,
                        size_t wordCount = kCaptureWords);

// ---- Error-queue checks -----------------------------------------------------
// File operations: the reply holds "0,No error", letter case significant.
bool ReplyHoldsFileNoError(const char* reply, size_t count);
// Firmware and Wi-Fi operations: the reply holds "No error" in any letter case.
bool ReplyHoldsNoErrorAnyCase(const char* reply, size_t count);
// The reply is an error-queue entry that reports a failure: a code other than 0
// followed by a comma ("-300,\"Device-specific error\""). An empty reply, "0,No error"
// or any other text says nothing of a failure.
bool ReplyReportsError(const char* reply, size_t count);

// ---- Instrument file names ----------------------------------------------------
// The file-name part of a PC path: after its last "\\" or "/".
std::string FileNamePart(const std::string& pcPath);
// The extension of a PC path from its last "." (the "." included; empty when
// the file-name part has none).
std::string FileExtension(const std::string& pcPath);
// "TEMP_FILE" followed by the PC path's extension.
std::string TemporaryInstrumentFileName(const std::string& pcPath);
// True when `name` can travel between double quotes in a command: not empty,
// at most 255 bytes, no quote, no control character (so no carriage return
// can end the command early and start another one).
bool SafeInstrumentFileName(const std::string& name);

// ---- Firmware -----------------------------------------------------------------
// "*CLS\rZC:LOADS #<d><n>" for an image of n bytes.
std::string LoadFlashHeader(size_t imageLength);
// The chunk sizes of a USB upload of `total` bytes in pieces of at most `chunk`.
std::vector<size_t> UploadChunkSizes(size_t total, size_t chunk);

// ---- Wi-Fi records --------------------------------------------------------------
// The text a record travels in: key, line feed, value.
std::string WifiRecordText(const std::string& key, const char* value, size_t valueLength);
// "*CLS\r:SYST:COMM:WIFI:SET #<d><n><text>\r".
std::string WifiSetCommand(const std::string& recordText);
constexpr size_t kWifiSetCommandMax = 528;
