// The application settings file "setup.7up": its text, its reading at start,
// the first run and its writing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ConfigAppli.h"
#include "windows/common/Aide.h"
#include "windows/maintenance/MAJSoft.h"
#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "platform/visa/virtual_usb.h"

namespace fs = std::filesystem;

namespace {

// The settings file sits in the application folder. SetUp and TearDown remove it with remove_all,
// which also clears the folder that UnwritableFileKeepsThePreviousOneSilently creates at this
// path.
std::string SettingsPath() {
    return AppDataFolder() + "/setup.7up";
}

// Binary mode with truncation writes the exact bytes, including CR LF pairs and embedded NUL, with
// no newline translation, and replaces whatever was there before.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
}

// Reads the whole file through rdbuf. If the file cannot be opened, nothing is inserted and the
// result is an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Files of the application folder other than the settings themselves (left-over temporaries).
std::vector<std::string> StrayFiles() {
    // Any name containing ".tmp" counts as a left-over temporary, so a temporary file left behind
    // by a failed or interrupted write shows up here.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(AppDataFolder()))
        if (e.path().filename().string().find(".tmp") != std::string::npos) out.push_back(e.path().string());
    return out;
}

// Counts the calls to the scripted first run. The chosen button defaults to 2, which
// LangueDepuisBoutonChoix maps to English.
int gFirstRunWindows = 0;
int gChosenButton = 2;
// Stands in for the first-run windows installed through InstallerPremierLancement. It records that
// it ran and sets LangueAppli as the chooser would for gChosenButton, for example button 5 for
// Spanish.
void ScriptedFirstRunWindows() {
    ++gFirstRunWindows;
    LangueAppli = LangueDepuisBoutonChoix(gChosenButton);
}

class SettingsFile : public ::testing::Test {
protected:
    // Resets every global that ChargeConfig reads or fills, and removes the file, so no value from
    // an earlier test can pass for one that was loaded.
    void SetUp() override {
        fs::remove_all(SettingsPath());
        gFirstRunWindows = 0;
        gChosenButton = 2;
        PremConnect = 0;
        LangueAppli = 0;
        NomFichierScope[0] = 0;
        RepTravailTableur[0] = 0;
        InstallerPremierLancement(&ScriptedFirstRunWindows);
    }
    // Uninstalls the scripted first run so that later suites do not call back into this fixture's
    // counters.
    void TearDown() override {
        InstallerPremierLancement(nullptr);
        fs::remove_all(SettingsPath());
        LangueAppli = 0;
    }
};

}  // namespace

// Each case starts from "stale" texts to show that decoding always overwrites both strings.
// Missing lines give empty strings, and garbage also resets the flag and the language to 0.
TEST(SettingsCodec, DecodesTheFourLines) {
    struct Case {
        const char* name;
        std::string text;
        int status, flag, langue;
        std::string entry, folder;
    };
    const std::string longName(400, 'n');
    // Out-of-range languages (7, -1) and non-numeric languages fall back to 0, which is English.
    // An overlong entry of 400 characters keeps its first 299. The empty, binary and
    // 20000-character inputs are rejected as garbage.
    const Case cases[] = {
        {"plain", "1\n2\nLab bench\n/home/u/sheets\n", SETTINGS_OK, 1, 2, "Lab bench", "/home/u/sheets"},
        {"crlf", "1\r\n3\r\nLab\r\n/x y\r\n", SETTINGS_OK, 1, 3, "Lab", "/x y"},
        {"language 7 is English", "1\n7\nLab\n/x\n", SETTINGS_OK, 1, 0, "Lab", "/x"},
        {"negative language", "1\n-1\nLab\n/x\n", SETTINGS_OK, 1, 0, "Lab", "/x"},
        {"first run again", "0\n1\nLab\n/x\n", SETTINGS_OK, 0, 1, "Lab", "/x"},
        {"two lines", "1\n4\n", SETTINGS_OK, 1, 4, "", ""},
        {"no final line feed", "1\n4\nLab\n/x", SETTINGS_OK, 1, 4, "Lab", "/x"},
        {"language not a number", "1\nxx\nLab\n", SETTINGS_OK, 1, 0, "Lab", ""},
        {"overlong entry cut to 299", "1\n1\n" + longName + "\n/x\n", SETTINGS_OK, 1, 1, longName.substr(0, 299), "/x"},
        {"empty file", "", SETTINGS_GARBAGE, 0, 0, "", ""},
        {"binary garbage", std::string("\x7f\x45LF\0\xff\n1\n", 9), SETTINGS_GARBAGE, 0, 0, "", ""},
        {"oversized", "1\n1\n" + std::string(20000, 'a') + "\n", SETTINGS_GARBAGE, 0, 0, "", ""},
    };
    for (const Case& c : cases) {
        AppSettings s;
        s.entryName = "stale";
        s.spreadsheetFolder = "stale";
        EXPECT_EQ(DecoderFichierReglages(c.text, &s), c.status) << c.name;
        EXPECT_EQ(s.firstRunDone, c.flag) << c.name;
        EXPECT_EQ(s.langue, c.langue) << c.name;
        EXPECT_EQ(s.entryName, c.entry) << c.name;
        EXPECT_EQ(s.spreadsheetFolder, c.folder) << c.name;
    }
}

