// The window toolkit's part of the program hooks, the same in both programs:
// the link's pauses keep the windows painting, its messages are the toolkit's
// message box, its busy cursor the toolkit's, and a command that waits for a
// stalled instrument keeps the windows painting.
#pragma once

struct ProgramHooks;

void InstallToolkitHooks(ProgramHooks& hooks);
