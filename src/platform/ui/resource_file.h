// Resource files: the panels, controls and menu bars of a program, as JSON text.
//
// A resource name such as "Calvendor_VX.uir" names either one JSON file or a folder of
// that name holding several *.json fragments, read in name order and merged (each window
// may live in its own fragment: Calvendor_VX.uir/panel-18-trace.json). A relative name is
// looked for beside the executable, then in its parent folder (where the build puts the
// resources for the test programs in build/tests/), then in <prefix>/share/<program>/ of the
// install, then in the folder named by the environment variable ZRN_RESOURCE_DIR.
//
// A fragment is an object with "panels" and/or "menubars":
//
//   { "panels": [
//       { "id": 18, "title": "Trace", "top": 22, "left": 0, "width": 640, "height": 400,
//         "callback": "AjustTrace",            // panel callback name (optional)
//         "sizable": true, "movable": true, "backColor": "#C0C0C0",
//         "controls": [
//           { "id": 41, "kind": "graph", "top": 0, "left": 0, "width": 600, "height": 380,
//             "callback": "Reglage", "mode": "hot",
//             "xmin": 0, "xmax": 2500, "ymin": 0, "ymax": 255, "xdivisions": 10, "ydivisions": 8,
//             "cursors": 1, "plotBgColor": "#000000", "gridColor": "#808080" },
//           { "id": 48, "kind": "marker", "top": 50, "left": 0, "width": 10, "height": 7,
//             "orientation": "vertical", "min": 7, "max": 352, "textColor": "#FF0000",
//             "callback": "RefVoie" },
//           { "id": 8, "kind": "ring", "label": "Volts/div", "valueType": "int",
//             "items": [ ["5mV", 1], ["10mV", 2] ], "default": 2, "callback": "ControleScope" },
//           { "id": 32, "kind": "numeric", "min": -200, "max": 200, "increment": 1,
//             "precision": 0, "default": 0 },
//           { "id": 4, "kind": "binary", "onText": "ON", "offText": "OFF" },
//           { "id": 20, "kind": "timer", "interval": 0.5, "enabled": true, "callback": "Tick" }
//         ] } ],
//     "menubars": [
//       { "id": 1, "menus": [
//           { "id": 2, "name": "__File", "items": [
//               { "id": 10, "name": "__Print...", "callback": "GestionMenuFichier", "shortcut": "Ctrl+P" },
//               { "separator": true },
//               { "id": 11, "name": "Grid", "checked": true, "dimmed": false,
//                 "callback": "GestionMenuFichier" },
//               { "id": 15, "name": "Average rate", "items": [      // a submenu
//                   { "id": 17, "name": "No averaging", "callback": "GestionMenuHorizontal" } ] } ] } ] } ] }
//
// Control kinds: "command", "toggle", "binary", "numeric", "ring", "pictureRing", "listbox",
// "string", "textbox", "textmsg", "led", "slide" (progress bar), "timer", "picture", "graph",
// "marker", "scrollbar", "decoration" (a frame). Common keys: id, kind, top, left, width, height,
// label, callback, mode ("normal", "indicator", "hot", "validate"), visible, dimmed, textColor,
// backColor, frameColor, tooltip, name (what a screen reader names the control where caption and
// tool tip do not tell it apart; "%s" stands for its caption), default. A panel's addressRows
// lists the byte numerics of each dotted address it shows, first byte first. Numerics: min, max, increment, precision, valueType
// ("int" or "double"). Rings and list boxes: items as [label, value] pairs (or plain labels,
// valued 0, 1, ...), valueType "int", "double" or "string"; picture rings: items as
// [imageFile, value]. Binary switches and LEDs: onText, offText, onColor, offColor. Strings and
// text boxes: maxLength, default text. Pictures: image. Graphs: see above, plus xname, yname.
// Every panel stacks its controls the same way, whatever their numbers: frames ("decoration")
// at the bottom, then pictures, then graphs, then every other control in number order, so that
// a frame or a graph never covers a control placed over it; frames and texts take no clicks.
// ("graphsUnder", once needed for that, is still accepted and changes nothing.)
// A marker is a small flag the user drags along one edge of a graph: "orientation" vertical
// (it moves up and down between "min" and "max" tops) or horizontal (moves left and right
// between min and max lefts); dropping it reports EVENT_MARKER_MOVED with its new top (or left)
// in eventData1, EVENT_MARKER_MOVING while it is being dragged. Colours are "#RRGGBB" or an
// integer 0xRRGGBB. Numbers of panels are unique per file; control numbers per panel; menu and
// item numbers per menu bar. Texts are UTF-8; "\r" is a line break; "__X" in a caption makes
// X its keyboard accelerator.
// Ways out of a window: a panel's "closeCtrl" names the control that its close box commits
// (as a press of it would); a command button's "shortcut" ("Esc", "Enter" or an array of
// both) is a key that commits it from anywhere in its window, unless the focused control's or the panel's
// callback took the key first. Neither acts on a hidden or dimmed control.
#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace zrn::ui {

