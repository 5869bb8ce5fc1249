// Menu bars and toolbars.
#include "platform/ui/resource_file.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/ui_model.h"

#include <cstring>
#include <functional>

namespace zrn::ui {

// Looks the item up under the model lock and copies out its callback, data and panel, so that the
// event is queued and the callback runs only after the lock is released. Dimmed items, separators
// and items that open a submenu fire nothing.
void FireMenuItem(int menuBar, int item) {
    MenuCallbackPtr cb = nullptr;
    void* data = nullptr;
    int panel = 0;
    {
        Lock l(ModelMutex());
        MenuBar* mb = FindMenuBar(menuBar);
        if (!mb) return;
        MenuItem* e = mb->find(item);
        if (!e || e->dimmed || e->separator || e->submenu) return;
        // An item of a dimmed submenu cannot be reached either.
        for (MenuItem* parent = mb->find(e->menuId); parent && parent->menuId; parent = mb->find(parent->menuId))
            if (parent->dimmed) return;
        cb = e->cb;
        data = e->cbData;
        panel = mb->panel;
        // Falls back to the callback of the entry whose number is the item's menuId, that is, the
        // menu or submenu that holds it.
        if (!cb && e->menuId) {
            // An item without a callback of its own uses its menu's.
            if (MenuItem* m = mb->find(e->menuId)) cb = m->cb, data = m->cbData;
        }
    }
    // The commit event is queued before the callback runs, and it is queued even when there is no
    // callback at all.
    QueueUserEvent(EVENT_COMMIT, menuBar, item);
    if (cb) cb(menuBar, item, data, panel);
}

// Toolbar items are numbered from 1: item 1 is items[0]. A toggle flips its value under the lock
// before any callback, so the callback already sees the new state.
void FireToolbarItem(int toolbar, int item, int event) {
    CtrlCallbackPtr cb = nullptr;
    void* data = nullptr;
    int panel = 0, menuBar = 0, menuItem = 0;
    {
        Lock l(ModelMutex());
        Toolbar* tb = FindToolbar(toolbar);
        if (!tb || item < 1 || item > int(tb->items.size())) return;
        ToolbarItem& it = tb->items[size_t(item - 1)];
        if (it.dimmed) return;
        if (it.kind == TOOLBAR_TOGGLE) it.value = !it.value;
        cb = it.cb;
        data = it.cbData;
        panel = tb->panel;
        menuBar = tb->menuBar;
        menuItem = it.menuItem;
    }
    // An item bound to a menu item fires that item of the toolbar's own menu bar instead of its
    // own callback. The model lock is released by now, and FireMenuItem takes it again itself.
    if (menuItem) FireMenuItem(menuBar, menuItem);
    else if (cb) cb(panel, item, event, data, 0, 0);
}

}  // namespace zrn::ui

using namespace zrn::ui;

