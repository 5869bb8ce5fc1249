// Exchanges of the setup database with the instrument, and ".cfg" files.
#pragma once
#include "core/SetupDatabase.h"

// Instrument and file operations on `data`.
void LireConfig();
void EnvoyerConfig();
int ChargeConfigScope(const char* path, int networkFromFile);
void SauveConfigScope(const char* path);
void InitDatabase();
