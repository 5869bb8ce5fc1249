/*
 * Loads and saves the application settings file in the application data folder and runs the first
 * run. ChargeConfig reads the file into the program's globals. When the file's firstRunDone is 0,
 * it calls the first-run windows that InstallerPremierLancement stored, so that installation must
 * come first. It then keeps the language in range. SauveConfig writes the globals back through the
 * atomic writer.
 */
#include "app/ConfigAppli.h"
#include "platform/thread/end_of_task.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "core/Langue.h"
#include "windows/common/Relabel.h"
#include "core/SetupRecord.h"
#include "platform/sys/utility.h"
#include "platform/ui/userint.h"
#include "windows/maintenance/MAJSoft.h"
#include "windows/common/LangueToolkit.h"

namespace {

PremierLancementFenetres gFenetresPremierLancement = nullptr;

std::string CheminReglages() {
    return AppDataFolder() + "/setup.7up";
}

}  // namespace

int LireFichierReglages(const std::string& path, AppSettings* out) {
    *out = AppSettings{};
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return SETTINGS_MISSING;
    std::string text;
    if (ReadRegularFile(path.c_str(), kMaxSettingsFile + 1, &text) != 0) return SETTINGS_UNREADABLE;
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
    // An empty stored host takes the default, so the comparison in SauveConfig then writes no host
    // and the file keeps following the default.
    CopierTexte(supportSiteHost, sizeof supportSiteHost,
                s.supportHost.empty() ? std::string(supportSiteHostDefault) : s.supportHost);
    if (s.firstRunDone == 0) {
        if (gFenetresPremierLancement) gFenetresPremierLancement();
        // Ended at the chooser: the first run is still to be done.
        if (!end_of_task::Asked()) TerminerPremierLancement();
    }
    // The language is checked after the first run, so it also covers a value set by the first-run
    // windows; for example, 7 becomes English.
    if (LangueAppli < LANG_ENGLISH || LangueAppli >= LANG_COUNT) LangueAppli = LANG_ENGLISH;
    ApplyToolkitLanguage();
    if (RepTravailTableur[0] == '\0') CopierTexte(RepTravailTableur, sizeof RepTravailTableur, AppDataFolder());
}

void SauveConfig() {
    AppSettings s;
    // Every save marks the first run as done, which is how TerminerPremierLancement ends it.
    s.firstRunDone = 1;
    s.langue = LangueAppli;
    s.entryName = NomFichierScope;
    s.spreadsheetFolder = RepTravailTableur;
    // The support host is written only when the user has set another one.
    if (std::strcmp(supportSiteHost, supportSiteHostDefault) != 0) s.supportHost = supportSiteHost;
    // A failed write is dropped here, and the previous file stays in place.
    EcrireFichierReglages(CheminReglages(), s);
}

void InstallerPremierLancement(PremierLancementFenetres windows) {
    gFenetresPremierLancement = windows;
}

void TerminerPremierLancement() {
    SauveConfig();
    PremConnect = 1;
}
