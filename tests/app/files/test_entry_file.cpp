// Per-instrument setup files: layout byte for byte, marker search, truncation,
// reading at connection with its messages and clamping, writing, entry names.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "app/ConfigAppli.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "app/SetupAveugle.h"
#include "link/GestionConfig.h"
#include "platform/ui/uitest.h"
#include "support/patience.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Reads the whole file as raw bytes. A missing file gives an empty string, which the size
// assertions then catch.
std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Replaces the file's contents with exactly these bytes, with no text-mode translation; the tests
// use it to plant cut or altered files.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A record with every field set to a distinct value, so byte offsets and round trips can be
// checked against known numbers. Geometry slot k holds top 100+k, left 200+k, height 300+k and
// width 400+k.
SetupRecord SampleRecord() {
    SetupRecord r{};
    CopierTexte(r.modelName, "ZRN40");
    CopierTexte(r.identityExtra, "B2");
    CopierTexte(r.serialNumber, "SN123456");
    CopierTexte(r.macAddress, "00-11-22-33-44-55");
    const uint8_t ip[4] = {192, 168, 0, 5};
    std::memcpy(r.ipBytes, ip, 4);
    // Reserved bytes get the values 0xA0 to 0xA5, so a round trip that dropped them would show up
    // in the byte comparison.
    for (int i = 0; i < 6; ++i) r.reserved[i] = static_cast<uint8_t>(0xA0 + i);
    CopierTexte(r.setupFolder, "/home/u/setups");
    CopierTexte(r.traceFolder, "/home/u/traces");
    CopierTexte(r.fctFolder, "/home/u/FCT");
    CopierTexte(r.firmwareFolder, "/home/u/fw");
    r.linkType = LINK_USB;
    r.firmwareVersion = 1.23;
    r.fftViewOpen = 1;
    for (int k = 0; k < GEOM_COUNT; ++k) r.windowGeometry[k] = {100 + k, 200 + k, 300 + k, 400 + k};
    r.verticalScaleShown = 1;
    r.persistence = 1;
    r.mathShown = 1;
    r.mathOperator = 4;
    r.modelNumber = 40;
    return r;
}

// Reference slots where every point and every FFT point differs by slot and index. Captions are
// set only for unitRef[0] and unitRefFFT[2]; the others stay empty.
std::unique_ptr<EntryReferences> SampleRefs() {
    auto r = std::make_unique<EntryReferences>();
    // The struct is zeroed whole, padding and unused caption bytes included, so the memcmp
    // comparisons later compare defined bytes.
    std::memset(r.get(), 0, sizeof *r);
    for (int k = 0; k < kRefSlots; ++k)
        for (int i = 0; i < kTracePoints; ++i) {
            // Values run from 1 to 256, so no point is zero.
            r->ptRef[k][i] = (i + k * 7) % 256 + 1;
            r->ptRefFFT[k][i] = static_cast<uint32_t>(i * 1000 + k);
        }
    std::strcpy(r->unitRef[0], "REF1: 1 ms, 2 V");
    std::strcpy(r->unitRefFFT[2], "REF3: 10 kHz, ");
    return r;
}

