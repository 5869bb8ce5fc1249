// Calls that go up the layers: a window closing the program, the autoset asking
// about the views, the link waiting while the windows keep painting. The layers
// below never include the program's own modules; each program fills in this one
// structure in one place at start (its wiring file), and the layers call up
// through Hooks().
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/visa/visa.h"

struct ProgramHooks {
    // ---- The program ----
    // Closes everything and ends the program (the Exit sequence); wifiOff as the
    // program's own close routine takes it.
    std::function<void(int wifiOff)> closeProgram;
    // Ends the session and shows the instrument list (New connection).
    std::function<void()> showInstrumentList;
    // Re-reads the instrument and refreshes every open window.
    std::function<void()> refreshAll;
    // Renews the names of the help files after a change of language.
    std::function<void()> renewHelpFiles;
    // Writes the instrument's entry file (its setup, references and database).
    std::function<void()> saveInstrumentEntry;
    // Shows the instrument list and connects to the entry last used, as the
    // list's Open does: linkType 0 over the network, 1 over USB, -1 as the
    // entry says.
    std::function<void(int linkType)> connectThroughList;
    // The refresh found the instrument again after it dropped its sessions
    // (switched off and on): the command session is made to serve again and the
    // panel re-read, or the user is told and offered the instrument list.
    std::function<void()> linkRestored;
    // Opens the manual of a model (Help menu); a missing one gets a message.
    std::function<int(int modelNumber)> openManual;

    // ---- What the autosets ask of the views ----
    // Whether the spectrum view is open.
    std::function<bool()> spectrumViewOpen;
    // Whether reference slot 0-2 holds a trace.
    std::function<bool(int slot)> referenceHoldsTrace;
    // Empties reference slot 0-2.
    std::function<void(int slot)> clearReference;

    // ---- The capture information panel's buttons ----
    // The print dialog for the capture window (button 41).
    std::function<void()> capturePrint;
    // The spreadsheet-export panel (button 42).
    std::function<void()> captureExportSheet;

    // ---- What the link needs of the window toolkit ----
    // A pause of the given seconds; on the window thread the windows keep painting.
    std::function<void(double seconds)> delay;
    // A message box with an OK button.
    std::function<void(const char* title, const char* text)> message;
    // The busy cursor on (1) or off (0).
    std::function<void(int on)> busyCursor;
    // The instrument layer's waits (handed to viSetWaitHook by InstallHooks).
    ViWaitHook instrumentWait = nullptr;
};

// The program's hooks; a hook left empty does nothing when called (the link's
// pauses then simply sleep).
ProgramHooks& Hooks();

// Puts the hooks in place, the instrument layer's wait hook included; called
// once by each program's wiring before the first panel is loaded.
void InstallHooks(ProgramHooks hooks);

// The names of the hooks left empty (none once a program is wired).
std::vector<std::string> UnsetHooks(const ProgramHooks& hooks);

// The link's own calls through the hooks above.
namespace linkui {
// Pauses (painting on the window thread when the program says how; otherwise a sleep).
void Delay(double seconds);
// Shows a message (nothing when the program gave no way to).
void Message(const char* title, const char* text);
// The busy cursor on or off.
void BusyCursor(int on);
}  // namespace linkui
