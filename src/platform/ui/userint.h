// Window toolkit used by both programs: panels and controls by number from the
// resource file, callbacks bound by name, graphs, menus, popups and timers.
// Implemented on Qt6 Widgets; any thread may call setters and plot functions.
#pragma once
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

// Callback signatures.
using CtrlCallbackPtr = int (*)(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
using PanelCallbackPtr = int (*)(int panel, int event, void* callbackData, int eventData1, int eventData2);
using MenuCallbackPtr = void (*)(int menuBar, int menuItem, void* callbackData, int panel);
using MainCallbackPtr = int (*)(int menuBarOrPanel, int controlOrMenuItem, int event, void* callbackData,
                                int eventData1, int eventData2);

// Event codes.
enum {
    EVENT_NONE = 0,
    EVENT_COMMIT = 1,
    EVENT_VAL_CHANGED = 2,
    EVENT_LEFT_CLICK = 3,
    EVENT_LEFT_DOUBLE_CLICK = 4,
    EVENT_RIGHT_CLICK = 5,
    EVENT_SCROLL_BAR_MOVED = 6,
    EVENT_KEYPRESS = 7,
    EVENT_GOT_FOCUS = 8,
    EVENT_LOST_FOCUS = 9,
    EVENT_IDLE = 10,
    EVENT_CLOSE = 11,
    EVENT_PANEL_SIZE = 12,
    EVENT_PANEL_MOVE = 13,
    EVENT_END_TASK = 14,
    EVENT_TIMER_TICK = 15,
    EVENT_DISCARD = 16,
    EVENT_MOUSE_POINTER_MOVE = 17,
    EVENT_LEFT_CLICK_UP = 18,
    EVENT_RIGHT_CLICK_UP = 19,
    EVENT_MARKER_MOVING = 20,
    EVENT_MARKER_MOVED = 21,
};

// Generic message popup buttons and answers.
enum { GENERIC_MSG_BUTTON1 = 1, GENERIC_MSG_BUTTON2 = 2, GENERIC_MSG_BUTTON3 = 3 };
enum {
    VAL_GENERIC_POPUP_NO_CTRL = 0,
    VAL_GENERIC_POPUP_BTN1 = 1,
    VAL_GENERIC_POPUP_BTN2 = 2,
    VAL_GENERIC_POPUP_BTN3 = 3
};

// File dialog answers and modes. Path buffers hold MAX_PATHNAME_LEN bytes.
enum { MAX_PATHNAME_LEN = 1024 };
enum { VAL_NO_FILE_SELECTED = 0, VAL_EXISTING_FILE_SELECTED = 1, VAL_NEW_FILE_SELECTED = 2 };
enum { VAL_OK_BUTTON = 1, VAL_SAVE_BUTTON = 2, VAL_SELECT_BUTTON = 3, VAL_LOAD_BUTTON = 4 };

// Colours are 0xRRGGBB.
enum : int {
    VAL_RED = 0xFF0000,
    VAL_GREEN = 0x00FF00,
    VAL_BLUE = 0x0000FF,
    VAL_CYAN = 0x00FFFF,
    VAL_MAGENTA = 0xFF00FF,
    VAL_YELLOW = 0xFFFF00,
    VAL_DK_RED = 0x800000,
    VAL_DK_BLUE = 0x000080,
    VAL_DK_GREEN = 0x008000,
    VAL_DK_CYAN = 0x008080,
    VAL_DK_MAGENTA = 0x800080,
    VAL_DK_YELLOW = 0x808000,
    VAL_LT_GRAY = 0xCCCCCC,
    VAL_DK_GRAY = 0x808080,
    VAL_BLACK = 0x000000,
    VAL_WHITE = 0xFFFFFF,
    VAL_GRAY = 0xA0A0A0,
    VAL_OFFWHITE = 0xE0E0E0,
    VAL_TRANSPARENT = 0x1000000,
};

// Attributes of panels, controls, plots, cursors, menus and monitors.
enum {
    ATTR_DIMMED = 1,
    ATTR_VISIBLE,
    ATTR_LEFT,
    ATTR_TOP,
    ATTR_WIDTH,
    ATTR_HEIGHT,
    ATTR_LABEL_TEXT,
    ATTR_TEXT_COLOR,
    ATTR_TEXT_BGCOLOR,
    ATTR_MIN_VALUE,
    ATTR_MAX_VALUE,
    ATTR_INCR_VALUE,
    ATTR_PRECISION,
    ATTR_CTRL_VAL,
    ATTR_CTRL_MODE,
    ATTR_CALLBACK_DATA,
    ATTR_TITLE,
    ATTR_BACKCOLOR,
    ATTR_FRAME_COLOR,
    ATTR_ON_COLOR,
    ATTR_OFF_COLOR,
    ATTR_ON_TEXT,
    ATTR_OFF_TEXT,
    ATTR_NUM_CTRLS,
    ATTR_ACTIVE,
    ATTR_SIZABLE,
    ATTR_MOVABLE,
    ATTR_CAN_MINIMIZE,
    ATTR_CAN_MAXIMIZE,
    ATTR_CLOSE_ITEM_VISIBLE,
    ATTR_WINDOW_ZOOM,
    ATTR_PANEL_PARENT,
    ATTR_MENU_HEIGHT,
    ATTR_TITLEBAR_VISIBLE,
    ATTR_FLOATING,
    ATTR_HAS_TASKBAR_BUTTON,
    ATTR_SYSTEM_WINDOW_HANDLE,
    // Timers.
    ATTR_INTERVAL,
    ATTR_ENABLED,
    // Graphs.
    ATTR_XNAME,
    ATTR_YNAME,
    ATTR_XAXIS_GAIN,
    ATTR_YAXIS_GAIN,
    ATTR_XAXIS_OFFSET,
    ATTR_YAXIS_OFFSET,
    ATTR_GRID_COLOR,
    ATTR_PLOT_BGCOLOR,
    ATTR_XGRID_VISIBLE,
    ATTR_YGRID_VISIBLE,
    ATTR_XLABEL_VISIBLE,
    ATTR_YLABEL_VISIBLE,
    ATTR_XDIVISIONS,
    ATTR_YDIVISIONS,
    ATTR_REFRESH_GRAPH,
    ATTR_NUM_CURSORS,
    ATTR_ACTIVE_CURSOR,
    ATTR_SHIFT_TEXT_PLOTS,
    ATTR_XMAP_MODE,
    ATTR_YMAP_MODE,
    ATTR_PLOT_AREA_WIDTH,
    ATTR_PLOT_AREA_HEIGHT,
    ATTR_PLOT_AREA_TOP,
    ATTR_PLOT_AREA_LEFT,
    ATTR_INNER_MARKERS_VISIBLE,
    // Plots.
    ATTR_TRACE_COLOR,
    ATTR_TRACE_STYLE,
    ATTR_PLOT_STYLE,
    ATTR_LINE_STYLE,
    ATTR_PLOT_THICKNESS,
    ATTR_PLOT_ZPLANE_POSITION,
    // Cursors.
    ATTR_CURSOR_COLOR,
    ATTR_CURSOR_MODE,
    ATTR_CROSS_HAIR_STYLE,
    ATTR_CURSOR_POINT_STYLE,
    ATTR_CURSOR_ENABLED,
    ATTR_CURSOR_YAXIS,
    // Menus.
    ATTR_CHECKED,
    ATTR_ITEM_NAME,
    ATTR_MENU_NAME,
    ATTR_SHORTCUT_KEY,
    // Monitor.
    ATTR_PRIMARY_MONITOR,
    ATTR_WIDTH_MONITOR,
    ATTR_HEIGHT_MONITOR,
    // Text and list controls.
    ATTR_NUM_ITEMS = 200,
    ATTR_TEXT_BOLD,
    ATTR_TEXT_POINT_SIZE,
    ATTR_SHOW_RADIX,
    ATTR_TOOLTIP_TEXT,
    ATTR_IMAGE_FILE,
    ATTR_CHECK_MODE,
    ATTR_MAX_ENTRY_LENGTH,
    ATTR_NO_EDIT_TEXT,
    ATTR_FIRST_VISIBLE_LINE,
    ATTR_DFLT_VALUE,
    // Scroll bars and markers.
    ATTR_PAGE_SIZE = 230,
    ATTR_SCROLL_BAR_THICKNESS,
    ATTR_SCROLL_BAR_COLOR,
    ATTR_SCROLL_BAR_OPTION,
    ATTR_CTRL_KIND,
    ATTR_CALLBACK_NAME,
    ATTR_LABEL_VISIBLE,
    ATTR_ORIENTATION,
    ATTR_CURSOR_DRAGGABLE = 250,
    ATTR_PLOT_FILL_COLOR,  // a polygon's or rectangle's fill colour
    // Panels, read only: the window manager's title bar and frame around a top-level panel
    // (0 where there is none). A panel's ATTR_TOP and ATTR_LEFT are its window's outer corner,
    // so the window covers ATTR_TITLEBAR_THICKNESS + ATTR_MENU_HEIGHT + ATTR_HEIGHT +
    // ATTR_FRAME_THICKNESS pixels down and ATTR_WIDTH + 2 x ATTR_FRAME_THICKNESS across.
    ATTR_TITLEBAR_THICKNESS = 260,
    ATTR_FRAME_THICKNESS,
};

// Control kinds (ATTR_CTRL_KIND, NewCtrl).
enum {
    CTRL_COMMAND_BUTTON = 1,
    CTRL_TOGGLE_BUTTON,
    CTRL_BINARY_SWITCH,
    CTRL_NUMERIC,
    CTRL_RING,
    CTRL_PICTURE_RING,
    CTRL_LIST_BOX,
    CTRL_STRING,
    CTRL_TEXT_BOX,
    CTRL_TEXT_MSG,
    CTRL_LED,
    CTRL_SLIDE,
    CTRL_TIMER,
    CTRL_PICTURE,
    CTRL_GRAPH,
    CTRL_MARKER,
    CTRL_SCROLL_BAR,
    CTRL_DECORATION,
    CTRL_RING_KNOB,  // a ring shown as a rotary knob: its items are the knob's steps
};
enum { VAL_HORIZONTAL = 0, VAL_VERTICAL = 1 };

// Control modes, plot styles, cursor modes.
enum { VAL_NORMAL = 1, VAL_INDICATOR = 2, VAL_HOT = 3, VAL_VALIDATE = 4 };
enum {
    VAL_THIN_LINE = 0,
    VAL_CONNECTED_POINTS,
    VAL_THIN_STEP,
    VAL_FAT_LINE,
    VAL_SCATTER,
    VAL_FAT_STEP,
    VAL_BASE_ZERO_VERTICAL_BAR
};
enum { VAL_SOLID = 0, VAL_DASH, VAL_DOT, VAL_DASH_DOT, VAL_DASH_DOT_DOT };
enum { VAL_SNAP_TO_POINT = 0, VAL_FREE_FORM = 1 };
enum { VAL_LONG_CROSS = 0, VAL_VERTICAL_LINE, VAL_HORIZONTAL_LINE, VAL_SHORT_CROSS, VAL_NO_CROSS };
enum { VAL_EMPTY_SQUARE = 0, VAL_SOLID_SQUARE, VAL_NO_POINT, VAL_SIMPLE_DOT };
enum { VAL_IMMEDIATE_DRAW = 1, VAL_DELAYED_DRAW = 2, VAL_NO_DRAW = 0 };
enum { VAL_ALL_PLOTS = -1 };
enum { VAL_LINEAR = 0, VAL_LOG = 1 };
enum {
    VAL_DOUBLE = 1,
    VAL_FLOAT,
    VAL_INTEGER,
    VAL_SHORT_INTEGER,
    VAL_CHAR,
    VAL_UNSIGNED_INTEGER,
    VAL_UNSIGNED_SHORT_INTEGER,
    VAL_UNSIGNED_CHAR
};
enum { VAL_ENTIRE_OBJECT = 0, VAL_KEEP_SAME_POSITION = 1 };
enum { VAL_AUTO_CENTER = -1 };
enum { VAL_TOP_LEVEL_WIN = 0 };

// Key codes in EVENT_KEYPRESS eventData1: a printable key is its character;
// modifiers and virtual keys are or-ed in.
enum : int {
    VAL_SHIFT_MODIFIER = 0x00010000,
    VAL_UNDERLINE_MODIFIER = 0x00020000,
    VAL_MENUKEY_MODIFIER = 0x00040000,
    VAL_ALT_MODIFIER = 0x00080000,
    VAL_ASCII_KEY_MASK = 0xFF,
    VAL_VKEY_MASK = 0xFF00,
    VAL_UP_ARROW_VKEY = 0x0100,
    VAL_DOWN_ARROW_VKEY = 0x0200,
    VAL_LEFT_ARROW_VKEY = 0x0300,
    VAL_RIGHT_ARROW_VKEY = 0x0400,
    VAL_PAGE_UP_VKEY = 0x0500,
    VAL_PAGE_DOWN_VKEY = 0x0600,
    VAL_HOME_VKEY = 0x0700,
    VAL_END_VKEY = 0x0800,
    VAL_INSERT_VKEY = 0x0900,
    VAL_DELETE_VKEY = 0x0A00,
    VAL_ESC_VKEY = 0x0B00,
    VAL_ENTER_VKEY = 0x0C00,
    VAL_TAB_VKEY = 0x0D00,
    VAL_BACKSPACE_VKEY = 0x0E00,
    VAL_F1_VKEY = 0x1000,
    VAL_F2_VKEY,
    VAL_F3_VKEY,
    VAL_F4_VKEY,
    VAL_F5_VKEY,
    VAL_F6_VKEY,
    VAL_F7_VKEY,
    VAL_F8_VKEY,
    VAL_F9_VKEY,
    VAL_F10_VKEY,
    VAL_F11_VKEY,
    VAL_F12_VKEY,
};

// Status codes (negative on failure).
enum {
    UIENoError = 0,
    UIEOutOfMemory = -12,
    UIEPanelNotFound = -14,
    UIEInvalidPanel = -42,
    UIEInvalidControl = -43,
    UIEBadAttribute = -45,
    UIEValueOutOfRange = -55,
    UIEValueNotInList = -56,
    UIEFileNotFound = -60,
    UIEResourceFile = -61,
    UIECursorOutOfRange = -62,
    UIEInvalidPlot = -63,
    UIECallbackNotFound = -64,
    UIEWrongThread = -65,
    UIEInvalidControlType = -66,
    UIEMenuItemNotFound = -67,
    UIENoScriptedAnswer = -68,
};

// Callbacks bound by name: each program registers its functions once at start,
// before the first LoadPanel or LoadMenuBar, e.g.
//   RegisterCallbacks({{"ControleScope", &ControleScope}, {"AjustTrace", &AjustTrace},
//                      {"GestionMenuFichier", &GestionMenuFichier}});
// A name may be registered again (the last one wins); the kind follows the signature.
struct NamedCallback {
    NamedCallback(const char* n, CtrlCallbackPtr f) : name(n), ctrl(f) {}
    NamedCallback(const char* n, PanelCallbackPtr f) : name(n), panel(f) {}
    NamedCallback(const char* n, MenuCallbackPtr f) : name(n), menu(f) {}
    std::string name;
    CtrlCallbackPtr ctrl = nullptr;
    PanelCallbackPtr panel = nullptr;
    MenuCallbackPtr menu = nullptr;
};
void RegisterCallbacks(std::initializer_list<NamedCallback> callbacks);
void ClearRegisteredCallbacks();

// Threads. PostDeferredCall runs fn(data) on the window thread later and returns at
// once (safe from any thread). CallOnGuiThreadAndWait runs fn on the window thread and
// waits for it; it is for the rare call that needs an answer: a worker must never
// hold the link token (DialCom) while it waits here, since the window thread may be
// waiting for that token.
using DeferredCallbackPtr = void (*)(void* callbackData);
int PostDeferredCall(DeferredCallbackPtr fn, void* callbackData);
int PostDeferredCall(std::function<void()> fn);
int CallOnGuiThreadAndWait(const std::function<void()>& fn);
bool IsGuiThread();

// Panels.
int LoadPanel(int parentPanel, const char* resourceFile, int panelResourceId);
int DisplayPanel(int panel);
int HidePanel(int panel);
int DiscardPanel(int panel);
int InstallPopup(int panel);
int RemovePopup(int panelOrZeroForTopmost);
int SetActivePanel(int panel);
int GetActivePanel();
int SetPanelPos(int panel, int top, int left);
int SetPanelSize(int panel, int height, int width);
int SetPanelAttribute(int panel, int attribute, int value);
int SetPanelAttribute(int panel, int attribute, const char* value);
int GetPanelAttribute(int panel, int attribute, int* value);
int GetPanelAttribute(int panel, int attribute, char* value);
int GetMonitorAttribute(int monitor, int attribute, int* value);
int GetPrimaryMonitor(int* monitor);
int InstallPanelCallback(int panel, PanelCallbackPtr callback, void* callbackData);

// Event loop.
int GetUserEvent(int wait, int* panel, int* control);
int ProcessDrawEvents();
int ProcessSystemEvents();
int RunUserInterface();
int QuitUserInterface(int returnCode);
int InstallMainCallback(MainCallbackPtr callback, void* callbackData, int enableEndTaskEvent);
// Once the end of the task (an end signal, a logout) has been asked and not refused
// (end_of_task::Asked()), a wait for the user's input (GetUserEvent) returns EVENT_NONE at
// once.
// The end signals (SIGTERM, SIGHUP, SIGINT) are taken from here on, before the window
// toolkit starts: one that comes before InstallMainCallback waits for it and is then handled
// as one that comes later (end_of_task::Asked() says so at once). Called first thing by main.
void CatchEndSignals();
// When the window system's connection has broken (the X server ended, as at a logout:
// end_of_task::DisplayGone()), the toolkit ends the process; before it does, the main
// callback gets the end-task event with no window left: nothing is shown, every wait only
// waits, and the event loop does not run again, so the callback does there what follows the
// loop.
// While one lives (the program connecting to its instrument), a close of any of the program's
// windows (its close box, Alt+F4, the window manager's close) is the end of the task, asked at
// once as an end signal asks it: during the connection the program's callbacks are held, and
// the close must neither wait for the connection to finish nor be lost with the window it
// was meant for.
class CloseEndsTask {
public:
    CloseEndsTask();
    ~CloseEndsTask();
    CloseEndsTask(const CloseEndsTask&) = delete;
    CloseEndsTask& operator=(const CloseEndsTask&) = delete;
};
int SetWaitCursor(int on);
int GetWaitCursorState();

// Controls.
int SetCtrlVal(int panel, int control, int value);
int SetCtrlVal(int panel, int control, unsigned int value);
int SetCtrlVal(int panel, int control, double value);
int SetCtrlVal(int panel, int control, const char* value);
int SetCtrlVal(int panel, int control, const std::string& value);
int GetCtrlVal(int panel, int control, int* value);
int GetCtrlVal(int panel, int control, unsigned int* value);
int GetCtrlVal(int panel, int control, short* value);
int GetCtrlVal(int panel, int control, unsigned char* value);
int GetCtrlVal(int panel, int control, double* value);
int GetCtrlVal(int panel, int control, float* value);
int GetCtrlVal(int panel, int control, char* value);  // text: caller's buffer, large enough
// (a text box answers all its lines; SetCtrlVal on a text box appends, ResetTextBox replaces)
int GetCtrlValString(int panel, int control, std::string* value);
int SetCtrlAttribute(int panel, int control, int attribute, int value);
int SetCtrlAttribute(int panel, int control, int attribute, double value);
int SetCtrlAttribute(int panel, int control, int attribute, const char* value);
int GetCtrlAttribute(int panel, int control, int attribute, int* value);
int GetCtrlAttribute(int panel, int control, int attribute, double* value);
int GetCtrlAttribute(int panel, int control, int attribute, char* value);
int SetActiveCtrl(int panel, int control);
int GetActiveCtrl(int panel);
int InstallCtrlCallback(int panel, int control, CtrlCallbackPtr callback, void* callbackData);
int DefaultCtrl(int panel, int control);
// Creates a control at run time (scroll bars on graphs, for instance); returns its number.
int NewCtrl(int panel, int kind, const char* label, int top, int left);
int DiscardCtrl(int panel, int control);
int GetCtrlBoundingRect(int panel, int control, int* top, int* left, int* height, int* width);

// Lists and rings.
int InsertListItem(int panel, int control, int index, const char* label, int value);
int InsertListItem(int panel, int control, int index, const char* label, double value);
int InsertListItem(int panel, int control, int index, const char* label, const char* value);
int DeleteListItem(int panel, int control, int index, int count);
int ClearListCtrl(int panel, int control);
int GetNumListItems(int panel, int control, int* count);
int GetCtrlIndex(int panel, int control, int* index);
int SetCtrlIndex(int panel, int control, int index);
int GetLabelFromIndex(int panel, int control, int index, char* label);
int GetValueFromIndex(int panel, int control, int index, int* value);
int GetValueFromIndex(int panel, int control, int index, double* value);
int GetValueFromIndex(int panel, int control, int index, char* value);
int ReplaceListItem(int panel, int control, int index, const char* label, int value);
int GetIndexFromValue(int panel, int control, int* index, int value);
int IsListItemChecked(int panel, int control, int index, int* checked);
int CheckListItem(int panel, int control, int index, int checked);

// Text boxes.
int InsertTextBoxLine(int panel, int control, int line, const char* text);
int ResetTextBox(int panel, int control, const char* text);
int GetNumTextBoxLines(int panel, int control, int* count);

// Graphs.
int PlotY(int panel, int control, const void* yArray, size_t numPoints, int yDataType, int plotStyle, int pointStyle,
          int lineStyle, int pointFrequency, int color);
int PlotXY(int panel, int control, const void* xArray, const void* yArray, size_t numPoints, int xDataType,
           int yDataType, int plotStyle, int pointStyle, int lineStyle, int pointFrequency, int color);
int PlotPolygon(int panel, int control, const void* xArray, const void* yArray, size_t numPoints, int xDataType,
                int yDataType, int color, int fillColor);
int PlotLine(int panel, int control, double x1, double y1, double x2, double y2, int color);
int PlotRectangle(int panel, int control, double x1, double y1, double x2, double y2, int color, int fillColor);
int PlotText(int panel, int control, double x, double y, const char* text, int font, int textColor, int bgColor);
int DeleteGraphPlot(int panel, int control, int plotHandle, int refresh);
int RefreshGraph(int panel, int control);
int SetPlotAttribute(int panel, int control, int plotHandle, int attribute, int value);
int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max);
int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* min, double* max);
enum { VAL_XAXIS = 0, VAL_LEFT_YAXIS = 1, VAL_RIGHT_YAXIS = 2, VAL_BOTTOM_XAXIS = 0 };
enum { VAL_MANUAL = 0, VAL_AUTOSCALE = 1, VAL_LOCK = 2 };
int SetGraphCursor(int panel, int control, int cursor, double x, double y);
int GetGraphCursor(int panel, int control, int cursor, double* x, double* y);
int GetActiveGraphCursor(int panel, int control, int* cursor);
int GetGraphCursorIndex(int panel, int control, int cursor, int* plotHandle, int* pointIndex);
int SetActiveGraphCursor(int panel, int control, int cursor);
int SetCursorAttribute(int panel, int control, int cursor, int attribute, int value);
int GetCursorAttribute(int panel, int control, int cursor, int attribute, int* value);
enum { VAL_FONT_DEFAULT = 0, VAL_FONT_SMALL = 1, VAL_FONT_BOLD = 2 };

