// The user manuals of the current language, put in place in the application
// folder under the names the Help menu opens.
#include <functional>
#include <string>

#include "app/Langue.h"
#include "platform/sys/utility.h"

namespace {

// Models with a manual; there is none for model 10.
const char* const kManualModels[] = {"ZRN40", "ZRN30"};
const char kProduct[] = "Calvendor_VX";

// findHelp gives the path of a help file by its name, or "" when it is missing.
void PutManuals(const std::function<std::string(const std::string&)>& findHelp, const std::string& appFolder) {
    for (const char* model : kManualModels) {
        const std::string manual = appFolder + "/" + kProduct + "-" + model + ".pdf";
        const std::string source = findHelp(std::string(kProduct) + "-" + model + "_" + country() + ".pdf");
        // The old manual goes first: a missing language file leaves no manual
        // rather than one in the previous language. The copy goes through a
        // temporary file, so the manual is whole or absent.
        DeleteFile(manual.c_str());
        if (!source.empty()) CopyFile(source.c_str(), manual.c_str());
    }
}

}  // namespace

void MAJ_FichierAide(const std::string& helpFolder, const std::string& appFolder) {
    PutManuals(
        [&](const std::string& name) {
            const std::string path = helpFolder + "/" + name;
            return FileExists(path.c_str(), nullptr) == 1 ? path : std::string();
        },
        appFolder);
}

void MAJ_FichierAide() {
    PutManuals([](const std::string& name) { return FindResourceFile("help/" + name); }, AppDataFolder());
}
