// The Wi-Fi module's configuration records and their text framing.
//
// The module keeps its configuration as numbered binary records of 126 bytes.
// The instrument carries them to and from the PC as text in an Intel-HEX-like
// framing: lines ":" count, address (2 bytes), type, data, checksum, each byte
// as two upper-case hexadecimal digits, "\r\n" after each data line, and the
// end line ":00000001FF\r". Everything here is pure (bytes in, bytes out); the
// program's Wi-Fi window and the simulated instrument use the same code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kWifiRecordBytes = 126;         // one record of the module
constexpr int kWifiRecordBuffer = 128;        // the arrays that hold a record
constexpr int kWifiLineMaxData = 32;          // data bytes per line when encoding
constexpr int kWifiLineMaxBytes = 63;         // bytes of one decoded line, at most
constexpr int kWifiRecordType = 0x10;         // type of the data lines the PC writes
constexpr int kWifiTextBuffer = 350;          // the window's text buffer for one record
constexpr int kWifiReadBuffer = 317;          // the window's read buffer for "G3" and "G8"
constexpr int kWifiFramedRecordLength = 316;  // a 126-byte record as text
constexpr int kWifiDefaultTextLength = 305;   // the "S0" text
constexpr int kWifiDefaultRecordBytes = 120;
constexpr const char* kWifiEndLine = ":00000001FF\r";

// Results of ExtraireDataTrameMatchPort besides the byte count.
enum WifiTrameCode {
    kTrameSommeFausse = -1,    // the bytes of a line do not add up to 0
    kTrameAdresseFausse = -2,  // a line's address is not the count decoded so far
    kTrameMalFormee = -3,      // odd or non-hexadecimal digits, fewer than 5 bytes,
                               // more than 63, or a count unlike the bytes on the line
    kTrameTropLongue = -4,     // the data would run past the record's room
};

// Two's complement of the 8-bit sum of `count` bytes.
uint8_t ChecksumRecord(const uint8_t* bytes, int count);

// `value` in `radix` (2..36) with upper-case digits and a leading "-" when
// negative; `text` needs room for 34 characters. Returns `text`.
char* itoa(int value, char* text, int radix);

// "0"-"9" 0-9, "A"-"F" and "a"-"f" 10-15, anything else 0.
int hextoi(char character);

// Writes the framed text of the first `length` bytes of `record` with data
// lines of `type` into `text` (textSize bytes), terminated. Returns the text's
// length, or -1 when it would not fit (text then holds "").
int ConstruireTrameMatchPort(const uint8_t* record, int length, int type, char* text, size_t textSize);

// Decodes framed text (textLength bytes, not necessarily terminated) into
// `record` (recordSize bytes of room). Returns the number of data bytes, or a
// negative WifiTrameCode; `type` receives the type of the last data line
// (unchanged when there was none). Decoding ends at the end line (a line whose
// count is 0) or at the end of the text; text past the end line is not read.
// Nothing is ever written past recordSize bytes.
int ExtraireDataTrameMatchPort(const char* text, size_t textLength, uint8_t* record, size_t recordSize, int* type);

// Where the end line stops in text that holds one: the index just past its
// carriage return (and past a line feed right after it); 0 while no complete end
// line is in the text. A reader uses it to know that a record's text is whole.
size_t FinTrameMatchPort(const char* text, size_t textLength);

// ---- Record contents ----------------------------------------------------------

// Cipher choices, as the window's list values 1 to 7.
enum WifiCipher {
    kCipherWep64 = 1,
    kCipherWep128 = 2,
    kCipherTkip = 3,
    kCipherCcmp = 4,
    kCipherCcmpWep = 5,
    kCipherTkipWep = 6,
    kCipherCcmpTkip = 7,
};
// "WEP64", ..., "CCMP+TKIP"; "" outside 1..7.
const char* WifiCipherText(int cipher);
// Class (byte 2, bits 5-7) and sub-code (byte 69) written for a list value;
// false outside 1..7.
bool WifiCipherCodes(int cipher, int* cipherClass, int* subCode);
// The list value read back from a class and a sub-code.
int WifiCipherFromCodes(int cipherClass, int subCode);

// Security (byte 2, bits 0-1).
enum WifiSecurity { kSecuriteAucune = 0, kSecuriteWep = 1, kSecuriteWpa = 2, kSecuriteWpa2 = 3 };

// What the window shows and edits of record 8.
struct WifiSettings {
    std::string ssid;     // at most 32 characters
    int networkType = 0;  // byte 1 bit 0
    int security = 0;     // WifiSecurity
    bool option = false;  // byte 2 bit 2
    int cipher = 0;       // list value 1..7 (0 when the record holds none)
    int keyIndex = 1;     // byte 72 + 1
};

constexpr int kWifiSsidMax = 32;
constexpr int kWifiPassPhraseMin = 8;
constexpr int kWifiPassPhraseMax = 63;
constexpr int kWifiKeyOffset = 7;  // record 9: where the key starts

// Reads the settings out of record 8 (128 bytes).
WifiSettings LireRecord8(const uint8_t record8[kWifiRecordBuffer]);
// Writes the settings into record 8, keeping the bits and bytes that travel back
// as read. False (record untouched) when a value is outside its range (SSID
// longer than 32 characters, security outside 0..3, cipher outside 1..7 while
// a security is set, key index outside 1..4).
bool EcrireRecord8(const WifiSettings& settings, uint8_t record8[kWifiRecordBuffer]);
// Bytes 82-87 of record 3 from a MAC address "xx-xx-xx-xx-xx-xx" (":" also
// accepted, either letter case). False (record untouched) for any other text.
bool EcrireMacRecord3(const char* macAddress, uint8_t record3[kWifiRecordBuffer]);
// Clears record 9 and puts `count` key bytes from byte 7 on. False (record
// untouched) when they do not fit.
bool EcrireCleRecord9(const uint8_t* key, size_t count, uint8_t record9[kWifiRecordBuffer]);

// Key checks of the window.
// A WEP key as hexadecimal digits: 10 digits for WEP64, 26 for WEP128, nothing
// else. Fills `bytes` (13 bytes of room) and `count` when it passes.
bool CleWepValide(int cipher, const std::string& hexDigits, uint8_t bytes[13], size_t* count);
// A pass phrase: 8 to 63 printable ASCII characters.
bool PhraseSecreteValide(const std::string& phrase);

// The module's default record (120 bytes) and its "S0" text (305 characters).
void RecordDefautMatchPort(uint8_t record[kWifiDefaultRecordBytes]);
std::string TexteDefautMatchPort();

// ---- Access-point scan --------------------------------------------------------

// The best signal level (dBm) of a scan reply: the third comma-separated field
// of the first entry, and a level read 7 characters before each further "dBm".
// Only what lies inside the reply is read; a level that cannot be read is left
// out. False when none could be read.
bool MeilleurNiveauScan(const char* reply, size_t length, int* bestDbm);
// How many of the level bars (4 to 8) light for a level: above -80, -70, -60,
// -50 and -40 dBm respectively.
int BarresNiveauWifi(int dbm);

// A network name as it may be put between double quotes in a command: printable
// ASCII without '"', at most 32 characters.
bool NomReseauSur(const std::string& ssid);