// Menus.
int LoadMenuBar(int panel, const char* resourceFile, int menuBarResourceId);
int DiscardMenuBar(int menuBar);
int SetPanelMenuBar(int panel, int menuBar);
int GetPanelMenuBar(int panel);
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int value);
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, const char* value);
int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int* value);
int GetMenuBarAttributeText(int menuBar, int menuOrItem, int attribute, std::string* value);
int InstallMenuCallback(int menuBar, int menuOrItem, MenuCallbackPtr callback, void* callbackData);

// Popups.
int MessagePopup(const char* title, const char* message);
int ConfirmPopup(const char* title, const char* message);
int GenericMessagePopup(const char* title, const char* message, const char* button1, const char* button2,
                        const char* button3, char* responseBuffer, int maxResponseLength, int buttonAlignment,
                        int activeControl, int enterButton, int escapeButton);
int PromptPopup(const char* title, const char* message, char* responseBuffer, int maxResponseLength);
int FileSelectPopup(const char* defaultDirectory, const char* defaultFileSpec, const char* fileTypeList,
                    const char* title, int buttonLabel, int restrictDirectory, int restrictExtension, int allowCancel,
                    int allowMakeDirectory, char* pathName);
int DirSelectPopup(const char* defaultDirectory, const char* title, int allowCancel, int allowMakeDirectory,
                   char* pathName);

// Bitmaps and clipboard.
int GetPanelDisplayBitmap(int panel, int scope, int left, int top, int width, int height, int* bitmap);
int GetCtrlDisplayBitmap(int panel, int control, int includeLabel, int* bitmap);
int SaveBitmapToBMPFile(int bitmap, const char* fileName);
int SaveBitmapToPNGFile(int bitmap, const char* fileName);
int ClipboardPutBitmap(int bitmap);
int DiscardBitmap(int bitmap);

// Timers: suspend or resume every timer callback.
int SuspendTimerCallbacks();
int ResumeTimerCallbacks();

// Scroll bars (a CTRL_SCROLL_BAR control): value = ATTR_CTRL_VAL, range = ATTR_MIN_VALUE,
// ATTR_MAX_VALUE, page = ATTR_PAGE_SIZE; moving it gives EVENT_SCROLL_BAR_MOVED.
int ScrollBar_Create(int panel, int top, int left, int orientation, CtrlCallbackPtr callback, void* callbackData);
