// The widgets: one window per panel mirroring its model, and the user's actions turned
// into the toolkit's events.
#include "platform/ui/resource_file.h"
#include "platform/ui/ui_model.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <functional>

namespace zrn::ui {

int CviKeyFromQt(int key, Qt::KeyboardModifiers mods, const QString& text) {
    int code = 0;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) code = VAL_F1_VKEY + (key - Qt::Key_F1);
    else switch (key) {
        case Qt::Key_Up: code = VAL_UP_ARROW_VKEY; break;
        case Qt::Key_Down: code = VAL_DOWN_ARROW_VKEY; break;
        case Qt::Key_Left: code = VAL_LEFT_ARROW_VKEY; break;
        case Qt::Key_Right: code = VAL_RIGHT_ARROW_VKEY; break;
        case Qt::Key_PageUp: code = VAL_PAGE_UP_VKEY; break;
        case Qt::Key_PageDown: code = VAL_PAGE_DOWN_VKEY; break;
        case Qt::Key_Home: code = VAL_HOME_VKEY; break;
        case Qt::Key_End: code = VAL_END_VKEY; break;
        case Qt::Key_Insert: code = VAL_INSERT_VKEY; break;
        case Qt::Key_Delete: code = VAL_DELETE_VKEY; break;
        case Qt::Key_Escape: code = VAL_ESC_VKEY; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: code = VAL_ENTER_VKEY; break;
        case Qt::Key_Tab: code = VAL_TAB_VKEY; break;
        case Qt::Key_Backspace: code = VAL_BACKSPACE_VKEY; break;
        default:
            if (!text.isEmpty() && text[0].unicode() < 256 && text[0].unicode() >= 32) code = text[0].unicode();
            else if (key >= 0x20 && key < 0x7F) code = key;
            else return 0;
        }
    if (mods & Qt::ShiftModifier && (code & VAL_VKEY_MASK)) code |= VAL_SHIFT_MODIFIER;
    if (mods & Qt::ControlModifier) code |= VAL_MENUKEY_MODIFIER;
    if (mods & Qt::AltModifier) code |= VAL_ALT_MODIFIER;
    return code;
}

static QColor qcolor(int rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

static QString resolveImage(const std::string& file) {
    if (file.empty()) return {};
    QString path = ResolveResourcePath(file.c_str());
    if (path.isEmpty()) {
        QString alt = QString::fromStdString(file);
        alt.replace('\\', '/');
        path = ResolveResourcePath(alt.toUtf8().constData());
    }
    return path;
}

// Bitmaps are read from disk once: the same file gives the same picture for the run.
static const QPixmap& CachedPixmap(const QString& path) {
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(path);
    if (it == cache.end()) it = cache.insert(path, path.isEmpty() ? QPixmap() : QPixmap(path));
    return *it;
}

// A picture ring that only shows a value (an indicator, as loaded) is its current picture,
// as a picture control is, rather than a greyed list.
static bool ShowsOnlyItsPicture(const Control& c) {
    return c.kind == CTRL_PICTURE_RING && c.mode == VAL_INDICATOR;
}

static QLabel* NewPictureLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setScaledContents(true);
    return l;
}

