// The table of callback names of the full program.
#pragma once

// Registers every module's callbacks with the window toolkit and installs the
// program's hooks; called once at start, before the first panel is loaded.
void RegisterAllCallbacks();
// The callbacks of the start-up, the instrument list and the About window.
void RegisterMainCallbacks();
// Fills in the hooks through which the windows call up to the program.
void InstallProgramHooks();
