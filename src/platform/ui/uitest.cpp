// Test interface: drives the toolkit's models and widgets as a user would.
#include "platform/ui/uitest.h"

#include "platform/ui/ui_model.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWindow>
#include <QThread>
#include <cmath>

using namespace zrn::ui;

namespace uitest {

namespace {
// Returns false with the status set when the control is missing, dimmed or hidden. A missing
// control keeps FindControl's status, and a dimmed or hidden one gets UIEInvalidControl. On true
// the status is left untouched, so callers read it only after a false.
bool usable(int panel, int control, int* status) {
    Lock l(ModelMutex());
    Control* c = FindControl(panel, control, status);
    if (!c) return false;
    if (c->dimmed || !c->visible) {
        *status = UIEInvalidControl;
        return false;
    }
    return true;
}

// Syncs the panel first so its widgets match the model, then searches every descendant of the
// window for the one whose "zrnControl" property equals the id. Control 0 stands for the window
// itself. Returns nullptr when the panel or its window is gone, and the pointer is used after the
// lock is released.
QWidget* widgetOf(int panel, int control) {
    SyncPanelNow(panel);
    Lock l(ModelMutex());
    Panel* p = FindPanel(panel);
    if (!p || !p->window) return nullptr;
    if (control == 0) return p->window;
    for (QWidget* w : p->window->findChildren<QWidget*>())
        if (w->property("zrnControl").toInt() == control) return w;
    return nullptr;
}
}  // namespace

int FireEvent(int panel, int control, int event, int d1, int d2) {
    return FireControlEvent(panel, control, event, d1, d2);
}

int FirePanelEvent(int panel, int event, int d1, int d2) {
    return zrn::ui::FirePanelEvent(panel, event, d1, d2);
}

// The control's callback sees the key first. A nonzero result from it means the key is spent: 1 is
// returned and the panel's callback never runs. With control 0 only the panel's callback runs.
int PressKey(int panel, int control, int keyCode) {
    if (control && FireControlEvent(panel, control, EVENT_KEYPRESS, keyCode, 0)) return 1;
    return zrn::ui::FirePanelEvent(panel, EVENT_KEYPRESS, keyCode, 0);
}

// A press gives only a commit, with no value-changed event, and is refused on the same terms as a
// user who could not reach the control.
int Press(int panel, int control) {
    int st;
    if (!usable(panel, control, &st)) return st;
    FireControlEvent(panel, control, EVENT_COMMIT, 0, 0);
    return 0;
}

// The checks, the change and MarkDirty happen under the mutex, and the events are fired only after
// the lock's scope ends. A negative status from apply returns before MarkDirty and before any
// event. Indicators are refused, as a user cannot edit them.
static int setAsUser(int panel, int control, const std::function<int(Control&)>& apply) {
    {
        Lock l(ModelMutex());
        int st;
        Control* c = FindControl(panel, control, &st);
        if (!c) return st;
        if (c->dimmed || !c->visible || c->mode == VAL_INDICATOR) return UIEInvalidControl;
        st = apply(*c);
        if (st < 0) return st;
        MarkDirty(*FindPanel(panel), c);
    }
    FireControlEvent(panel, control, EVENT_VAL_CHANGED, 0, 0);
    FireControlEvent(panel, control, EVENT_COMMIT, 0, 0);
    return 0;
}

int SetValueAsUser(int panel, int control, double value) {
    return setAsUser(panel, control, [value](Control& c) { return ApplyNumber(c, value); });
}

// A text box takes the string as it stands; every other kind parses it through ApplyText.
int SetValueAsUser(int panel, int control, const std::string& text) {
    return setAsUser(panel, control, [&](Control& c) {
        if (c.kind == CTRL_TEXT_BOX) {
            c.text = text;  // a user's edit replaces the text
            return 0;
        }
        return ApplyText(c, text);
    });
}

// For example, a list with 3 items accepts indices 0 to 2, and 3 gives UIEValueOutOfRange with the
// index unchanged. The int casts give the lambda a single return type.
int SetIndexAsUser(int panel, int control, int index) {
    return setAsUser(panel, control, [index](Control& c) {
        if (!IsListKind(c.kind)) return int(UIEInvalidControlType);
        if (index < 0 || index >= int(c.items.size())) return int(UIEValueOutOfRange);
        c.index = index;
        return 0;
    });
}

int MoveMarker(int panel, int control, int position) {
    return MoveMarkerAsUser(panel, control, position);
}

// Cursors are numbered from 1. Each coordinate is clamped to its axis whichever of min and max is
// larger: an x axis from 10 down to 0 turns x = 12 into 10. Bumping generation and marking the
// panel dirty make the next sync redraw the graph. Both events carry the cursor number as their
// first datum.
int DragCursor(int panel, int control, int cursor, double x, double y) {
    {
        Lock l(ModelMutex());
        int st;
        Control* c = FindControl(panel, control, &st);
        if (!c) return st;
        if (!c->graph || cursor < 1 || cursor > int(c->graph->cursors.size())) return UIEValueOutOfRange;
        if (c->mode == VAL_INDICATOR || c->dimmed || !c->graph->cursors[size_t(cursor - 1)].enabled)
            return UIEInvalidControl;
        Graph& g = *c->graph;
        auto& k = g.cursors[size_t(cursor - 1)];
        k.x = std::clamp(x, std::min(g.x.min, g.x.max), std::max(g.x.min, g.x.max));
        k.y = std::clamp(y, std::min(g.y.min, g.y.max), std::max(g.y.min, g.y.max));
        k.placed = true;
        g.activeCursor = cursor;
        g.generation++;
        MarkDirty(*FindPanel(panel), c);
    }
    FireControlEvent(panel, control, EVENT_VAL_CHANGED, cursor, 0);
    FireControlEvent(panel, control, EVENT_COMMIT, cursor, 0);
    return 0;
}

// Returns 1 when a tick was fired and 0 when the timer is disabled or timers are suspended, so a
// test can tell a skipped tick from an error.
int TickTimer(int panel, int control) {
    {
        Lock l(ModelMutex());
        int st;
        Control* c = FindControl(panel, control, &st);
        if (!c) return st;
        if (c->kind != CTRL_TIMER) return UIEInvalidControlType;
        if (!c->enabled || TimersSuspended()) return 0;
    }
    FireControlEvent(panel, control, EVENT_TIMER_TICK, 0, 0);
    return 1;
}

// Goes through the window's own close(), as a title-bar close would. Returns 0 whether or not the
// window actually closes.
int ClosePanel(int panel) {
    QWidget* w = widgetOf(panel, 0);
    if (!w) return UIEInvalidPanel;
    QPointer<QWidget> guard(w);
    w->close();  // the window refuses and reports EVENT_CLOSE
    return 0;
}

// A missing menu bar is reported as UIEInvalidPanel. The item is fired only after the lock is
// released.
int ChooseMenuItem(int menuBar, int item) {
    {
        Lock l(ModelMutex());
        MenuBar* mb = FindMenuBar(menuBar);
        if (!mb) return UIEInvalidPanel;
        MenuItem* e = mb->find(item);
        if (!e) return UIEMenuItemNotFound;
        if (e->dimmed) return UIEInvalidControl;
    }
    FireMenuItem(menuBar, item);
    return 0;
}

// Items are numbered from 1, so a toolbar with 4 items accepts 1 to 4.
int PressToolbarItem(int toolbar, int item) {
    {
        Lock l(ModelMutex());
        Toolbar* tb = FindToolbar(toolbar);
        if (!tb) return UIEInvalidPanel;
        if (item < 1 || item > int(tb->items.size())) return UIEInvalidControl;
        if (tb->items[size_t(item - 1)].dimmed) return UIEInvalidControl;
    }
    FireToolbarItem(toolbar, item, EVENT_COMMIT);
    return 0;
}

// SetToolbarItemVal validates the item and value. The commit is fired only when it succeeds.
int SelectToolbarRing(int toolbar, int item, int value) {
    int st = SetToolbarItemVal(toolbar, item, value);
    if (st < 0) return st;
    FireToolbarItem(toolbar, item, EVENT_COMMIT);
    return 0;
}

// Both events are sent synchronously, so the widget and any event filters on it have handled the
// key before this returns. A missing panel also gives UIEInvalidControl.
int SendKeyToWidget(int panel, int control, int qtKey, int qtModifiers) {
    QWidget* w = widgetOf(panel, control);
    if (!w) return UIEInvalidControl;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::KeyboardModifiers(qtModifiers));
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::KeyboardModifiers(qtModifiers));
    QApplication::sendEvent(w, &release);
    return 0;
}

