// The program's callbacks by the names its resource files give them.
#include "platform/ui/ui_model.h"

#include <mutex>

namespace zrn::ui {

namespace {
std::mutex namesMx;
// The map is built on first use, and namesMx guards every lookup and registration of it.
std::map<std::string, NamedCallback>& names() {
    static std::map<std::string, NamedCallback> n;
    return n;
}
}  // namespace

// One name holds all three kinds of callback; an unknown name gives nullptr.
CtrlCallbackPtr LookupCtrlCallback(const std::string& name) {
    std::lock_guard l(namesMx);
    auto it = names().find(name);
    return it == names().end() ? nullptr : it->second.ctrl;
}
PanelCallbackPtr LookupPanelCallback(const std::string& name) {
    std::lock_guard l(namesMx);
    auto it = names().find(name);
    return it == names().end() ? nullptr : it->second.panel;
}
MenuCallbackPtr LookupMenuCallback(const std::string& name) {
    std::lock_guard l(namesMx);
    auto it = names().find(name);
    return it == names().end() ? nullptr : it->second.menu;
}

}  // namespace zrn::ui

using namespace zrn::ui;

void RegisterCallbacks(std::initializer_list<NamedCallback> callbacks) {
    std::lock_guard l(namesMx);
    for (const auto& c : callbacks) {
        // emplace does not replace an existing key, so the old entry is erased first: a later
        // registration of a name replaces the earlier one, and within one list the last duplicate
        // wins.
        names().erase(c.name);
        names().emplace(c.name, c);
    }
}

void ClearRegisteredCallbacks() {
    std::lock_guard l(namesMx);
    names().clear();
}
