// The kinds of control a panel holds, as their window shows them: for each, the widget it
// is made of with the user's actions that widget reports, and how the widget takes the
// control's state. One table names them all; a kind not in it has no widget.
#include "platform/ui/ui_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDial>
#include <QItemSelectionModel>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace zrn::ui {

namespace {

// A picture ring that only shows a value (an indicator, as loaded) is its current picture,
// as a picture control is, rather than a greyed list.
bool ShowsOnlyItsPicture(const Control& c) {
    return c.kind == CTRL_PICTURE_RING && c.mode == VAL_INDICATOR;
}

QLabel* NewPictureLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setScaledContents(true);
    return l;
}

class LedWidget : public QWidget {
public:
    using QWidget::QWidget;
    bool on = false;
    int onColor = VAL_GREEN, offColor = VAL_DK_GREEN;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing);
        g.setBrush(qcolor(on ? onColor : offColor));
        g.setPen(Qt::darkGray);
        int d = std::min(width(), height()) - 2;
        g.drawEllipse(QRectF(1, 1, d, d));
    }
};

}  // namespace

void UserChanged(int panel, int control) {
    FireControlEvent(panel, control, EVENT_VAL_CHANGED, 0, 0);
    FireControlEvent(panel, control, EVENT_COMMIT, 0, 0);
}

bool TakeUsersChange(int panel, int control, const std::function<bool(Control&)>& take) {
    Lock l(ModelMutex());
    int st;
    Control* m = FindControl(panel, control, &st);
    return m && take(*m);
}

namespace {

// The user chose an item of a ring or a list: the control takes it, then the events of a
// change. An index outside the items changes nothing.
void userChose(PanelWindow& win, int panel, int control, int index) {
    const bool taken = TakeUsersChange(panel, control, [&](Control& m) {
        if (index < 0 || index >= int(m.items.size())) return false;
        m.index = index;
        win.noteShown(control, [index](Control& s) { s.index = index; });
        return true;
    });
    if (taken) UserChanged(panel, control);
}

bool isIndicator(const Control& c) {
    return c.mode == VAL_INDICATOR;
}

// ---- Buttons ----

QWidget* makeCommandButton(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* b = new QPushButton(win.canvas());
    // Return and Enter press the button that has the focus, as the space bar does, in every
    // window (not only in the toolkit's dialogs).
    b->setAutoDefault(true);
    QObject::connect(b, &QPushButton::clicked, b, [h, id] { FireControlEvent(h, id, EVENT_COMMIT, 0, 0); });
    return b;
}

void syncCommandButton(PanelWindow&, Control& c, QWidget* w) {
    static_cast<QPushButton*>(w)->setText(UiResourceCaption(c.label));
}

// A toggle button shows its state on its face. The style alone draws a button that is on
// only a shade darker than one that is off (and as dark as a dimmed one), and one that only
// shows a state (an indicator) greyed out like a control that cannot be used, its state
// then barely told: on and off looked alike. Here a toggle that is on takes its on colour
// on its face, its caption in black or white, whichever reads better there, and a frame of
// the on colour where it has room; an indicator is drawn as a usable control. A switch,
// whose caption names its state, keeps the style's own look.
class ToggleButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    bool facesItsState = true;  // false for a switch
    bool onlyShows = false;     // an indicator (taking no input), not a dimmed control
    QColor onColor = Qt::green;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        if (onlyShows) {
            opt.state |= QStyle::State_Enabled;
            opt.palette.setCurrentColorGroup(QPalette::Active);
        }
        const bool lit = facesItsState && isChecked();
        if (lit) {
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                const QColor face = opt.palette.color(g, QPalette::Button);
                opt.palette.setColor(g, QPalette::Button, mix(face, onColor, 0.55));
            }
            const QColor caption = readableOn(mix(opt.palette.color(QPalette::Active, QPalette::Button), onColor, 0.55));
            for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive})
                opt.palette.setColor(g, QPalette::ButtonText, caption);
            if (onlyShows) opt.palette.setColor(QPalette::Disabled, QPalette::ButtonText, caption);
        }
        p.drawControl(QStyle::CE_PushButton, opt);
        if (lit && width() >= 30 && height() >= 18) {
            // The frame covers the style's focus outline: where the style shows the focus (it
            // came by the keyboard), the frame takes that outline's colour, so that the focus on
            // a toggle that is on shows as plainly as on one that is off.
            const bool focusShown = (opt.state & QStyle::State_HasFocus) && (opt.state & QStyle::State_KeyboardFocusChange);
            p.setPen(QPen(focusShown ? opt.palette.color(QPalette::Active, QPalette::Highlight) : onColor.darker(150), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(rect()).adjusted(2, 2, -2, -2));
        }
    }

