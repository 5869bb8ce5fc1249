// Test programs with a link layer: the link's pauses, messages and busy cursor go
// through the window toolkit as both programs wire them, so that a link message
// reaches the scripted popups; the instrument's waits stay plain until a test wires
// a program.
#include "link/ProgramHooks.h"
#include "windows/common/ToolkitHooks.h"

void InstallTestHooks() {
    InstallToolkitHooks(Hooks());
    Hooks().instrumentWait = nullptr;
}
