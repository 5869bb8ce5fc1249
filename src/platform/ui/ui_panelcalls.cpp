// Panels: loading one with its controls from the resource file, showing and hiding it, the
// popup stack, the active panel, and the panel's own attributes. The controls' values and
// attributes are in ui_panels.cpp.
#include "platform/ui/resource_file.h"
#include "platform/ui/ui_model.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace zrn::ui;

// Builds a panel from its resource definition and registers it under a fresh handle. Each step
// that can fail returns through LoadFailed before the panel enters Panels(), so a failed load
// registers nothing. The window is created on the window thread, either directly or by a deferred
// call. The handle is returned in both cases.
int LoadPanel(int parentPanel, const char* resourceFile, int panelResourceId) {
    // Clears any earlier load error first, so an error reported after this call belongs to this
    // load.
    ForgetLoadError();
    int status = 0;
    std::string error;
    auto rf = ReadResourceFile(resourceFile, &status, &error);
    if (!rf) return LoadFailed("LoadPanel", status, error);
    const PanelDef* pd = rf->panel(panelResourceId);
    if (!pd)
        return LoadFailed("LoadPanel", UIEPanelNotFound, "no panel " + std::to_string(panelResourceId) + " in " + rf->path);
    auto p = std::make_shared<Panel>();
    const QJsonObject& j = pd->json;
    p->resourceId = pd->id;
    p->parent = parentPanel;
    p->resourcePath = rf->path;
    p->title = j.value("title").toString().toStdString();
    // An absent position falls back to VAL_AUTO_CENTER, and an absent size to 400 wide by 300
    // high.
    p->top = j.value("top").toInt(VAL_AUTO_CENTER);
    p->left = j.value("left").toInt(VAL_AUTO_CENTER);
    p->width = j.value("width").toInt(400);
    p->height = j.value("height").toInt(300);
    p->sizable = j.value("sizable").toBool(true);
    p->movable = j.value("movable").toBool(true);
    p->canMinimize = j.value("canMinimize").toBool(true);
    p->canMaximize = j.value("canMaximize").toBool(true);
    p->graphsUnder = j.value("graphsUnder").toBool(false);
    p->closeItemVisible = j.value("closeItemVisible").toBool(true);
    p->titleBarVisible = j.value("titleBarVisible").toBool(true);
    p->backColor = ColourFromJson(j.value("backColor"), VAL_LT_GRAY);
    p->closeCtrl = j.value("closeCtrl").toInt(0);
    // An address row must be a JSON array of exactly four numbers; a row of any other length is
    // skipped without an error.
    for (const QJsonValue& row : j.value("addressRows").toArray()) {
        const QJsonArray bytes = row.toArray();
        if (bytes.size() != 4) continue;
        p->addressRows.push_back({bytes[0].toInt(), bytes[1].toInt(), bytes[2].toInt(), bytes[3].toInt()});
    }
    // A named panel callback must already be registered. An unknown name fails the whole load
    // instead of loading a panel that ignores its events.
    if (QString cbn = j.value("callback").toString(); !cbn.isEmpty()) {
        p->cb = LookupPanelCallback(cbn.toStdString());
        if (!p->cb)
            return LoadFailed("LoadPanel", UIECallbackNotFound,
                              pd->source + ": panel " + std::to_string(pd->id) + ": callback '" + cbn.toStdString() +
                                  "' is not registered");
    }
    // Controls are built before the model lock is taken. The first control that fails aborts the
    // load, and the message carries the resource source and the panel id.
    for (const auto& cd : pd->controls) {
        Control c;
        int st = BuildControl(cd, c, &error);
        if (st < 0) return LoadFailed("LoadPanel", st, pd->source + ": panel " + std::to_string(pd->id) + ": " + error);
        p->controls.emplace(c.id, std::move(c));
    }
    {
        // The parent check and the handle assignment run under one lock. This prevents a parent
        // from being discarded between the check and the registration.
        Lock l(ModelMutex());
        if (parentPanel != 0 && !FindPanel(parentPanel))
            return LoadFailed("LoadPanel", UIEInvalidPanel, "no parent panel " + std::to_string(parentPanel));
        p->handle = NewHandle();
        Panels()[p->handle] = p;
    }
    int h = p->handle;
    // From any thread other than the window thread, window creation is queued, so the handle can
    // be returned before its window exists.
    if (IsGuiThread()) CreatePanelWindow(h);
    else PostDeferredCall([h] { CreatePanelWindow(h); });
    return h;
}

