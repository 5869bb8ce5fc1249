// The monitors: which is the primary one, and the place and size of each.
#include "platform/ui/userint.h"

#include <QGuiApplication>
#include <QScreen>

// Always reports monitor 1 with status 0, whatever screens exist.
int GetPrimaryMonitor(int* monitor) {
    if (monitor) *monitor = 1;
    return 0;
}

int GetMonitorAttribute(int monitor, int attribute, int* value) {
    if (!value) return UIEBadAttribute;
    QScreen* s = QGuiApplication::primaryScreen();
    auto screens = QGuiApplication::screens();
    // Monitor 0 means the primary screen; 1 to N index Qt's screen list (monitor 1 is screens[0]);
    // any other number returns UIEBadAttribute.
    if (monitor >= 1 && monitor <= screens.size()) s = screens[monitor - 1];
    else if (monitor != 0) return UIEBadAttribute;
    // With no screen at all, a 1280 by 800 rectangle at the origin is reported.
    QRect g = s ? s->geometry() : QRect(0, 0, 1280, 800);
    switch (attribute) {
    case ATTR_WIDTH:
    case ATTR_WIDTH_MONITOR: *value = g.width(); return 0;
    case ATTR_HEIGHT:
    case ATTR_HEIGHT_MONITOR: *value = g.height(); return 0;
    case ATTR_TOP: *value = g.top(); return 0;
    case ATTR_LEFT: *value = g.left(); return 0;
    // Gives 1 only when the chosen screen is Qt's primary one, so monitor 0 always gives 1.
    case ATTR_PRIMARY_MONITOR: *value = (s == QGuiApplication::primaryScreen()) ? 1 : 0; return 0;
    default: return UIEBadAttribute;
    }
}