// The first line is always written as 1, whatever firstRunDone holds.
TEST(SettingsCodec, EncodesFlagOneAndWholeTexts) {
    AppSettings s;
    s.firstRunDone = 0;  // written as 1 whatever it was
    s.langue = 3;
    s.entryName = "Lab bench 2";
    s.spreadsheetFolder = "/home/u/My sheets";
    EXPECT_EQ(EncoderFichierReglages(s), "1\n3\nLab bench 2\n/home/u/My sheets\n");
    // An entry containing a line feed is written only up to that line feed, so the file keeps its
    // four lines. A 400-character folder is cut to 299 characters, as the expected text shows.
    s.entryName = "two\nlines";
    s.spreadsheetFolder = std::string(400, 'f');
    std::string text = EncoderFichierReglages(s);
    EXPECT_EQ(text, "1\n3\ntwo\n" + std::string(299, 'f') + "\n");
    AppSettings back;
    // Decoding the text just written returns the entry cut at the line feed and the same language,
    // 3.
    ASSERT_EQ(DecoderFichierReglages(text, &back), SETTINGS_OK);
    EXPECT_EQ(back.entryName, "two");
    EXPECT_EQ(back.langue, 3);
}

// Only the buttons that map to languages give a language. Buttons 1 and 7 give -1.
TEST(SettingsCodec, ChooserButtonsGiveLanguages) {
    EXPECT_EQ(LangueDepuisBoutonChoix(2), LANG_ENGLISH);
    EXPECT_EQ(LangueDepuisBoutonChoix(4), LANG_GERMAN);
    EXPECT_EQ(LangueDepuisBoutonChoix(6), LANG_ITALIAN);
    EXPECT_EQ(LangueDepuisBoutonChoix(1), -1);
    EXPECT_EQ(LangueDepuisBoutonChoix(7), -1);
}

// Relies on the test environment setting XDG_DATA_HOME. AppDataFolder must also have created the
// folder.
TEST_F(SettingsFile, ApplicationFolderIsUnderXdgDataHome) {
    const char* xdg = getenv("XDG_DATA_HOME");
    ASSERT_NE(xdg, nullptr);
    EXPECT_EQ(AppDataFolder(), std::string(xdg) + "/Calvendor_VX");
    EXPECT_TRUE(fs::is_directory(AppDataFolder()));
}

// A first line of 1 means the first run is done, so no window opens and PremConnect stays 0.
// Language 1 is French.
TEST_F(SettingsFile, ReadsAnExistingFileWithoutFirstRun) {
    WriteText(SettingsPath(), "1\n1\nLab bench\n/home/u/sheets\n");
    ChargeConfig();
    EXPECT_EQ(gFirstRunWindows, 0);
    EXPECT_EQ(PremConnect, 0);
    EXPECT_EQ(LangueAppli, LANG_FRENCH);
    EXPECT_STREQ(NomFichierScope, "Lab bench");
    EXPECT_STREQ(RepTravailTableur, "/home/u/sheets");
}

TEST_F(SettingsFile, LanguageSevenStartsInEnglish) {
    WriteText(SettingsPath(), "1\n7\nLab\n/x\n");
    ChargeConfig();
    EXPECT_EQ(LangueAppli, LANG_ENGLISH);
    EXPECT_EQ(gFirstRunWindows, 0);
}

