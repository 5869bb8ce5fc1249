// Message texts of the link that the language tables do not carry yet. They
// live in their own namespace so that they never clash with the tables; once
// the tables carry them, the aliases below point at the tables instead.
#pragma once
#include "app/Langue.h"

namespace link_texts {
extern const LanguageTable MsgErreur;
extern const LanguageTable MsgErreurLectureConfiguration;
extern const LanguageTable MsgErreurChecksumConfiguration;
extern const LanguageTable TitreErreurChecksum;
extern const LanguageTable MsgErreurOuvertureFichierConfig;
extern const LanguageTable TitreErreurFichier;
extern const LanguageTable MsgErreurFichierConfig;
extern const LanguageTable MsgErreurCreationFichierConfig;
using ::MsgErreurConnexionUsed;
using ::TitreErreurInstrument;
using ::MsgErreurPasDeCommunication;
using ::TitreErreurCommunication;
}  // namespace link_texts