// A button is clicked through click(), which emits its signals as a real click does. Any other
// widget gets a left press and release at its centre: an 80x20 widget is hit at (40, 10).
int ClickWidget(int panel, int control) {
    QWidget* w = widgetOf(panel, control);
    if (!w) return UIEInvalidControl;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->click();
        return 0;
    }
    QPointF c(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, c, w->mapToGlobal(c), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, c, w->mapToGlobal(c), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
    return 0;
}

namespace {
QWidget* canvasOf(int panel) {
    auto* w = qobject_cast<QMainWindow*>(widgetOf(panel, 0));
    return w ? w->centralWidget() : nullptr;
}
// Walks up from the hit widget to the canvas, so a click on a part inside a control's widget still
// names that control. Returns 0 when nothing below the canvas carries an id.
int controlOfWidget(QWidget* w, QWidget* canvas) {
    for (; w && w != canvas; w = w->parentWidget())
        if (int id = w->property("zrnControl").toInt()) return id;
    return 0;
}
}  // namespace

// Takes top and left in canvas coordinates, the reverse of QPoint's order. The events go to the
// native window rather than a widget, so Qt's own routing picks whatever lies on top there.
// Calling winId() first creates the native window so that windowHandle() is not null.
int ClickAt(int panel, int top, int left) {
    QWidget* canvas = canvasOf(panel);
    if (!canvas) return UIEInvalidPanel;
    QWidget* window = canvas->window();
    if (!window->windowHandle()) window->winId();
    const QPoint at = canvas->mapTo(window, QPoint(left, top));
    QWindow* handle = window->windowHandle();
    const QPointF global = window->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(handle, &release);
    return 0;
}

