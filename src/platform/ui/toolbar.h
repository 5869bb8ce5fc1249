// Toolbar of a panel: a row of buttons with bitmaps and tool tips, rings (pull-down lists),
// pictures and separators under the panel's menu bar. Items are numbered by their position,
// from 1, separators included. A button either calls its callback (control signature:
// panel = the toolbar's panel, control = item number, EVENT_COMMIT) or acts as choosing a
// menu item of the toolbar's menu bar.
#pragma once
#include "platform/ui/userint.h"

enum { TOOLBAR_BUTTON = 1, TOOLBAR_TOGGLE, TOOLBAR_SEPARATOR, TOOLBAR_RING, TOOLBAR_PICTURE };

// Toolbar attributes.
enum {
    ATTR_TOOLBAR_ICON_SIZE = 1,     // bitmap edge in pixels (0: natural size)
    ATTR_TOOLBAR_ITEM_WIDTH = 2,    // item: width of a ring in pixels
    ATTR_TOOLBAR_ITEM_DIMMED = 3,   // item
    ATTR_TOOLBAR_ITEM_VISIBLE = 4,  // item
    ATTR_TOOLBAR_ITEM_VALUE = 5,    // item: ring value or toggle state
    ATTR_TOOLBAR_ITEM_IMAGE = 6,    // item: bitmap file (text)
    ATTR_TOOLBAR_ITEM_TOOLTIP = 7,  // item (text)
    ATTR_TOOLBAR_SPACING = 21,      // pixels between items
};

// Creates a toolbar on a panel (shown once DisplayToolbar is called); returns its handle.
int NewToolbar(int panel, int menuBar, const char* title);
// Appends an item; returns its number. bitmapFile is resolved like resource files when relative.
int AddToolbarItem(int toolbar, int kind, const char* bitmapFile, const char* toolTip, CtrlCallbackPtr callback,
                   void* callbackData);
// Appends a button that acts as choosing menuItem of the toolbar's menu bar.
int AddToolbarMenuItem(int toolbar, const char* bitmapFile, const char* toolTip, int menuItem);
int DisplayToolbar(int toolbar);
int DiscardToolbar(int toolbar);
int SetToolbarItemAttribute(int toolbar, int item, int attribute, int value);
int SetToolbarItemAttribute(int toolbar, int item, int attribute, const char* value);
int GetToolbarItemAttribute(int toolbar, int item, int attribute, int* value);
int SetToolbarAttribute(int toolbar, int attribute, int value);
// Ring items.
int InsertToolbarRingItem(int toolbar, int item, int index, const char* label, int value);
int ClearToolbarRing(int toolbar, int item);
int GetToolbarItemVal(int toolbar, int item, int* value);
int SetToolbarItemVal(int toolbar, int item, int value);
int GetNumToolbarItems(int toolbar, int* count);
