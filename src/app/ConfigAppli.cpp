#include "app/ConfigAppli.h"


#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Langue.h"
#include "app/SetupRecord.h"
#include "platform/sys/utility.h"
#include "platform/visa/virtual_usb.h"

char NomFichierScope[SETTINGS_TEXT_SIZE] = "";
char RepTravailTableur[SETTINGS_TEXT_SIZE] = "";
int PremConnect = 0;

namespace {

PremierLancementFenetres gFenetresPremierLancement = nullptr;

// The largest settings file accepted: four lines of at most 300 characters, with room to spare.
constexpr size_t kMaxSettingsFile = 16 * 1024;

std::string_view LigneSuivante(std::string_view& text, bool* present) {
    *present = !text.empty();
    size_t lf = text.find('\n');
    std::string_view line = text.substr(0, lf);
    text = lf == std::string_view::npos ? std::string_view{} : text.substr(lf + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// A decimal integer at the start of a line, after optional blanks; false without one.
bool EntierDebut(std::string_view line, int* value) {
    size_t pos = line.find_first_not_of(" \t");
    if (pos == std::string_view::npos) return false;
    bool neg = false;
    if (line[pos] == '-' || line[pos] == '+') neg = line[pos++] == '-';
    size_t start = pos;
    long long v = 0;
    while (pos < line.size() && line[pos] >= '0' && line[pos] <= '9') {
        if (v < 1000000000) v = v * 10 + (line[pos] - '0');
        ++pos;
    }
    if (pos == start) return false;
    *value = static_cast<int>(neg ? -v : v);
    return true;
}

std::string TexteBorne(std::string_view s) {
    size_t cut = s.find_first_of(std::string_view("\r\n\0", 3));
    if (cut != std::string_view::npos) s = s.substr(0, cut);
    if (s.size() > SETTINGS_TEXT_SIZE - 1) s = s.substr(0, SETTINGS_TEXT_SIZE - 1);
    return std::string(s);
}

std::string CheminReglages() { return AppDataFolder() + "/setup.7up"; }

}  // namespace

std::string AppDataFolder() { return ProgramDataFolder(); }

int DecoderFichierReglages(std::string_view text, AppSettings* out) {
    *out = AppSettings{};
    if (text.size() > kMaxSettingsFile) return SETTINGS_GARBAGE;
    bool present;
    std::string_view l1 = LigneSuivante(text, &present);
    int flag = 0;
    if (!EntierDebut(l1, &flag)) return SETTINGS_GARBAGE;
    AppSettings s;
    s.firstRunDone = flag;
    int langue = 0;
    std::string_view l2 = LigneSuivante(text, &present);
    if (present && EntierDebut(l2, &langue)) s.langue = langue;
    if (s.langue < LANG_ENGLISH || s.langue >= LANG_COUNT) s.langue = LANG_ENGLISH;
    s.entryName = TexteBorne(LigneSuivante(text, &present));
    s.spreadsheetFolder = TexteBorne(LigneSuivante(text, &present));
    *out = std::move(s);
    return SETTINGS_OK;
}

std::string EncoderFichierReglages(const AppSettings& s) {
    std::string t = "1\n";
    t += std::to_string(s.langue);
    t += '\n';
    t += TexteBorne(s.entryName);
    t += '\n';
    t += TexteBorne(s.spreadsheetFolder);
    t += '\n';
    return t;
}

int LireFichierReglages(const std::string& path, AppSettings* out) {
    *out = AppSettings{};
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return SETTINGS_MISSING;
    std::ifstream f(path, std::ios::binary);
    if (!f) return SETTINGS_UNREADABLE;
    std::string text(kMaxSettingsFile + 1, '\0');
    f.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (f.bad()) return SETTINGS_UNREADABLE;
    text.resize(static_cast<size_t>(f.gcount()));
    return DecoderFichierReglages(text, out);
}

bool EcrireFichierAtomique(const std::string& path, std::string_view bytes, std::string* err) {
    if (WriteFileAtomically(path, std::string(bytes)) == 0) return true;
    if (err) *err = "cannot write " + path;
    return false;
}

bool EcrireFichierReglages(const std::string& path, const AppSettings& s) {
    return EcrireFichierAtomique(path, EncoderFichierReglages(s));
}

void ChargeConfig() {
    AppSettings s;
    LireFichierReglages(CheminReglages(), &s);  // missing, unreadable or garbage: a first run
    LangueAppli = s.langue;
    CopierTexte(NomFichierScope, sizeof NomFichierScope, s.entryName);
    CopierTexte(RepTravailTableur, sizeof RepTravailTableur, s.spreadsheetFolder);
    if (s.firstRunDone == 0) {
        if (gFenetresPremierLancement) gFenetresPremierLancement();
        TerminerPremierLancement();
    }
    if (LangueAppli < LANG_ENGLISH || LangueAppli >= LANG_COUNT) LangueAppli = LANG_ENGLISH;
    if (RepTravailTableur[0] == '\0') CopierTexte(RepTravailTableur, sizeof RepTravailTableur, AppDataFolder());
}

void SauveConfig() {
    AppSettings s;
    s.firstRunDone = 1;
    s.langue = LangueAppli;
    s.entryName = NomFichierScope;
    s.spreadsheetFolder = RepTravailTableur;
    EcrireFichierReglages(CheminReglages(), s);
}

void InstallerPremierLancement(PremierLancementFenetres windows) { gFenetresPremierLancement = windows; }

int LangueDepuisBoutonChoix(int control) {
    int l = control - 2;
    return (l >= LANG_ENGLISH && l < LANG_COUNT) ? l : -1;
}

void TerminerPremierLancement() {
    SauveConfig();
    PremConnect = 1;
}

std::string RegleUdevInstruments() {
    char line[200];
    std::string rule = "# ZRN oscilloscopes: USB access for the users of this computer\n";
    for (uint16_t model : {usbModelCode40, usbModelCodeOthers}) {
        std::snprintf(line, sizeof line,
                      "SUBSYSTEM==\"usb\", ATTR{idVendor}==\"%04x\", ATTR{idProduct}==\"%04x\", "
                      "MODE=\"0666\", TAG+=\"uaccess\"\n",
                      usbManufacturerId, model);
        rule += line;
    }
    return rule;
}

bool InstallerPiloteUSB(const std::string& rulesFolder, std::string* message) {
    std::string path = rulesFolder + "/" + kNomRegleUdev;
    std::string err;
    if (EcrireFichierAtomique(path, RegleUdevInstruments(), &err)) {
        if (message) message->clear();
        return true;
    }
    if (message) {
        *message = "The USB access rule could not be installed (" + err +
                   ").\nAs administrator, write this rule into " + path +
                   " and run \"udevadm control --reload\":\n\n" + RegleUdevInstruments();
    }
    return false;
}
