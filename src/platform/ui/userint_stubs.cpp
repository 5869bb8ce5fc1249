// Temporary bodies so that every window links while the toolkit is written.
#include "platform/ui/userint.h"

// Every function below ignores its arguments and returns UIEInvalidPanel at once. No argument is
// read or dereferenced, so null pointers and any handle values are accepted alike. LoadPanel does
// not open resourceFile, so a caller that keeps the result as a panel handle keeps UIEInvalidPanel
// and passes it to the calls that follow.
int LoadPanel(int parentPanel, const char* resourceFile, int panelResourceId) { return UIEInvalidPanel; }
// DisplayPanel, HidePanel and DiscardPanel keep no panel table, so calling them in any order, or
// twice on the same handle, gives the same result.
int DisplayPanel(int panel) { return UIEInvalidPanel; }
int HidePanel(int panel) { return UIEInvalidPanel; }
int DiscardPanel(int panel) { return UIEInvalidPanel; }
// InstallPopup and RemovePopup keep no popup stack; the zero that RemovePopup's parameter name
// mentions is treated like any other value.
int InstallPopup(int panel) { return UIEInvalidPanel; }
int RemovePopup(int panelOrZeroForTopmost) { return UIEInvalidPanel; }
int SetActivePanel(int panel) { return UIEInvalidPanel; }
// GetActivePanel returns UIEInvalidPanel where a handle is expected, so its result cannot be told
// apart from an error by value.
int GetActivePanel() { return UIEInvalidPanel; }
int SetPanelPos(int panel, int top, int left) { return UIEInvalidPanel; }
int SetPanelSize(int panel, int height, int width) { return UIEInvalidPanel; }
int SetPanelAttribute(int panel, int attribute, int value) { return UIEInvalidPanel; }
int SetPanelAttribute(int panel, int attribute, const char* value) { return UIEInvalidPanel; }
// Neither GetPanelAttribute overload writes through value, so the caller's variable or buffer
// keeps what it held before. A char buffer that was not initialised is still not terminated after
// the call.
int GetPanelAttribute(int panel, int attribute, int* value) { return UIEInvalidPanel; }
int GetPanelAttribute(int panel, int attribute, char* value) { return UIEInvalidPanel; }
// GetMonitorAttribute and GetPrimaryMonitor also leave value and monitor unwritten.
int GetMonitorAttribute(int monitor, int attribute, int* value) { return UIEInvalidPanel; }
int GetPrimaryMonitor(int* monitor) { return UIEInvalidPanel; }
// The callback and callbackData are not stored, so nothing in this file ever invokes the callback.
int InstallPanelCallback(int panel, PanelCallbackPtr callback, void* callbackData) { return UIEInvalidPanel; }
// GetUserEvent returns without waiting, whatever wait holds, and leaves panel and control
// unwritten.
int GetUserEvent(int wait, int* panel, int* control) { return UIEInvalidPanel; }
int ProcessDrawEvents() { return UIEInvalidPanel; }
int ProcessSystemEvents() { return UIEInvalidPanel; }
// RunUserInterface returns at once instead of looping over events, so the code after it in a
// caller runs immediately. QuitUserInterface has no loop to end, and its returnCode is dropped.
int RunUserInterface() { return UIEInvalidPanel; }
int QuitUserInterface(int returnCode) { return UIEInvalidPanel; }
// The main callback, its data and the enableEndTaskEvent flag are not kept.
int InstallMainCallback(MainCallbackPtr callback, void* callbackData, int enableEndTaskEvent) { return UIEInvalidPanel; }
// No cursor state is kept, so GetWaitCursorState does not reflect what SetWaitCursor was given.
int SetWaitCursor(int on) { return UIEInvalidPanel; }
int GetWaitCursorState() { return UIEInvalidPanel; }
// Overload resolution picks a SetCtrlVal form by argument type: a string literal binds to the
// const char* form and a std::string to the reference form. All forms return the same code.
int SetCtrlVal(int panel, int control, int value) { return UIEInvalidPanel; }
int SetCtrlVal(int panel, int control, unsigned int value) { return UIEInvalidPanel; }
int SetCtrlVal(int panel, int control, double value) { return UIEInvalidPanel; }
int SetCtrlVal(int panel, int control, const char* value) { return UIEInvalidPanel; }
int SetCtrlVal(int panel, int control, const std::string& value) { return UIEInvalidPanel; }
// No GetCtrlVal overload writes through value, and GetCtrlValString leaves the string untouched.
int GetCtrlVal(int panel, int control, int* value) { return UIEInvalidPanel; }
int GetCtrlVal(int panel, int control, unsigned int* value) { return UIEInvalidPanel; }
int GetCtrlVal(int panel, int control, short* value) { return UIEInvalidPanel; }
int GetCtrlVal(int panel, int control, unsigned char* value) { return UIEInvalidPanel; }
int GetCtrlVal(int panel, int control, double* value) { return UIEInvalidPanel; }
int GetCtrlVal(int panel, int control, float* value) { return UIEInvalidPanel; }
int GetCtrlVal(int panel, int control, char* value) { return UIEInvalidPanel; }
int GetCtrlValString(int panel, int control, std::string* value) { return UIEInvalidPanel; }
// SetCtrlAttribute and GetCtrlAttribute keep no attribute storage, and the getters leave value as
// it was.
int SetCtrlAttribute(int panel, int control, int attribute, int value) { return UIEInvalidPanel; }
int SetCtrlAttribute(int panel, int control, int attribute, double value) { return UIEInvalidPanel; }
int SetCtrlAttribute(int panel, int control, int attribute, const char* value) { return UIEInvalidPanel; }
int GetCtrlAttribute(int panel, int control, int attribute, int* value) { return UIEInvalidPanel; }
int GetCtrlAttribute(int panel, int control, int attribute, double* value) { return UIEInvalidPanel; }
int GetCtrlAttribute(int panel, int control, int attribute, char* value) { return UIEInvalidPanel; }
int SetActiveCtrl(int panel, int control) { return UIEInvalidPanel; }
int GetActiveCtrl(int panel) { return UIEInvalidPanel; }
// InstallCtrlCallback stores nothing, and DefaultCtrl resets nothing.
int InstallCtrlCallback(int panel, int control, CtrlCallbackPtr callback, void* callbackData) { return UIEInvalidPanel; }
int DefaultCtrl(int panel, int control) { return UIEInvalidPanel; }
// The list calls keep no item list. GetNumListItems and GetCtrlIndex leave count and index
// unwritten, and the FromIndex and FromValue getters leave their outputs as they were.
int InsertListItem(int panel, int control, int index, const char* label, int value) { return UIEInvalidPanel; }
int InsertListItem(int panel, int control, int index, const char* label, double value) { return UIEInvalidPanel; }
int InsertListItem(int panel, int control, int index, const char* label, const char* value) { return UIEInvalidPanel; }
int DeleteListItem(int panel, int control, int index, int count) { return UIEInvalidPanel; }
int ClearListCtrl(int panel, int control) { return UIEInvalidPanel; }
int GetNumListItems(int panel, int control, int* count) { return UIEInvalidPanel; }
int GetCtrlIndex(int panel, int control, int* index) { return UIEInvalidPanel; }
int SetCtrlIndex(int panel, int control, int index) { return UIEInvalidPanel; }
int GetLabelFromIndex(int panel, int control, int index, char* label) { return UIEInvalidPanel; }
int GetValueFromIndex(int panel, int control, int index, int* value) { return UIEInvalidPanel; }
int GetValueFromIndex(int panel, int control, int index, double* value) { return UIEInvalidPanel; }
int GetValueFromIndex(int panel, int control, int index, char* value) { return UIEInvalidPanel; }
int ReplaceListItem(int panel, int control, int index, const char* label, int value) { return UIEInvalidPanel; }
int GetIndexFromValue(int panel, int control, int* index, int value) { return UIEInvalidPanel; }
// IsListItemChecked leaves checked unwritten, and CheckListItem records nothing.
int IsListItemChecked(int panel, int control, int index, int* checked) { return UIEInvalidPanel; }
int CheckListItem(int panel, int control, int index, int checked) { return UIEInvalidPanel; }
// The text box calls keep no lines, and GetNumTextBoxLines leaves count unwritten.
int InsertTextBoxLine(int panel, int control, int line, const char* text) { return UIEInvalidPanel; }
int ResetTextBox(int panel, int control, const char* text) { return UIEInvalidPanel; }
int GetNumTextBoxLines(int panel, int control, int* count) { return UIEInvalidPanel; }
// The plot functions read neither the arrays nor numPoints, so any pointer, null included, may be
// passed. No plot handle is produced for DeleteGraphPlot or SetPlotAttribute to use.
int PlotY(int panel, int control, const void* yArray, size_t numPoints, int yDataType,
          int plotStyle, int pointStyle, int lineStyle, int pointFrequency, int color) { return UIEInvalidPanel; }