// With only two lines, the entry is cleared over "stale" and the spreadsheet folder falls back to
// the application folder. Language 2 is German.
TEST_F(SettingsFile, TwoLinesGiveEmptyEntryAndApplicationFolder) {
    WriteText(SettingsPath(), "1\n2\n");
    strcpy(NomFichierScope, "stale");
    ChargeConfig();
    EXPECT_STREQ(NomFichierScope, "");
    EXPECT_EQ(std::string(RepTravailTableur), AppDataFolder());
    EXPECT_EQ(LangueAppli, LANG_GERMAN);
}

// A first line of 0 repeats the first run but keeps the entry and the folder. The file is
// rewritten with 1 and the chosen Spanish language, 3.
TEST_F(SettingsFile, FirstLineZeroRunsFirstRunAgainAndKeepsLines) {
    WriteText(SettingsPath(), "0\n1\nLab\n/x\n");
    gChosenButton = 5;  // Spanish
    ChargeConfig();
    EXPECT_EQ(gFirstRunWindows, 1);
    EXPECT_EQ(PremConnect, 1);
    EXPECT_EQ(LangueAppli, LANG_SPANISH);
    EXPECT_STREQ(NomFichierScope, "Lab");
    EXPECT_EQ(ReadText(SettingsPath()), "1\n3\nLab\n/x\n");
}

// A missing file triggers the first run. The file is written with empty third and fourth lines,
// and no temporary file is left in the folder.
TEST_F(SettingsFile, MissingFileRunsFirstRunAndWritesChosenLanguage) {
    gChosenButton = 4;  // German
    strcpy(NomFichierScope, "stale");
    ChargeConfig();
    EXPECT_EQ(gFirstRunWindows, 1);
    EXPECT_EQ(PremConnect, 1);
    EXPECT_EQ(LangueAppli, LANG_GERMAN);
    // The file gets an empty entry and folder; the folder default comes after the first run.
    EXPECT_EQ(ReadText(SettingsPath()), "1\n2\n\n\n");
    EXPECT_STREQ(NomFichierScope, "");
    EXPECT_EQ(std::string(RepTravailTableur), AppDataFolder());
    EXPECT_TRUE(StrayFiles().empty());
}

// A garbage file contributes nothing: the entry stays empty and the rewrite starts with 1 and
// language 0, from the default button 2.
TEST_F(SettingsFile, GarbageFileIsAFirstRunWithNothingOfIt) {
    WriteText(SettingsPath(), std::string("PK\x03\x04 not settings\nLab\n"));
    ChargeConfig();
    EXPECT_EQ(gFirstRunWindows, 1);
    EXPECT_STREQ(NomFichierScope, "");
    EXPECT_EQ(ReadText(SettingsPath()).substr(0, 4), "1\n0\n");
}

// With no first-run windows installed, LangueAppli keeps 0. The first run is still recorded
// through PremConnect and the written file.
TEST_F(SettingsFile, WithoutWindowsTheFirstRunStillRecordsTheSettings) {
    InstallerPremierLancement(nullptr);
    ChargeConfig();
    EXPECT_EQ(PremConnect, 1);
    EXPECT_EQ(ReadText(SettingsPath()), "1\n0\n\n\n");
}

// Italian is written as 4, and a blank-containing entry is kept whole on its line. Clearing the
// globals before ChargeConfig proves the values come back from the file.
TEST_F(SettingsFile, SaveWritesCurrentValuesAndRoundTrips) {
    LangueAppli = LANG_ITALIAN;
    strcpy(NomFichierScope, "Bench with blanks");
    strcpy(RepTravailTableur, "/data/sheets");
    SauveConfig();
    EXPECT_EQ(ReadText(SettingsPath()), "1\n4\nBench with blanks\n/data/sheets\n");
    EXPECT_TRUE(StrayFiles().empty());
    LangueAppli = 0;
    NomFichierScope[0] = 0;
    RepTravailTableur[0] = 0;
    ChargeConfig();
    EXPECT_EQ(LangueAppli, LANG_ITALIAN);
    EXPECT_STREQ(NomFichierScope, "Bench with blanks");
    EXPECT_STREQ(RepTravailTableur, "/data/sheets");
}

