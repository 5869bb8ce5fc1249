// Test interface of the window toolkit: drive controls as a user would, read what the
// windows show, and answer popups from a script. Used by the GUI tests under the offscreen
// platform; the programs never call it.
//
//   int p = LoadPanel(0, "Calvendor_VX.uir", 18);
//   uitest::SetValueAsUser(p, 36, 12);            // value changed + commit to the callback
//   uitest::AnswerNextPopup(2);                   // the next GenericMessagePopup picks button 2
//   uitest::AnswerNextPopupWithKey(Qt::Key_Escape);
//   uitest::AnswerNextFileSelect("/tmp/x.trc", VAL_NEW_FILE_SELECTED);
//   QImage img = uitest::GrabPanel(p);
//
// With scripted popups on (the test programs turn them on), a popup with no answer queued
// does not wait: it reports through the unanswered-popup handler (a test failure) and
// returns the escape answer.
#pragma once
#include "platform/ui/userint.h"

#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

namespace uitest {

// ---- Events ----
// Calls the control's callback with the event, as the window would; returns its result.
int FireEvent(int panel, int control, int event, int eventData1 = 0, int eventData2 = 0);
int FirePanelEvent(int panel, int event, int eventData1 = 0, int eventData2 = 0);
// A key pressed while the control has the focus (control 0: the panel): the control's
// callback, then, unless it swallowed the key (non-zero), the panel's. keyCode as in
// EVENT_KEYPRESS (VAL_F1_VKEY, 'a', VAL_PAGE_UP_VKEY | VAL_SHIFT_MODIFIER, ...).
int PressKey(int panel, int control, int keyCode);
// Presses a command button (EVENT_COMMIT); refused when the control is dimmed or hidden.
int Press(int panel, int control);
// Sets a value as a user would: numerics clamp to their limits, rings refuse values they
// do not hold; then EVENT_VAL_CHANGED and EVENT_COMMIT. Returns the status of the setting.
int SetValueAsUser(int panel, int control, double value);
int SetValueAsUser(int panel, int control, const std::string& text);
int SetIndexAsUser(int panel, int control, int index);
// Drops a marker at a top (vertical marker) or left (horizontal); returns the position
// it took after clamping, or a negative status.
int MoveMarker(int panel, int control, int position);
// Drags a graph cursor to (x, y): EVENT_VAL_CHANGED, then EVENT_COMMIT on release.
int DragCursor(int panel, int control, int cursor, double x, double y);
// Timer tick now (ignores the interval, obeys SuspendTimerCallbacks).
int TickTimer(int panel, int control);
// The window's close box.
int ClosePanel(int panel);
int ChooseMenuItem(int menuBar, int item);
int PressToolbarItem(int toolbar, int item);
int SelectToolbarRing(int toolbar, int item, int value);
// Real key and mouse events through the Qt widgets of a control (0: the panel window).
int SendKeyToWidget(int panel, int control, int qtKey, int qtModifiers = 0);
int ClickWidget(int panel, int control);
// A left click at a point of the panel (panel coordinates), delivered through the window as
// the window system delivers it: the widget on top at that point takes it.
int ClickAt(int panel, int top, int left);
// The control whose widget takes a click at that point (0: none, the panel itself).
int ControlAt(int panel, int top, int left);
// The panel's control widgets from the bottom of the stack to the top.
std::vector<int> StackingOrder(int panel);

// ---- Reading ----
double Value(int panel, int control);            // NaN when the control has no number
std::string Text(int panel, int control);        // text, or the ring item's label
std::string WidgetText(int panel, int control);  // what the Qt widget shows
bool WidgetVisible(int panel, int control);
QImage GrabPanel(int panel);
QImage GrabControl(int panel, int control);
// The Qt widget of a control (0: the panel's window), for rendering and real input.
QWidget* ControlWidget(int panel, int control);
// A graph's plots in drawing order (bottom first): handle and colours.
struct PlotRecord {
    int handle = 0;
    int color = 0;
    int fillColor = 0;
    const void* points = nullptr;  // the point data: the same while the plot is only restyled
};
std::vector<PlotRecord> GraphPlots(int panel, int control);
std::vector<int> OpenPanels();  // loaded, in handle order
std::vector<int> VisiblePanels();
std::vector<int> Popups();            // installed popups, topmost last
int PanelOfResource(int resourceId);  // the first loaded panel of that number, 0 if none
std::string WindowTitle(int panel);
std::vector<std::string> MenuTitles(int panel);  // the Qt menu bar's menus as shown
// Runs the window thread's pending work (posted refreshes, deferred calls).
void ProcessEvents(int milliseconds = 0);

// ---- Popups ----
void EnableScriptedPopups(bool on);
void AnswerNextPopup(int button);        // 1..3; ConfirmPopup: 1 yes, 0 no
void AnswerNextPopupWithKey(int qtKey);  // Qt::Key_Return or Qt::Key_Escape, through the dialog
void AnswerNextPrompt(const std::string& text, bool ok = true);
void AnswerNextFileSelect(const std::string& path, int status = VAL_EXISTING_FILE_SELECTED);
int PendingAnswers();
void ClearAnswers();
struct PopupRecord {
    std::string kind, title, message;
    std::vector<std::string> buttons;  // captions as shown (accelerators as '&X')
    int result = 0;
    int width = 0;  // of the box as shown, in pixels
};
std::vector<PopupRecord> PopupLog();
void ClearPopupLog();
using UnansweredHandler = void (*)(const char* description);
void SetUnansweredPopupHandler(UnansweredHandler handler);

// As the toolkit's report that the display connection broke: the program's end-task handling
// runs at once without any window, then the process ends with code 1.
void LoseDisplay();

// Resets the toolkit between tests: discards every panel, menu bar and toolbar, clears
// answers, the popup log and the user-event queue.
void Reset();

}  // namespace uitest