// Reads a value from any offset through memcpy, which needs no alignment; the record sits at the
// unaligned offset 23.
template <typename T>
T ReadAt(const std::string& bytes, size_t offset) {
    T v;
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// The message boxes shown, answered from the script: `expected` answers are queued.
struct Messages {
    // Clears the log of message boxes and queues `expected` answers of 1, one for each message box
    // the test expects to be shown.
    explicit Messages(int expected = 0) {
        uitest::ClearPopupLog();
        uitest::ClearAnswers();
        for (int i = 0; i < expected; ++i) uitest::AnswerNextPopup(1);
    }
    ~Messages() { uitest::ClearAnswers(); }
    size_t Count() const { return uitest::PopupLog().size(); }
    // Matches only boxes titled "FILE ERROR" whose message is exactly `text`.
    bool Has(const char* text) const {
        for (const auto& p : uitest::PopupLog())
            if (p.title == "FILE ERROR" && p.message == text) return true;
        return false;
    }
};

// Each test gets its own empty folder named after the test, an entry named "Lab" in it, a 1280 x
// 1024 screen for clamping, and the data settings reset to init_par.
class EntryFile : public ::testing::Test {
protected:
    std::string dir;
    std::string path;
    void SetUp() override {
        // Language 0 is set for every test, since the tests compare message texts.
        LangueAppli = 0;
        dir = AppDataFolder() + "/entries-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Anything left over from an earlier run is removed first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = CheminFichierEntree(dir, "Lab");
        HautMonitor = 1024;
        LargMonitor = 1280;
        data = init_par;
    }
    void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

// The layout: a 23-byte header, the 1416-byte record at 23, then the trace references at 1439
// (three slots of 2500 four-byte points, 30000 bytes). Their captions follow at 31439 (3 x 30
// bytes), the FFT references at 31529, their captions at 61529 and the 6-byte trailer at 61619,
// for 61625 bytes in all.
TEST(EntryLayout, EncodesBlocksAtTheirOffsets) {
    SetupRecord rec = SampleRecord();
    auto refs = SampleRefs();
    std::string bytes = EncoderFichierEntree(rec, *refs);
    ASSERT_EQ(bytes.size(), 61625u);
    EXPECT_EQ(bytes.substr(0, 23), "Calvendor SETUP\n#BEGIN\n");
    // The record, byte for byte, at 23.
    EXPECT_EQ(std::memcmp(bytes.data() + 23, &rec, 1416), 0);
    EXPECT_EQ(bytes.substr(23, 6), std::string("ZRN40\0", 6));
    // The record holds model (10 bytes), extra (10), serial (20) and MAC (18), so the IP bytes
    // start at 58.
    EXPECT_EQ(bytes.substr(23 + 58, 4), "\xC0\xA8\x00\x05"s);
    EXPECT_EQ(ReadAt<int32_t>(bytes, 23 + 1268), LINK_USB);
    EXPECT_EQ(ReadAt<double>(bytes, 23 + 1272), 1.23);
    // Geometry starts at record offset 1284 with 16 bytes per slot, in the order top, left,
    // height, width; slot 6's left is 200 + 6.
    EXPECT_EQ(ReadAt<int32_t>(bytes, 23 + 1284 + 16 * 6 + 4), 206);  // slot 6 left
    EXPECT_EQ(ReadAt<int32_t>(bytes, 23 + 1412), 40);
    // Reference blocks.
    // Packed fields are copied out before comparing.
    const int32_t ref00 = refs->ptRef[0][0], ref23 = refs->ptRef[2][3];
    const uint32_t fft07 = refs->ptRefFFT[0][7];
    EXPECT_EQ(ReadAt<int32_t>(bytes, 1439), ref00);
    // Slot 2, point 3 sits at 1439 + 4 * (2 * 2500 + 3).
    EXPECT_EQ(ReadAt<int32_t>(bytes, 1439 + 4 * (2500 * 2 + 3)), ref23);
    EXPECT_EQ(bytes.substr(31439, 16), std::string("REF1: 1 ms, 2 V\0", 16));
    EXPECT_EQ(ReadAt<uint32_t>(bytes, 31529 + 4 * 7), fft07);
    // The third FFT caption is 2 x 30 bytes into the caption block.
    EXPECT_EQ(bytes.substr(61529 + 60, 14), "REF3: 10 kHz, ");
    EXPECT_EQ(bytes.substr(61619), "\n#END\n");
}

// A full encoded file decodes back to the same record and references, byte for byte.
TEST(EntryLayout, DecodesWhatItEncodes) {
    SetupRecord rec = SampleRecord();
    auto refs = SampleRefs();
    std::string bytes = EncoderFichierEntree(rec, *refs);
    auto img = std::make_unique<EntryFileImage>();
    ASSERT_EQ(DecoderFichierEntree(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img.get()), ENTREE_OK);
    EXPECT_EQ(std::memcmp(&img->setup, &rec, sizeof rec), 0);
    EXPECT_EQ(std::memcmp(&img->refs, refs.get(), sizeof *refs), 0);
}

// The marker must start early in the file, whatever title precedes it and whatever its letter
// case. Starting at 43 it is accepted; starting at 45 it is refused.
TEST(EntryLayout, MarkerIsFoundWithinTheFirst49Bytes) {
    struct Case {
        std::string title;
        bool accepted;
    };
    const Case cases[] = {
        {"Calvendor SETUP\n#BEGIN\n", true},
        {"#BEGIN\n", true},                            // no title line
        {"Calvendor SETUP\n#begin\n", true},           // letter case ignored
        {std::string(42, 'T') + "\n#BEGIN\n", true},   // marker at 43
        {std::string(36, 'T') + "\n#BEGIN\n", true},   // longer title than usual
        {std::string(44, 'T') + "\n#BEGIN\n", false},  // marker at 45: too far
        {"Calvendor SETUP\n#BEGIM\n", false},
        {std::string("\0\0#BEGIN\n", 9), true},  // a NUL before it does not hide it
    };
    SetupRecord rec = SampleRecord();
    auto refs = SampleRefs();
    // The body is everything after the usual 23-byte header, so each case changes only the text
    // before the record.
    std::string body = EncoderFichierEntree(rec, *refs).substr(23);
    for (const Case& c : cases) {
        std::string bytes = c.title + body;
        auto img = std::make_unique<EntryFileImage>();
        // The image is filled with 0x5A first, so a refused file can be shown to leave it
        // untouched.
        std::memset(img.get(), 0x5A, sizeof *img);
        int rc = DecoderFichierEntree(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img.get());
        EXPECT_EQ(rc, c.accepted ? ENTREE_OK : ENTREE_SANS_MARQUEUR) << c.title;
        if (c.accepted) EXPECT_EQ(std::memcmp(&img->setup, &rec, sizeof rec), 0) << c.title;
        else EXPECT_EQ(reinterpret_cast<uint8_t*>(img.get())[0], 0x5A) << c.title;
    }
}

// The decoder accepts no partial file. Below 23 bytes there is no whole marker, so the result is
// ENTREE_SANS_MARQUEUR. From 23 bytes on, up to 61618 (one caption byte short), the result is
// ENTREE_TRONQUEE, and the image stays all 0x5A.
TEST(EntryLayout, TruncatedFileIsRejectedAndLeavesNothingBehind) {
    std::string bytes = EncoderFichierEntree(SampleRecord(), *SampleRefs());
    for (size_t len : {0u, 10u, 23u, 24u, 23u + 1415u, 23u + 1416u, 30000u, 61618u}) {
        auto img = std::make_unique<EntryFileImage>();
        std::memset(img.get(), 0x5A, sizeof *img);
        int rc = DecoderFichierEntree(reinterpret_cast<const uint8_t*>(bytes.data()), len, img.get());
        EXPECT_EQ(rc, len < 23 ? ENTREE_SANS_MARQUEUR : ENTREE_TRONQUEE) << len;
        const auto* raw = reinterpret_cast<const uint8_t*>(img.get());
        EXPECT_TRUE(std::all_of(raw, raw + sizeof *img, [](uint8_t b) { return b == 0x5A; })) << len;
    }
    // The trailer is never read: a file without it is whole.
    auto img = std::make_unique<EntryFileImage>();
    // 61619 bytes is everything up to the trailer.
    EXPECT_EQ(DecoderFichierEntree(reinterpret_cast<const uint8_t*>(bytes.data()), 61619, img.get()), ENTREE_OK);
}

// Each text field is filled to its full size with no terminator, and the decoder must still return
// terminated strings one byte shorter than the field: 10 gives 9, 20 gives 19, 18 gives 17, 300
// gives 299 and 30 gives 29.
TEST(EntryLayout, TextsReadFromAFileAreAlwaysTerminated) {
    std::string bytes = EncoderFichierEntree(SampleRecord(), *SampleRefs());
    // Fill every text field of the record and every caption without a terminator.
    auto fill = [&](size_t off, size_t n) { std::memset(bytes.data() + 23 + off, 'A', n); };
    fill(0, 58);     // model, extra, serial, MAC
    // The four 300-byte folders run from record offset 68 to 1267.
    fill(68, 1200);  // the four folders
    // All three 30-byte trace captions, then all three FFT captions.
    std::memset(bytes.data() + 31439, 'C', 90);
    std::memset(bytes.data() + 61529, 'D', 90);
    auto img = std::make_unique<EntryFileImage>();
    ASSERT_EQ(DecoderFichierEntree(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img.get()), ENTREE_OK);
    EXPECT_EQ(strlen(img->setup.modelName), 9u);
    EXPECT_EQ(strlen(img->setup.identityExtra), 9u);
    EXPECT_EQ(strlen(img->setup.serialNumber), 19u);
    EXPECT_EQ(strlen(img->setup.macAddress), 17u);
    EXPECT_EQ(strlen(img->setup.setupFolder), 299u);
    EXPECT_EQ(strlen(img->setup.firmwareFolder), 299u);
    for (int k = 0; k < kRefSlots; ++k) {
        EXPECT_EQ(strlen(img->refs.unitRef[k]), 29u);
        EXPECT_EQ(strlen(img->refs.unitRefFFT[k]), 29u);
    }
}

// Names with a path separator, a control character, a dot or a NUL are refused, as are empty names
// and names over 247 characters; 247 'a' is accepted and 248 is refused. A file name is the name
// plus ".ini", and the companion adds ".CFG".
TEST(EntryNames, OnlyPlainNamesBecomeFileNames) {
    struct Case {
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"Lab", true},
        {"Bench 2 (left)", true},
        {"Oscillo-é", true},
        {std::string(247, 'a'), true},
        {"", false},
        {"..", false},
        {".", false},
        {".hidden", false},
        {"a/b", false},
        {"a\\b", false},
        {"/etc/passwd", false},
        {"../../x", false},
        {"Lab.old", false},
        {"line\nbreak", false},
        {"tab\there", false},
        {"del\x7f", false},
        {"bell\x07", false},
        {std::string("nul\0x", 5), false},
        {std::string(248, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(EntryNameValid(c.name), c.valid) << c.name;
    EXPECT_EQ(CheminFichierEntree("/data/Calvendor_VX", "Lab"), "/data/Calvendor_VX/Lab.ini");
    EXPECT_EQ(CheminCompagnon("/data/Calvendor_VX/Lab.ini"), "/data/Calvendor_VX/Lab.ini.CFG");
}

// Saving writes exactly the encoder's bytes and a companion of kCfgFileSize, clears both memory
// slots, and leaves no ".tmp" file in the folder.
TEST_F(EntryFile, SaveThenReadRestoresRecordReferencesAndDatabase) {
    ::Setup = SampleRecord();
    auto refs = SampleRefs();
    PoserReferencesGlobales(*refs);
    data.memorySlot1 = 1;
    data.memorySlot2 = 1;
    data.timeBaseIndex = 21;
    SauverSetupAveugle(path.c_str());
    EXPECT_EQ(data.memorySlot1, 0);
    EXPECT_EQ(data.memorySlot2, 0);
    std::string bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), kEntryFileSize);
    EXPECT_EQ(bytes, EncoderFichierEntree(::Setup, *refs));
    ASSERT_EQ(ReadBytes(path + ".CFG").size(), kCfgFileSize);
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

    // Disturb everything, then read back.
    const SetupRecord saved = ::Setup;
    ::Setup = SetupRecord{};
    RazTableauPtRef(kRefClearAll);
    // The data settings are reset, so the time base index 21 and the IP text checked below must
    // come back from the saved files.
    data = init_par;
    Messages msgs;
    LireSetupAveugle(path.c_str(), 0);
    EXPECT_EQ(msgs.Count(), 0u);
    EXPECT_EQ(std::memcmp(&::Setup, &saved, sizeof saved), 0);
    auto back = std::make_unique<EntryReferences>();
    CopierReferencesGlobales(back.get());
    EXPECT_EQ(std::memcmp(back.get(), refs.get(), sizeof *refs), 0);
    // The text is built from the record's IP bytes {192, 168, 0, 5}.
    EXPECT_STREQ(data.ipAddress, "192.168.0.5");
    EXPECT_EQ(data.timeBaseIndex, 21);
}

// On the 1024 x 1280 screen, top is held between 20 and 1024 and left between 0 and 1260: 5
// becomes 20, -7 becomes 0, 2000 becomes 1024 and 3000 becomes 1260, while 20 and 1260 are kept.
TEST_F(EntryFile, WindowPositionsAreBroughtOntoTheScreen) {
    ::Setup = SampleRecord();
    ::Setup.windowGeometry[GEOM_MAIN] = {5, -7, 0, 0};
    ::Setup.windowGeometry[GEOM_TRACE] = {2000, 3000, 380, 600};
    ::Setup.windowGeometry[GEOM_XY] = {20, 1260, 360, 440};
    SauverSetupAveugle(path.c_str());
    LireSetupAveugle(path.c_str(), 0);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_MAIN].top, 20);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_MAIN].left, 0);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_TRACE].top, 1024);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_TRACE].left, 1260);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_TRACE].height, 380);  // sizes untouched
    EXPECT_EQ(::Setup.windowGeometry[GEOM_TRACE].width, 600);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_XY].top, 20);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_XY].left, 1260);
}

