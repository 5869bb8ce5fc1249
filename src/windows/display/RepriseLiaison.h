// What the program does when the instrument comes back after it went away
// (switched off and on, or back on the network) while connected. One routine
// serves both editions; each brings its own windows and what it tells the user.
#pragma once
#include <functional>

struct RepriseLiaisonEdition {
    int mainWindow = 0;  // FenPrinc index of the window with the front panel (0 there: nothing connected)
    // Whether the window showing the traces is open with its display zoom on.
    std::function<bool()> zoomAffiche;
    // The front panel follows `data`; called holding DialCom.
    std::function<void()> majPanel;
    // The traces' window follows `data`.
    std::function<void()> majTraces;
    // The open views' texts follow the settings as re-read (empty: none).
    std::function<void()> majVues;
    // The command session could not be had again: the user is told.
    std::function<void()> liaisonNonRetablie;
};

// The full program's answer when the command session cannot be had again: the
// user is offered a new connection (everything closed, the instrument list);
// declined, the display stops and the main window says that the link is lost.
void ProposerNouvelleConnexion();

// Window thread, called through the refresh's hook: the command session is
// made to serve again, the panel re-read from the instrument, and the zoom and
// the views' requests sent again; when that cannot be done the edition tells
// the user.
void ReprendreLiaison(const RepriseLiaisonEdition& edition);
