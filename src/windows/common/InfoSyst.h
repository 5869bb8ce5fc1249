// The system-information window (panel 17): how often the instrument was
// switched on and its hours of use.
#pragma once
#include "windows/common/EntryPoints.h"
#include <string>

enum {
    SYST_PANEL = 17,
    SYST_OK = 2,
    SYST_DEMARRAGES = 3,
    SYST_HEURES = 4,
};

// What a box shows when the instrument's value cannot be right.
inline constexpr const char* kSystValeurAbsente = "----";

// Closes the window on a commit of any of its controls.
int OKSystCallback(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);

// The texts of the two boxes: a count below 0, or hours that are negative or
// not finite, show kSystValeurAbsente.
std::string TexteDemarrages(int count);
std::string TexteHeures(double hours);