// Builds the whole bar from the resource without holding the model lock, then registers it under
// the lock. Returns the new handle, or a negative status; on any failure nothing is registered and
// the half-built bar is dropped.
int LoadMenuBar(int panel, const char* resourceFile, int menuBarResourceId) {
    ForgetLoadError();
    int status = 0;
    std::string error;
    auto rf = ReadResourceFile(resourceFile, &status, &error);
    if (!rf) return LoadFailed("LoadMenuBar", status, error);
    const MenuBarDef* def = rf->menuBar(menuBarResourceId);
    if (!def)
        return LoadFailed("LoadMenuBar", UIEPanelNotFound,
                          "no menu bar " + std::to_string(menuBarResourceId) + " in " + rf->path);
    // Entries form one flat list: each menu, then its items depth first. For example a menu 1
    // holding items 2 and 3, where 3 opens a submenu holding 4, gives 1, 2, 3, 4, with 4 carrying
    // menuId 3.
    auto mb = std::make_shared<MenuBar>();
    for (const auto& m : def->menus) {
        MenuItem e;
        e.id = m.id;
        e.name = m.name;
        e.dimmed = m.dimmed;
        // A callback name that is not registered fails the whole load rather than leaving the menu
        // without a callback.
        if (!m.callback.empty() && !(e.cb = LookupMenuCallback(m.callback)))
            return LoadFailed("LoadMenuBar", UIECallbackNotFound, "callback '" + m.callback + "' is not registered");
        mb->entries.push_back(e);
        // Items follow their menu; a submenu's items follow the submenu, whose number they carry.
        std::function<int(const std::vector<MenuItemDef>&, int)> addItems = [&](const std::vector<MenuItemDef>& items,
                                                                                int menuId) {
            for (const auto& it : items) {
                MenuItem i;
                // Separators carry id 0, whatever id the resource gives them.
                i.id = it.separator ? 0 : it.id;
                i.menuId = menuId;
                i.name = it.name;
                i.separator = it.separator;
                i.checked = it.checked;
                i.dimmed = it.dimmed;
                i.shortcut = it.shortcut;
                // Any item with children is marked as a submenu, and FireMenuItem refuses to fire
                // it.
                i.submenu = !it.items.empty();
                if (!it.callback.empty() && !(i.cb = LookupMenuCallback(it.callback)))
                    return LoadFailed("LoadMenuBar", UIECallbackNotFound,
                                      "callback '" + it.callback + "' is not registered");
                mb->entries.push_back(i);
                // Recurses with this item's id as the menuId of its children, and passes a failure
                // straight up the chain of nested calls.
                if (int st = addItems(it.items, it.id); st < 0) return st;
            }
            return 0;
        };
        if (int st = addItems(m.items, m.id); st < 0) return st;
    }
    Lock l(ModelMutex());
    // The panel is checked only after the bar is built; a panel of 0 loads the bar without
    // attaching it to any panel.
    if (panel != 0 && !FindPanel(panel)) return UIEInvalidPanel;
    mb->handle = NewHandle();
    MenuBars()[mb->handle] = mb;
    if (panel) {
        Panel* p = FindPanel(panel);
        p->menuBar = mb->handle;
        mb->panel = panel;
        mb->dirty = true;
        MarkPanelDirty(*p);
    }
    return mb->handle;
}

// The panel is detached only if it still shows this bar, since SetPanelMenuBar may have given it
// another bar since.
int DiscardMenuBar(int menuBar) {
    Lock l(ModelMutex());
    MenuBar* mb = FindMenuBar(menuBar);
    if (!mb) return UIEInvalidPanel;
    if (Panel* p = FindPanel(mb->panel); p && p->menuBar == menuBar) {
        p->menuBar = 0;
        MarkPanelDirty(*p);
    }
    MenuBars().erase(menuBar);
    return 0;
}

// A menuBar of 0 takes the bar off the panel; otherwise the bar records this panel as its own and
// is marked for redrawing.
int SetPanelMenuBar(int panel, int menuBar) {
    Lock l(ModelMutex());
    Panel* p = FindPanel(panel);
    if (!p) return UIEInvalidPanel;
    MenuBar* mb = menuBar ? FindMenuBar(menuBar) : nullptr;
    if (menuBar && !mb) return UIEInvalidPanel;
    p->menuBar = menuBar;
    if (mb) mb->panel = panel, mb->dirty = true;
    MarkPanelDirty(*p);
    return 0;
}

int GetPanelMenuBar(int panel) {
    Lock l(ModelMutex());
    Panel* p = FindPanel(panel);
    return p ? p->menuBar : UIEInvalidPanel;
}

// Runs fn under the model lock on a copy taken beforehand. The bar is marked dirty and the panel
// scheduled for a sync only when fn succeeds and the name, check, dim or shortcut changed.
// Callback and data changes count as no change, so they never cause a sync.
static int withMenuItem(int menuBar, int item, const std::function<int(MenuBar&, MenuItem&)>& fn) {
    Lock l(ModelMutex());
    MenuBar* mb = FindMenuBar(menuBar);
    if (!mb) return UIEInvalidPanel;
    MenuItem* e = mb->find(item);
    if (!e) return UIEMenuItemNotFound;
    const MenuItem before = *e;
    int st = fn(*mb, *e);
    // Setting what an item already has changes nothing on the screen.
    const bool same = before.name == e->name && before.checked == e->checked && before.dimmed == e->dimmed &&
                      before.shortcut == e->shortcut;
    if (st == 0 && !same) {
        mb->dirty = true;
        if (Panel* p = FindPanel(mb->panel)) ScheduleSync(p->handle);
    }
    return st;
}

