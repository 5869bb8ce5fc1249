/*
 * Holds the single ProgramHooks record that every window reaches through Hooks().
 */
#include "windows/common/Hooks.h"

ProgramHooks& Hooks() {
    static ProgramHooks hooks;
    return hooks;
}