// Sizes no screen holds (100000, INT_MAX, negative) in the trace, spectrum, XY and
// capture slots are held to the 1280 x 1024 screen; sizes on it are kept.
TEST_F(EntryFile, WindowSizesAreHeldToTheScreen) {
    ::Setup = SampleRecord();
    SauverSetupAveugle(path.c_str());
    std::string bytes = ReadBytes(path);
    struct Case {
        const char* size;  // height then width, as the file holds them
        int32_t height, width;
    } cases[] = {
        {"\xa0\x86\x01\x00\xa0\x86\x01\x00", 1024, 1280},  // 100000, 100000
        {"\xff\xff\xff\x7f\xff\xff\xff\x7f", 1024, 1280},  // INT_MAX
        {"\x00\x04\x00\x00\x00\x05\x00\x00", 1024, 1280},  // exactly the screen
        {"\xf6\xff\xff\xff\x58\x02\x00\x00", 0, 600},      // -10, 600
    };
    for (const Case& c : cases) {
        // The height and width of slot k sit at file offset 23 + 1284 + 16k + 8, which is 1331 for
        // slot 1. Only those 8 bytes are replaced.
        for (int k = 1; k <= 4; ++k) bytes.replace(1331 + 16 * (k - 1), 8, c.size, 8);
        WriteBytes(path, bytes);
        LireSetupAveugle(path.c_str(), 0);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(::Setup.windowGeometry[k].height, c.height) << k;
            EXPECT_EQ(::Setup.windowGeometry[k].width, c.width) << k;
            // The top was not replaced, so it keeps the saved 100 + k.
            EXPECT_EQ(::Setup.windowGeometry[k].top, 100 + k);
        }
    }
}