int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int value) {
    return withMenuItem(menuBar, menuOrItem, [=](MenuBar&, MenuItem& e) {
        switch (attribute) {
        case ATTR_CHECKED: e.checked = value != 0; return 0;
        case ATTR_DIMMED: e.dimmed = value != 0; return 0;
        // The int is widened through intptr_t before it becomes a pointer.
        case ATTR_CALLBACK_DATA: e.cbData = reinterpret_cast<void*>(intptr_t(value)); return 0;
        default: return int(UIEBadAttribute);
        }
    });
}

int SetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, const char* value) {
    return withMenuItem(menuBar, menuOrItem, [=](MenuBar&, MenuItem& e) {
        switch (attribute) {
        case ATTR_ITEM_NAME:
        // A null string is stored as an empty name.
        case ATTR_MENU_NAME: e.name = value ? value : ""; return 0;
        case ATTR_SHORTCUT_KEY: e.shortcut = value ? value : ""; return 0;
        default: return int(UIEBadAttribute);
        }
    });
}

int GetMenuBarAttribute(int menuBar, int menuOrItem, int attribute, int* value) {
    Lock l(ModelMutex());
    MenuBar* mb = FindMenuBar(menuBar);
    if (!mb) return UIEInvalidPanel;
    MenuItem* e = mb->find(menuOrItem);
    if (!e) return UIEMenuItemNotFound;
    // A null out pointer is checked after the bar and item, so an unknown handle still reports
    // UIEInvalidPanel.
    if (!value) return UIEBadAttribute;
    switch (attribute) {
    case ATTR_CHECKED: *value = e->checked; return 0;
    case ATTR_DIMMED: *value = e->dimmed; return 0;
    default: return UIEBadAttribute;
    }
}

int GetMenuBarAttributeText(int menuBar, int menuOrItem, int attribute, std::string* value) {
    Lock l(ModelMutex());
    MenuBar* mb = FindMenuBar(menuBar);
    if (!mb) return UIEInvalidPanel;
    MenuItem* e = mb->find(menuOrItem);
    if (!e) return UIEMenuItemNotFound;
    if (attribute != ATTR_ITEM_NAME && attribute != ATTR_MENU_NAME) return UIEBadAttribute;
    // A null value pointer only checks that the item and attribute exist.
    if (value) *value = e->name;
    return 0;
}

// Neither cb nor cbData is part of withMenuItem's comparison, so installing a callback never marks
// the bar dirty.
int InstallMenuCallback(int menuBar, int menuOrItem, MenuCallbackPtr callback, void* callbackData) {
    return withMenuItem(menuBar, menuOrItem, [=](MenuBar&, MenuItem& e) {
        e.cb = callback;
        e.cbData = callbackData;
        return 0;
    });
}

// ---- Toolbars ----

static int withToolbar(int toolbar, const std::function<int(Toolbar&)>& fn) {
    // Unlike withToolbarItem, this marks the toolbar dirty on every non-negative status, even when
    // nothing changed, and a positive item count from AddToolbarItem counts as success.
    Lock l(ModelMutex());
    Toolbar* tb = FindToolbar(toolbar);
    if (!tb) return UIEInvalidPanel;
    int st = fn(*tb);
    if (st >= 0) {
        tb->dirty = true;
        if (Panel* p = FindPanel(tb->panel)) ScheduleSync(p->handle);
    }
    return st;
}

// Setting what an item already has marks nothing: the toolbar is left as it stands.
static int withToolbarItem(int toolbar, int item, const std::function<int(Toolbar&, ToolbarItem&)>& fn) {
    Lock l(ModelMutex());
    Toolbar* tb = FindToolbar(toolbar);
    if (!tb) return UIEInvalidPanel;
    // Item numbers are 1-based; 0 and any number past the last item give UIEInvalidControl.
    if (item < 1 || item > int(tb->items.size())) return UIEInvalidControl;
    ToolbarItem& it = tb->items[size_t(item - 1)];
    const ToolbarItem before = it;
    const int st = fn(*tb, it);
    const bool same = SameToolbarShape(before, it) && before.tooltip == it.tooltip && before.index == it.index &&
                      before.value == it.value && before.dimmed == it.dimmed && before.visible == it.visible;
    if (st >= 0 && !same) {
        tb->dirty = true;
        if (Panel* p = FindPanel(tb->panel)) ScheduleSync(p->handle);
    }
    return st;
}