TEST_F(SettingsFile, SupportHostIsASettingKeptOnAFifthLine) {
    const std::string page = "/SUPPORT/support.asp?txtLangue=uk&txtProcedure=&onglet=";
    // No fifth line: the built-in host, and the file stays four lines.
    WriteText(SettingsPath(), "1\n0\nLab\n/x\n");
    ChargeConfig();
    const std::string builtIn = AdresseSupportMAJ(LANG_ENGLISH);
    EXPECT_EQ(builtIn, "https://support.zrn-instruments.example" + page);
    SauveConfig();
    EXPECT_EQ(ReadText(SettingsPath()), "1\n0\nLab\n/x\n");

    // A host set by the user is used by both support links and kept on save.
    WriteText(SettingsPath(), "1\n1\nLab\n/x\nhelp.example.org:8443\n");
    ChargeConfig();
    EXPECT_EQ(AdresseSupportMAJ(LANG_ENGLISH), "https://help.example.org:8443" + page);
    EXPECT_EQ(AdressePageSupport(LANG_ENGLISH), "https://help.example.org:8443" + page);
    SauveConfig();
    EXPECT_EQ(ReadText(SettingsPath()), "1\n1\nLab\n/x\nhelp.example.org:8443\n");

    // Anything but a host name (a path, a query, blanks) is ignored: the built-in host.
    const std::string bads[] = {"evil.example/x?y=", "two words", ".", std::string(120, 'h')};
    for (const std::string& bad : bads) {
        WriteText(SettingsPath(), "1\n1\nLab\n/x\n" + bad + "\n");
        ChargeConfig();
        EXPECT_EQ(AdresseSupportMAJ(LANG_ENGLISH), builtIn) << bad;
    }
}

// SauveConfig cannot replace a directory. It shows no popup, removes its temporary file and leaves
// the directory in place. EcrireFichierReglages reports the same failure as false.
TEST_F(SettingsFile, UnwritableFileKeepsThePreviousOneSilently) {
    // A folder in place of the file: the rename cannot replace it.
    fs::create_directory(SettingsPath());
    LangueAppli = LANG_FRENCH;
    SauveConfig();
    EXPECT_TRUE(fs::is_directory(SettingsPath()));
    EXPECT_TRUE(StrayFiles().empty());
    EXPECT_FALSE(EcrireFichierReglages(SettingsPath(), AppSettings{}));
}

// Replacing 1000 bytes with "short" must leave exactly one entry in the folder. A missing parent
// folder gives false with a non-empty error text.
TEST(AtomicWrite, ReplacesWholeFileAndLeavesNoTemporary) {
    std::string dir = AppDataFolder() + "/atomic";
    fs::create_directories(dir);
    std::string path = dir + "/f.bin";
    WriteText(path, std::string(1000, 'x'));
    std::string err;
    ASSERT_TRUE(EcrireFichierAtomique(path, "short", &err)) << err;
    EXPECT_EQ(ReadText(path), "short");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
    EXPECT_FALSE(EcrireFichierAtomique(dir + "/missing/f.bin", "x", &err));
    EXPECT_FALSE(err.empty());
    fs::remove_all(dir);
}

// The rule must name the vendor and the product as four lowercase hex digits. When the folder
// cannot be written, the message shows the udevadm step and that same vendor attribute for the
// user to apply.
TEST(UsbAccessRule, WrittenWherePermittedOtherwiseExplained) {
    std::string dir = AppDataFolder() + "/rules";
    fs::create_directories(dir);
    std::string message;
    ASSERT_TRUE(InstallerPiloteUSB(dir, &message));
    std::string rule = ReadText(dir + "/" + kNomRegleUdev);
    char vendor[64], product[64];
    snprintf(vendor, sizeof vendor, "ATTR{idVendor}==\"%04x\"", usbManufacturerId);
    snprintf(product, sizeof product, "ATTR{idProduct}==\"%04x\"", usbModelCode40);
    EXPECT_NE(rule.find(vendor), std::string::npos);
    EXPECT_NE(rule.find(product), std::string::npos);
    EXPECT_FALSE(InstallerPiloteUSB(dir + "/no/such/folder", &message));
    EXPECT_NE(message.find("udevadm"), std::string::npos);
    EXPECT_NE(message.find(vendor), std::string::npos);
    fs::remove_all(dir);
}
