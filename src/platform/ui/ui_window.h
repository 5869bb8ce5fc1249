// The window of a panel, as the toolkit's own files see it: the widgets mirroring the
// panel's model (ui_window.cpp), the control kinds that make and refresh them
// (ui_controlkinds.cpp; the numeric box in ui_numericbox.cpp), its menu bar and toolbar
// (ui_bars.cpp), and the message boxes that lie over every window (ui_msgboxes.cpp).
#pragma once
#include "platform/ui/ui_model.h"

#include <QMainWindow>
#include <QPixmap>
#include <QIcon>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QDial;
class QLabel;
class QTimer;
class QToolBar;

namespace zrn::ui {

class PanelWindow : public QMainWindow {
public:
    PanelWindow(int handle, QWidget* parent) : QMainWindow(parent, parent ? Qt::Widget : Qt::Window), handle_(handle) {
        canvas_ = new QWidget(this);
        canvas_->setAutoFillBackground(true);
        setCentralWidget(canvas_);
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

    void sync();  // ModelMutex held
    // The shown window a popup stays above, if any (ModelMutex held).
    QWidget* openerWindow(Panel& p) const;
    QWidget* canvas() const { return canvas_; }
    int handle() const { return handle_; }

    // For the control kinds: a timer is the window's (no widget), and a user's change is
    // noted in what the widget shows, so that the next sync leaves the widget alone.
    void addTimer(int id, QTimer* t) { timers_[id] = t; }
    QTimer* timerOf(int id) const {
        auto it = timers_.find(id);
        return it == timers_.end() ? nullptr : it->second;
    }
    void noteShown(int id, const std::function<void(Control&)>& fn) {
        if (auto s = shown_.find(id); s != shown_.end()) fn(s->second);
    }

protected:
    void closeEvent(QCloseEvent* e) override;
    // The panel's zoom attribute follows the window's real state: the user maximises
    // and restores a window from its title bar without the program setting it.
    int zoomOfState() const;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    // A key pressed on a control goes to the control's callback, then to the panel's, once.
    // The control's widget then has the key; a key it ignores climbs to this window, whose
    // keyPressEvent must not report it a second time.
    bool eventFilter(QObject* o, QEvent* e) override;
    void keyPressEvent(QKeyEvent* ke) override;

public:
    // The focus came to one of this window's controls (ui_window.cpp).
    void focusCameTo(int control);

private:
    // The first control a person fills in: the first of the reading order that takes input.
    int firstField() const;

private:
    QWidget* makeWidget(Control& c);
    void syncControl(Panel& p, Control& c, QWidget* w);
    void applyWindow(Panel& p);
    void recordChrome(Panel& p, int menuHeight);
    void keepOnScreen(Panel& p);
    void restack(Panel& p);
    // Only a control that lies wholly in the shown part of its panel takes the focus, and Tab
    // goes through those in the panel's reading order (ui_readingorder.h).
    void updateReach(Panel& p);

    int handle_;
    QWidget* canvas_;
    std::map<int, QWidget*> widgets_;
    std::map<int, QLabel*> labels_;
    std::map<int, QTimer*> timers_;
    // What each widget shows, as last synchronised: a control whose look did not change since
    // is left alone (no relayout, no repaint). The user's own changes are noted here as well.
    std::map<int, Control> shown_;
    bool syncing_ = false;
    bool reachDirty_ = true;     // a place, a size or a visibility changed since updateReach
    std::vector<int> tabOrder_;  // the controls in their Tab order, as last set
    int focusCtrl_ = 0;          // the control that had the focus last, in this window
    int tabbing_ = 0;            // +1 while Tab moves the focus on, -1 for Shift+Tab
    bool placing_ = false;           // placed by the program, until the window manager's frame is known
    QEvent* redelivered_ = nullptr;  // the key event being handed to a control's widget
    bool shownOnce_ = false;
    int menuBarShown_ = 0;
    int toolbarShown_ = 0;
    QToolBar* toolbar_ = nullptr;
    // The toolbar as built: its items, one action each (separators included), and its icon size.
    std::vector<ToolbarItem> toolbarItems_;
    std::vector<QAction*> toolbarActions_;
    int toolbarIconSize_ = 0;
    std::string toolbarTitle_;
    // The menu bar as built: its entries, and the action or menu of each.
    std::vector<MenuItem> menuEntries_;
    std::vector<QObject*> menuActions_;  // a QMenu for a menu or submenu, a QAction for an item

    friend void RebuildMenuBarWidget(int);
    friend void RebuildToolbarWidget(int);
    friend QImage GrabPanelImage(int);
};

PanelWindow* windowOf(Panel* p);

// One kind of control as its window shows it. `make` builds the control's widget on the
// window's canvas, wired to the events a user's action gives; `sync` gives it the state
// of its model beyond what every widget takes alike (place, visibility, dimming, tool
// tip, colours, caption beside it), which the window has given it already.
struct ControlKind {
    QWidget* (*make)(PanelWindow& win, Control& c) = nullptr;
    void (*sync)(PanelWindow& win, Control& c, QWidget* w) = nullptr;
    bool labelled = false;      // its caption stands above it, in a text of its own
    bool paintsItself = false;  // draws from the model (graphs, markers): no colours, always refreshed
    bool widgetless = false;    // the window holds it without a widget (timers)
    int tier = 3;               // stacking: frames 0, pictures 1, graphs 2, the rest 3
};
// nullptr for a kind the window does not show.
const ControlKind* FindControlKind(int kind);

// Shared by the controls and the toolbar.
QColor qcolor(int rgb);
QString resolveImage(const std::string& file);
// Bitmaps are read from disk once: the same file gives the same picture for the run.
const QPixmap& CachedPixmap(const QString& path);
QIcon CachedIcon(const QString& path);

// A user's change in a control's widget: the control's model takes it, under the mutex.
// `take` returns whether there was something to take; false (or a control since discarded)
// gives no event.
bool TakeUsersChange(int panel, int control, const std::function<bool(Control&)>& take);
// Fires the events of a user's change: value changed, then commit.
void UserChanged(int panel, int control);

// The numeric box (ui_numericbox.cpp): its widget and how it takes the control's state.
QWidget* MakeNumericBox(PanelWindow& win, Control& c);
void SyncNumericBox(PanelWindow& win, Control& c, QWidget* w);
// Escape in a numeric while a number is typed there: the box shows its value again and
// the key is spent; false when nothing is being typed (or the widget is no numeric).
bool AbandonTypedNumber(QObject* widget);

// The dial of a knob (ui_knob.cpp), for the control of that panel.
QDial* NewKnobDial(QWidget* parent, int panel, int control);
// A screen reader reads a ring's combo box by the control's own name, its setting as its value.
void ReadAsRing(QComboBox* ring);

// Keeps the message boxes above every window, the topmost one with the focus.
void RaiseMessageBoxes();

}  // namespace zrn::ui
