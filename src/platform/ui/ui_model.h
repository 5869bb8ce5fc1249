// The toolkit's model of every panel: values, attributes, plots and cursors.
//
// One mutex (ModelMutex) guards every model. Any thread may change a model; the widgets
// mirror it on the window thread only. A change made on the window thread updates the
// widget at once; a change made on another thread marks the control dirty and posts one
// coalesced refresh of the panel, so a worker never waits for the window thread.
// Getters read the model, never a widget. Callbacks run on the window thread, without the
// mutex held.
//
// Frames of the refresh worker: the worker decodes a reply into an immutable frame and
// hands it over with PostDeferredCall (a queued call into the window thread's event loop);
// the window thread processes and draws it (PlotY etc. on the window thread update the
// graph model and schedule its repaint), then signals the worker, which waits for that
// signal (or for stop) before its next pause. A worker that draws directly (plots from
// its own thread) is also safe: the plot goes into the model and a repaint is posted.
#pragma once
#include "platform/ui/userint.h"
#include "platform/ui/toolbar.h"

#include <QEventLoop>
#include <QImage>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class QWidget;

namespace zrn::ui {

std::recursive_mutex& ModelMutex();
using Lock = std::unique_lock<std::recursive_mutex>;

// An attribute given as a double (a size, a colour, a flag) taken as an int:
// held to the int range, NaN as 0, so that no value a caller passes converts
// outside it.
inline int AttributeInt(double value) {
    return std::isnan(value) ? 0 : static_cast<int>(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

struct ListItem {
    std::string label;
    double num = 0;
    std::string str;
    bool checked = false;
};

// One plot of a graph; immutable once made (the painter copies the pointer).
// A plot's points, never changed once plotted: a plot given a new colour or style
// shares them with the plot it replaces.
struct PlotPaintCache;  // what the graph's painting keeps of a plot (window thread only)
struct PlotPoints {
    std::vector<double> x;  // empty for PlotY: x = index
    std::vector<double> y;
    mutable std::shared_ptr<PlotPaintCache> paintCache;
};

struct Plot {
    enum Kind { Points, Polygon, Line, Rectangle, Text } kind = Points;
    int handle = 0;
    std::shared_ptr<PlotPoints> points = std::make_shared<PlotPoints>();
    const std::vector<double>& xs() const { return points->x; }
    const std::vector<double>& ys() const { return points->y; }
    int color = VAL_WHITE;
    int fillColor = VAL_TRANSPARENT;
    int plotStyle = VAL_THIN_LINE;
    int pointStyle = VAL_NO_POINT;
    int lineStyle = VAL_SOLID;
    int thickness = 1;
    std::string text;
    int font = VAL_FONT_DEFAULT;
};

struct GraphCursor {
    double x = 0, y = 0;
    bool placed = false;
    int color = VAL_WHITE;
    int mode = VAL_FREE_FORM;
    int crossHair = VAL_LONG_CROSS;
    int pointStyle = VAL_EMPTY_SQUARE;
    bool enabled = true;  // can be dragged
    int plotHandle = -1;  // snapped point, -1 when free
    int pointIndex = -1;
};

struct Axis {
    double min = 0, max = 10;
    int mode = VAL_MANUAL;
    int divisions = 10;
    bool grid = true;
    bool labels = false;
    std::string name;
};

struct Graph {
    Axis x, y;
    int plotBg = VAL_BLACK;
    int gridColor = VAL_DK_GRAY;
    std::vector<std::shared_ptr<const Plot>> plots;  // in drawing order
    int nextPlot = 1;
    std::vector<GraphCursor> cursors;
    int activeCursor = 1;
    bool refreshOn = true;  // ATTR_REFRESH_GRAPH: plots repaint at once
    int marginLeft = 11, marginTop = 7, marginRight = 22, marginBottom = 11;  // plot area inset
    unsigned generation = 0;  // bumped on every visible change; the widget repaints when it moves
    unsigned gridGeneration = 0;
    // The widget showing the graph (window thread), and whether a repaint of the areas of
    // the plots that came, went or changed colour is already posted to it.
    QPointer<QWidget> widget;
    bool plotsPosted = false;
};

struct Control {
    int id = 0;
    int kind = 0;
    std::string label;
    int top = 0, left = 0, width = 60, height = 20;
    bool visible = true, dimmed = false, labelVisible = true;
    int mode = VAL_HOT;
    CtrlCallbackPtr cb = nullptr;
    void* cbData = nullptr;
    std::string cbName;
    // Value: numbers in num, texts in text. Rings and lists: index into items.
    double num = 0;
    std::string text;
    int valueType = VAL_INTEGER;  // VAL_INTEGER, VAL_DOUBLE, or 0 for text values
    double min = -1e300, max = 1e300, incr = 1;
    int precision = 0;
    std::vector<ListItem> items;
    int index = -1;
    // A knob whose items have no labels of their own: the control whose item of the same
    // value names each step (the list shown beside it).
    int labelsFrom = 0;
    std::vector<std::string> lines;  // text box
    std::string onText = "On", offText = "Off";
    int textColor = VAL_BLACK, bgColor = VAL_TRANSPARENT, frameColor = VAL_LT_GRAY;
    int onColor = VAL_GREEN, offColor = VAL_DK_GREEN;
    bool bold = false;
    int pointSize = 0;
    int maxLength = 0;
    double interval = 1.0;  // timers, seconds
    bool enabled = true;
    std::string image, tooltip;
    // What a screen reader names the control, when its caption and tool tip do not tell it
    // apart from another: "%s" stands for its caption (a unit such as "mV").
    std::string accessibleName;
    int orientation = VAL_VERTICAL;  // markers, scroll bars
    double page = 0;                 // scroll bars
    int dflt = 0;
    std::shared_ptr<Graph> graph;
    std::vector<int> shortcutKeys;  // keys (EVENT_KEYPRESS codes) that commit it from anywhere in its window
    bool dirty = false;
};

struct MenuItem {
    int id = 0;
    int menuId = 0;  // the menu holding it; a menu itself has menuId 0
    std::string name;
    bool separator = false, checked = false, dimmed = false;
    bool submenu = false;  // opens the items whose menuId is this item's number
    std::string shortcut;
    MenuCallbackPtr cb = nullptr;
    void* cbData = nullptr;
};

struct MenuBar {
    int handle = 0;
    int panel = 0;
    std::vector<MenuItem> entries;  // menus and items in order
    bool dirty = false;
    MenuItem* find(int id) {
        for (auto& e : entries)
            if (e.id == id) return &e;
        return nullptr;
    }
};

struct ToolbarItem {
    int kind = TOOLBAR_BUTTON;
    std::string image, tooltip, label;
    CtrlCallbackPtr cb = nullptr;
    void* cbData = nullptr;
    int menuBar = 0, menuItem = 0;  // pressing acts as choosing this menu item
    std::vector<ListItem> items;    // ring
    int index = -1;
    int value = 0;  // toggle state
    bool dimmed = false, visible = true;
    int width = 0;
};

struct Toolbar {
    int handle = 0;
    int panel = 0, menuBar = 0;
    std::string title;
    std::vector<ToolbarItem> items;
    std::map<int, int> attributes;
    bool displayed = false;
    bool dirty = false;
};

struct Panel {
    int handle = 0;
    int resourceId = 0;
    int parent = 0;
    std::string resourcePath;
    std::string title;
    int top = VAL_AUTO_CENTER, left = VAL_AUTO_CENTER, width = 400, height = 300;
    bool visible = false, dimmed = false;
    bool popup = false;
    // The window a popup was opened from (the popup under it, else the window the person was
    // in): the popup stays above it, as its transient window. 0: none known yet.
    int opener = 0;
    bool sizable = true, movable = true, canMinimize = true, canMaximize = true;
    bool graphsUnder = false;  // read from the file; every panel now keeps its graphs under (see restack)
    bool closeItemVisible = true, titleBarVisible = true, floating = false, taskbarButton = true;
    int zoom = 0;  // 0 normal, 1 maximised, 2 minimised
    // What the window adds around the panel's own area, as last seen by the window:
    // the window manager's frame and the menu bar with the toolbar.
    int frameTop = 0, frameLeft = 0, frameRight = 0, frameBottom = 0, menuHeight = 0;
    int backColor = VAL_LT_GRAY;
    PanelCallbackPtr cb = nullptr;
    void* cbData = nullptr;
    int menuBar = 0;
    int toolbar = 0;
    int activeCtrl = 0;
    int closeCtrl = 0;  // the control the window's close box commits (0: none)
    std::map<int, Control> controls;
    bool dirtyPanel = false;  // window attributes changed
    bool textsChanged = false;  // the language of the resource's texts changed: every control again
    // The byte controls of each dotted address the panel shows, first byte first: an
    // address typed or pasted whole into one of them fills the four.
    std::vector<std::array<int, 4>> addressRows;
    bool syncPosted = false;
    QPointer<QWidget> window;  // window thread only
};

// Registry (all under ModelMutex).
Panel* FindPanel(int handle);
Control* FindControl(int panel, int control, int* status);
std::map<int, std::shared_ptr<Panel>>& Panels();
MenuBar* FindMenuBar(int handle);
std::map<int, std::shared_ptr<MenuBar>>& MenuBars();
Toolbar* FindToolbar(int handle);
std::map<int, std::shared_ptr<Toolbar>>& Toolbars();
int NewHandle();

// Runs fn on a panel under the mutex; UIEInvalidPanel for a handle that names none.
int WithPanel(int panel, const std::function<int(Panel&)>& fn);
// Makes a control as its definition in the resource file describes it; a negative status
// with the reason in error when the definition is not accepted.
struct ControlDef;
int BuildControl(const ControlDef& d, Control& c, std::string* error);

// Callback lookup by registered name.
CtrlCallbackPtr LookupCtrlCallback(const std::string& name);
PanelCallbackPtr LookupPanelCallback(const std::string& name);
MenuCallbackPtr LookupMenuCallback(const std::string& name);

// Mirroring to widgets. MarkDirty: call with the mutex held; it refreshes at once on the
// window thread (after the caller unlocks, via ScheduleSync) or posts a refresh.
void MarkDirty(Panel& p, Control* c);
// Whether two states of a control look the same on screen (its value, items, texts,
// place, colours and attributes, and whether it has a callback, which decides whether a text
// takes clicks). A setter that leaves the look as
// it was marks nothing, and the window leaves a widget alone whose look it already shows.
bool SameLook(const Control& a, const Control& b);
// Whether two states of a toolbar item differ only in what its widget can take in place
// (value, dimmed, visible, tool tip, ring selection); otherwise the toolbar is built again.
bool SameToolbarShape(const ToolbarItem& a, const ToolbarItem& b);
void MarkPanelDirty(Panel& p);
void SyncPanelNow(int panel);       // window thread
void ScheduleSync(int panel);       // any thread; coalesced
void CreatePanelWindow(int panel);  // window thread
void DestroyPanelWindow(int panel, QPointer<QWidget> w);
void RebuildMenuBarWidget(int panel);  // window thread
void RebuildToolbarWidget(int panel);  // window thread

// Event delivery on the window thread. Returns the callback's result (0 when none).
int FireControlEvent(int panel, int control, int event, int d1, int d2);
int FirePanelEvent(int panel, int event, int d1, int d2);
// The ways out of a window (ui_closepaths.cpp): the close box commits the panel's close
// control; a key that neither the focused control's nor the panel's callback took commits
// the control whose shortcut it is. Each returns whether a control was committed (only a
// visible, undimmed control of a visible panel is).
bool CommitCloseControl(int panel);
// The window system asks to close the panel's window: the end of the task while a
// CloseEndsTask lives, otherwise the panel's close event and its close control.
void CloseRequested(int panel);
// What a wait of the window thread processes: never the user's input; but while a CloseEndsTask
// lives, the window manager's close (which the toolkit counts among the input) is taken, and
// the rest of the input that comes meanwhile is dropped.
QEventLoop::ProcessEventsFlags WaitEventFlags();
bool CommitShortcutControl(int panel, int keyCode);
void FireMenuItem(int menuBar, int item);
void FireToolbarItem(int toolbar, int item, int event);
void QueueUserEvent(int event, int panel, int control);
// The toolkit's key code (EVENT_KEYPRESS) of a key the window system reports; 0 for a key
// it has none for.
int CviKeyFromQt(int key, Qt::KeyboardModifiers mods, const QString& text);
// Moves a marker as a user's drop would: clamps, stores and reports the position.
int MoveMarkerAsUser(int panel, int control, int position);
// Forgets a QuitUserInterface that no event loop has taken yet, and an end of the task.
void ClearPendingQuit();
// The language the toolkit's own texts were last set to (SetToolkitLanguage), as a locale:
// it writes the file dialogs' sizes, dates and digits.
QLocale ToolkitLocale();
// What the toolkit's report of a broken display connection starts: from then on the display
// is gone (end_of_task::DisplayGone()): no window is touched and no event is processed, the program's end-task handling runs at once, bounded in time, and the process
// ends with code 1.
void EndWithoutDisplay();
// The end of the task asked from the window thread (a close that ends the program), and the
// program's end-task handling run from its event loop once every box has gone, as for an end
// signal.
void EndTaskOnceBoxesAreGone();
int CallMainCallback(int event, int d1, int d2);

// Message boxes (ui_msgboxes.cpp). While one of ours is up it lies above every window of the
// program and takes the input: a modal panel (a please-wait box, the start-up panel) steps
// aside, shown without its modality until the last box has gone. RunMessageBox runs a box
// (its own event loop); while the end of the program is asked (an end signal, a logout, the
// display lost), whoever opens a box and whenever, it is not shown: it is answered by its
// escape at once and its text goes to the standard error (ReportBoxNotShown).
int RunMessageBox(class QDialog& box);
void ReportBoxNotShown(const QString& text);
bool MessageBoxUp();
// The program ends: every box that is up, and every dialog the toolkit runs itself, is
// answered with its escape.
void DismissMessageBoxes();
// Answers with its escape every dialog that is up, those the toolkit runs itself included (a
// file dialog's "replace?" question), round after round until none is left; closes an open
// menu. Called while the program is ending.
void DismissToolkitDialogs();
// Whether an event loop other than the program's own runs on the window thread now: a box,
// a dialog of the toolkit, a menu's loop (the end of the task waits for it to unwind).
bool NestedLoopRunning();
// Whether a box's event loop is still on the stack (a caller waits for it to unwind).
int MessageBoxLoops();

// Callbacks and timers are held back while the window thread waits inside Delay.
bool CallbacksHeld();
void HoldCallbacks(bool hold);

// The one wait of the window thread that keeps its windows painting (Delay, the start-up
// probe): it sleeps in the event loop, where refreshes, repaints and drawing posted by other
// threads run as they come, and the program's callbacks, timer ticks and deferred calls are
// held back (HoldCallbacks). It ends as soon as `done` holds (checked whenever the loop has
// taken something), at `deadline`, once a wait of this thread stops at the end of the task
// (end_of_task::Stops(): the end wakes it from any thread, but for the end sequence's own
// waits, which run whole) and once the display is gone. Returns whether `done` held.
bool WaitPainting(std::chrono::steady_clock::time_point deadline, const std::function<bool()>& done = {},
                  QEventLoop::ProcessEventsFlags flags = WaitEventFlags());

// Texts: "\r" and "\r\n" to line breaks; "__X" to Qt's "&X" (with '&' doubled).
QString UiText(const std::string& s);
QString UiCaption(const std::string& s);
QString UiText(const char* s);
// A text of the resource file in the program's language (SetResourceTextTranslator); the
// text itself when it has no translation.
QString UiResourceText(const std::string& s);
// Why a numeric box refuses a typed or pasted text.
enum class Refusal { NotANumber, WholeNumbersOnly, TooManyDecimals, Thousands, NotAnAddress, NotAnAddressByte };
// The program's word for a refusal (SetRefusalTexts); false when the program gave none.
bool RefusalWord(Refusal why, QString* title, QString* message);
// A caption as a window shows it: in the program's language where the program's tables
// translate it (a caption the program sets itself is in that language already).
inline QString UiResourceCaption(const std::string& s) {
    return UiCaption(UiResourceText(s).toStdString());
}
// The name a screen reader reads of a control: its own name with its caption for "%s",
// else its caption, else its tool tip; in the program's language.
QString UiAccessibleName(const Control& c);

// Applies a user's value to a control's model (clamping numerics, refusing ring values);
// returns a status.
int ApplyNumber(Control& c, double v);
// Rings, picture rings, list boxes and knobs: their value is that of one of their items.
bool IsListKind(int kind);
int ApplyText(Control& c, const std::string& v);
std::string FormatNumber(const Control& c, double v);

// Graphs: their model (ui_plots.cpp) and their painting (ui_graph.cpp).
struct PlotArea {
    double left, top, width, height;
};
PlotArea GraphPlotArea(const Control& c);
void InitGraph(Control& c, const class QJsonObject& json);
bool GraphSetAttr(Control& c, int attribute, double value, int* status);
bool GraphGetAttr(const Control& c, int attribute, double* value, int* status);
QWidget* NewGraphWidget(QWidget* parent, int panel, int control, std::shared_ptr<Graph> g);
QWidget* NewMarkerWidget(QWidget* parent, int panel, int control);
// The plots of a graph changed (mutex held, any thread): one repaint of their pixels is
// posted to the window thread.
void PlotsChanged(Control& c);

// Bitmaps.
int StoreBitmap(const QImage& img);
QImage BitmapImage(int handle, bool* ok);
QImage GrabPanelImage(int panel);  // window thread

// The popups installed, the bottom one first (mutex not held).
std::vector<int> PopupStack();
// The topmost popup installed, 0 when none (mutex held).
int TopmostPopup();
bool TimersSuspended();

// Popup answers scripted by tests (see uitest.h); nullptr when none is queued.
struct ScriptedAnswer;
bool TestModeActive();

}  // namespace zrn::ui