// The largest fragment read: a fragment is a few kilobytes of text.
constexpr size_t kResourceFragmentMax = size_t(4) << 20;
// Places and sizes in a resource file are what a screen can show: a position beyond
// ±kResourceCoordinateMax pixels or a size beyond kResourceCoordinateMax (the largest
// screens are 7680 pixels wide) refuses the file, named in the error; a negative size is
// held to 0.
constexpr int kResourceCoordinateMax = 8192;

struct ItemDef {
    std::string label;
    double num = 0;
    std::string str;
};

struct ControlDef {
    int id = 0;
    int kind = 0;
    QJsonObject json;  // every key as written, read by the panel builder
};

struct PanelDef {
    int id = 0;
    std::string source;  // the file (the fragment) that defines it, named where it is refused
    QJsonObject json;
    std::vector<ControlDef> controls;
};

struct MenuItemDef {
    int id = 0;
    std::vector<MenuItemDef> items;  // a submenu's own items (empty for a plain item)
    std::string name;
    std::string callback;
    std::string shortcut;
    bool separator = false;
    bool checked = false;
    bool dimmed = false;
};

struct MenuDef {
    int id = 0;
    std::string name;
    std::string callback;
    bool dimmed = false;
    std::vector<MenuItemDef> items;
};

struct MenuBarDef {
    int id = 0;
    std::vector<MenuDef> menus;
};

struct ResourceFile {
    std::string path;
    std::vector<PanelDef> panels;
    std::vector<MenuBarDef> menuBars;
    const PanelDef* panel(int id) const;
    const MenuBarDef* menuBar(int id) const;
};

// Finds the resource by the search order above; empty when not found.
QString ResolveResourcePath(const char* name);
// Reads (and caches, by path and modification time) a resource file. On failure returns
// nullptr with status UIEFileNotFound or UIEResourceFile and a message in *error.
std::shared_ptr<const ResourceFile> ReadResourceFile(const char* name, int* status, std::string* error);
// Adds the panels and menu bars of one JSON fragment (the bytes of a file named
// `path`, for the messages) to `out`. False, with status UIEResourceFile and a
// message in *error, on a syntax error or a definition that is not valid.
bool ParseResourceFragment(const QByteArray& bytes, const QString& path, ResourceFile& out, int* status,
                           std::string* error);
// Why the last LoadPanel or LoadMenuBar of this thread failed, as it wrote it to the
// standard error ("no panel 3 in ...", "no menu bar 1 in ...", "panel 18: callback ...
// is not registered", or the reader's message above); empty after one that succeeded.
std::string GetLoadError();
// For LoadPanel and LoadMenuBar: forgets the last failure as a load starts; says on the
// standard error why `loader` did not load ("LoadPanel: why"), keeps it for GetLoadError
// and returns `status`.
void ForgetLoadError();
int LoadFailed(const char* loader, int status, const std::string& why);
// Control kind from its name ("graph" -> CTRL_GRAPH); 0 when unknown.
int ControlKindFromName(const QString& kind);
// The key code (as EVENT_KEYPRESS reports it) of a control's "shortcut": "Esc" or "Enter";
// 0 when absent or unknown.
int ShortcutKeyFromName(const QString& name);
// The keys of a "shortcut" value: one name or an array of names; empty when absent, and
// *known false when a name is not a key this toolkit knows.
std::vector<int> ShortcutKeysOf(const QJsonValue& value, bool* known = nullptr);
// 0xRRGGBB from "#RRGGBB" or a number; fallback when absent.
int ColourFromJson(const QJsonValue& v, int fallback);

}  // namespace zrn::ui
