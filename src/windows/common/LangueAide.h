// Help files in the current language, copied into the application folder.
#pragma once
#include <string>

// Puts the user manuals of the current language in place in the application
// folder ("Calvendor_VX-ZRN40.pdf", "Calvendor_VX-ZRN30.pdf").
void MAJ_FichierAide();
// The same with the folder of the per-language manuals and the application
// folder given.
void MAJ_FichierAide(const std::string& helpFolder, const std::string& appFolder);

// ---- Opening the help documents ----------------------------------------------

// The first-connection guide of the current language: the copy in the
// application folder ("Help/FirstConnect_<language>.pdf") when there is one,
// otherwise the one shipped with the program; "" when neither exists.
std::string CheminAidePremiereConnexion();

// The manual the Help menu opens for a model ("<application folder>/
// Calvendor_VX-ZRN<model>.pdf"); when it is not in place yet the manuals of the
// current language are put there first. "" when there is none for the model.
std::string CheminManuel(int modelNumber);

// Hands a help document to the desktop's viewer. A missing document, or one
// that no viewer takes, gets a message naming the file (title "FILE ERROR").
// Returns 0 when the document was handed over.
int OuvrirDocumentAide(const std::string& path, const std::string& expectedName);

// The two help actions of the program.
int OuvrirAidePremiereConnexion();
int OuvrirManuel(int modelNumber);
