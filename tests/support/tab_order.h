// What Tab and the focus do in a panel's window, read from the real widgets.
#pragma once
#include <QApplication>
#include <QWidget>
#include <vector>

#include "platform/ui/uitest.h"

namespace tabtest {

// The controls in the window's focus chain, in Tab's order: those that take the focus by Tab
// and show, dimmed or not (a dimmed control keeps its place for when it is enabled).
inline std::vector<int> FocusChain(int panel) {
    std::vector<int> order;
    QWidget* window = uitest::ControlWidget(panel, 0);
    if (!window) return order;
    for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        const int control = w->property("zrnControl").toInt();
        if (control && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window)) order.push_back(control);
    }
    return order;
}

// The panel's window shown and active, and the control's widget holding the focus, as after a
// click on it. Gives the widget, or null when the control has none.
inline QWidget* FocusAsAfterAClick(int panel, int control) {
    QWidget* w = uitest::ControlWidget(panel, control);
    if (!w) return nullptr;
    w->window()->show();
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::MouseFocusReason);
    uitest::ProcessEvents();
    return w;
}

// The control whose widget (or a part of it) has the focus of its window; 0 for none.
inline int FocusedControl(int panel) {
    QWidget* window = uitest::ControlWidget(panel, 0);
    if (!window) return 0;
    for (QWidget* w = window->window()->focusWidget(); w; w = w->parentWidget())
        if (const int control = w->property("zrnControl").toInt()) return control;
    return 0;
}

}  // namespace tabtest
