// The menu bar and the toolbar of a panel's window, built from their models; a change of
// marks, dimming or values only leaves the built widgets in place.
#include "platform/ui/ui_window.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>
#include <algorithm>

namespace zrn::ui {

// Two menu lists have the same shape only when they are the same length and each pair of entries
// agrees on number, parent menu, name, separator, submenu and shortcut; checked and dimmed are
// left out, so a change of only those keeps the built menus.
static bool sameMenuShape(const std::vector<MenuItem>& a, const std::vector<MenuItem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const MenuItem& x, const MenuItem& y) {
        return x.id == y.id && x.menuId == y.menuId && x.name == y.name && x.separator == y.separator &&
               x.submenu == y.submenu && x.shortcut == y.shortcut;
    });
}

void RebuildMenuBarWidget(int panel) {
    Lock l(ModelMutex());
    Panel* p = FindPanel(panel);
    PanelWindow* w = windowOf(p);
    if (!w) return;
    MenuBar* mb = p->menuBar ? FindMenuBar(p->menuBar) : nullptr;
    QMenuBar* bar = w->menuBar();
    // The in-place path needs the same bar handle as last built, a bar that is shown and the same
    // shape; then menuActions_[i] belongs to entries[i], since the build below pushes exactly one
    // slot per entry.
    if (mb && w->menuBarShown_ == p->menuBar && bar->isVisibleTo(w) && sameMenuShape(w->menuEntries_, mb->entries)) {
        // Only marks and dimming changed: the menus stay, their items take the new state.
        mb->dirty = false;
        for (size_t i = 0; i < mb->entries.size(); ++i) {
            const MenuItem& e = mb->entries[i];
            QObject* o = w->menuActions_[i];
            // A null slot is a separator or an item whose parent menu was not found; it has no
            // state to take.
            if (!o) continue;
            if (auto* m = qobject_cast<QMenu*>(o)) {
                m->setEnabled(!e.dimmed);
            } else if (auto* a = qobject_cast<QAction*>(o)) {
                a->setEnabled(!e.dimmed);
                // An item is checkable only while checked, so clearing its mark also drops the
                // check box.
                a->setCheckable(e.checked);
                a->setChecked(e.checked);
            }
        }
        // Keeps the new marks and dimming as the copy that the next call compares against.
        w->menuEntries_ = mb->entries;
        return;
    }
    // Full rebuild: the bar is emptied and refilled from the model, and the bar handle is recorded
    // even when there is no bar to show.
    bar->clear();
    w->menuEntries_.clear();
    w->menuActions_.clear();
    w->menuBarShown_ = p->menuBar;
    if (!mb) {
        bar->hide();
        return;
    }
    mb->dirty = false;
    bar->show();
    std::map<int, QMenu*> menus;
    const int barHandle = mb->handle;
    // Entries are flat: a menuId of 0 starts a top-level menu, and any other entry goes under the
    // menu or submenu recorded for its menuId, so a parent must come before its items (menu 2,
    // then item 10 with menuId 2, then submenu 15, then item 17 with menuId 15).
    for (const auto& e : mb->entries) {
        QObject* made = nullptr;
        if (e.menuId == 0) {
            QMenu* m = bar->addMenu(UiCaption(e.name));
            m->setEnabled(!e.dimmed);
            menus[e.id] = m;
            made = m;
        } else if (QMenu* m = menus[e.menuId]; !m) {
        } else if (e.separator) {
            m->addSeparator();
        } else if (e.submenu) {
            QMenu* sub = m->addMenu(UiCaption(e.name));
            sub->setEnabled(!e.dimmed);
            menus[e.id] = sub;
            made = sub;
        } else {
            QAction* a = m->addAction(UiCaption(e.name));
            a->setEnabled(!e.dimmed);
            a->setCheckable(e.checked);
            a->setChecked(e.checked);
            if (!e.shortcut.empty()) a->setShortcut(QKeySequence(QString::fromStdString(e.shortcut)));
            const int item = e.id;
            // The handler captures the bar handle and item number, not model pointers, and is tied
            // to the action, so it ends when clear() removes the action.
            QObject::connect(a, &QAction::triggered, a, [barHandle, item] { FireMenuItem(barHandle, item); });
            made = a;
        }
        w->menuActions_.push_back(made);
    }
    w->menuEntries_ = mb->entries;
}

// The icon size and the title count as shape too, so a change of either rebuilds the whole
// toolbar.
static bool sameToolbarShape(const std::vector<ToolbarItem>& shown, int shownIconSize, const std::string& shownTitle,
                             const Toolbar& tb, int iconSize) {
    return shownIconSize == iconSize && shownTitle == tb.title &&
           std::equal(shown.begin(), shown.end(), tb.items.begin(), tb.items.end(),
                      [](const ToolbarItem& a, const ToolbarItem& b) { return SameToolbarShape(a, b); });
}

// Gives the toolbar's widgets the item's state; each setter leaves an unchanged state alone.
static void applyToolbarItemState(QToolBar* bar, QAction* act, const ToolbarItem& it) {
    if (!act) return;
    // Only buttons and toggles show their value as a check; a ring's state is its index, set
    // below.
    if (it.kind == TOOLBAR_BUTTON || it.kind == TOOLBAR_TOGGLE) act->setChecked(it.value != 0);
    if (QWidget* iw = bar->widgetForAction(act)) {
        const QString tip = UiText(it.tooltip);
        if (iw->toolTip() != tip) iw->setToolTip(tip);
        if (iw->accessibleName() != tip) iw->setAccessibleName(tip);
        // The blocker keeps the program's own setting of the index from firing the combo box's
        // signals.
        if (auto* cb = qobject_cast<QComboBox*>(iw); cb && cb->currentIndex() != it.index) {
            QSignalBlocker block(cb);
            cb->setCurrentIndex(it.index);
        }
    }
    act->setToolTip(UiText(it.tooltip));
    act->setEnabled(!it.dimmed);
    act->setVisible(it.visible);
}

