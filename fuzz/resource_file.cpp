// The resource reader on any fragment text: a syntax error or an invalid
// definition is refused with a message; an accepted fragment gives panels of
// positive, distinct numbers whose controls have positive, distinct numbers and
// a known kind, and menu bars whose items (separators aside) have numbers.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "platform/ui/resource_file.h"

using namespace zrn::ui;

namespace {

bool ItemsNumbered(const std::vector<MenuItemDef>& items) {
    for (const MenuItemDef& it : items)
        if ((!it.separator && it.id <= 0) || !ItemsNumbered(it.items)) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    ResourceFile out;
    int status = 0;
    std::string error;
    const QByteArray text(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    const bool ok = ParseResourceFragment(text, "fuzz.json", out, &status, &error);
    if (!ok) {
        if (status >= 0 || error.empty()) std::abort();
        return 0;
    }
    std::set<int> panels;
    for (const PanelDef& p : out.panels) {
        if (p.id <= 0 || !panels.insert(p.id).second || out.panel(p.id) == nullptr) std::abort();
        std::set<int> controls;
        for (const ControlDef& c : p.controls)
            if (c.id <= 0 || c.kind == 0 || !controls.insert(c.id).second) std::abort();
    }
    for (const MenuBarDef& mb : out.menuBars)
        for (const MenuDef& m : mb.menus)
            if (!ItemsNumbered(m.items)) std::abort();
    // The same fragment a second time defines its panels twice.
    if (!out.panels.empty() && ParseResourceFragment(text, "again.json", out, &status, &error)) std::abort();
    return 0;
}