// Looks the panel up under the model lock and runs fn on it with the lock still held, returning
// fn's result as is. When the handle is unknown, fn is not called and UIEInvalidPanel is returned.
int zrn::ui::WithPanel(int panel, const std::function<int(Panel&)>& fn) {
    Lock l(ModelMutex());
    Panel* p = FindPanel(panel);
    if (!p) return UIEInvalidPanel;
    return fn(*p);
}

// Only the model changes here; MarkPanelDirty schedules the window to catch up on a later sync.
int DisplayPanel(int panel) {
    return WithPanel(panel, [](Panel& p) {
        p.visible = true;
        MarkPanelDirty(p);
        return 0;
    });
}

int HidePanel(int panel) {
    return WithPanel(panel, [](Panel& p) {
        p.visible = false;
        p.popup = false;
        MarkPanelDirty(p);
        return 0;
    });
}

// Discards the panel together with all of its descendants. The doomed list grows while it is
// scanned, so each child that is found is itself scanned for children. For example, discarding 5,
// whose child is 7, whose child is 9, gives doomed {5, 7, 9}.
int DiscardPanel(int panel) {
    std::vector<int> doomed{panel};
    std::vector<std::pair<int, QPointer<QWidget>>> windows;
    {
        Lock l(ModelMutex());
        if (!FindPanel(panel)) return UIEInvalidPanel;
        // Child panels go with their parent.
        for (size_t i = 0; i < doomed.size(); ++i)
            for (auto& [h, p] : Panels())
                if (p->parent == doomed[i]) doomed.push_back(h);
        // For each discarded handle, its toolbars are erased and any menu bar bound to it is
        // unbound (its panel set to 0) but kept. The panel then leaves the map, while its widget
        // pointer is kept for later destruction.
        for (int h : doomed) {
            auto it = Panels().find(h);
            if (it == Panels().end()) continue;
            windows.emplace_back(h, it->second->window);
            // Erasing inside the loop advances through the iterator that erase returns, which
            // keeps the loop valid.
            for (auto tb = Toolbars().begin(); tb != Toolbars().end();)
                tb = tb->second->panel == h ? Toolbars().erase(tb) : std::next(tb);
            for (auto& [mh, mb] : MenuBars())
                if (mb->panel == h) mb->panel = 0;
            Panels().erase(it);
        }
    }
    // The widgets are deleted later by the window thread, so that a panel may discard
    // itself from inside its own callback.
    for (auto& entry : windows) {
        auto h = entry.first;
        // A QPointer turns null once its widget has been deleted, so DestroyPanelWindow gets null
        // instead of a dangling pointer.
        auto w = entry.second;
        if (IsGuiThread()) DestroyPanelWindow(h, w);
        else PostDeferredCall([h, w] { DestroyPanelWindow(h, w); });
    }
    return 0;
}

namespace {
// Holds the handles of shown popups, bottom first and topmost last. Handles of discarded panels
// are removed lazily by the calls that read the stack.
std::vector<int>& popupStack() {
    static std::vector<int> s;
    return s;
}
}  // namespace

// Makes the panel the topmost popup. Any earlier entry for the panel is removed first, so the
// handle appears only once. Discarded handles are pruned before the opener is chosen, so the
// opener is never a dead panel.
int InstallPopup(int panel) {
    return WithPanel(panel, [panel](Panel& p) {
        p.popup = true;
        p.visible = true;
        auto& s = popupStack();
        s.erase(std::remove(s.begin(), s.end(), panel), s.end());
        s.erase(std::remove_if(s.begin(), s.end(), [](int h) { return !FindPanel(h); }), s.end());
        // Opened over the popup on top, if any; else over the window the person is in, which
        // the window thread knows when it shows the popup.
        p.opener = s.empty() ? 0 : s.back();
        s.push_back(panel);
        MarkPanelDirty(p);
        return 0;
    });
}