// A companion is written with other network values, and the entry file is over 70000 bytes with no
// marker in it.
TEST_F(EntryFile, FileWithoutMarkerKeepsSetupAndTakesCompanionNetwork) {
    // Companion written for another address.
    strcpy(data.ipAddress, "010.001.002.003");
    strcpy(data.networkMask, "255.000.000.000");
    SauveConfigScope((path + ".CFG").c_str());
    WriteBytes(path, "this is not a setup file at all, no marker anywhere in here" + std::string(70000, 'x'));
    ::Setup = SampleRecord();
    const SetupRecord before = ::Setup;
    PoserReferencesGlobales(*SampleRefs());
    data = init_par;
    // One answer is queued, for the single "Wrong '.ini' file." box.
    Messages msgs(1);
    LireSetupAveugle(path.c_str(), 0);
    EXPECT_TRUE(msgs.Has("Wrong '.ini' file."));
    EXPECT_EQ(msgs.Count(), 1u);
    EXPECT_EQ(std::memcmp(&::Setup, &before, sizeof before), 0);
    // The record is kept as it was, but reference slot 0 and its caption come back empty; only the
    // network values are taken from the companion.
    EXPECT_FALSE(RefSlotFilled(0));
    EXPECT_STREQ(UnitRef[0], "");
    EXPECT_STREQ(data.ipAddress, "010.001.002.003");
    EXPECT_STREQ(data.networkMask, "255.000.000.000");
}