private:
    static QColor mix(const QColor& a, const QColor& b, double t) {
        return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                                float(a.greenF() + (b.greenF() - a.greenF()) * t),
                                float(a.blueF() + (b.blueF() - a.blueF()) * t));
    }
    // Black or white, whichever stands out more against the colour (relative luminance).
    static QColor readableOn(const QColor& c) {
        auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        const double l = 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
        return (l + 0.05) / 0.05 >= 1.05 / (l + 0.05) ? Qt::black : Qt::white;
    }
};

QWidget* makeToggleButton(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* b = new ToggleButton(win.canvas());
    b->facesItsState = c.kind == CTRL_TOGGLE_BUTTON;
    b->setCheckable(true);
    // Toggled, not clicked: a click, the space bar and a screen reader's Toggle action
    // each change the state once and give one commit; the program's own setting is
    // made with the signals blocked.
    QObject::connect(b, &QPushButton::toggled, b, [h, id](bool on) {
        const bool taken = TakeUsersChange(h, id, [&](Control& m) {
            m.num = on ? 1 : 0;
            MarkDirty(*FindPanel(h), &m);
            return true;
        });
        if (taken) UserChanged(h, id);
    });
    return b;
}

// The state both kinds share: on or off, usable, dimmed or only showing, the on colour.
void syncToggleState(Control& c, ToggleButton* b) {
    b->setChecked(c.num != 0);
    b->setEnabled(!c.dimmed && !isIndicator(c));
    b->onlyShows = !c.dimmed && isIndicator(c);
    b->onColor = qcolor(c.onColor);
    b->update();
}

void syncToggleButton(PanelWindow&, Control& c, QWidget* w) {
    auto* b = static_cast<ToggleButton*>(w);
    b->setText(UiResourceCaption(c.label));
    syncToggleState(c, b);
}

void syncBinarySwitch(PanelWindow&, Control& c, QWidget* w) {
    auto* b = static_cast<ToggleButton*>(w);
    b->setText(UiResourceCaption(c.num != 0 ? c.onText : c.offText));
    syncToggleState(c, b);
}

QWidget* makeRing(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    if (ShowsOnlyItsPicture(c)) return NewPictureLabel(win.canvas());
    auto* cb = new QComboBox(win.canvas());
    ReadAsRing(cb);
    PanelWindow* owner = &win;  // the widget is the window's: it never outlives it
    QObject::connect(cb, &QComboBox::activated, cb, [owner, h, id](int index) { userChose(*owner, h, id, index); });
    // A screen reader picks an item by selecting it in the ring's list while the list is
    // closed: that is the user's choice too, committed once. (With the list open, the
    // selection follows the arrow keys and the choice comes with `activated`.)
    auto picked = [cb, owner, h, id](const QModelIndex& item) {
        if (cb->signalsBlocked() || cb->view()->isVisible()) return;
        const int row = item.row();
        if (row < 0 || row == cb->currentIndex()) return;
        cb->setCurrentIndex(row);
        userChose(*owner, h, id, row);
    };
    QItemSelectionModel* selection = cb->view()->selectionModel();
    QObject::connect(selection, &QItemSelectionModel::currentChanged, cb,
                     [picked](const QModelIndex& current) { picked(current); });
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, cb, [picked](const QItemSelection& selected) {
        if (!selected.indexes().isEmpty()) picked(selected.indexes().first());
    });
    return cb;
}

