/*
 * Defines five language tables of five texts each; MsgAttention fills every slot, while the other
 * four give only the first text and leave the rest null.
 */
#include "app/Langue.h"

const LanguageTable MsgAttention = {{"WARNING !", "ATTENTION !", "ACHTUNG !", "¡CUIDADO!", "ATTENZIONE !"}};
const LanguageTable MsgErreurConnexionUsed = {{
    "Impossible to pilot the oscilloscope because:\n\n- either it is in use,\n-  or the previous application terminated abnormally\n    (the oscilloscope must be restarted).",
    nullptr, nullptr, nullptr, nullptr}};
const LanguageTable TitreErreurInstrument = {{"INSTRUMENT ERROR", nullptr, nullptr, nullptr, nullptr}};
// Ends in a newline, unlike the other one-line texts here.
const LanguageTable MsgErreurPasDeCommunication = {{"No dialog with the scope!\n", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable TitreErreurCommunication = {{"COMMUNICATION ERROR", nullptr, nullptr, nullptr, nullptr}};
