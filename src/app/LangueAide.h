// Help files in the current language, copied into the application folder.
#pragma once
#include <string>

// Puts the user manuals of the current language in place in the application
// folder ("Calvendor_VX-ZRN40.pdf", "Calvendor_VX-ZRN30.pdf").
void MAJ_FichierAide();
// The same with the folder of the per-language manuals and the application
// folder given.
void MAJ_FichierAide(const std::string& helpFolder, const std::string& appFolder);
