// Calls from the windows up to the program that runs them. The windows never
// include the program's own modules: the program fills these in at start,
// beside its callback table, and a window calls them through Hooks().
#pragma once

struct ProgramHooks {
    // Closes everything and ends the program (the Exit sequence); wifiOff as the
    // program's own close routine takes it.
    void (*closeProgram)(int wifiOff) = nullptr;
    // Ends the session and shows the instrument list (New connection).
    void (*showInstrumentList)() = nullptr;
    // Re-reads the instrument and refreshes every open window.
    void (*refreshAll)() = nullptr;
    // Renews the names of the help files after a change of language.
    void (*renewHelpFiles)() = nullptr;
    // Writes the instrument's entry file (its setup, references and database).
    void (*saveInstrumentEntry)() = nullptr;
    // Shows the instrument list and connects to the entry last used, as the
    // list's Open does: linkType 0 over the network, 1 over USB, -1 as the
    // entry says.
    void (*connectThroughList)(int linkType) = nullptr;
    // The refresh found the instrument again after it dropped its sessions
    // (switched off and on): the command session is made to serve again and the
    // panel re-read, or the user is told and offered the instrument list.
    void (*linkRestored)() = nullptr;
    // Opens the manual of a model (Help menu); a missing one gets a message.
    int (*openManual)(int modelNumber) = nullptr;
};

// The program's hooks; a hook left empty does nothing when called through the
// helpers below.
ProgramHooks& Hooks();

