// The widgets: one window per panel mirroring its model, and the user's actions turned
// into the toolkit's events. What each kind of control is made of stands in
// ui_controlkinds.cpp; the menu bar and toolbar in ui_bars.cpp; message boxes in
// ui_msgboxes.cpp; the order Tab goes through a panel's controls in ui_readingorder.cpp.
#include "platform/sys/utility.h"
#include "platform/ui/desktop.h"
#include "platform/ui/resource_file.h"
#include "platform/thread/end_of_task.h"
#include "platform/ui/ui_readingorder.h"
#include "platform/ui/ui_window.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <cstdio>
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

QColor qcolor(int rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

QString resolveImage(const std::string& file) {
    if (file.empty()) return {};
    QString path = ResolveResourcePath(file.c_str());
    if (path.isEmpty()) {
        QString alt = QString::fromStdString(file);
        alt.replace('\\', '/');
        path = ResolveResourcePath(alt.toUtf8().constData());
    }
    return path;
}

QImage ReadImageFile(const QString& path, std::string* why) {
    std::string bytes;
    if (ReadRegularFile(path.toLocal8Bit().constData(), kImageFileMax + 1, &bytes) != 0) {
        *why = path.toStdString() + ": cannot be read (no regular file)";
        return {};
    }
    if (bytes.size() > kImageFileMax) {
        *why = path.toStdString() + ": larger than " + std::to_string(kImageFileMax) + " bytes";
        return {};
    }
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size()))) {
        *why = path.toStdString() + ": holds no picture";
        return {};
    }
    why->clear();
    return image;
}

const QPixmap& CachedPixmap(const QString& path) {
    // Read through the regular-file reader, never by the toolkit from the path: a named
    // pipe or a device in a picture's place would hold the window thread in its read.
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        QPixmap pixmap;
        if (!path.isEmpty()) {
            std::string why;
            const QImage image = ReadImageFile(path, &why);
            if (image.isNull()) std::fprintf(stderr, "%s: the picture is left out\n", why.c_str());
            else pixmap = QPixmap::fromImage(image);
        }
        it = cache.insert(path, pixmap);
    }
    return *it;
}

QIcon CachedIcon(const QString& path) {
    static QHash<QString, QIcon> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        const QPixmap& pixmap = CachedPixmap(path);
        it = cache.insert(path, pixmap.isNull() ? QIcon() : QIcon(pixmap));
    }
    return *it;
}

int PreloadInstalledImages(const char* folder) {
    const QString found = ResolveResourcePath(folder);
    if (found.isEmpty() || !QFileInfo(found).isDir()) return 0;
    int refused = 0;
    CallOnGuiThreadAndWait([&] {
        // Every entry but a hidden one: a pipe or a device among the pictures is one too.
        const QDir dir(found);
        for (const QString& name : dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
            if (CachedPixmap(dir.absoluteFilePath(name)).isNull()) ++refused;
    });
    return refused;
}

void PanelWindow::closeEvent(QCloseEvent* e) {
    e->ignore();
    CloseRequested(handle_);
}

int PanelWindow::zoomOfState() const {
    if (isMaximized()) return 1;
    if (isMinimized()) return 2;
    return 0;
}

void PanelWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::WindowStateChange || syncing_ || !isWindow()) return;
    bool maximisedNow = false;
    {
        Lock l(ModelMutex());
        Panel* p = FindPanel(handle_);
        if (!p) return;
        const int zoom = zoomOfState();
        maximisedNow = zoom == 1 && p->zoom != 1;
        p->zoom = zoom;
    }
    // A window manager may report the new size before the new state: the panel
    // lays itself out again knowing that it is maximised.
    if (maximisedNow) FirePanelEvent(handle_, EVENT_PANEL_SIZE, 0, 0);
}

void PanelWindow::resizeEvent(QResizeEvent* e) {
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
        reachDirty_ = true;
        updateReach(*p);
    }
    FirePanelEvent(handle_, EVENT_PANEL_SIZE, 0, 0);
}