int PlotXY(int panel, int control, const void* xArray, const void* yArray, size_t numPoints,
           int xDataType, int yDataType, int plotStyle, int pointStyle, int lineStyle,
           int pointFrequency, int color) { return UIEInvalidPanel; }
int PlotPolygon(int panel, int control, const void* xArray, const void* yArray, size_t numPoints,
                int xDataType, int yDataType, int color, int fillColor) { return UIEInvalidPanel; }
int PlotLine(int panel, int control, double x1, double y1, double x2, double y2, int color) { return UIEInvalidPanel; }
int PlotRectangle(int panel, int control, double x1, double y1, double x2, double y2, int color, int fillColor) { return UIEInvalidPanel; }
int PlotText(int panel, int control, double x, double y, const char* text, int font, int textColor, int bgColor) { return UIEInvalidPanel; }
int DeleteGraphPlot(int panel, int control, int plotHandle, int refresh) { return UIEInvalidPanel; }
int RefreshGraph(int panel, int control) { return UIEInvalidPanel; }
int SetPlotAttribute(int panel, int control, int plotHandle, int attribute, int value) { return UIEInvalidPanel; }
int SetAxisScalingMode(int panel, int control, int axis, int mode, double min, double max) { return UIEInvalidPanel; }
// GetAxisScalingMode leaves mode, min and max unwritten. The graph cursor getters below likewise
// leave x, y and cursor unwritten.
int GetAxisScalingMode(int panel, int control, int axis, int* mode, double* min, double* max) { return UIEInvalidPanel; }
int SetGraphCursor(int panel, int control, int cursor, double x, double y) { return UIEInvalidPanel; }
int GetGraphCursor(int panel, int control, int cursor, double* x, double* y) { return UIEInvalidPanel; }
int GetActiveGraphCursor(int panel, int control, int* cursor) { return UIEInvalidPanel; }
int SetActiveGraphCursor(int panel, int control, int cursor) { return UIEInvalidPanel; }
int SetCursorAttribute(int panel, int control, int cursor, int attribute, int value) { return UIEInvalidPanel; }
int GetCursorAttribute(int panel, int control, int cursor, int attribute, int* value) { return UIEInvalidPanel; }
// The menu bar calls keep no menu bars. Like GetActivePanel, GetPanelMenuBar returns
// UIEInvalidPanel where a handle is expected.
int LoadMenuBar(int panel, const char* resourceFile, int menuBarResourceId) { return UIEInvalidPanel; }
int DiscardMenuBar(int menuBar) { return UIEInvalidPanel; }
int SetPanelMenuBar(int panel, int menuBar) { return UIEInvalidPanel; }
int GetPanelMenuBar(int panel) { return UIEInvalidPanel; }
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int value) { return UIEInvalidPanel; }
int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, const char* value) { return UIEInvalidPanel; }
int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int* value) { return UIEInvalidPanel; }
int InstallMenuCallback(int menuBar, int menuOrItem, MenuCallbackPtr callback, void* callbackData) { return UIEInvalidPanel; }
// None of the popups below shows a window or waits for the user; each returns immediately.
int MessagePopup(const char* title, const char* message) { return UIEInvalidPanel; }
int ConfirmPopup(const char* title, const char* message) { return UIEInvalidPanel; }
// GenericMessagePopup and PromptPopup do not write responseBuffer, whatever maxResponseLength
// says.
int GenericMessagePopup(const char* title, const char* message, const char* button1,
                        const char* button2, const char* button3, char* responseBuffer,
                        int maxResponseLength, int buttonAlignment, int activeControl,
                        int enterButton, int escapeButton) { return UIEInvalidPanel; }