// Zero means the topmost live popup; with an empty stack that is UIEInvalidPanel. A nonzero handle
// must be a live panel and also be on the stack. The popup is hidden and removed wherever it sits
// in the stack, not only from the top.
int RemovePopup(int panelOrZeroForTopmost) {
    Lock l(ModelMutex());
    auto& s = popupStack();
    s.erase(std::remove_if(s.begin(), s.end(), [](int h) { return !FindPanel(h); }), s.end());
    int h = panelOrZeroForTopmost;
    if (h == 0) {
        if (s.empty()) return UIEInvalidPanel;
        h = s.back();
    }
    Panel* p = FindPanel(h);
    if (!p || std::find(s.begin(), s.end(), h) == s.end()) return UIEInvalidPanel;
    s.erase(std::remove(s.begin(), s.end(), h), s.end());
    p->popup = false;
    p->visible = false;
    MarkPanelDirty(*p);
    return 0;
}

// Prunes discarded handles and returns a copy of the stack, topmost last.
std::vector<int> zrn::ui::PopupStack() {
    Lock l(ModelMutex());
    auto& s = popupStack();
    s.erase(std::remove_if(s.begin(), s.end(), [](int h) { return !FindPanel(h); }), s.end());
    return s;
}

// Scans from the top, skipping discarded handles without removing them, and returns 0 when no live
// popup remains.
int zrn::ui::TopmostPopup() {
    const auto& s = popupStack();
    for (auto it = s.rbegin(); it != s.rend(); ++it)
        if (FindPanel(*it)) return *it;
    return 0;
}

namespace {
// One active panel for the whole program, shared by the calls below; 0 means none has been set.
int activePanel = 0;
}

// Only a live panel can become active; the handle it was called with is stored.
int SetActivePanel(int panel) {
    return WithPanel(panel, [panel](Panel& p) {
        activePanel = panel;
        MarkPanelDirty(p);
        return 0;
    });
}

int GetActivePanel() {
    return activePanel;
}

// Coordinates are stored as given, with no clamping.
int SetPanelPos(int panel, int top, int left) {
    return WithPanel(panel, [=](Panel& p) {
        p.top = top;
        p.left = left;
        MarkPanelDirty(p);
        return 0;
    });
}

// The arguments come height first. A size below 1 is raised to 1, so a height of 0 and a width of
// -5 both end up as 1.
int SetPanelSize(int panel, int height, int width) {
    return WithPanel(panel, [=](Panel& p) {
        p.height = std::max(1, height);
        p.width = std::max(1, width);
        MarkPanelDirty(p);
        return 0;
    });
}

// An unknown attribute returns UIEBadAttribute without marking the panel. ATTR_CALLBACK_DATA also
// returns before the mark, since the window shows nothing of it.
int SetPanelAttribute(int panel, int attribute, int value) {
    return WithPanel(panel, [=](Panel& p) {
        switch (attribute) {
        case ATTR_TOP: p.top = value; break;
        case ATTR_LEFT: p.left = value; break;
        case ATTR_WIDTH: p.width = std::max(1, value); break;
        case ATTR_HEIGHT: p.height = std::max(1, value); break;
        case ATTR_VISIBLE: p.visible = value != 0; break;
        case ATTR_DIMMED: p.dimmed = value != 0; break;
        case ATTR_BACKCOLOR: p.backColor = value; break;
        case ATTR_SIZABLE: p.sizable = value != 0; break;
        case ATTR_MOVABLE: p.movable = value != 0; break;
        case ATTR_CAN_MINIMIZE: p.canMinimize = value != 0; break;
        case ATTR_CAN_MAXIMIZE: p.canMaximize = value != 0; break;
        case ATTR_CLOSE_ITEM_VISIBLE: p.closeItemVisible = value != 0; break;
        case ATTR_TITLEBAR_VISIBLE: p.titleBarVisible = value != 0; break;
        case ATTR_FLOATING: p.floating = value != 0; break;
        case ATTR_HAS_TASKBAR_BUTTON: p.taskbarButton = value != 0; break;
        case ATTR_WINDOW_ZOOM: p.zoom = value; break;
        // A zero value leaves the active panel unchanged.
        case ATTR_ACTIVE:
            if (value) activePanel = p.handle;
            break;
        // The int is widened through intptr_t before it is turned into the pointer.
        case ATTR_CALLBACK_DATA: p.cbData = reinterpret_cast<void*>(intptr_t(value)); return 0;
        default: return int(UIEBadAttribute);
        }
        MarkPanelDirty(p);
        return 0;
    });
}