void PanelWindow::moveEvent(QMoveEvent* e) {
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

// A list that names the steps of a knob beside it turns as the knob does: Up, and the wheel
// turned away, go to the next step (the knob clockwise, the list downwards).
static bool NamesAKnobsSteps(int panel, int control) {
    Lock l(ModelMutex());
    const Panel* p = FindPanel(panel);
    if (!p || control <= 0) return false;
    return std::any_of(p->controls.begin(), p->controls.end(), [control](const auto& entry) {
        return entry.second.kind == CTRL_RING_KNOB && entry.second.labelsFrom == control;
    });
}

bool PanelWindow::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::Wheel && e != redelivered_ && qobject_cast<QComboBox*>(o) &&
        NamesAKnobsSteps(handle_, o->property("zrnControl").toInt())) {
        auto* we = static_cast<QWheelEvent*>(e);
        QWheelEvent turned(we->position(), we->globalPosition(), -we->pixelDelta(), -we->angleDelta(), we->buttons(),
                           we->modifiers(), we->phase(), we->inverted(), we->source(), we->pointingDevice());
        QEvent* outer = redelivered_;
        redelivered_ = &turned;
        QCoreApplication::sendEvent(o, &turned);
        redelivered_ = outer;
        e->setAccepted(turned.isAccepted());
        return true;
    }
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
    // Escape first abandons a number being typed; only a second one is the window's.
    if (ke->key() == Qt::Key_Escape && ke->modifiers() == Qt::NoModifier && AbandonTypedNumber(o)) return true;
    int code = CviKeyFromQt(ke->key(), ke->modifiers(), ke->text());
    const bool tab = ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab;
    if (!code && !tab) return false;
    int ctrl = o->property("zrnControl").toInt();
    int h = handle_;
    QPointer<QObject> target(o);
    if (code) {
        if (ctrl && FireControlEvent(h, ctrl, EVENT_KEYPRESS, code, 0)) return true;
        if (FirePanelEvent(h, EVENT_KEYPRESS, code, 0) != 0) return true;
        if (CommitShortcutControl(h, code)) return true;
    }
    // Rings and numerics do not page: Page Up and Page Down are the panel's keys.
    const bool paging = ke->key() == Qt::Key_PageUp || ke->key() == Qt::Key_PageDown;
    if (!target) return true;  // the callback discarded the control
    if (paging && (qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractSpinBox*>(o))) return true;
    const bool upDown = ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down;
    if (upDown && qobject_cast<QComboBox*>(o) && NamesAKnobsSteps(h, ctrl)) {
        QKeyEvent turned(ke->type(), ke->key() == Qt::Key_Up ? Qt::Key_Down : Qt::Key_Up, ke->modifiers(), ke->text(),
                         ke->isAutoRepeat(), ushort(ke->count()));
        QEvent* outer = redelivered_;
        redelivered_ = &turned;
        QCoreApplication::sendEvent(target, &turned);
        redelivered_ = outer;
        return true;
    }
    QEvent* outer = redelivered_;
    const int outerTab = tabbing_;
    redelivered_ = ke;
    if (ke->key() == Qt::Key_Backtab || (ke->key() == Qt::Key_Tab && (ke->modifiers() & Qt::ShiftModifier))) tabbing_ = -1;
    else if (ke->key() == Qt::Key_Tab) tabbing_ = 1;
    QCoreApplication::sendEvent(target, ke);
    redelivered_ = outer;
    tabbing_ = outerTab;
    return true;
}

// The focus moved to one of the window's controls, by the person (a click, Tab) or by the
// program: the control the focus left and the one it came to are told, after the move,
// never under the model's lock. Tab and Shift+Tab reach every control: where Tab brought the
// focus it stays, even on a control that hands it on when it gets it (a list that gives it
// to its knob after a click).
void PanelWindow::focusCameTo(int control) {
    if (control == focusCtrl_) return;
    const int before = focusCtrl_;
    focusCtrl_ = control;
    {
        Lock l(ModelMutex());
        Panel* p = FindPanel(handle_);
        if (!p) return;
        p->activeCtrl = control;  // where the person is, as the program reads it
    }
    const int h = handle_, direction = tabbing_;
    QTimer::singleShot(0, this, [this, h, before, control, direction] {
        if (before) FireControlEvent(h, before, EVENT_LOST_FOCUS, 0, 0);
        FireControlEvent(h, control, EVENT_GOT_FOCUS, 0, 0);
        if (!direction || focusCtrl_ != control) return;
        Lock l(ModelMutex());
        if (Panel* p = FindPanel(h)) p->activeCtrl = control;
    });
}