// Makes this the panel's toolbar, replacing whatever handle the panel held, but schedules no sync;
// DisplayToolbar is what marks it displayed and schedules one.
int NewToolbar(int panel, int menuBar, const char* title) {
    Lock l(ModelMutex());
    Panel* p = FindPanel(panel);
    if (!p) return UIEInvalidPanel;
    auto tb = std::make_shared<Toolbar>();
    tb->handle = NewHandle();
    tb->panel = panel;
    tb->menuBar = menuBar;
    tb->title = title ? title : "";
    Toolbars()[tb->handle] = tb;
    p->toolbar = tb->handle;
    return tb->handle;
}

int AddToolbarItem(int toolbar, int kind, const char* bitmapFile, const char* toolTip, CtrlCallbackPtr callback,
                   void* callbackData) {
    // The check relies on the item kinds running in order from TOOLBAR_BUTTON to TOOLBAR_PICTURE.
    if (kind < TOOLBAR_BUTTON || kind > TOOLBAR_PICTURE) return UIEInvalidControlType;
    return withToolbar(toolbar, [&](Toolbar& tb) {
        ToolbarItem it;
        it.kind = kind;
        it.image = bitmapFile ? bitmapFile : "";
        it.tooltip = toolTip ? toolTip : "";
        it.cb = callback;
        it.cbData = callbackData;
        tb.items.push_back(it);
        // Returns the new item's 1-based number: the third item added returns 3.
        return int(tb.items.size());
    });
}

int AddToolbarMenuItem(int toolbar, const char* bitmapFile, const char* toolTip, int menuItem) {
    // The button is added with no callback, so FireToolbarItem sends it to the menu item set just
    // below.
    int item = AddToolbarItem(toolbar, TOOLBAR_BUTTON, bitmapFile, toolTip, nullptr, nullptr);
    if (item < 0) return item;
    withToolbarItem(toolbar, item, [=](Toolbar&, ToolbarItem& it) {
        it.menuItem = menuItem;
        return 0;
    });
    return item;
}

int DisplayToolbar(int toolbar) {
    return withToolbar(toolbar, [](Toolbar& tb) {
        tb.displayed = true;
        return 0;
    });
}

int DiscardToolbar(int toolbar) {
    Lock l(ModelMutex());
    Toolbar* tb = FindToolbar(toolbar);
    if (!tb) return UIEInvalidPanel;
    // As with menu bars, the panel is cleared only if it still points at this toolbar.
    if (Panel* p = FindPanel(tb->panel); p && p->toolbar == toolbar) {
        p->toolbar = 0;
        MarkPanelDirty(*p);
    }
    Toolbars().erase(toolbar);
    return 0;
}

int SetToolbarAttribute(int toolbar, int attribute, int value) {
    return withToolbar(toolbar, [=](Toolbar& tb) {
        // The attribute number is stored as given, with no check, so any key is accepted.
        tb.attributes[attribute] = value;
        return 0;
    });
}

int SetToolbarItemAttribute(int toolbar, int item, int attribute, int value) {
    return withToolbarItem(toolbar, item, [=](Toolbar&, ToolbarItem& it) {
        switch (attribute) {
        case ATTR_TOOLBAR_ITEM_WIDTH: it.width = value; return 0;
        case ATTR_TOOLBAR_ITEM_DIMMED: it.dimmed = value != 0; return 0;
        case ATTR_TOOLBAR_ITEM_VISIBLE: it.visible = value != 0; return 0;
        case ATTR_TOOLBAR_ITEM_VALUE:
            // For a ring, the value is matched against the items' numbers and the match's position
            // is stored. With numbers 10, 20, 30, a value of 20 sets index 1; a value that is not
            // listed returns UIEValueNotInList and leaves the selection as it was.
            if (it.kind == TOOLBAR_RING) {
                for (size_t i = 0; i < it.items.size(); ++i)
                    if (it.items[i].num == value) {
                        it.index = int(i);
                        return 0;
                    }
                return int(UIEValueNotInList);
            }
            it.value = value;
            return 0;
        default: return int(UIEBadAttribute);
        }
    });
}

