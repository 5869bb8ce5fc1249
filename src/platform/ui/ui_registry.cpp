// The registry of panels, menu bars and toolbars by handle, and the one mutex that guards
// every model.
#include "platform/ui/ui_model.h"

#include <atomic>

namespace zrn::ui {

// One recursive mutex guards every model, so a function that holds it may call another that takes
// it again on the same thread.
std::recursive_mutex& ModelMutex() {
    static std::recursive_mutex mx;
    return mx;
}

// Each map is a function-local static, built on its first use. The Find functions below take no
// lock, so their callers hold ModelMutex, as the window code does.
std::map<int, std::shared_ptr<Panel>>& Panels() {
    static std::map<int, std::shared_ptr<Panel>> panels;
    return panels;
}
std::map<int, std::shared_ptr<MenuBar>>& MenuBars() {
    static std::map<int, std::shared_ptr<MenuBar>> bars;
    return bars;
}
std::map<int, std::shared_ptr<Toolbar>>& Toolbars() {
    static std::map<int, std::shared_ptr<Toolbar>> bars;
    return bars;
}

// Panels, menu bars and toolbars all draw from this one atomic counter, which starts at 1, so 0
// never names a handle.
int NewHandle() {
    static std::atomic<int> next{1};
    return next++;
}

Panel* FindPanel(int handle) {
    auto it = Panels().find(handle);
    return it == Panels().end() ? nullptr : it->second.get();
}

// On failure, *status says which lookup failed (UIEInvalidPanel or UIEInvalidControl); on success
// it is 0. The returned pointer stays valid until that control is erased from the map.
Control* FindControl(int panel, int control, int* status) {
    Panel* p = FindPanel(panel);
    if (!p) {
        *status = UIEInvalidPanel;
        return nullptr;
    }
    auto it = p->controls.find(control);
    if (it == p->controls.end()) {
        *status = UIEInvalidControl;
        return nullptr;
    }
    *status = 0;
    return &it->second;
}

MenuBar* FindMenuBar(int handle) {
    auto it = MenuBars().find(handle);
    return it == MenuBars().end() ? nullptr : it->second.get();
}
Toolbar* FindToolbar(int handle) {
    auto it = Toolbars().find(handle);
    return it == Toolbars().end() ? nullptr : it->second.get();
}

}  // namespace zrn::ui