int PanelWindow::firstField() const {
    const Panel* p = FindPanel(handle_);
    if (!p) return 0;
    for (int id : tabOrder_) {
        auto c = p->controls.find(id);
        auto w = widgets_.find(id);
        if (c == p->controls.end() || w == widgets_.end() || !w->second) continue;
        if (!c->second.visible || c->second.dimmed || c->second.mode == VAL_INDICATOR) continue;
        if (w->second->focusPolicy() & Qt::TabFocus) return id;
    }
    return 0;
}

// Each focus change of the application reaches the window of the control that took it.
static void WatchFocus() {
    static const bool watching = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
            for (QWidget* w = now; w; w = w->parentWidget()) {
                const int control = w->property("zrnControl").toInt();
                if (!control) continue;
                for (QWidget* up = w->parentWidget(); up; up = up->parentWidget())
                    if (auto* win = dynamic_cast<PanelWindow*>(up)) {
                        win->focusCameTo(control);
                        return;
                    }
                return;
            }
        });
        return true;
    }();
    (void)watching;
}

void PanelWindow::keyPressEvent(QKeyEvent* ke) {
    if (ke == redelivered_) return;  // already reported by the control's filter
    int code = CviKeyFromQt(ke->key(), ke->modifiers(), ke->text());
    const int h = handle_;
    if (code && FirePanelEvent(h, EVENT_KEYPRESS, code, 0) == 0) CommitShortcutControl(h, code);
}

QWidget* PanelWindow::makeWidget(Control& c) {
    const ControlKind* kind = FindControlKind(c.kind);
    QWidget* w = kind ? kind->make(*this, c) : nullptr;
    if (!w) return nullptr;
    w->setProperty("zrnControl", c.id);
    w->installEventFilter(this);
    if (kind->labelled) {
        auto* label = new QLabel(canvas_);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setProperty("zrnLabelOf", c.id);
        labels_[c.id] = label;
    }
    return w;
}

