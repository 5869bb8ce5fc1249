// Application settings file "setup.7up" and the first run.
#pragma once
#include <string>
#include <string_view>

#include "core/SettingsFile.h"
#include "platform/sys/utility.h"
#include "windows/common/PremierLancement.h"

int LireFichierReglages(const std::string& path, AppSettings* out);
// Writes the file through a temporary name renamed into place; false on failure
// (the previous file then stays).
bool EcrireFichierReglages(const std::string& path, const AppSettings& settings);

// Writes a whole file through a temporary name in the same folder, flushed and
// renamed into place (WriteFileAtomically). On failure the previous file stays
// and err names the file.
bool EcrireFichierAtomique(const std::string& path, std::string_view bytes, std::string* err = nullptr);

// Reads the settings into LangueAppli, NomFichierScope and RepTravailTableur, runs
// the first run when the file asks for it (or is missing or unreadable), then
// brings the language into 0-4 and gives an empty spreadsheet folder the
// application folder.
void ChargeConfig();
// Writes the settings file from the current values; a file that cannot be
// written is silently not written.
void SauveConfig();

// ---- First run -------------------------------------------------------------

// The windows of the first run (DeroulerPremierLancement on the program's own
// panels). Installed by the program; without them the first run only records
// the settings.
using PremierLancementFenetres = void (*)();
void InstallerPremierLancement(PremierLancementFenetres windows);

// The end of a first run: writes the settings (line 1 is "1" from now on) and
// sets PremConnect.
void TerminerPremierLancement();