static QIcon CachedIcon(const QString& path) {
    static QHash<QString, QIcon> cache;
    auto it = cache.find(path);
    if (it == cache.end()) it = cache.insert(path, path.isEmpty() ? QIcon() : QIcon(path));
    return *it;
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

// Fires the events of a user's change: value changed, then commit.
static void userChanged(int panel, int control) {
    FireControlEvent(panel, control, EVENT_VAL_CHANGED, 0, 0);
    FireControlEvent(panel, control, EVENT_COMMIT, 0, 0);
}

static void RaiseMessageBoxes();

class PanelWindow : public QMainWindow {
public:
    PanelWindow(int handle, QWidget* parent) : QMainWindow(parent, parent ? Qt::Widget : Qt::Window), handle_(handle) {
        canvas_ = new QWidget(this);
        canvas_->setAutoFillBackground(true);
        setCentralWidget(canvas_);
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

    void sync();  // ModelMutex held
    QWidget* canvas() const { return canvas_; }

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        int h = handle_;
        FirePanelEvent(h, EVENT_CLOSE, 0, 0);
        CommitCloseControl(h);
    }
    void resizeEvent(QResizeEvent* e) override {
        QMainWindow::resizeEvent(e);
        if (syncing_) return;
        {
            Lock l(ModelMutex());
            Panel* p = FindPanel(handle_);
            if (!p) return;
            QSize s = canvas_->size();
            if (s.width() == p->width && s.height() == p->height) return;
            p->width = s.width();
            p->height = s.height();
        }
        FirePanelEvent(handle_, EVENT_PANEL_SIZE, 0, 0);
    }
    void moveEvent(QMoveEvent* e) override {
        QMainWindow::moveEvent(e);
        if (syncing_ || !isWindow()) return;
        {
            Lock l(ModelMutex());
            Panel* p = FindPanel(handle_);
            if (!p) return;
            // The stored position is the window's outer corner, as placed by applyWindow.
            p->top = pos().y();
            p->left = pos().x();
            recordChrome(*p, p->menuHeight);
            keepOnScreen(*p);
        }
        FirePanelEvent(handle_, EVENT_PANEL_MOVE, 0, 0);
    }
    // A key pressed on a control goes to the control's callback, then to the panel's, once.
    // The control's widget then has the key; a key it ignores climbs to this window, whose
    // keyPressEvent must not report it a second time.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonPress && qobject_cast<QLabel*>(o)) {
            // Texts and pictures answer a left click (the About window's links, for one).
            auto* me = static_cast<QMouseEvent*>(e);
            int ctrl = o->property("zrnControl").toInt();
            if (ctrl && me->button() == Qt::LeftButton)
                FireControlEvent(handle_, ctrl, EVENT_LEFT_CLICK, int(me->position().y()), int(me->position().x()));
            return false;
        }
        if (e->type() != QEvent::KeyPress || e == redelivered_) return false;
        auto* ke = static_cast<QKeyEvent*>(e);
        int code = CviKeyFromQt(ke->key(), ke->modifiers(), ke->text());
        if (!code) return false;
        int ctrl = o->property("zrnControl").toInt();
        int h = handle_;
        QPointer<QObject> target(o);
        if (ctrl && FireControlEvent(h, ctrl, EVENT_KEYPRESS, code, 0)) return true;
        if (FirePanelEvent(h, EVENT_KEYPRESS, code, 0) != 0) return true;
        if (CommitShortcutControl(h, code)) return true;
        // Rings and numerics do not page: Page Up and Page Down are the panel's keys.
        const bool paging = ke->key() == Qt::Key_PageUp || ke->key() == Qt::Key_PageDown;
        if (!target) return true;  // the callback discarded the control
        if (paging && (qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractSpinBox*>(o))) return true;
        QEvent* outer = redelivered_;
        redelivered_ = ke;
        QCoreApplication::sendEvent(target, ke);
        redelivered_ = outer;
        return true;
    }
    void keyPressEvent(QKeyEvent* ke) override {
        if (ke == redelivered_) return;  // already reported by the control's filter
        int code = CviKeyFromQt(ke->key(), ke->modifiers(), ke->text());
        const int h = handle_;
        if (code && FirePanelEvent(h, EVENT_KEYPRESS, code, 0) == 0) CommitShortcutControl(h, code);
    }

private:
    QWidget* makeWidget(Control& c);
    void syncControl(Panel& p, Control& c, QWidget* w);
    void applyWindow(Panel& p);
    void recordChrome(Panel& p, int menuHeight);
    void keepOnScreen(Panel& p);
    void restack(Panel& p);

    int handle_;
    QWidget* canvas_;
    std::map<int, QWidget*> widgets_;
    std::map<int, QLabel*> labels_;
    std::map<int, QTimer*> timers_;
    // What each widget shows, as last synchronised: a control whose look did not change since
    // is left alone (no relayout, no repaint). The user's own changes are noted here as well.
    std::map<int, Control> shown_;
    void noteShown(int id, const std::function<void(Control&)>& fn) {
        if (auto s = shown_.find(id); s != shown_.end()) fn(s->second);
    }
    bool syncing_ = false;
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