static void setColours(QWidget* w, const Control& c, const Panel& panel) {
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
    } else if (c.mode == VAL_INDICATOR && (c.kind == CTRL_NUMERIC || c.kind == CTRL_STRING || c.kind == CTRL_TEXT_BOX)) {
        // A box that only shows a value is drawn on the window's own colour, never white like
        // a box that takes typing.
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(g, QPalette::Base, qcolor(panel.backColor));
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
    const ControlKind* kind = FindControlKind(c.kind);
    if (!kind) return;
    if (kind->widgetless) {
        kind->sync(*this, c, nullptr);
        return;
    }
    if (!w) return;
    QSignalBlocker block(w);
    if (w->geometry() != QRect(c.left, c.top, c.width, c.height) || w->isHidden() == c.visible) reachDirty_ = true;
    w->setGeometry(c.left, c.top, c.width, c.height);
    w->setVisible(c.visible);
    w->setEnabled(!c.dimmed);
    if (const QString tip = UiResourceText(c.tooltip); w->toolTip() != tip) w->setToolTip(tip);
    // What a screen reader says of the control, in the program's language.
    if (const QString name = UiAccessibleName(c); w->accessibleName() != name) w->setAccessibleName(name);
    if (!kind->paintsItself) setColours(w, c, p);
    if (auto it = labels_.find(c.id); it != labels_.end()) {
        QLabel* l = it->second;
        const QString caption = UiResourceCaption(c.label);
        if (l->text() != caption || l->size().isEmpty()) {
            l->setText(caption);
            l->adjustSize();
        }
        l->move(c.left, c.top - l->height());
        l->setVisible(c.visible && c.labelVisible && !c.label.empty());
    }
    kind->sync(*this, c, w);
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

QWidget* PanelWindow::openerWindow(Panel& p) const {
    auto shownPanelWindow = [this](int handle) -> QWidget* {
        const Panel* o = handle != handle_ ? FindPanel(handle) : nullptr;
        QWidget* w = o ? o->window.data() : nullptr;
        return w && o->visible && w->isWindow() && w->isVisible() ? w : nullptr;
    };
    if (QWidget* w = shownPanelWindow(p.opener)) return w;
    // Opened from no popup: over the window the person is in.
    if (isVisible()) return nullptr;
    if (auto* active = dynamic_cast<PanelWindow*>(QApplication::activeWindow())) {
        if (QWidget* w = shownPanelWindow(active->handle())) {
            p.opener = active->handle();
            return w;
        }
    }
    return nullptr;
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
    // The window's own limits follow the canvas now, not at the next layout pass:
    // a panel made shorter is not held at its former height.
    if (QLayout* l = layout()) l->activate();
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
        // A popup lies above the floating windows too, where its title and fields can be seen.
        if (p.floating || p.popup) f |= Qt::WindowStaysOnTopHint;
        // A popup stays above the window it was opened from: the window manager keeps a
        // transient window above its own, whatever order the two are shown or raised in, and
        // the toolkit lets a modal window's transient take input above it.
        QWidget* opener = p.popup ? openerWindow(p) : nullptr;
        if (opener) f = (f & ~Qt::WindowType_Mask) | Qt::Dialog;
        if (windowFlags() != f) setWindowFlags(f);
        if (opener && !isVisible()) {
            winId();
            if (windowHandle() && opener->windowHandle()) windowHandle()->setTransientParent(opener->windowHandle());
        }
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
    const bool shownBefore = isVisible();
    if (p.visible) {
        if (p.zoom == 1) showMaximized();
        else if (p.zoom == 2) showMinimized();
        else if (!isVisible()) show();
        if (MessageBoxUp()) {
            RaiseMessageBoxes();
        } else if ((p.popup && p.handle == TopmostPopup()) || (!p.popup && p.handle == GetActivePanel())) {
            raise();
            activateWindow();
        }
    } else if (isVisible()) {
        hide();
    }
    if (isWindow() && p.zoom == 0) keepOnScreen(p);
    reachDirty_ = true;
    updateReach(p);
    // A window opens with the focus where the person starts: the control the program gave,
    // else the first field of the reading order (never a Cancel that Enter would press).
    const int focusOn = p.activeCtrl ? p.activeCtrl : (!shownBefore && isVisible() ? firstField() : 0);
    if (focusOn) {
        // A control out of sight does not take the focus, even when the program gives it.
        auto it = widgets_.find(focusOn);
        if (it != widgets_.end() && it->second && it->second->focusPolicy() != Qt::NoFocus) it->second->setFocus();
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
        if (built) restack(*p), reachDirty_ = true;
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
    if (p->textsChanged) {
        p->textsChanged = false;
        shown_.clear();
        for (auto& [id, c] : p->controls) c.dirty = true;
    }
    for (auto& [id, c] : p->controls)
        if (c.dirty) {
            // Set, changed and set back since the last sync: the widget already shows it.
            if (auto s = shown_.find(id); s != shown_.end() && SameLook(s->second, c)) {
                c.dirty = false;
                continue;
            }
            auto it = widgets_.find(id);
            syncControl(*p, c, it == widgets_.end() ? nullptr : it->second);
            if (const ControlKind* kind = FindControlKind(c.kind); !kind || !kind->paintsItself) shown_[id] = c;
        }
    if (p->dirtyPanel || !shownOnce_) {
        p->dirtyPanel = false;
        shownOnce_ = true;
        applyWindow(*p);
    }
    if (reachDirty_) updateReach(*p);
    if (isWindow()) recordChrome(*p, p->menuHeight);
}

namespace {

// The part of a panel that shows, in the panel's own coordinates: its area, cut by the
// shown part of the panel that holds it.
QRect ShownArea(const Panel& p) {
    QRect area(0, 0, p.width, p.height);
    const Panel* child = &p;
    QPoint offset(0, 0);
    for (int depth = 0; child->parent && depth < 16; ++depth) {
        const Panel* parent = FindPanel(child->parent);
        if (!parent) break;
        offset += QPoint(child->left == VAL_AUTO_CENTER ? 0 : child->left, child->top == VAL_AUTO_CENTER ? 0 : child->top);
        area &= QRect(0, 0, parent->width, parent->height).translated(-offset);
        child = parent;
    }
    return area;
}

// The focus policy a widget was made with (kept once the window first takes it away).
Qt::FocusPolicy MadeFocusPolicy(QWidget* w) {
    const QVariant kept = w->property("zrnFocusPolicy");
    return kept.isValid() ? Qt::FocusPolicy(kept.toInt()) : w->focusPolicy();
}

void SetReachable(QWidget* w, bool reachable) {
    QList<QWidget*> parts = w->findChildren<QWidget*>();
    parts.prepend(w);
    for (QWidget* part : parts) {
        if (part != w && part->isWindow()) continue;  // a ring's open list is a window of its own
        if (!part->property("zrnFocusPolicy").isValid()) {
            if (part->focusPolicy() == Qt::NoFocus) continue;
            part->setProperty("zrnFocusPolicy", int(part->focusPolicy()));
        }
        const Qt::FocusPolicy want = reachable ? MadeFocusPolicy(part) : Qt::NoFocus;
        if (part->focusPolicy() != want) part->setFocusPolicy(want);
    }
    QWidget* focus = w->window()->focusWidget();
    if (!reachable && focus && (focus == w || w->isAncestorOf(focus))) focus->clearFocus();
}

}  // namespace

// A control outside the shown part of its panel (below a window made shorter, beyond a
// child panel's edge) can be neither seen nor reached: it takes no focus, hence no keys,
// until the panel shows it again. Tab goes through the panel's controls in reading order,
// group by group: the controls inside a frame together, the others column by column; the
// groups as they come from the top left, and in each group row by row.
void PanelWindow::updateReach(Panel& p) {
    reachDirty_ = false;
    const QRect area = ShownArea(p);
    std::vector<Placed> frames, focusable;
    for (auto& [id, c] : p.controls) {
        if (c.kind == CTRL_DECORATION) frames.push_back({id, QRect(c.left, c.top, c.width, c.height)});
        auto it = widgets_.find(id);
        if (it == widgets_.end() || !it->second) continue;
        const QRect r(c.left, c.top, c.width, c.height);
        if (MadeFocusPolicy(it->second) & Qt::TabFocus) focusable.push_back({id, r});
    }
    // The order first: the window system sets no order for a widget that takes no focus.
    std::vector<int> order = ReadingOrderOf(focusable, frames);
    if (order != tabOrder_) {
        tabOrder_ = order;
        for (int id : order) SetReachable(widgets_[id], true), widgets_[id]->setProperty("zrnReachable", QVariant());
        if (!order.empty()) {
            // The round starts where the window does: Tab in a window without a focus goes to
            // the first control, not to the control that happens to follow the window.
            const Qt::FocusPolicy kept = canvas_->focusPolicy();
            canvas_->setFocusPolicy(Qt::TabFocus);
            QWidget::setTabOrder(canvas_, widgets_[order[0]]);
            canvas_->setFocusPolicy(kept);
        }
        for (size_t i = 1; i < order.size(); ++i) QWidget::setTabOrder(widgets_[order[i - 1]], widgets_[order[i]]);
    }
    for (auto& [id, w] : widgets_) {
        auto c = p.controls.find(id);
        if (!w || c == p.controls.end()) continue;
        const bool reachable = area.contains(QRect(c->second.left, c->second.top, c->second.width, c->second.height));
        if (w->property("zrnReachable") == QVariant(reachable)) continue;  // as it was
        w->setProperty("zrnReachable", reachable);
        SetReachable(w, reachable);
    }
}

static int StackingTier(int kind) {
    const ControlKind* k = FindControlKind(kind);
    return k ? k->tier : 3;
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

PanelWindow* windowOf(Panel* p) {
    return p ? static_cast<PanelWindow*>(p->window.data()) : nullptr;
}

void SyncPanelNow(int panel) {
    Lock l(ModelMutex());
    Panel* p = FindPanel(panel);
    if (!p) return;
    p->syncPosted = false;
    if (end_of_task::DisplayGone()) return;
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
    WatchFocus();
    auto* w = new PanelWindow(panel, parent);
    p->window = w;
    for (auto& [id, c] : p->controls) c.dirty = true;
    p->dirtyPanel = true;
    w->sync();
}

void DestroyPanelWindow(int, QPointer<QWidget> w) {
    if (!w || end_of_task::DisplayGone()) return;
    w->hide();
    w->deleteLater();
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
