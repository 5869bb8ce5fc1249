// The names of every member of ProgramHooks, in the order the structure
// declares them: what an empty structure reports as unset. Written out here,
// not taken from the code that reports them, so that a hook the report leaves
// out fails the wiring tests of both programs.
#pragma once
#include <string>
#include <vector>

inline const std::vector<std::string> kEveryHookName = {
    "closeProgram",
    "showInstrumentList",
    "refreshAll",
    "renewHelpFiles",
    "saveInstrumentEntry",
    "connectThroughList",
    "linkRestored",
    "openManual",
    "spectrumViewOpen",
    "referenceHoldsTrace",
    "clearReference",
    "capturePrint",
    "captureExportSheet",
    "delay",
    "message",
    "busyCursor",
    "instrumentWait",
};
