// The identification reply of the instrument, parsed into its parts.
#pragma once
#include <cstddef>

// The parts of an identification reply "<model>, v<version>/<x>/<extra>, <serial>".
// Texts are cut to their record fields (terminator included).
struct Identification {
    char modelName[10] = {};
    double firmwareVersion = 0.0;
    char identityExtra[10] = {};
    char serialNumber[20] = {};
    int modelNumber = 0;  // from "ZRN<n>", 0 when the model name is not of that form
};
// Parses the reply bytes (not necessarily NUL-terminated). Returns true when
// every part was found; the parts found before a missing one are kept.
bool ParseIdentification(const char* reply, size_t count, Identification* out);

// True when the reply names one of the family's models (ZRN40, ZRN30, ZRN10,
// with or without a suffix such as "WL"): anything else is not an answer of
// this instrument.
bool IdentifiesKnownModel(const Identification& id);
