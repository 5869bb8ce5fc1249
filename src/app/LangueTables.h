// Declarations of every language table (filled in LangueTables.cpp).
#pragma once
struct LanguageTable;

extern const LanguageTable MsgAttention;
extern const LanguageTable MsgErreurConnexionUsed;
extern const LanguageTable TitreErreurInstrument;
extern const LanguageTable MsgErreurPasDeCommunication;
extern const LanguageTable TitreErreurCommunication;
