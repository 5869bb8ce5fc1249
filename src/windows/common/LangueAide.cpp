// The user manuals of the current language, put in place in the application
// folder under the names the Help menu opens.
#include <functional>
#include <string>

#include "core/Langue.h"
#include "windows/common/LangueAide.h"
#include "windows/common/Relabel.h"
#include "platform/sys/utility.h"
#include "platform/ui/desktop.h"
#include "platform/ui/userint.h"

namespace {

// Gives the path of a help file by its name, or "" when it is missing.
using HelpFinder = std::function<std::string(const std::string&)>;

HelpFinder InFolder(const std::string& helpFolder) {
    return [helpFolder](const std::string& name) {
        const std::string path = helpFolder + "/" + name;
        return FileExists(path.c_str(), nullptr) == 1 ? path : std::string();
    };
}

HelpFinder InResources() {
    return [](const std::string& name) { return FindResourceFile("help/" + name); };
}

// The old manual goes first: a missing language file leaves no manual rather
// than one in the previous language. The copy goes through a temporary file,
// so the manual is whole or absent.
void PutHelpFile(const HelpFinder& findHelp, const std::string& sourceName, const std::string& manual) {
    DeleteFile(manual.c_str());
    const std::string source = findHelp(sourceName);
    if (!source.empty()) CopyFile(source.c_str(), manual.c_str());
}

// Models with a manual; there is none for model 10.
const char* const kManualModels[] = {"ZRN40", "ZRN30"};

void PutManuals(const HelpFinder& findHelp, const std::string& appFolder) {
    const std::string product = "Calvendor_VX";
    for (const char* model : kManualModels)
        PutHelpFile(findHelp, product + "-" + model + "_" + country() + ".pdf",
                    appFolder + "/" + product + "-" + model + ".pdf");
}

// The teaching edition has one manual; model 10 has its own, in one language.
void PutTeachingManual(const HelpFinder& findHelp, const std::string& appFolder, int modeleScope) {
    const std::string product = "Marvilette";
    const std::string source = modeleScope == 10 ? product + "_PESKAR.pdf" : product + "_" + country() + ".pdf";
    PutHelpFile(findHelp, source, appFolder + "/" + product + ".pdf");
}

}  // namespace

void MAJ_FichierAide(const std::string& helpFolder, const std::string& appFolder) {
    PutManuals(InFolder(helpFolder), appFolder);
}

void MAJ_FichierAide() {
    PutManuals(InResources(), AppDataFolder());
}

namespace teaching {

void MAJ_FichierAide(int modeleScope, const std::string& helpFolder, const std::string& appFolder) {
    PutTeachingManual(InFolder(helpFolder), appFolder, modeleScope);
}

void MAJ_FichierAide(int modeleScope) {
    PutTeachingManual(InResources(), AppDataFolder(), modeleScope);
}

}  // namespace teaching

// ---- Opening the documents ----------------------------------------------------

std::string CheminAidePremiereConnexion() {
    const std::string name = std::string("FirstConnect_") + country() + ".pdf";
    const std::string copy = AppDataFolder() + "/Help/" + name;
    if (FileExists(copy.c_str(), nullptr) == 1) return copy;
    return FindResourceFile("help/" + name);
}

std::string CheminManuel(int modelNumber) {
    const std::string path = AppDataFolder() + "/Calvendor_VX-ZRN" + std::to_string(modelNumber) + ".pdf";
    if (FileExists(path.c_str(), nullptr) != 1) MAJ_FichierAide();
    return FileExists(path.c_str(), nullptr) == 1 ? path : std::string();
}

int OuvrirDocumentAide(const std::string& path, const std::string& expectedName) {
    if (!path.empty() && OpenDocument(path.c_str()) == 0) return 0;
    const std::string text = std::string(MsgAideAbsente()) + (path.empty() ? expectedName : path);
    MessagePopup(TitreErreurFichier(), text.c_str());
    return -1;
}

int OuvrirAidePremiereConnexion() {
    return OuvrirDocumentAide(CheminAidePremiereConnexion(), std::string("Help/FirstConnect_") + country() + ".pdf");
}

int OuvrirManuel(int modelNumber) {
    return OuvrirDocumentAide(CheminManuel(modelNumber), "Calvendor_VX-ZRN" + std::to_string(modelNumber) + ".pdf");
}