// A file cut short is read as far as it goes: the unread rest of a block stays
// as it was, and the record counts as read (no message).
TEST_F(EntryFile, FileCutInsideTheRecordIsReadAsFarAsItGoes) {
    ::Setup = SampleRecord();
    SauverSetupAveugle(path.c_str());
    std::string bytes = ReadBytes(path);
    WriteBytes(path, bytes.substr(0, 23 + 700));  // cut inside the record, 32 bytes into fctFolder
    ::Setup = SetupRecord{};
    CopierTexte(::Setup.modelName, "BEFORE");
    CopierTexte(::Setup.firmwareFolder, "/kept/fw");
    ::Setup.mathOperator = 2;
    ::Setup.windowGeometry[GEOM_TRACE] = {50, 60, 300, 500};
    auto before = std::make_unique<EntryReferences>();
    std::memset(before.get(), 0, sizeof *before);
    before->ptRef[1][7] = 77;
    std::strcpy(before->unitRef[1], "KEPT");
    PoserReferencesGlobales(*before);
    // No answers are queued; the count below must stay at zero.
    Messages msgs;
    LireSetupAveugle(path.c_str(), 0);
    EXPECT_EQ(msgs.Count(), 0u);
    // What the file held: the first 700 bytes of the record.
    EXPECT_STREQ(::Setup.modelName, "ZRN40");
    EXPECT_STREQ(::Setup.serialNumber, "SN123456");
    EXPECT_STREQ(::Setup.traceFolder, "/home/u/traces");
    EXPECT_STREQ(data.ipAddress, "192.168.0.5");
    // The rest as it was.
    EXPECT_STREQ(::Setup.firmwareFolder, "/kept/fw");
    EXPECT_EQ(::Setup.mathOperator, 2);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_TRACE].top, 50);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_TRACE].width, 500);
    // The cut falls inside the record, so the reference block is not read at all and the
    // references set before stay as they were.
    auto after = std::make_unique<EntryReferences>();
    CopierReferencesGlobales(after.get());
    EXPECT_EQ(std::memcmp(after.get(), before.get(), sizeof *before), 0);
}