void syncRing(PanelWindow&, Control& c, QWidget* w) {
    if (auto* picture = qobject_cast<QLabel*>(w)) {
        const bool shown = c.index >= 0 && c.index < int(c.items.size());
        picture->setPixmap(shown ? CachedPixmap(resolveImage(c.items[size_t(c.index)].label)) : QPixmap());
        return;
    }
    auto* cb = static_cast<QComboBox*>(w);
    // The items are set again only when they differ from those shown.
    bool same = cb->count() == int(c.items.size());
    for (int i = 0; same && i < cb->count(); ++i) {
        const ListItem& it = c.items[size_t(i)];
        same = c.kind == CTRL_PICTURE_RING ? cb->itemData(i, Qt::UserRole + 1).toString() == UiText(it.label)
                                           : cb->itemText(i) == UiText(it.label);
    }
    if (!same) {
        cb->clear();
        for (const auto& it : c.items) {
            if (c.kind == CTRL_PICTURE_RING) {
                cb->addItem(CachedIcon(resolveImage(it.label)), QString());
                cb->setItemData(cb->count() - 1, UiText(it.label), Qt::UserRole + 1);
            } else {
                cb->addItem(UiText(it.label));
            }
        }
    }
    cb->setCurrentIndex(c.index);
    cb->setEnabled(!c.dimmed && !isIndicator(c));
}

QWidget* makeListBox(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* lw = new QListWidget(win.canvas());
    PanelWindow* owner = &win;
    QObject::connect(lw, &QListWidget::currentRowChanged, lw,
                     [owner, h, id](int row) { userChose(*owner, h, id, row); });
    return lw;
}

void syncListBox(PanelWindow&, Control& c, QWidget* w) {
    auto* lw = static_cast<QListWidget*>(w);
    lw->clear();
    for (const auto& it : c.items) {
        auto* li = new QListWidgetItem(UiText(it.label), lw);
        if (it.checked) li->setCheckState(Qt::Checked);
    }
    lw->setCurrentRow(c.index);
}

// A knob: its steps are its items, from the first (turned fully left) to the last. A click
// changes nothing. While a drag turns it the control follows with value-changed events; the
// step it is let go on, each notch of the wheel, each arrow key and a screen reader's new
// value or action commit once.
QWidget* makeKnob(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    QDial* d = NewKnobDial(win.canvas(), h, id);
    PanelWindow* owner = &win;
    QObject::connect(d, &QDial::sliderMoved, d, [owner, h, id](int index) {
        const bool taken = TakeUsersChange(h, id, [&](Control& m) {
            if (index < 0 || index >= int(m.items.size()) || index == m.index) return false;
            m.index = index;
            owner->noteShown(id, [index](Control& s) { s.index = index; });
            return true;
        });
        if (taken) FireControlEvent(h, id, EVENT_VAL_CHANGED, 0, 0);
    });
    QObject::connect(d, &QDial::valueChanged, d, [owner, h, id](int index) { userChose(*owner, h, id, index); });
    return d;
}

void syncKnob(PanelWindow&, Control& c, QWidget* w) {
    auto* d = static_cast<QDial*>(w);
    const int count = int(c.items.size());
    d->setRange(0, std::max(0, count - 1));
    d->setValue(std::max(0, c.index));
    d->setEnabled(!c.dimmed && !isIndicator(c) && count > 0);
}

// ---- Texts ----

QWidget* makeString(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* le = new QLineEdit(win.canvas());
    PanelWindow* owner = &win;
    QObject::connect(le, &QLineEdit::editingFinished, le, [owner, h, id, le] {
        const std::string t = le->text().toStdString();
        const bool taken = TakeUsersChange(h, id, [&](Control& m) {
            if (m.text == t) return false;
            ApplyText(m, t);
            owner->noteShown(id, [&m](Control& s) { s.text = m.text; });
            return true;
        });
        if (taken) UserChanged(h, id);
    });
    return le;
}

void syncString(PanelWindow&, Control& c, QWidget* w) {
    auto* le = static_cast<QLineEdit*>(w);
    QString t = QString::fromStdString(c.text);
    if (le->text() != t) le->setText(t);
    le->setReadOnly(isIndicator(c));
    if (c.maxLength > 0) le->setMaxLength(c.maxLength);
}

