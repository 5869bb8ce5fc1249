// The table of callback names of the full program.
#pragma once

// Registers the program's callbacks with the window toolkit, installs its hooks
// and its first-run windows; called once at start, before the first panel is loaded.
void RegisterAllCallbacks();
// The one table of the program's callback names, every name bound to its function.
void RegisterCallbackTable();
// Fills in the hooks through which the windows call up to the program.
void InstallProgramHooks();