// A file that lost its trailer and the last byte of its last caption keeps its
// reference traces and captions, through the reading and the next save.
TEST_F(EntryFile, ShortFileKeepsItsReferencesThroughReadAndSave) {
    ::Setup = SampleRecord();
    auto refs = std::make_unique<EntryReferences>();
    std::memset(refs.get(), 0, sizeof *refs);
    for (int i = 0; i < kTracePoints; ++i) refs->ptRef[0][i] = 1000 + i;
    std::strcpy(refs->unitRef[0], "REF1: 1 ms, 2 V");
    PoserReferencesGlobales(*refs);
    SauverSetupAveugle(path.c_str());
    const std::string whole = ReadBytes(path);
    ASSERT_EQ(whole.size(), 61625u);
    // Removes the 6-byte trailer and the last byte of the last FFT caption, leaving 61618 bytes.
    WriteBytes(path, whole.substr(0, whole.size() - 7));
    // A program that starts with empty memories.
    ::Setup = SetupRecord{};
    RazTableauPtRef(kRefClearAll);
    Messages msgs;
    LireSetupAveugle(path.c_str(), 0);
    EXPECT_EQ(msgs.Count(), 0u);
    EXPECT_STREQ(::Setup.serialNumber, "SN123456");
    auto read = std::make_unique<EntryReferences>();
    CopierReferencesGlobales(read.get());
    EXPECT_EQ(read->ptRef[0][0], 1000);
    EXPECT_EQ(read->ptRef[0][2499], 3499);
    EXPECT_STREQ(read->unitRef[0], "REF1: 1 ms, 2 V");
    // The close writes them back where they stood: trace 0 at 23 + 1416, its caption
    // at 23 + 1416 + 30000.
    SauverSetupAveugle(path.c_str());
    const std::string saved = ReadBytes(path);
    ASSERT_EQ(saved.size(), 61625u);
    EXPECT_EQ(ReadAt<int32_t>(saved, 23 + 1416), 1000);
    EXPECT_EQ(ReadAt<int32_t>(saved, 23 + 1416 + 4 * 2499), 3499);
    EXPECT_EQ(saved.substr(23 + 1416 + 30000, 16), std::string("REF1: 1 ms, 2 V\0", 16));
    EXPECT_EQ(saved.substr(saved.size() - 6), "\n#END\n");
}

