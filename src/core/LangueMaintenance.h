// Texts of the maintenance windows (network, Wi-Fi, firmware) that report the
// failures the instrument or the user's entries cause, beside the program's
// own tables.
#pragma once
#include "core/Langue.h"

extern const LanguageTable PhraseSecreteWifi;  // pass phrase of the wrong length or characters
extern const LanguageTable NomReseauWifi;      // network name that cannot be sent
extern const LanguageTable EchecProgWifi;      // the module refused a record or the programming
extern const LanguageTable EchecLectureWifi;   // the records could not be read
extern const LanguageTable EchecActivWifi;     // no answer after the Wi-Fi activation
extern const LanguageTable TailleFichierMAJ;   // firmware file too small or too large