QWidget* makeTextBox(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* te = new QPlainTextEdit(win.canvas());
    PanelWindow* owner = &win;
    QObject::connect(te, &QPlainTextEdit::textChanged, te, [owner, h, id, te] {
        const bool taken = TakeUsersChange(h, id, [&](Control& m) {
            m.text = te->toPlainText().toStdString();
            owner->noteShown(id, [&m](Control& s) { s.text = m.text; });
            return true;
        });
        if (taken) FireControlEvent(h, id, EVENT_VAL_CHANGED, 0, 0);
    });
    return te;
}

void syncTextBox(PanelWindow&, Control& c, QWidget* w) {
    auto* te = static_cast<QPlainTextEdit*>(w);
    QString t = UiText(c.text);
    if (te->toPlainText() != t) te->setPlainText(t);
    te->setReadOnly(isIndicator(c));
}

QWidget* makeTextMsg(PanelWindow& win, Control&) {
    auto* l = new QLabel(win.canvas());
    l->setTextFormat(Qt::PlainText);
    return l;
}

void syncTextMsg(PanelWindow&, Control& c, QWidget* w) {
    // A text without a callback lets its clicks through (a text over a graph leaves them to
    // the graph); a text with a callback takes them, as the About window's texts and links do.
    w->setAttribute(Qt::WA_TransparentForMouseEvents, c.cb == nullptr);
    auto* l = static_cast<QLabel*>(w);
    // A text given the height of two lines or more wraps at its words.
    l->setWordWrap(c.height >= 2 * l->fontMetrics().lineSpacing());
    l->setText(UiResourceText(c.text));
}

// ---- Indicators and pictures ----

QWidget* makeLed(PanelWindow& win, Control&) {
    return new LedWidget(win.canvas());
}

void syncLed(PanelWindow&, Control& c, QWidget* w) {
    auto* led = static_cast<LedWidget*>(w);
    led->on = c.num != 0;
    led->onColor = c.onColor;
    led->offColor = c.offColor;
    led->update();
}

QWidget* makeSlide(PanelWindow& win, Control&) {
    auto* pb = new QProgressBar(win.canvas());
    pb->setRange(0, 1000);
    pb->setTextVisible(false);
    return pb;
}

void syncSlide(PanelWindow&, Control& c, QWidget* w) {
    double span = c.max - c.min;
    static_cast<QProgressBar*>(w)->setValue(span > 0 ? int((c.num - c.min) / span * 1000) : 0);
}

QWidget* makePicture(PanelWindow& win, Control&) {
    return NewPictureLabel(win.canvas());
}

void syncPicture(PanelWindow&, Control& c, QWidget* w) {
    static_cast<QLabel*>(w)->setPixmap(CachedPixmap(resolveImage(c.image)));
}

QWidget* makeDecoration(PanelWindow& win, Control&) {
    auto* f = new QFrame(win.canvas());
    f->setFrameShape(QFrame::Box);
    // A frame is drawn behind the controls it surrounds and takes none of their clicks.
    f->setAttribute(Qt::WA_TransparentForMouseEvents);
    return f;
}

void syncDecoration(PanelWindow&, Control& c, QWidget* w) {
    auto* f = static_cast<QFrame*>(w);
    QPalette pal = f->palette();
    pal.setColor(QPalette::WindowText, qcolor(c.frameColor));
    f->setPalette(pal);
}

// ---- Graphs, markers, scroll bars ----

QWidget* makeGraph(PanelWindow& win, Control& c) {
    // A graph is the backdrop of the texts and markers laid over it,
    // whatever their numbers: it goes to the bottom of the stack.
    QWidget* w = NewGraphWidget(win.canvas(), win.handle(), c.id, c.graph);
    w->lower();
    return w;
}

QWidget* makeMarker(PanelWindow& win, Control& c) {
    return NewMarkerWidget(win.canvas(), win.handle(), c.id);
}

// Graphs and markers paint their model themselves: a change only asks for a repaint.
void syncRepaint(PanelWindow&, Control&, QWidget* w) {
    w->update();
}