int SetToolbarItemAttribute(int toolbar, int item, int attribute, const char* value) {
    return withToolbarItem(toolbar, item, [=](Toolbar&, ToolbarItem& it) {
        switch (attribute) {
        case ATTR_TOOLBAR_ITEM_IMAGE: it.image = value ? value : ""; return 0;
        case ATTR_TOOLBAR_ITEM_TOOLTIP: it.tooltip = value ? value : ""; return 0;
        default: return int(UIEBadAttribute);
        }
    });
}

int GetToolbarItemAttribute(int toolbar, int item, int attribute, int* value) {
    Lock l(ModelMutex());
    Toolbar* tb = FindToolbar(toolbar);
    if (!tb) return UIEInvalidPanel;
    if (item < 1 || item > int(tb->items.size())) return UIEInvalidControl;
    const ToolbarItem& it = tb->items[size_t(item - 1)];
    if (!value) return UIEBadAttribute;
    switch (attribute) {
    case ATTR_TOOLBAR_ITEM_WIDTH: *value = it.width; return 0;
    case ATTR_TOOLBAR_ITEM_DIMMED: *value = it.dimmed; return 0;
    case ATTR_TOOLBAR_ITEM_VISIBLE: *value = it.visible; return 0;
    case ATTR_TOOLBAR_ITEM_VALUE:
        if (it.kind == TOOLBAR_RING) {
            // A ring with no selection, index -1 as left by ClearToolbarRing, has no value to
            // report.
            if (it.index < 0) return UIEValueOutOfRange;
            *value = int(it.items[size_t(it.index)].num);
        } else {
            *value = it.value;
        }
        return 0;
    default: return UIEBadAttribute;
    }
}

// An index that is negative or past the end appends. The first item into an empty ring becomes the
// selection; an insert at or before the selected position moves the index up so the same item
// stays selected. With A, B, C and B selected at 1, inserting at 0 moves the index to 2, still on
// B.
int InsertToolbarRingItem(int toolbar, int item, int index, const char* label, int value) {
    return withToolbarItem(toolbar, item, [=](Toolbar&, ToolbarItem& it) {
        if (it.kind != TOOLBAR_RING) return int(UIEInvalidControlType);
        ListItem li;
        li.label = label ? label : "";
        li.num = value;
        int n = int(it.items.size());
        int at = index < 0 || index > n ? n : index;
        it.items.insert(it.items.begin() + at, li);
        if (it.index < 0) it.index = 0;
        else if (at <= it.index && n > 0) it.index++;
        return 0;
    });
}

// After clearing, reading the ring's value gives UIEValueOutOfRange until an item is inserted.
int ClearToolbarRing(int toolbar, int item) {
    return withToolbarItem(toolbar, item, [](Toolbar&, ToolbarItem& it) {
        if (it.kind != TOOLBAR_RING) return int(UIEInvalidControlType);
        it.items.clear();
        it.index = -1;
        return 0;
    });
}

// Same as reading ATTR_TOOLBAR_ITEM_VALUE: a ring gives its selected item's number, any other kind
// its stored value.
int GetToolbarItemVal(int toolbar, int item, int* value) {
    return GetToolbarItemAttribute(toolbar, item, ATTR_TOOLBAR_ITEM_VALUE, value);
}

// Same as setting ATTR_TOOLBAR_ITEM_VALUE, so a ring takes one of its item numbers and not a
// position.
int SetToolbarItemVal(int toolbar, int item, int value) {
    return SetToolbarItemAttribute(toolbar, item, ATTR_TOOLBAR_ITEM_VALUE, value);
}

int GetNumToolbarItems(int toolbar, int* count) {
    Lock l(ModelMutex());
    Toolbar* tb = FindToolbar(toolbar);
    if (!tb) return UIEInvalidPanel;
    // A null count pointer only checks that the toolbar exists.
    if (count) *count = int(tb->items.size());
    return 0;
}
