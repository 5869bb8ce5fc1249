// Handles of the program's windows, and the please-wait box that long
// operations show over a window while they work.
#pragma once
#include "core/SetupRecord.h"
#include "core/WindowPlacement.h"
#include "platform/ui/userint.h"
#include <array>
#include <atomic>
#include <initializer_list>
#include <string>
#include <vector>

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
// Reads the pictures installed beside the program (its "bitmap" folder) into the cache its
// windows and toolbar draw from: at the start, before any instrument is opened. A picture
// that is no regular file or no picture is named on the error output and left out.
void LireImagesInstallees();

// Keeps a window's place and size in its geometry record, as its close does.
template <class Geometry>
void KeepPlaceAndSize(int panel, Geometry& g) {
    GetPanelAttribute(panel, ATTR_TOP, &g.top);
    GetPanelAttribute(panel, ATTR_LEFT, &g.left);
    GetPanelAttribute(panel, ATTR_HEIGHT, &g.height);
    GetPanelAttribute(panel, ATTR_WIDTH, &g.width);
}

// Puts a window at the place and size its geometry record holds, before it is placed among
// the others: its top no higher than 22 (the room of a title bar at the screen's top), its
// left not left of the screen; a record that never held the window's size keeps the
// resource's.
void PutAtRecordedPlace(int panel, const GeometrySlot& g);

// Places `panel`, which stands at its kept or built-in place with its size, by the one
// placement rule of the program's windows (core/WindowPlacement.h): `freedom` says whether
// the place is the person's, that of a shown window another has grown over (the first of
// `windows`), or a built-in one; `windows` are the windows it keeps clear of, those it goes
// beside first (those not shown do not count). A window that lays itself out to its size is
// made shorter (down to a panel height of 240) where that makes it fit on the screen. Where
// no place is clear, the title bars of `windows` and the controls `controlsInSight` (those
// just shown) stay in sight.
enum class PanelSize { Fixed, LaysItselfOut };
struct ControlOf {
    int panel = 0, control = 0;
};
void PlacePanel(int panel, PlaceFreedom freedom, const std::vector<int>& windows, PanelSize size = PanelSize::Fixed,
                const std::vector<ControlOf>& controlsInSight = {});
// The full program's windows that stay open beside one another while an instrument is
// connected (not the instrument list or the boxes, which come and go): the handles of the
// entries `besideFirst` first, then those of the others.
std::vector<int> FullProgramWindows(std::initializer_list<WindowEntry> besideFirst);
// The please-wait box `box` over its window `parent`: 130 pixels below its top, 35 right of
// its left, on the screen.
void PlacePleaseWaitBox(int box, int parent);