// childAt returns the topmost widget under the point, so overlapping controls answer by stacking.
int ControlAt(int panel, int top, int left) {
    QWidget* canvas = canvasOf(panel);
    if (!canvas) return UIEInvalidPanel;
    return controlOfWidget(canvas->childAt(QPoint(left, top)), canvas);
}

// Only direct children of the canvas that carry an id are listed, so captions and other widgets
// without one are skipped.
std::vector<int> StackingOrder(int panel) {
    std::vector<int> out;
    QWidget* canvas = canvasOf(panel);
    if (!canvas) return out;
    for (QObject* o : canvas->children())  // Qt keeps a widget's children bottom to top
        if (int id = o->property("zrnControl").toInt()) out.push_back(id);
    return out;
}

// NaN signals a failed read, so a test can tell a failure from a real zero.
double Value(int panel, int control) {
    double v = 0;
    return GetCtrlVal(panel, control, &v) == 0 ? v : std::nan("");
}

// For a control without a string value, falls back to the label of its current item. It returns
// empty when the index is out of range, for example -1.
std::string Text(int panel, int control) {
    std::string s;
    if (GetCtrlValString(panel, control, &s) == 0) return s;
    Lock l(ModelMutex());
    int st;
    Control* c = FindControl(panel, control, &st);
    if (c && c->index >= 0 && c->index < int(c->items.size())) return c->items[size_t(c->index)].label;
    return {};
}

