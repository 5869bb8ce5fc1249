// Exchanges of the setup database with the instrument, and ".cfg" files.
#pragma once
#include "core/SetupDatabase.h"

// A network field of the database (address, mask or gateway) holding dotted
// text: four groups of 1 to 3 digits, each at most 255, ended by a NUL within
// `size` bytes ("192.168.001.100" and "10.0.0.5" pass, "   .   .   .   " not).
bool AdresseIPValide(const char* field, size_t size);
// Puts back, in a database about to be used, sent or saved, the last valid
// value of each network field that does not hold a dotted address; returns how
// many fields it replaced. The last valid values follow every database read,
// loaded, sent or saved with valid ones (the built-in defaults before any).
int CorrigerChampsReseau(InstrumentDatabase* db);

// Instrument and file operations on `data`. LireConfig: false (and `data`
// untouched) when no whole database with a valid checksum came.
bool LireConfig();
void EnvoyerConfig();
int ChargeConfigScope(const char* path, int networkFromFile);
// Reads a ".cfg" chosen to be recalled, `data` untouched: true with the database
// to apply in *out (the PC's network fields kept) when the file is whole, its
// checksum right and every field the programs read within its range, probes
// non-zero; false after the message that says why (nothing is changed).
bool LireConfigRappel(const char* path, InstrumentDatabase* out);
void SauveConfigScope(const char* path);
void InitDatabase();