int PromptPopup(const char* title, const char* message, char* responseBuffer, int maxResponseLength) { return UIEInvalidPanel; }
// FileSelectPopup and DirSelectPopup leave pathName as it was, so it holds no chosen path after
// they return.
int FileSelectPopup(const char* defaultDirectory, const char* defaultFileSpec, const char* fileTypeList,
                    const char* title, int buttonLabel, int restrictDirectory, int restrictExtension,
                    int allowCancel, int allowMakeDirectory, char* pathName) { return UIEInvalidPanel; }
int DirSelectPopup(const char* defaultDirectory, const char* title, int allowCancel,
                   int allowMakeDirectory, char* pathName) { return UIEInvalidPanel; }
// The bitmap getters leave bitmap unwritten. A following SaveBitmapToBMPFile, SaveBitmapToPNGFile,
// ClipboardPutBitmap or DiscardBitmap therefore receives whatever the caller's variable held, and
// those calls ignore it as well.
int GetPanelDisplayBitmap(int panel, int scope, int left, int top, int width, int height, int* bitmap) { return UIEInvalidPanel; }
int GetCtrlDisplayBitmap(int panel, int control, int includeLabel, int* bitmap) { return UIEInvalidPanel; }
int SaveBitmapToBMPFile(int bitmap, const char* fileName) { return UIEInvalidPanel; }
int SaveBitmapToPNGFile(int bitmap, const char* fileName) { return UIEInvalidPanel; }
int ClipboardPutBitmap(int bitmap) { return UIEInvalidPanel; }
int DiscardBitmap(int bitmap) { return UIEInvalidPanel; }
// Suspend and Resume keep no count, so an unbalanced pair leaves nothing that a later call could
// observe.
int SuspendTimerCallbacks() { return UIEInvalidPanel; }
int ResumeTimerCallbacks() { return UIEInvalidPanel; }