// The order of the casts matters. A descendant with a "plainText" property is tried before the
// widget's own, so a compound widget reports its inner text view.
std::string WidgetText(int panel, int control) {
    QWidget* w = widgetOf(panel, control);
    if (!w) return {};
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->currentText().toStdString();
    if (auto* pe = w->findChild<QWidget*>(); pe && pe->metaObject()->indexOfProperty("plainText") >= 0)
        return pe->property("plainText").toString().toStdString();
    if (w->metaObject()->indexOfProperty("plainText") >= 0) return w->property("plainText").toString().toStdString();
    return {};
}

bool WidgetVisible(int panel, int control) {
    QWidget* w = widgetOf(panel, control);
    return w && w->isVisible();
}

QImage GrabPanel(int panel) {
    return GrabPanelImage(panel);
}

QWidget* ControlWidget(int panel, int control) {
    return widgetOf(panel, control);
}

QImage GrabControl(int panel, int control) {
    QWidget* w = widgetOf(panel, control);
    return w ? w->grab().toImage() : QImage();
}

// Each record takes the plot's handle, its two colours and the pointer from points.get().
std::vector<PlotRecord> GraphPlots(int panel, int control) {
    Lock l(ModelMutex());
    int st;
    std::vector<PlotRecord> v;
    Control* c = FindControl(panel, control, &st);
    if (!c || !c->graph) return v;
    for (const auto& p : c->graph->plots) v.push_back({p->handle, p->color, p->fillColor, p->points.get()});
    return v;
}

std::vector<int> OpenPanels() {
    Lock l(ModelMutex());
    std::vector<int> v;
    for (auto& [h, p] : Panels()) v.push_back(h);
    return v;
}

// Lists the panels whose model says visible, in the order Panels() iterates.
std::vector<int> VisiblePanels() {
    Lock l(ModelMutex());
    std::vector<int> v;
    for (auto& [h, p] : Panels())
        if (p->visible) v.push_back(h);
    return v;
}

std::vector<int> Popups() {
    return PopupStack();
}

// Returns the first panel found in Panels() with that resource id, or 0 when none has it.
int PanelOfResource(int resourceId) {
    Lock l(ModelMutex());
    for (auto& [h, p] : Panels())
        if (p->resourceId == resourceId) return h;
    return 0;
}

std::string WindowTitle(int panel) {
    QWidget* w = widgetOf(panel, 0);
    return w ? w->windowTitle().toStdString() : std::string();
}

std::vector<std::string> MenuTitles(int panel) {
    std::vector<std::string> out;
    auto* w = qobject_cast<QMainWindow*>(widgetOf(panel, 0));
    if (!w || !w->menuBar()) return out;
    for (QAction* a : w->menuBar()->actions()) out.push_back(a->text().toStdString());
    return out;
}

// Runs at least one pass even for 0 ms. DeferredDelete events are sent explicitly so that objects
// queued with deleteLater are deleted within the call. The 1 ms sleep keeps a timed wait from
// spinning.
void ProcessEvents(int milliseconds) {
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (milliseconds > 0) QThread::msleep(1);
    } while (t.elapsed() < milliseconds);
}

// Discards every panel, then clears menu bars and toolbars under the mutex, then drops queued
// answers, popups, user events and any pending quit. Timers are resumed and events processed last,
// so the next test starts from an empty toolkit.
void Reset() {
    for (int h : OpenPanels()) DiscardPanel(h);
    {
        Lock l(ModelMutex());
        MenuBars().clear();
        Toolbars().clear();
    }
    ClearAnswers();
    ClearPopupLog();
    int p, c;
    while (GetUserEvent(0, &p, &c) != EVENT_NONE) {}
    ClearPendingQuit();
    ResumeTimerCallbacks();
    ProcessEvents();
}

void LoseDisplay() {
    zrn::ui::EndWithoutDisplay();
}

}  // namespace uitest