QWidget* makeScrollBar(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* sb = new QScrollBar(c.orientation == VAL_HORIZONTAL ? Qt::Horizontal : Qt::Vertical, win.canvas());
    PanelWindow* owner = &win;
    QObject::connect(sb, &QScrollBar::valueChanged, sb, [owner, h, id](int v) {
        const bool taken = TakeUsersChange(h, id, [&](Control& m) {
            m.num = v;
            owner->noteShown(id, [v](Control& s) { s.num = v; });
            return true;
        });
        if (taken) FireControlEvent(h, id, EVENT_SCROLL_BAR_MOVED, v, 0);
    });
    return sb;
}

void syncScrollBar(PanelWindow&, Control& c, QWidget* w) {
    auto* sb = static_cast<QScrollBar*>(w);
    sb->setRange(int(c.min), int(c.max));
    sb->setPageStep(std::max(1, int(c.page)));
    sb->setValue(int(c.num));
}

// ---- Timers ----

QWidget* makeTimer(PanelWindow& win, Control& c) {
    const int h = win.handle(), id = c.id;
    auto* t = new QTimer(&win);
    QObject::connect(t, &QTimer::timeout, t, [h, id] {
        if (TimersSuspended() || CallbacksHeld()) return;
        FireControlEvent(h, id, EVENT_TIMER_TICK, 0, 0);
    });
    win.addTimer(id, t);
    return nullptr;
}

void syncTimer(PanelWindow& win, Control& c, QWidget*) {
    QTimer* t = win.timerOf(c.id);
    if (!t) return;
    int ms = int(std::lround(c.interval * 1000));
    if (t->interval() != ms) t->setInterval(std::max(1, ms));
    bool run = c.enabled && c.interval > 0;
    if (run && !t->isActive()) t->start();
    if (!run && t->isActive()) t->stop();
}

ControlKind kind(QWidget* (*make)(PanelWindow&, Control&), void (*sync)(PanelWindow&, Control&, QWidget*)) {
    ControlKind k;
    k.make = make;
    k.sync = sync;
    return k;
}

ControlKind labelled(ControlKind k) {
    k.labelled = true;
    return k;
}

ControlKind tier(ControlKind k, int t) {
    k.tier = t;
    return k;
}

ControlKind paintsItself(ControlKind k) {
    k.paintsItself = true;
    return k;
}

ControlKind widgetless(ControlKind k) {
    k.widgetless = true;
    return k;
}

const std::map<int, ControlKind>& Kinds() {
    static const std::map<int, ControlKind> kinds = {
        {CTRL_COMMAND_BUTTON, kind(makeCommandButton, syncCommandButton)},
        {CTRL_TOGGLE_BUTTON, kind(makeToggleButton, syncToggleButton)},
        {CTRL_BINARY_SWITCH, labelled(kind(makeToggleButton, syncBinarySwitch))},
        {CTRL_NUMERIC, labelled(kind(MakeNumericBox, SyncNumericBox))},
        {CTRL_RING, labelled(kind(makeRing, syncRing))},
        {CTRL_PICTURE_RING, labelled(kind(makeRing, syncRing))},
        {CTRL_LIST_BOX, labelled(kind(makeListBox, syncListBox))},
        {CTRL_RING_KNOB, labelled(kind(makeKnob, syncKnob))},
        {CTRL_STRING, labelled(kind(makeString, syncString))},
        {CTRL_TEXT_BOX, labelled(kind(makeTextBox, syncTextBox))},
        {CTRL_TEXT_MSG, kind(makeTextMsg, syncTextMsg)},
        {CTRL_LED, labelled(kind(makeLed, syncLed))},
        {CTRL_SLIDE, labelled(kind(makeSlide, syncSlide))},
        {CTRL_PICTURE, tier(kind(makePicture, syncPicture), 1)},
        {CTRL_GRAPH, paintsItself(tier(kind(makeGraph, syncRepaint), 2))},
        {CTRL_MARKER, paintsItself(kind(makeMarker, syncRepaint))},
        {CTRL_SCROLL_BAR, kind(makeScrollBar, syncScrollBar)},
        {CTRL_DECORATION, tier(kind(makeDecoration, syncDecoration), 0)},
        {CTRL_TIMER, widgetless(kind(makeTimer, syncTimer))},
    };
    return kinds;
}

}  // namespace

const ControlKind* FindControlKind(int k) {
    auto it = Kinds().find(k);
    return it == Kinds().end() ? nullptr : &it->second;
}

}  // namespace zrn::ui