// Only ATTR_TITLE takes text; a null value sets an empty title.
int SetPanelAttribute(int panel, int attribute, const char* value) {
    return WithPanel(panel, [=](Panel& p) {
        if (attribute != ATTR_TITLE) return int(UIEBadAttribute);
        p.title = value ? value : "";
        MarkPanelDirty(p);
        return 0;
    });
}

// Boolean fields are read out as 0 or 1. A null output pointer is refused before the panel is
// looked up.
int GetPanelAttribute(int panel, int attribute, int* value) {
    if (!value) return UIEBadAttribute;
    return WithPanel(panel, [=](Panel& p) {
        switch (attribute) {
        case ATTR_TOP: *value = p.top; break;
        case ATTR_LEFT: *value = p.left; break;
        case ATTR_WIDTH: *value = p.width; break;
        case ATTR_HEIGHT: *value = p.height; break;
        case ATTR_VISIBLE: *value = p.visible; break;
        case ATTR_DIMMED: *value = p.dimmed; break;
        case ATTR_BACKCOLOR: *value = p.backColor; break;
        case ATTR_SIZABLE: *value = p.sizable; break;
        case ATTR_MOVABLE: *value = p.movable; break;
        case ATTR_CAN_MINIMIZE: *value = p.canMinimize; break;
        case ATTR_CAN_MAXIMIZE: *value = p.canMaximize; break;
        case ATTR_CLOSE_ITEM_VISIBLE: *value = p.closeItemVisible; break;
        case ATTR_TITLEBAR_VISIBLE: *value = p.titleBarVisible; break;
        case ATTR_FLOATING: *value = p.floating; break;
        case ATTR_HAS_TASKBAR_BUTTON: *value = p.taskbarButton; break;
        case ATTR_WINDOW_ZOOM: *value = p.zoom; break;
        case ATTR_ACTIVE: *value = activePanel == p.handle; break;
        case ATTR_NUM_CTRLS: *value = int(p.controls.size()); break;
        case ATTR_PANEL_PARENT: *value = p.parent; break;
        case ATTR_MENU_HEIGHT: *value = p.menuHeight; break;
        case ATTR_TITLEBAR_THICKNESS: *value = p.frameTop; break;
        // Frame thickness is the larger of the left and bottom frame sizes, so left 4 and bottom 6
        // give 6.
        case ATTR_FRAME_THICKNESS: *value = std::max(p.frameLeft, p.frameBottom); break;
        // This attribute always reads 0.
        case ATTR_SYSTEM_WINDOW_HANDLE: *value = 0; break;
        default: return int(UIEBadAttribute);
        }
        return 0;
    });
}

// The caller's buffer must hold the whole title plus its terminating zero.
int GetPanelAttribute(int panel, int attribute, char* value) {
    if (!value) return UIEBadAttribute;
    return WithPanel(panel, [=](Panel& p) {
        if (attribute != ATTR_TITLE) return int(UIEBadAttribute);
        strcpy(value, p.title.c_str());
        return 0;
    });
}

// Both values are stored as given, a null callback included, and the panel is not marked for the
// window.
int InstallPanelCallback(int panel, PanelCallbackPtr callback, void* callbackData) {
    return WithPanel(panel, [=](Panel& p) {
        p.cb = callback;
        p.cbData = callbackData;
        return 0;
    });
}
