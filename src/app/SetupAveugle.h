// Per-instrument setup files: "<entry>.ini" in the application folder holds the
// instrument's SetupRecord and the reference traces; "<entry>.ini.CFG" beside it
// holds the setup database.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/EntryFile.h"

// Screen size measured at start, the bounds of restored window positions.
extern int HautMonitor;
extern int LargMonitor;

// The longest entry name whose files can be written in `folder`: the setup file
// "<name>.ini", its companion "<name>.ini.CFG" and the temporary names they are
// written under must fit the folder's file-name limit, and the setup file's
// path the program's 300-character path texts.
int LongueurMaxNomEntree(const std::string& folder);

// Reads a setup file from disk as far as needed (never more than its blocks).
int LireFichierEntree(const std::string& path, EntryFileImage* image);

// The record alone, for the instrument list's preview: no checks beyond the
// marker and a complete record, no clamping, no companion file. On an error the
// record is left untouched.
int LireApercuEntree(const std::string& path, SetupRecord* record);

// The global reference memories, gathered or spread.
void CopierReferencesGlobales(EntryReferences* refs);
void PoserReferencesGlobales(const EntryReferences& refs);

// Fills Setup, the reference memories and data from a setup file (newEntry 0), or
// builds the defaults of a new entry (newEntry 1).
void LireSetupAveugle(const char* path, int newEntry);
// Writes the setup file and its ".CFG" companion from Setup, the reference
// memories and data.
void SauverSetupAveugle(const char* path);