QWidget* PanelWindow::makeWidget(Control& c) {
    const int h = handle_, id = c.id;
    QWidget* w = nullptr;
    switch (c.kind) {
    case CTRL_COMMAND_BUTTON: {
        auto* b = new QPushButton(canvas_);
        QObject::connect(b, &QPushButton::clicked, b, [h, id] { FireControlEvent(h, id, EVENT_COMMIT, 0, 0); });
        w = b;
        break;
    }
    case CTRL_TOGGLE_BUTTON:
    case CTRL_BINARY_SWITCH: {
        auto* b = new QPushButton(canvas_);
        b->setCheckable(true);
        // Toggled, not clicked: a click, the space bar and a screen reader's Toggle action
        // each change the state once and give one commit; the program's own setting is
        // made with the signals blocked.
        QObject::connect(b, &QPushButton::toggled, b, [h, id](bool on) {
            {
                Lock l(ModelMutex());
                int st;
                Control* m = FindControl(h, id, &st);
                if (!m) return;
                m->num = on ? 1 : 0;
                MarkDirty(*FindPanel(h), m);
            }
            userChanged(h, id);
        });
        w = b;
        break;
    }
    case CTRL_NUMERIC: {
        auto* s = new QDoubleSpinBox(canvas_);
        s->setKeyboardTracking(false);
        QObject::connect(s, &QDoubleSpinBox::valueChanged, s, [h, id](double v) {
            {
                Lock l(ModelMutex());
                int st;
                Control* m = FindControl(h, id, &st);
                if (!m) return;
                ApplyNumber(*m, v);
                MarkDirty(*FindPanel(h), m);
            }
            userChanged(h, id);
        });
        w = s;
        break;
    }
    case CTRL_RING:
    case CTRL_PICTURE_RING: {
        if (ShowsOnlyItsPicture(c)) {
            w = NewPictureLabel(canvas_);
            break;
        }
        auto* cb = new QComboBox(canvas_);
        QObject::connect(cb, &QComboBox::activated, cb, [this, h, id](int index) {
            {
                Lock l(ModelMutex());
                int st;
                Control* m = FindControl(h, id, &st);
                if (!m || index < 0 || index >= int(m->items.size())) return;
                m->index = index;
                noteShown(id, [index](Control& s) { s.index = index; });
            }
            userChanged(h, id);
        });
        w = cb;
        break;
    }
    case CTRL_LIST_BOX: {
        auto* lw = new QListWidget(canvas_);
        QObject::connect(lw, &QListWidget::currentRowChanged, lw, [this, h, id](int row) {
            {
                Lock l(ModelMutex());
                int st;
                Control* m = FindControl(h, id, &st);
                if (!m || row < 0 || row >= int(m->items.size())) return;
                m->index = row;
                noteShown(id, [row](Control& s) { s.index = row; });
            }
            userChanged(h, id);
        });
        w = lw;
        break;
    }
    case CTRL_STRING: {
        auto* le = new QLineEdit(canvas_);
        QObject::connect(le, &QLineEdit::editingFinished, le, [this, h, id, le] {
            {
                Lock l(ModelMutex());
                int st;
                Control* m = FindControl(h, id, &st);
                std::string t = le->text().toStdString();
                if (!m || m->text == t) return;
                ApplyText(*m, t);
                noteShown(id, [m](Control& s) { s.text = m->text; });
            }
            userChanged(h, id);
        });
        w = le;
        break;
    }
    case CTRL_TEXT_BOX: {
        auto* te = new QPlainTextEdit(canvas_);
        QObject::connect(te, &QPlainTextEdit::textChanged, te, [this, h, id, te] {
            {
                Lock l(ModelMutex());
                int st;
                Control* m = FindControl(h, id, &st);
                if (!m) return;
                m->text = te->toPlainText().toStdString();
                noteShown(id, [m](Control& s) { s.text = m->text; });
            }
            FireControlEvent(h, id, EVENT_VAL_CHANGED, 0, 0);
        });
        w = te;
        break;
    }
    case CTRL_TEXT_MSG: {
        auto* l = new QLabel(canvas_);
        l->setTextFormat(Qt::PlainText);
        w = l;
        break;
    }
    case CTRL_LED: w = new LedWidget(canvas_); break;
    case CTRL_SLIDE: {
        auto* pb = new QProgressBar(canvas_);
        pb->setRange(0, 1000);
        pb->setTextVisible(false);
        w = pb;
        break;
    }
    case CTRL_PICTURE: w = NewPictureLabel(canvas_); break;
    case CTRL_GRAPH:
        // A graph is the backdrop of the texts and markers laid over it,
        // whatever their numbers: it goes to the bottom of the stack.
        w = NewGraphWidget(canvas_, h, id, c.graph);
        w->lower();
        break;
    case CTRL_MARKER: w = NewMarkerWidget(canvas_, h, id); break;
    case CTRL_SCROLL_BAR: {
        auto* sb = new QScrollBar(c.orientation == VAL_HORIZONTAL ? Qt::Horizontal : Qt::Vertical, canvas_);
        QObject::connect(sb, &QScrollBar::valueChanged, sb, [this, h, id](int v) {
            {
                Lock l(ModelMutex());
                int st;
                Control* m = FindControl(h, id, &st);
                if (!m) return;
                m->num = v;
                noteShown(id, [v](Control& s) { s.num = v; });
            }
            FireControlEvent(h, id, EVENT_SCROLL_BAR_MOVED, v, 0);
        });
        w = sb;
        break;
    }
    case CTRL_DECORATION: {
        auto* f = new QFrame(canvas_);
        f->setFrameShape(QFrame::Box);
        w = f;
        break;
    }
    case CTRL_TIMER: {
        auto* t = new QTimer(this);
        QObject::connect(t, &QTimer::timeout, t, [h, id] {
            if (TimersSuspended() || CallbacksHeld()) return;
            FireControlEvent(h, id, EVENT_TIMER_TICK, 0, 0);
        });
        timers_[id] = t;
        return nullptr;
    }
    default: return nullptr;
    }
    w->setProperty("zrnControl", id);
    w->installEventFilter(this);
    // A frame is drawn behind the controls it surrounds and takes none of their clicks.
    if (c.kind == CTRL_DECORATION) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    static const std::set<int> labelled = {CTRL_NUMERIC,  CTRL_RING, CTRL_PICTURE_RING,  CTRL_LIST_BOX, CTRL_STRING,
                                           CTRL_TEXT_BOX, CTRL_LED,  CTRL_BINARY_SWITCH, CTRL_SLIDE};
    if (labelled.count(c.kind)) {
        auto* label = new QLabel(canvas_);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setProperty("zrnLabelOf", id);
        labels_[id] = label;
    }
    return w;
}