// Runs `read` (on this thread, which shows the messages) while a named pipe
// stands at `fifo`. True when it came back by itself within 5 s; otherwise a
// watchdog opens and closes writers until it is released.
static bool ReturnsBesideANamedPipe(const std::string& fifo, const std::function<void()>& read) {
    // Any earlier pipe or file at this path is removed, so mkfifo can create the pipe.
    fs::remove(fifo);
    // If the pipe cannot be made, false is returned and the caller's check fails.
    if (::mkfifo(fifo.c_str(), 0600) != 0) return false;
    std::atomic<bool> finished{false}, released{false};
    // The watchdog first waits for `read` to finish or for the time limit. After that it keeps
    // opening the pipe for writing without blocking and closing it, which lets a reader blocked on
    // the pipe return, and it sets `released` to show the return was forced.
    std::thread watchdog([&] {
        const auto end = std::chrono::steady_clock::now() + testsupport::kMustCome;
        while (!finished && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (!finished) {
            released = true;
            const int w = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (w >= 0) ::close(w);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    read();
    finished = true;
    watchdog.join();
    fs::remove(fifo);
    // True only if `read` returned before the watchdog had to act.
    return !released;
}

// A named pipe in the place of the settings file, an entry file or its ".CFG"
// is no file of ours: refused at once, never waited on. The ".CFG" is told
// apart from a missing one ("cannot be read") and changes nothing of the setup
// held; the start that loads it applies the defaults itself.
TEST_F(EntryFile, NamedPipesInPlaceOfTheFilesAreRefusedAtOnce) {
    ::Setup = SampleRecord();
    SauverSetupAveugle(path.c_str());
    const std::string cfg = path + ".CFG";
    {
        // The settings file read must report the pipe as SETTINGS_UNREADABLE.
        AppSettings settings;
        int rc = 0;
        EXPECT_TRUE(ReturnsBesideANamedPipe(dir + "/setup.7up", [&] {
            rc = LireFichierReglages(dir + "/setup.7up", &settings);
        }));
        EXPECT_EQ(rc, SETTINGS_UNREADABLE);
    }
    {
        Messages msgs(1);
        data = init_par;
        data.timeBaseIndex = 30;
        int rc = 1;
        // The companion read returns 0, shows "Configuration file cannot be read." and leaves the
        // time base index at 30.
        EXPECT_TRUE(ReturnsBesideANamedPipe(cfg, [&] { rc = ChargeConfigScope(cfg.c_str(), 1); }));
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(msgs.Has("Configuration file cannot be read."));
        EXPECT_EQ(data.timeBaseIndex, 30) << "the setup held";
    }
    {
        Messages msgs(1);
        // An entry file that is a pipe is handled like a missing one: "Cannot find '.ini' file."
        // and the defaults.
        EXPECT_TRUE(ReturnsBesideANamedPipe(path, [&] { LireSetupAveugle(path.c_str(), 0); }));
        EXPECT_TRUE(msgs.Has("Cannot find '.ini' file."));
        EXPECT_STREQ(::Setup.modelName, "NONAME") << "the defaults of a new entry";
    }
}

// A missing entry file shows one message and sets the defaults: model "NONAME", both channels
// shown, not stopped, and an empty IP address.
TEST_F(EntryFile, MissingFileGivesDefaultsAndAMessage) {
    ::Setup = SampleRecord();
    Messages msgs(1);
    LireSetupAveugle((dir + "/Nobody.ini").c_str(), 0);
    EXPECT_TRUE(msgs.Has("Cannot find '.ini' file."));
    EXPECT_STREQ(::Setup.modelName, "NONAME");
    EXPECT_EQ(data.shownCh1, 1);
    EXPECT_EQ(data.shownCh2, 1);
    EXPECT_EQ(data.stopped, 0);
    EXPECT_STREQ(data.ipAddress, "");
}

// With 1 as the second argument, the entry counts as new: no message, default names, folders under
// AppDataFolder, network link, no persistence and a trace window of {30, 516, 380, 600}. The
// serial number, IP bytes and model number are kept.
TEST_F(EntryFile, NewEntryTakesDefaultsButKeepsItsIdentity) {
    ::Setup = SampleRecord();
    ::Setup.windowGeometry[GEOM_TRACE] = {1, 2, 3, 4};
    ::Setup.persistence = 1;
    ::Setup.linkType = LINK_USB;
    Messages msgs;
    LireSetupAveugle(path.c_str(), 1);
    EXPECT_EQ(msgs.Count(), 0u);
    EXPECT_STREQ(::Setup.modelName, "NONAME");
    EXPECT_STREQ(::Setup.identityExtra, "xxx");
    EXPECT_STREQ(::Setup.macAddress, "xx-xx-xx-xx-xx-xx");
    EXPECT_EQ(std::string(::Setup.setupFolder), AppDataFolder());
    EXPECT_EQ(std::string(::Setup.fctFolder), AppDataFolder() + "/FCT");
    EXPECT_EQ(::Setup.linkType, LINK_NETWORK);
    EXPECT_EQ(::Setup.persistence, 0);
    const GeometrySlot trace = ::Setup.windowGeometry[GEOM_TRACE];
    EXPECT_EQ(trace.top, 30);
    EXPECT_EQ(trace.left, 516);
    EXPECT_EQ(trace.height, 380);
    EXPECT_EQ(trace.width, 600);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_MEASUREMENTS].top, 440);
    EXPECT_EQ(::Setup.windowGeometry[GEOM_MEASUREMENTS].left, 40);
    // Identity given at creation stays.
    EXPECT_STREQ(::Setup.serialNumber, "SN123456");
    EXPECT_EQ(::Setup.ipBytes[3], 5);
    EXPECT_EQ(::Setup.modelNumber, 40);
}

TEST_F(EntryFile, UncreatableFileIsReportedAndCompanionStillWritten) {
    // A folder at the file's path makes creating the file fail.
    fs::create_directory(path);  // a folder where the file should go
    data.memorySlot1 = 1;
    data.memorySlot2 = 1;
    Messages msgs(1);
    SauverSetupAveugle(path.c_str());
    EXPECT_TRUE(msgs.Has("Cannot create '.ini' file."));
    EXPECT_EQ(msgs.Count(), 1u);
    EXPECT_EQ(data.memorySlot1, 0);
    EXPECT_EQ(data.memorySlot2, 0);
    // The companion is written even though the entry file could not be created, and the folder is
    // left in place.
    EXPECT_EQ(ReadBytes(path + ".CFG").size(), kCfgFileSize);
    EXPECT_TRUE(fs::is_directory(path));
}

// The preview reads only the record. One byte short of the record gives ENTREE_TRONQUEE and leaves
// the output untouched, and a missing file gives ENTREE_ABSENTE.
TEST_F(EntryFile, PreviewReadsTheRecordOnly) {
    ::Setup = SampleRecord();
    SauverSetupAveugle(path.c_str());
    SetupRecord r{};
    ASSERT_EQ(LireApercuEntree(path, &r), ENTREE_OK);
    EXPECT_STREQ(r.serialNumber, "SN123456");
    EXPECT_EQ(r.windowGeometry[GEOM_MAIN].top, 100);  // no clamping here
    std::string bytes = ReadBytes(path);
    WriteBytes(path, bytes.substr(0, 23 + 1415));
    SetupRecord untouched{};
    CopierTexte(untouched.modelName, "KEEP");
    EXPECT_EQ(LireApercuEntree(path, &untouched), ENTREE_TRONQUEE);
    EXPECT_STREQ(untouched.modelName, "KEEP");
    EXPECT_EQ(LireApercuEntree(dir + "/none.ini", &untouched), ENTREE_ABSENTE);
}
