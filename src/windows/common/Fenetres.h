// Handles of the program's windows, and the please-wait box that long
// operations show over a window while they work.
#pragma once
#include "platform/ui/userint.h"
#include <array>
#include <atomic>
#include <initializer_list>
#include <string>

// Entry n holds the handle of panel n of the resource file while that window
// exists; 0 means not loaded. Entries 0 and 23 to 39 are not used.
enum WindowEntry {
    FenAstuce = 1,       // shortcut-keys help
    FenComm = 2,         // instrument list
    FenCtrl = 3,         // main control panel (the main window)
    FenDriver = 4,       // driver-installation wait box (first run)
    FenExcel = 5,        // spreadsheet export panel
    FenMAJ = 6,          // firmware update
    FenPrint = 7,        // print dialog
    FenInfoZS = 8,       // capture information panel
    FenLangue = 9,       // first-run language chooser
    FenMeas = 10,        // automatic measurements
    FenMessage = 11,     // please-wait box
    FenNet = 12,         // instrument network settings
    FenNiveauWifi = 13,  // Wi-Fi signal level
    FenNouveau = 14,     // new-instrument window
    FenAPropos = 15,     // start-up panel, also the About window
    FenProg = 16,        // program-IP window
    FenSyst = 17,        // system information
    FenTrace = 18,       // trace window
    FenTraceFFT = 19,    // spectrum window
    FenXY = 20,          // XY window
    FenWifi = 21,        // Wi-Fi settings
    FenZoomS = 22,       // capture window
};
enum { WINDOW_HANDLE_COUNT = 40 };

// Read by the refresh thread, written by the window thread: atomic entries.
using WindowHandles = std::array<std::atomic<int>, WINDOW_HANDLE_COUNT>;
extern WindowHandles FenPrinc;

// Name of the connected instrument, "<model> <entry>", used in window titles;
// set by the connection.
extern char NomDuScope[300];

// The program's resource file, "Calvendor_VX.uir" unless the edition says otherwise.
extern const char* kFichierUIR;

// Where an edition keeps its please-wait box: resource file, panel number and
// the entry that holds its handle.
struct PleaseWaitBox {
    const char* resourceFile;
    int panelNumber;
    std::atomic<int>* handle;
};
// The full program's box: panel 11 of "Calvendor_VX.uir", entry FenMessage.
PleaseWaitBox FullProgramPleaseWaitBox();

// Shows the please-wait box over `parent` (130 pixels below its top, 35 right
// of its left) with the given title and text, as a popup, and returns at once.
// From another thread than the window thread the request is posted, not awaited.
void AfficherMessage(int parent, const char* title, const char* text);
// Removes the please-wait box if it is shown; otherwise does nothing. Only the
// box itself is removed, never another window's popup.
void EffacerMessage();

// The same for a given edition's box.
void AfficherMessage(const PleaseWaitBox& box, int parent, const char* title, const char* text);
void EffacerMessage(const PleaseWaitBox& box);

// Whether the resource file holds every panel of `panels` in a form that loads:
// each is loaded and discarded again (LoadPanel says on stderr what is wrong).
// A program checks its panels at start, so that a missing or damaged one is its
// fatal message rather than a window that later fails to open.
bool PanneauxChargeables(const char* resourceFile, std::initializer_list<int> panels);
// The same for the menu bars of `menuBars`: a program without its menus is as broken as
// one without a window.
bool BarresDeMenusChargeables(const char* resourceFile, std::initializer_list<int> menuBars);
// The text of the program's fatal message when a panel of `resourceFile` could
// not be loaded, in the current language: "UIR File not found !" when there is
// no such file at all, otherwise that it cannot be loaded followed by why (the
// reader's own words: the fragment and the fault in it, or the panel or menu bar missing).
std::string TexteErreurFichierUIR(const char* resourceFile);

// A window's outer rectangle: its corner, and its size with title bar, menus and frame as
// the window manager frames it.
struct OuterRect {
    int top = 0, left = 0, height = 0, width = 0;
    int panelHeight = 0, panelWidth = 0;
};
OuterRect OuterRectOf(int panel);

// Keeps a window's place and size in its geometry record, as its close does.
template <class Geometry>
void KeepPlaceAndSize(int panel, Geometry& g) {
    GetPanelAttribute(panel, ATTR_TOP, &g.top);
    GetPanelAttribute(panel, ATTR_LEFT, &g.left);
    GetPanelAttribute(panel, ATTR_HEIGHT, &g.height);
    GetPanelAttribute(panel, ATTR_WIDTH, &g.width);
}

// Built-in places, so that a window opening with others leaves their title bars clear and
// keeps its own clear of them: `panel` beside `other`, to its right where the screen has room,
// otherwise under it (kept to the screen's height, down to a panel height of 240); or under
// the lowest of `above` that it would overlap.
void PlaceBesideWindow(int panel, int other);
void PlaceUnderWindows(int panel, std::initializer_list<int> above);
// `panel` beside one of `others` (to its right), else under one, at the first such place that
// lies on the screen and covers none of them; else under the lowest of them.
void PlaceClearOfWindows(int panel, std::initializer_list<int> others);
// After `grown` has grown: `panel`, if `grown` now covers its title bar, moves down below it.
void KeepTitleBarClear(int panel, int grown);