static void setColours(QWidget* w, const Control& c) {
    // The control's text colour is that of its usable states: a dimmed control keeps the
    // style's grey, so that it looks dimmed.
    QPalette pal = w->parentWidget() ? w->parentWidget()->palette() : QApplication::palette(w);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::WindowText, qcolor(c.textColor));
        pal.setColor(g, QPalette::ButtonText, qcolor(c.textColor));
        pal.setColor(g, QPalette::Text, qcolor(c.textColor));
    }
    if (c.bgColor != VAL_TRANSPARENT) {
        pal.setColor(QPalette::Window, qcolor(c.bgColor));
        pal.setColor(QPalette::Base, qcolor(c.bgColor));
        w->setAutoFillBackground(true);
    }
    w->setPalette(pal);
    if (c.bold || c.pointSize > 0) {
        QFont f = w->font();
        f.setBold(c.bold);
        if (c.pointSize > 0) f.setPointSize(c.pointSize);
        w->setFont(f);
    }
}

void PanelWindow::syncControl(Panel& p, Control& c, QWidget* w) {
    c.dirty = false;
    if (c.kind == CTRL_TIMER) {
        QTimer* t = timers_[c.id];
        if (!t) return;
        int ms = int(std::lround(c.interval * 1000));
        if (t->interval() != ms) t->setInterval(std::max(1, ms));
        bool run = c.enabled && c.interval > 0;
        if (run && !t->isActive()) t->start();
        if (!run && t->isActive()) t->stop();
        return;
    }
    if (!w) return;
    QSignalBlocker block(w);
    // A text without a callback lets its clicks through (a text over a graph leaves them to
    // the graph); a text with a callback takes them, as the About window's texts and links do.
    if (c.kind == CTRL_TEXT_MSG) w->setAttribute(Qt::WA_TransparentForMouseEvents, c.cb == nullptr);
    w->setGeometry(c.left, c.top, c.width, c.height);
    w->setVisible(c.visible);
    w->setEnabled(!c.dimmed);
    if (const QString tip = UiText(c.tooltip); w->toolTip() != tip) w->setToolTip(tip);
    // What a screen reader says of the control: its caption, else its tool tip.
    {
        QString name = UiText(c.label);
        name.remove(QStringLiteral("__"));
        if (name.trimmed().isEmpty()) name = UiText(c.tooltip);
        if (w->accessibleName() != name) w->setAccessibleName(name);
    }
    if (c.kind != CTRL_GRAPH && c.kind != CTRL_MARKER) setColours(w, c);
    if (auto it = labels_.find(c.id); it != labels_.end()) {
        QLabel* l = it->second;
        const QString caption = UiCaption(c.label);
        if (l->text() != caption || l->size().isEmpty()) {
            l->setText(caption);
            l->adjustSize();
        }
        l->move(c.left, c.top - l->height());
        l->setVisible(c.visible && c.labelVisible && !c.label.empty());
    }
    const bool indicator = c.mode == VAL_INDICATOR;
    switch (c.kind) {
    case CTRL_COMMAND_BUTTON: static_cast<QPushButton*>(w)->setText(UiCaption(c.label)); break;
    case CTRL_TOGGLE_BUTTON: {
        auto* b = static_cast<QPushButton*>(w);
        b->setText(UiCaption(c.label));
        b->setChecked(c.num != 0);
        b->setEnabled(!c.dimmed && !indicator);
        break;
    }
    case CTRL_BINARY_SWITCH: {
        auto* b = static_cast<QPushButton*>(w);
        b->setChecked(c.num != 0);
        b->setText(UiCaption(c.num != 0 ? c.onText : c.offText));
        b->setEnabled(!c.dimmed && !indicator);
        break;
    }
    case CTRL_NUMERIC: {
        auto* s = static_cast<QDoubleSpinBox*>(w);
        s->setDecimals(c.valueType == VAL_INTEGER ? 0 : c.precision);
        s->setRange(c.min, c.max);
        s->setSingleStep(c.incr);
        s->setValue(c.num);
        s->setReadOnly(indicator);
        s->setButtonSymbols(indicator ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
        break;
    }
    case CTRL_RING:
    case CTRL_PICTURE_RING: {
        if (auto* picture = qobject_cast<QLabel*>(w)) {
            const bool shown = c.index >= 0 && c.index < int(c.items.size());
            picture->setPixmap(shown ? CachedPixmap(resolveImage(c.items[size_t(c.index)].label)) : QPixmap());
            break;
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
        cb->setEnabled(!c.dimmed && !indicator);
        break;
    }
    case CTRL_LIST_BOX: {
        auto* lw = static_cast<QListWidget*>(w);
        lw->clear();
        for (const auto& it : c.items) {
            auto* li = new QListWidgetItem(UiText(it.label), lw);
            if (it.checked) li->setCheckState(Qt::Checked);
        }
        lw->setCurrentRow(c.index);
        break;
    }
    case CTRL_STRING: {
        auto* le = static_cast<QLineEdit*>(w);
        QString t = QString::fromStdString(c.text);
        if (le->text() != t) le->setText(t);
        le->setReadOnly(indicator);
        if (c.maxLength > 0) le->setMaxLength(c.maxLength);
        break;
    }
    case CTRL_TEXT_BOX: {
        auto* te = static_cast<QPlainTextEdit*>(w);
        QString t = UiText(c.text);
        if (te->toPlainText() != t) te->setPlainText(t);
        te->setReadOnly(indicator);
        break;
    }
    case CTRL_TEXT_MSG: {
        auto* l = static_cast<QLabel*>(w);
        // A text given the height of two lines or more wraps at its words.
        l->setWordWrap(c.height >= 2 * l->fontMetrics().lineSpacing());
        l->setText(UiText(c.text));
        break;
    }
    case CTRL_LED: {
        auto* led = static_cast<LedWidget*>(w);
        led->on = c.num != 0;
        led->onColor = c.onColor;
        led->offColor = c.offColor;
        led->update();
        break;
    }
    case CTRL_SLIDE: {
        double span = c.max - c.min;
        static_cast<QProgressBar*>(w)->setValue(span > 0 ? int((c.num - c.min) / span * 1000) : 0);
        break;
    }
    case CTRL_PICTURE: static_cast<QLabel*>(w)->setPixmap(CachedPixmap(resolveImage(c.image))); break;
    case CTRL_SCROLL_BAR: {
        auto* sb = static_cast<QScrollBar*>(w);
        sb->setRange(int(c.min), int(c.max));
        sb->setPageStep(std::max(1, int(c.page)));
        sb->setValue(int(c.num));
        break;
    }
    case CTRL_GRAPH:
    case CTRL_MARKER: w->update(); break;
    case CTRL_DECORATION: {
        auto* f = static_cast<QFrame*>(w);
        QPalette pal = f->palette();
        pal.setColor(QPalette::WindowText, qcolor(c.frameColor));
        f->setPalette(pal);
        break;
    }
    default: break;
    }
}

// The window manager's frame around a window: known once a window has been shown; before
// that, the frame last seen on any window of ours (none under the offscreen platform).
static QMargins FrameMargins(QWidget* w) {
    static QMargins lastSeen;
    if (w->isVisible() && w->windowHandle()) {
        QMargins m = w->windowHandle()->frameMargins();
        if (!m.isNull()) lastSeen = m;
    }
    return lastSeen;
}

static QRect PlaceOnScreen(int top, int left, QSize outer) {
    QScreen* s = nullptr;
    if (top != VAL_AUTO_CENTER && left != VAL_AUTO_CENTER) s = QGuiApplication::screenAt(QPoint(left, top));
    if (!s) s = QGuiApplication::primaryScreen();
    const QRect area = s ? s->availableGeometry() : QRect(0, 0, 1280, 800);
    if (top == VAL_AUTO_CENTER) top = area.top() + (area.height() - outer.height()) / 2;
    if (left == VAL_AUTO_CENTER) left = area.left() + (area.width() - outer.width()) / 2;
    left = std::max(area.left(), std::min(left, area.left() + area.width() - outer.width()));
    top = std::max(area.top(), std::min(top, area.top() + area.height() - outer.height()));
    return QRect(QPoint(left, top), outer);
}

void PanelWindow::recordChrome(Panel& p, int menuHeight) {
    if (isWindow()) {
        // The menu bar and the toolbar as they stand now (the toolbar may come after the window).
        menuHeight = 0;
        if (menuBarShown_ && menuBar()->isVisibleTo(this)) menuHeight += menuBar()->sizeHint().height();
        if (toolbar_) menuHeight += toolbar_->sizeHint().height();
    }
    const QMargins frame = FrameMargins(this);
    p.frameTop = frame.top();
    p.frameLeft = frame.left();
    p.frameRight = frame.right();
    p.frameBottom = frame.bottom();
    p.menuHeight = menuHeight;
}

// Once shown, the window's real frame is known: the placement is checked again with it.
void PanelWindow::keepOnScreen(Panel& p) {
    if (!placing_ || !isVisible()) return;
    const QRect frame = frameGeometry();
    const QRect place = PlaceOnScreen(frame.top(), frame.left(), frame.size());
    if (place.topLeft() != frame.topLeft()) {
        const bool wasSyncing = syncing_;
        syncing_ = true;
        move(place.topLeft());
        syncing_ = wasSyncing;
    }
    p.top = place.top();
    p.left = place.left();
    recordChrome(p, p.menuHeight);
    if (!windowHandle() || !windowHandle()->frameMargins().isNull()) placing_ = false;
}

void PanelWindow::applyWindow(Panel& p) {
    syncing_ = true;
    setWindowTitle(UiText(p.title));
    QPalette pal = canvas_->palette();
    pal.setColor(QPalette::Window, qcolor(p.backColor));
    canvas_->setPalette(pal);
    canvas_->setEnabled(!p.dimmed);
    int extra = 0;
    if (menuBar() && menuBarShown_) extra += menuBar()->sizeHint().height();
    if (toolbar_) extra += toolbar_->sizeHint().height();
    canvas_->setMinimumSize(0, 0);
    if (!p.sizable) canvas_->setFixedSize(p.width, p.height);
    else canvas_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    int top = p.top, left = p.left;
    if (isWindow()) {
        // A panel's top and left are its window's outer corner (title bar and frame
        // included), read and written alike, so a saved position comes back unchanged.
        // The whole window is kept on the screen that holds it.
        Qt::WindowFlags f = Qt::Window | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint;
        if (p.closeItemVisible) f |= Qt::WindowCloseButtonHint;
        if (p.canMinimize) f |= Qt::WindowMinimizeButtonHint;
        if (p.canMaximize) f |= Qt::WindowMaximizeButtonHint;
        if (!p.titleBarVisible) f |= Qt::FramelessWindowHint;
        if (p.floating) f |= Qt::WindowStaysOnTopHint;
        if (windowFlags() != f) setWindowFlags(f);
        // Under a message box a popup panel waits without its modality (see RunMessageBox).
        Qt::WindowModality mod = p.popup && !MessageBoxUp() ? Qt::ApplicationModal : Qt::NonModal;
        if (windowModality() != mod) {
            bool wasVisible = isVisible();
            if (wasVisible) hide();
            setWindowModality(mod);
        }
        const QMargins frame = FrameMargins(this);
        const QSize outer(p.width + frame.left() + frame.right(), p.height + extra + frame.top() + frame.bottom());
        const QRect place = PlaceOnScreen(top, left, outer);
        top = place.top();
        left = place.left();
        p.top = top;
        p.left = left;
        recordChrome(p, extra);
        resize(p.width, p.height + extra);
        move(left, top);
        placing_ = true;
    } else {
        if (top == VAL_AUTO_CENTER) top = 0;
        if (left == VAL_AUTO_CENTER) left = 0;
        setGeometry(left, top, p.width, p.height + extra);
    }
    if (p.visible) {
        if (p.zoom == 1) showMaximized();
        else if (p.zoom == 2) showMinimized();
        else if (!isVisible()) show();
        if (MessageBoxUp()) {
            RaiseMessageBoxes();
        } else if (p.popup || p.handle == GetActivePanel()) {
            raise();
            activateWindow();
        }
    } else if (isVisible()) {
        hide();
    }
    if (isWindow() && p.zoom == 0) keepOnScreen(p);
    if (p.activeCtrl) {
        auto it = widgets_.find(p.activeCtrl);
        if (it != widgets_.end() && it->second) it->second->setFocus();
    }
    syncing_ = false;
}

void PanelWindow::sync() {
    Panel* p = FindPanel(handle_);
    if (!p) return;
    if (p->dirtyPanel || widgets_.size() + timers_.size() < p->controls.size()) {
        // Build widgets for new controls, drop those of discarded ones.
        bool built = false;
        for (auto& [id, c] : p->controls)
            if (!widgets_.count(id) && !timers_.count(id)) {
                QWidget* w = makeWidget(c);
                if (w) widgets_[id] = w, built = true;
                shown_.erase(id);
                c.dirty = true;
            }
        if (built) restack(*p);
        for (auto it = widgets_.begin(); it != widgets_.end();) {
            if (!p->controls.count(it->first)) {
                it->second->deleteLater();
                shown_.erase(it->first);
                if (auto l = labels_.find(it->first); l != labels_.end()) {
                    l->second->deleteLater();
                    labels_.erase(l);
                }
                it = widgets_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = timers_.begin(); it != timers_.end();) {
            if (!p->controls.count(it->first)) {
                it->second->deleteLater();
                shown_.erase(it->first);
                it = timers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    MenuBar* mb = p->menuBar ? FindMenuBar(p->menuBar) : nullptr;
    if ((mb && mb->dirty) || menuBarShown_ != p->menuBar) RebuildMenuBarWidget(handle_);
    Toolbar* tb = p->toolbar ? FindToolbar(p->toolbar) : nullptr;
    if ((tb && tb->dirty) || toolbarShown_ != (tb && tb->displayed ? p->toolbar : 0)) RebuildToolbarWidget(handle_);
    for (auto& [id, c] : p->controls)
        if (c.dirty) {
            // Set, changed and set back since the last sync: the widget already shows it.
            if (auto s = shown_.find(id); s != shown_.end() && SameLook(s->second, c)) {
                c.dirty = false;
                continue;
            }
            auto it = widgets_.find(id);
            syncControl(*p, c, it == widgets_.end() ? nullptr : it->second);
            if (c.kind != CTRL_GRAPH && c.kind != CTRL_MARKER) shown_[id] = c;
        }
    if (p->dirtyPanel || !shownOnce_) {
        p->dirtyPanel = false;
        shownOnce_ = true;
        applyWindow(*p);
    }
    if (isWindow()) recordChrome(*p, p->menuHeight);
}

static int StackingTier(int kind) {
    switch (kind) {
    case CTRL_DECORATION: return 0;
    case CTRL_PICTURE: return 1;
    case CTRL_GRAPH: return 2;
    default: return 3;
    }
}

// One stacking rule for every panel: frames at the bottom, then pictures, then graphs, then
// every other control (and its label) in control-number order. A decoration or a graph thus
// never lies over a control placed on it, whatever their numbers.
void PanelWindow::restack(Panel& p) {
    for (int tier = 0; tier <= 3; ++tier)
        for (auto& [id, c] : p.controls) {
            if (StackingTier(c.kind) != tier) continue;
            auto it = widgets_.find(id);
            if (it == widgets_.end()) continue;
            it->second->raise();
            if (auto l = labels_.find(id); l != labels_.end()) l->second->raise();
        }
}

static PanelWindow* windowOf(Panel* p) {
    return p ? static_cast<PanelWindow*>(p->window.data()) : nullptr;
}

// ---- Message boxes over the panels ----

namespace {
std::vector<QPointer<QDialog>> boxesUp;  // the boxes shown, topmost last
int boxLoops = 0;
bool ending = false;

// Every panel's pending changes are applied now, so that no modality posted before the box
// (an InstallPopup just made) is applied inside its loop, over it.
void SyncEveryPanel() {
    std::vector<int> handles;
    {
        Lock l(ModelMutex());
        for (auto& [h, p] : Panels())
            if (p->window) handles.push_back(h);
    }
    for (int h : handles) SyncPanelNow(h);
}

// A modal panel steps aside for the box: still shown, without its modality.
void StepAsideForBox() {
    std::vector<QPointer<QWidget>> modal;
    {
        Lock l(ModelMutex());
        for (auto& [h, p] : Panels()) {
            QWidget* w = p->window.data();
            if (w && w->isWindow() && w->isVisible() && w->windowModality() != Qt::NonModal) modal.emplace_back(w);
        }
    }
    for (auto& w : modal) {
        if (!w) continue;
        w->hide();
        w->setWindowModality(Qt::NonModal);
        w->show();
    }
}

// Once no box is up, the popups take their modality back (and come to the front again).
void PopupsTakeBackTheirModality() {
    Lock l(ModelMutex());
    for (auto& [h, p] : Panels())
        if (p->popup && p->window) MarkPanelDirty(*p);
}
}  // namespace

static void RaiseMessageBoxes() {
    for (auto& b : boxesUp)
        if (b && b->isVisible()) b->raise();
    if (!boxesUp.empty() && boxesUp.back() && boxesUp.back()->isVisible()) boxesUp.back()->activateWindow();
}

bool MessageBoxUp() {
    return !boxesUp.empty();
}

int MessageBoxLoops() {
    return boxLoops;
}

int RunMessageBox(QDialog& box) {
    if (ending) {
        // The program is ending: nobody is there to answer.
        box.reject();
        return box.result();
    }
    SyncEveryPanel();
    boxesUp.emplace_back(&box);
    StepAsideForBox();
    // Above every window of ours, floating ones included, and given the focus once shown.
    box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.setWindowModality(Qt::ApplicationModal);
    QTimer::singleShot(0, &box, [] { RaiseMessageBoxes(); });
    ++boxLoops;
    const int r = box.exec();
    --boxLoops;
    boxesUp.erase(std::remove_if(boxesUp.begin(), boxesUp.end(), [&](const QPointer<QDialog>& b) {
                      return !b || b.data() == &box;
                  }),
                  boxesUp.end());
    if (boxesUp.empty()) PopupsTakeBackTheirModality();
    else RaiseMessageBoxes();
    return r;
}

void DismissMessageBoxes(bool programEnding) {
    ending = programEnding;
    for (auto& b : std::vector<QPointer<QDialog>>(boxesUp))
        if (b) b->reject();
}

void SyncPanelNow(int panel) {
    Lock l(ModelMutex());
    Panel* p = FindPanel(panel);
    if (!p) return;
    p->syncPosted = false;
    if (PanelWindow* w = windowOf(p)) w->sync();
}

void CreatePanelWindow(int panel) {
    Lock l(ModelMutex());
    Panel* p = FindPanel(panel);
    if (!p || p->window) return;
    QWidget* parent = nullptr;
    if (p->parent) {
        PanelWindow* pw = windowOf(FindPanel(p->parent));
        if (pw) parent = pw->canvas();
    }
    auto* w = new PanelWindow(panel, parent);
    p->window = w;
    for (auto& [id, c] : p->controls) c.dirty = true;
    p->dirtyPanel = true;
    w->sync();
}

void DestroyPanelWindow(int, QPointer<QWidget> w) {
    if (!w) return;
    w->hide();
    w->deleteLater();
}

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
    if (mb && w->menuBarShown_ == p->menuBar && bar->isVisibleTo(w) && sameMenuShape(w->menuEntries_, mb->entries)) {
        // Only marks and dimming changed: the menus stay, their items take the new state.
        mb->dirty = false;
        for (size_t i = 0; i < mb->entries.size(); ++i) {
            const MenuItem& e = mb->entries[i];
            QObject* o = w->menuActions_[i];
            if (!o) continue;
            if (auto* m = qobject_cast<QMenu*>(o)) {
                m->setEnabled(!e.dimmed);
            } else if (auto* a = qobject_cast<QAction*>(o)) {
                a->setEnabled(!e.dimmed);
                a->setCheckable(e.checked);
                a->setChecked(e.checked);
            }
        }
        w->menuEntries_ = mb->entries;
        return;
    }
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
            QObject::connect(a, &QAction::triggered, a, [barHandle, item] { FireMenuItem(barHandle, item); });
            made = a;
        }
        w->menuActions_.push_back(made);
    }
    w->menuEntries_ = mb->entries;
}

static bool sameToolbarShape(const std::vector<ToolbarItem>& shown, int shownIconSize, const std::string& shownTitle,
                             const Toolbar& tb, int iconSize) {
    return shownIconSize == iconSize && shownTitle == tb.title &&
           std::equal(shown.begin(), shown.end(), tb.items.begin(), tb.items.end(),
                      [](const ToolbarItem& a, const ToolbarItem& b) { return SameToolbarShape(a, b); });
}

// Gives the toolbar's widgets the item's state; each setter leaves an unchanged state alone.
static void applyToolbarItemState(QToolBar* bar, QAction* act, const ToolbarItem& it) {
    if (!act) return;
    if (it.kind == TOOLBAR_BUTTON || it.kind == TOOLBAR_TOGGLE) act->setChecked(it.value != 0);
    if (QWidget* iw = bar->widgetForAction(act)) {
        const QString tip = UiText(it.tooltip);
        if (iw->toolTip() != tip) iw->setToolTip(tip);
        if (iw->accessibleName() != tip) iw->setAccessibleName(tip);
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
    int iconSize = 0;
    if (tb)
        if (auto it = tb->attributes.find(ATTR_TOOLBAR_ICON_SIZE); it != tb->attributes.end() && it->second > 0)
            iconSize = it->second;
    if (tb && tb->displayed && w->toolbar_ && w->toolbarShown_ == tb->handle &&
        sameToolbarShape(w->toolbarItems_, w->toolbarIconSize_, w->toolbarTitle_, *tb, iconSize)) {
        // Same items, same bitmaps: the toolbar stays, its items take their new state.
        tb->dirty = false;
        for (size_t i = 0; i < tb->items.size(); ++i)
            applyToolbarItemState(w->toolbar_, w->toolbarActions_[i], tb->items[i]);
        w->toolbarItems_ = tb->items;
        return;
    }
    if (w->toolbar_) {
        w->removeToolBar(w->toolbar_);
        w->toolbar_->deleteLater();
        w->toolbar_ = nullptr;
    }
    w->toolbarShown_ = 0;
    w->toolbarItems_.clear();
    w->toolbarActions_.clear();
    if (!tb || !tb->displayed) return;
    tb->dirty = false;
    w->toolbarShown_ = tb->handle;
    auto* bar = new QToolBar(UiText(tb->title), w);
    bar->setMovable(false);
    if (iconSize > 0) bar->setIconSize(QSize(iconSize, iconSize));
    const int tbh = tb->handle;
    for (size_t i = 0; i < tb->items.size(); ++i) {
        const ToolbarItem& it = tb->items[i];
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
            for (const auto& li : it.items) cb->addItem(UiText(li.label));
            cb->setCurrentIndex(it.index);
            if (it.width > 0) cb->setFixedWidth(it.width);
            cb->setToolTip(UiText(it.tooltip));
            cb->setAccessibleName(UiText(it.tooltip));
            QPointer<PanelWindow> owner(w);
            QObject::connect(cb, &QComboBox::activated, cb, [tbh, item, owner](int index) {
                {
                    Lock l2(ModelMutex());
                    Toolbar* t = FindToolbar(tbh);
                    if (!t || item > int(t->items.size())) return;
                    t->items[size_t(item - 1)].index = index;
                    if (owner && item <= int(owner->toolbarItems_.size()))
                        owner->toolbarItems_[size_t(item - 1)].index = index;
                }
                FireToolbarItem(tbh, item, EVENT_COMMIT);
            });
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

QImage GrabPanelImage(int panel) {
    SyncPanelNow(panel);
    QPointer<QWidget> w;
    {
        Lock l(ModelMutex());
        w = FindPanel(panel) ? FindPanel(panel)->window : nullptr;
    }
    if (!w) return {};
    auto* pw = static_cast<PanelWindow*>(w.data());
    return pw->canvas()->grab().toImage();
}

// ---- Event delivery ----

// While the window thread waits (Delay, a wait for the instrument), the windows repaint but
// no callback of the program runs: an event the window system still delivers then (a close
// request, a resize) is handed to the program once the wait is over.
static bool deferWhileHeld(std::function<void()> fire) {
    if (!CallbacksHeld()) return false;
    PostDeferredCall(std::move(fire));
    return true;
}

int FireControlEvent(int panel, int control, int event, int d1, int d2) {
    if (event != EVENT_TIMER_TICK && deferWhileHeld([=] { FireControlEvent(panel, control, event, d1, d2); })) return 0;
    CtrlCallbackPtr cb = nullptr;
    void* data = nullptr;
    {
        Lock l(ModelMutex());
        int st;
        Control* c = FindControl(panel, control, &st);
        if (!c) return 0;
        cb = c->cb;
        data = c->cbData;
    }
    if (event == EVENT_COMMIT) QueueUserEvent(EVENT_COMMIT, panel, control);
    return cb ? cb(panel, control, event, data, d1, d2) : 0;
}

int FirePanelEvent(int panel, int event, int d1, int d2) {
    if (deferWhileHeld([=] { FirePanelEvent(panel, event, d1, d2); })) return 0;
    PanelCallbackPtr cb = nullptr;
    void* data = nullptr;
    {
        Lock l(ModelMutex());
        Panel* p = FindPanel(panel);
        if (!p) return 0;
        cb = p->cb;
        data = p->cbData;
    }
    return cb ? cb(panel, event, data, d1, d2) : 0;
}

}  // namespace zrn::ui