void RebuildToolbarWidget(int panel) {
    Lock l(ModelMutex());
    Panel* p = FindPanel(panel);
    PanelWindow* w = windowOf(p);
    if (!w) return;
    Toolbar* tb = p->toolbar ? FindToolbar(p->toolbar) : nullptr;
    // Only a positive ATTR_TOOLBAR_ICON_SIZE counts; 0 or less keeps the bitmaps' natural size.
    int iconSize = 0;
    if (tb)
        if (auto it = tb->attributes.find(ATTR_TOOLBAR_ICON_SIZE); it != tb->attributes.end() && it->second > 0)
            iconSize = it->second;
    if (tb && tb->displayed && w->toolbar_ && w->toolbarShown_ == tb->handle &&
        sameToolbarShape(w->toolbarItems_, w->toolbarIconSize_, w->toolbarTitle_, *tb, iconSize)) {
        // Same items, same bitmaps: the toolbar stays, its items take their new state.
        tb->dirty = false;
        // toolbarActions_ holds one slot per item, separators and null actions included, so index
        // i matches items[i].
        for (size_t i = 0; i < tb->items.size(); ++i)
            applyToolbarItemState(w->toolbar_, w->toolbarActions_[i], tb->items[i]);
        w->toolbarItems_ = tb->items;
        return;
    }
    // The old toolbar leaves the window at once but is deleted by the event loop, so a handler of
    // one of its widgets that is still running does not lose its widget.
    if (w->toolbar_) {
        w->removeToolBar(w->toolbar_);
        w->toolbar_->deleteLater();
        w->toolbar_ = nullptr;
    }
    w->toolbarShown_ = 0;
    w->toolbarItems_.clear();
    w->toolbarActions_.clear();
    // With no toolbar, or one not yet displayed, toolbarShown_ stays 0, so the next call after
    // DisplayToolbar takes this full path again.
    if (!tb || !tb->displayed) return;
    tb->dirty = false;
    w->toolbarShown_ = tb->handle;
    auto* bar = new QToolBar(UiText(tb->title), w);
    bar->setMovable(false);
    if (iconSize > 0) bar->setIconSize(QSize(iconSize, iconSize));
    const int tbh = tb->handle;
    for (size_t i = 0; i < tb->items.size(); ++i) {
        const ToolbarItem& it = tb->items[i];
        // Items are numbered from 1 by position, separators included: after a button and a
        // separator, a ring is item 3.
        const int item = int(i) + 1;
        QAction* act = nullptr;
        switch (it.kind) {
        case TOOLBAR_SEPARATOR: act = bar->addSeparator(); break;
        case TOOLBAR_BUTTON:
        case TOOLBAR_TOGGLE: {
            act = bar->addAction(CachedIcon(resolveImage(it.image)), UiText(it.label.empty() ? it.tooltip : it.label));
            act->setCheckable(it.kind == TOOLBAR_TOGGLE);
            act->setChecked(it.value != 0);
            QObject::connect(act, &QAction::triggered, act, [tbh, item] { FireToolbarItem(tbh, item, EVENT_COMMIT); });
            break;
        }
        case TOOLBAR_RING: {
            auto* cb = new QComboBox(bar);
            ReadAsRing(cb);
            for (const auto& li : it.items) cb->addItem(UiText(li.label));
            cb->setCurrentIndex(it.index);
            if (it.width > 0) cb->setFixedWidth(it.width);
            cb->setToolTip(UiText(it.tooltip));
            cb->setAccessibleName(UiText(it.tooltip));
            QPointer<PanelWindow> owner(w);
            // The chosen index goes into both the model and the window's copy while the lock is
            // held, so the next in-place sync does not set it back; the lock is dropped before the
            // commit fires, so the callback runs without it.
            QObject::connect(cb, &QComboBox::activated, cb, [tbh, item, owner](int index) {
                {
                    Lock l2(ModelMutex());
                    Toolbar* t = FindToolbar(tbh);
                    // The toolbar may be gone, or hold fewer items than when this ring was built.
                    if (!t || item > int(t->items.size())) return;
                    t->items[size_t(item - 1)].index = index;
                    if (owner && item <= int(owner->toolbarItems_.size()))
                        owner->toolbarItems_[size_t(item - 1)].index = index;
                }
                FireToolbarItem(tbh, item, EVENT_COMMIT);
            });
            // The action that stands for the combo box is what widgetForAction maps back to it
            // during in-place syncs.
            act = bar->addWidget(cb);
            break;
        }
        case TOOLBAR_PICTURE: {
            auto* lbl = new QLabel(bar);
            lbl->setPixmap(CachedPixmap(resolveImage(it.image)));
            lbl->setToolTip(UiText(it.tooltip));
            lbl->setAccessibleName(UiText(it.tooltip));
            act = bar->addWidget(lbl);
            break;
        }
        }
        // Only an unknown kind leaves no action; its null slot still keeps the numbering aligned.
        if (act) {
            act->setToolTip(UiText(it.tooltip));
            act->setEnabled(!it.dimmed);
            act->setVisible(it.visible);
        }
        w->toolbarActions_.push_back(act);
    }
    w->addToolBar(Qt::TopToolBarArea, bar);
    w->toolbar_ = bar;
    w->toolbarItems_ = tb->items;
    w->toolbarIconSize_ = iconSize;
    w->toolbarTitle_ = tb->title;
}

}  // namespace zrn::ui
