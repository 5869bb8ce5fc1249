/*
 * Defines the link's message texts that exist in one language only, kept under link_texts so they
 * stay apart from the global tables, while the header's aliases reach the texts the tables already
 * hold.
 */
#include "link/link_texts_pending.h"

namespace link_texts {
// Each table gives a text only to the first of its five entries; the other four stay null.
const LanguageTable MsgErreur = {{"ERROR !", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurLectureConfiguration = {
    {"Read configuration is wrong.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurChecksumConfiguration = {
    {"Checksum error in read configuration.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable TitreErreurChecksum = {{"CHECKSUM ERROR", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurOuvertureFichierConfig = {
    {"Configuration file not found.", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable TitreErreurFichier = {{"FILE ERROR", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurFichierConfig = {
    {"Wrong configuration file", nullptr, nullptr, nullptr, nullptr}};
const LanguageTable MsgErreurCreationFichierConfig = {
    {"Cannot create configuration file '*.cfg'.", nullptr, nullptr, nullptr, nullptr}};
}  // namespace link_texts
