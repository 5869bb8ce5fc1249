// Registry of panels, callbacks by name, the window thread's queues, the event loop,
// the end-task event and the texts' conversions.
#include "platform/ui/ui_model.h"

#include "platform/ui/desktop.h"

#include <QAbstractEventDispatcher>
#include <QWidget>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QMetaObject>
#include <QScreen>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace zrn::ui {

namespace {
// The numbers the programs write through the C library (readouts, labels, files) take a
// decimal point under every system locale, as the numeric boxes show theirs: the toolkit
// takes the whole locale from the environment when the application starts (its texts and
// character set stay so), and the numbers' part of it is set back to the one writing here.
void WriteNumbersWithAPoint() {
    std::setlocale(LC_NUMERIC, "C");
}
}  // namespace
Q_COREAPP_STARTUP_FUNCTION(WriteNumbersWithAPoint)

std::recursive_mutex& ModelMutex() {
    static std::recursive_mutex mx;
    return mx;
}

std::map<int, std::shared_ptr<Panel>>& Panels() {
    static std::map<int, std::shared_ptr<Panel>> panels;
    return panels;
}
std::map<int, std::shared_ptr<MenuBar>>& MenuBars() {
    static std::map<int, std::shared_ptr<MenuBar>> bars;
    return bars;
}
std::map<int, std::shared_ptr<Toolbar>>& Toolbars() {
    static std::map<int, std::shared_ptr<Toolbar>> bars;
    return bars;
}

int NewHandle() {
    static std::atomic<int> next{1};
    return next++;
}

Panel* FindPanel(int handle) {
    auto it = Panels().find(handle);
    return it == Panels().end() ? nullptr : it->second.get();
}

Control* FindControl(int panel, int control, int* status) {
    Panel* p = FindPanel(panel);
    if (!p) {
        *status = UIEInvalidPanel;
        return nullptr;
    }
    auto it = p->controls.find(control);
    if (it == p->controls.end()) {
        *status = UIEInvalidControl;
        return nullptr;
    }
    *status = 0;
    return &it->second;
}

MenuBar* FindMenuBar(int handle) {
    auto it = MenuBars().find(handle);
    return it == MenuBars().end() ? nullptr : it->second.get();
}
Toolbar* FindToolbar(int handle) {
    auto it = Toolbars().find(handle);
    return it == Toolbars().end() ? nullptr : it->second.get();
}

// ---- Callbacks by name ----

namespace {
std::mutex namesMx;
std::map<std::string, NamedCallback>& names() {
    static std::map<std::string, NamedCallback> n;
    return n;
}
}  // namespace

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

// ---- Texts ----

QString UiText(const std::string& s) {
    QString t = QString::fromUtf8(s.data(), qsizetype(s.size()));
    t.replace("\r\n", "\n");
    t.replace('\r', '\n');
    return t;
}
QString UiText(const char* s) {
    return UiText(std::string(s ? s : ""));
}

namespace {
std::atomic<ResourceTextTranslator> g_translator{nullptr};
}  // namespace
}  // namespace zrn::ui

void SetResourceTextTranslator(ResourceTextTranslator translate) {
    using namespace zrn::ui;
    g_translator.store(translate);
    Lock l(ModelMutex());
    for (auto& [handle, panel] : Panels()) {
        if (!panel) continue;
        panel->textsChanged = true;
        MarkPanelDirty(*panel);
    }
}

namespace zrn::ui {

QString UiResourceText(const std::string& s) {
    const ResourceTextTranslator translate = g_translator.load();
    if (translate && !s.empty())
        if (const char* t = translate(s.c_str())) return UiText(t);
    return UiText(s);
}

QString UiAccessibleName(const Control& c) {
    QString caption = UiText(c.label);
    caption.remove(QStringLiteral("__"));
    caption = caption.trimmed();
    if (!c.accessibleName.empty()) {
        QString name = UiResourceText(c.accessibleName);
        name.replace(QStringLiteral("%s"), caption);
        return name;
    }
    if (!caption.isEmpty()) return UiResourceText(caption.toStdString());
    return UiResourceText(c.tooltip);
}

QString UiCaption(const std::string& s) {
    QString t = UiText(s);
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] == '&') {
            out += "&&";
        } else if (t[i] == '_' && i + 2 < t.size() && t[i + 1] == '_') {
            out += '&';
            ++i;
        } else {
            out += t[i];
        }
    }
    return out;
}

// ---- Window thread queues ----

namespace {
std::mutex deferredMx;
std::deque<std::function<void()>> deferred;
bool drainPosted = false;
std::atomic<int> holdDepth{0};

void postDrain();

void drainDeferred() {
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard l(deferredMx);
            if (holdDepth > 0 || deferred.empty()) {
                drainPosted = false;
                return;
            }
            fn = std::move(deferred.front());
            deferred.pop_front();
        }
        fn();
    }
}

void postDrain() {
    // deferredMx held by the caller.
    if (drainPosted || !qApp) return;
    drainPosted = true;
    QMetaObject::invokeMethod(
        qApp, [] { drainDeferred(); }, Qt::QueuedConnection);
}
}  // namespace

bool CallbacksHeld() {
    return holdDepth > 0;
}
void HoldCallbacks(bool hold) {
    if (hold) {
        ++holdDepth;
        return;
    }
    if (--holdDepth == 0) {
        std::lock_guard l(deferredMx);
        if (!deferred.empty()) postDrain();
    }
}

// ---- User events for GetUserEvent ----

namespace {
struct UserEvent {
    int event, panel, control;
};
std::mutex userMx;
std::deque<UserEvent> userEvents;
std::vector<QEventLoop*> loops;
std::vector<int> loopLevels;  // the window thread's loop level inside each of `loops`
std::vector<int> loopResults;
bool quitPending = false;
int quitCode = 0;
std::atomic<bool> endTaskAsked{false};  // an end signal or a logout, not refused
// An end signal came and the event loop has not taken it yet (written by the handler).
std::atomic<int> endSignalPending{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
// The window system's connection broke: nothing may touch a window or run the event loop.
std::atomic<bool> displayGone{false};
}  // namespace

bool DisplayGone() {
    return displayGone.load();
}

void ClearPendingQuit() {
    std::lock_guard l(userMx);
    quitPending = false;
    endTaskAsked = false;
    endSignalPending = 0;
}

void QueueUserEvent(int event, int panel, int control) {
    std::lock_guard l(userMx);
    if (userEvents.size() >= 64) userEvents.pop_front();
    userEvents.push_back({event, panel, control});
}

// ---- Main callback and the end-task event ----

namespace {
MainCallbackPtr mainCallback = nullptr;
void* mainCallbackData = nullptr;
int endTaskPipe[2] = {-1, -1};
QSocketNotifier* endTaskNotifier = nullptr;

// The ends a desktop sends: SIGTERM (a logout, a kill, a shutdown), SIGHUP (a hang-up: the
// terminal closed, the session ended) and SIGINT (Ctrl+C in the terminal). One handler, one
// pipe: the event loop takes every one of them the same way.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

void onEndSignal(int) {
    const int saved = errno;
    endSignalPending.store(1);
    char c = 1;
    if (endTaskPipe[1] >= 0) {
        ssize_t n = write(endTaskPipe[1], &c, 1);
        (void)n;
    }
    errno = saved;
}

// The program's end-task handling. Nobody is there to answer a question then: a box it
// shows meanwhile is reported on the standard error and answered by its escape. Boxes
// show again once it has returned; a refused end is forgotten.
int handleEndTask() {
    DismissMessageBoxes(true);
    const int refuse = CallMainCallback(EVENT_END_TASK, 0, 0);
    DismissMessageBoxes(false);
    if (refuse) endTaskAsked = false;
    return refuse;
}

// The end of the task is handled from the outermost loop: every message box that is up is
// answered by its escape first, and the program's end-task handling runs once their loops
// have unwound, so that no question nobody answers can hold the program.
void endTaskWhenBoxesAreGone() {
    if (!endTaskAsked) return;  // forgotten meanwhile (ClearPendingQuit)
    // From the program's own event loop only: not inside a box's loop, nor during the
    // start-up (its messages are answered, and the start-up goes on to the loop), nor
    // inside a wait.
    bool inMainLoop = false;
    {
        std::lock_guard l(userMx);
        inMainLoop = !loops.empty();
    }
    if (MessageBoxLoops() > 0 || NestedLoopRunning()) {
        // A box, or a dialog the toolkit runs itself (a file dialog's "replace?" question,
        // a folder chooser): answered by its escape, again until its loop has unwound.
        DismissMessageBoxes(true);
        QTimer::singleShot(20, qApp, [] { endTaskWhenBoxesAreGone(); });
        return;
    }
    if (!inMainLoop || CallbacksHeld()) {
        QTimer::singleShot(20, qApp, [] { endTaskWhenBoxesAreGone(); });
        return;
    }
    const int refuse = handleEndTask();
    if (!refuse) QuitUserInterface(0);
}

void endTaskRequested() {
    endTaskAsked = true;
    DismissMessageBoxes(true);
    QTimer::singleShot(0, qApp, [] { endTaskWhenBoxesAreGone(); });
}

// ---- The display going away ----
// When its connection to the X server breaks (the server ended, as at a logout), the toolkit
// reports it and ends the process from inside its event handling, with no way back to the
// program's loop. The report comes first: from there the program's end-task handling runs at
// once, without any window, so that the instrument is released and what an end saves is
// saved before the process goes (with the toolkit's code 1).
constexpr int kEndWithoutDisplayBoundS = 20;
QtMessageHandler toolkitMessages = nullptr;

bool displayConnectionBroken() {
    if (!qApp) return false;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    return c != nullptr && xcb_connection_has_error(c) != 0;
}

}  // namespace

void EndWithoutDisplay() {
    static std::atomic<bool> once{false};
    if (once.exchange(true)) return;
    displayGone = true;
    endTaskAsked = true;
    // The end is bounded: an exchange that never ends cannot keep the process.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(kEndWithoutDisplayBoundS));
        std::fputs("the end without display took too long\n", stderr);
        std::_Exit(1);
    }).detach();
    DismissMessageBoxes(true);
    CallMainCallback(EVENT_END_TASK, 0, 0);
    // The process ends here as the toolkit ends it, also where its report was only a warning:
    // nothing the program still had to do can be done without a display.
    std::fflush(nullptr);
    std::exit(1);
}

namespace {

void onToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Forwarded first: the toolkit's own line says what happened.
    if (toolkitMessages) toolkitMessages(type, context, text);
    if (type != QtDebugMsg && type != QtInfoMsg && mainCallback && displayConnectionBroken()) EndWithoutDisplay();
}

void installEndTask() {
    if (endTaskNotifier || !qApp) return;
    ::CatchEndSignals();
    if (endTaskPipe[0] < 0) return;
    endTaskNotifier = new QSocketNotifier(endTaskPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(endTaskNotifier, &QSocketNotifier::activated, qApp, [] {
        char buf[16];
        while (read(endTaskPipe[0], buf, sizeof buf) > 0) {}
        endSignalPending = 0;
        endTaskRequested();
    });
    toolkitMessages = qInstallMessageHandler(onToolkitMessage);
    if (auto* gapp = qobject_cast<QGuiApplication*>(qApp)) {
        QObject::connect(
            gapp, &QGuiApplication::commitDataRequest, gapp,
            [](QSessionManager& manager) {
                if (MessageBoxUp() || MessageBoxLoops() > 0 || NestedLoopRunning()) {
                    // A box is up: it is answered and the end handled once its loop has unwound.
                    endTaskRequested();
                    return;
                }
                endTaskAsked = true;
                if (handleEndTask() != 0) manager.cancel();
                else QuitUserInterface(0);
            },
            Qt::DirectConnection);
    }
}
}  // namespace

bool NestedLoopRunning() {
    if (!IsGuiThread()) return false;
    std::lock_guard l(userMx);
    return !loopLevels.empty() && QThread::currentThread()->loopLevel() > loopLevels.back();
}

int CallMainCallback(int event, int d1, int d2) {
    MainCallbackPtr cb = mainCallback;
    if (!cb) return 0;
    return cb(0, 0, event, mainCallbackData, d1, d2);
}

}  // namespace zrn::ui

using namespace zrn::ui;

void RegisterCallbacks(std::initializer_list<NamedCallback> callbacks) {
    std::lock_guard l(namesMx);
    for (const auto& c : callbacks) {
        names().erase(c.name);
        names().emplace(c.name, c);
    }
}

void CatchEndSignals() {
    if (endTaskPipe[0] < 0 && pipe2(endTaskPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction sa {};
    sa.sa_handler = onEndSignal;
    sigemptyset(&sa.sa_mask);
    for (int s : kEndSignals) sigaddset(&sa.sa_mask, s);
    sa.sa_flags = SA_RESTART;
    for (int s : kEndSignals) {
        // A hang-up or an interrupt the program was started to ignore (nohup, a background
        // job of a script) stays ignored.
        struct sigaction before {};
        if (s != SIGTERM && sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(s, &sa, nullptr);
    }
}

bool DisplayLost() {
    return DisplayGone();
}

bool EndOfTaskAsked() {
    return endTaskAsked.load() || endSignalPending.load() != 0;
}

void ClearRegisteredCallbacks() {
    std::lock_guard l(namesMx);
    names().clear();
}

bool IsGuiThread() {
    return qApp && QThread::currentThread() == qApp->thread();
}

int PostDeferredCall(std::function<void()> fn) {
    if (!fn) return UIEBadAttribute;
    std::lock_guard l(deferredMx);
    deferred.push_back(std::move(fn));
    if (holdDepth == 0) postDrain();
    return 0;
}

int PostDeferredCall(DeferredCallbackPtr fn, void* data) {
    if (!fn) return UIEBadAttribute;
    return PostDeferredCall(std::function<void()>([fn, data] { fn(data); }));
}

int CallOnGuiThreadAndWait(const std::function<void()>& fn) {
    if (!qApp) return UIEWrongThread;
    if (IsGuiThread()) {
        fn();
        return 0;
    }
    // Through the deferred queue, so that a window-thread Delay holds it back too. Once the
    // display has gone the window thread runs nothing more: the wait ends unanswered.
    struct Call {
        std::function<void()> fn;
        std::mutex mx;
        std::condition_variable cv;
        bool done = false;
    };
    auto call = std::make_shared<Call>();
    call->fn = fn;
    if (DisplayGone()) return UIEWrongThread;
    PostDeferredCall([call] {
        call->fn();
        std::lock_guard l(call->mx);
        call->done = true;
        call->cv.notify_all();
    });
    std::unique_lock l(call->mx);
    while (!call->cv.wait_for(l, std::chrono::milliseconds(50), [&] { return call->done; }))
        if (DisplayGone()) return UIEWrongThread;
    return 0;
}

int InstallMainCallback(MainCallbackPtr callback, void* callbackData, int enableEndTaskEvent) {
    mainCallback = callback;
    mainCallbackData = callbackData;
    if (enableEndTaskEvent) installEndTask();
    return 0;
}

int ProcessDrawEvents() {
    if (!IsGuiThread() || DisplayGone()) return 0;
    for (auto& [h, p] : Panels())
        if (p->window) SyncPanelNow(h);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return 0;
}

int ProcessSystemEvents() {
    if (!IsGuiThread() || DisplayGone()) return 0;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}

int RunUserInterface() {
    if (!IsGuiThread()) return UIEWrongThread;
    {
        std::lock_guard l(userMx);
        if (DisplayGone()) return quitCode;
        if (quitPending) {
            quitPending = false;
            return quitCode;
        }
    }
    QEventLoop loop;
    loops.push_back(&loop);
    loopLevels.push_back(QThread::currentThread()->loopLevel() + 1);
    int rc = loop.exec();
    loopLevels.pop_back();
    loops.pop_back();
    std::lock_guard l(userMx);
    quitPending = false;
    return rc;
}

int QuitUserInterface(int returnCode) {
    if (!IsGuiThread()) {
        PostDeferredCall([returnCode] { QuitUserInterface(returnCode); });
        return 0;
    }
    std::lock_guard l(userMx);
    quitCode = returnCode;
    if (!loops.empty()) loops.back()->exit(returnCode);
    else quitPending = true;
    return 0;
}

int GetUserEvent(int wait, int* panel, int* control) {
    if (!IsGuiThread()) return UIEWrongThread;
    for (;;) {
        {
            std::lock_guard l(userMx);
            if (!userEvents.empty()) {
                UserEvent e = userEvents.front();
                userEvents.pop_front();
                if (panel) *panel = e.panel;
                if (control) *control = e.control;
                return e.event;
            }
            // Once the end of the task is asked nobody is there to act: the caller's wait ends.
            if (quitPending || endTaskAsked) {
                if (panel) *panel = 0;
                if (control) *control = 0;
                return EVENT_NONE;
            }
        }
        QCoreApplication::processEvents(wait ? QEventLoop::WaitForMoreEvents : QEventLoop::AllEvents);
        if (!wait) {
            std::lock_guard l(userMx);
            if (userEvents.empty()) {
                if (panel) *panel = 0;
                if (control) *control = 0;
                return EVENT_NONE;
            }
        }
    }
}

namespace {
int waitCursorState = 0;
}

int SetWaitCursor(int on) {
    if (!IsGuiThread()) {
        PostDeferredCall([on] { SetWaitCursor(on); });
        return 0;
    }
    if (!DisplayGone()) {
        if (on && !waitCursorState) QApplication::setOverrideCursor(Qt::WaitCursor);
        if (!on && waitCursorState) QApplication::restoreOverrideCursor();
    }
    waitCursorState = on ? 1 : 0;
    return 0;
}

int GetWaitCursorState() {
    return waitCursorState;
}

int GetPrimaryMonitor(int* monitor) {
    if (monitor) *monitor = 1;
    return 0;
}

int GetMonitorAttribute(int monitor, int attribute, int* value) {
    if (!value) return UIEBadAttribute;
    QScreen* s = QGuiApplication::primaryScreen();
    auto screens = QGuiApplication::screens();
    if (monitor >= 1 && monitor <= screens.size()) s = screens[monitor - 1];
    else if (monitor != 0) return UIEBadAttribute;
    QRect g = s ? s->geometry() : QRect(0, 0, 1280, 800);
    switch (attribute) {
    case ATTR_WIDTH:
    case ATTR_WIDTH_MONITOR: *value = g.width(); return 0;
    case ATTR_HEIGHT:
    case ATTR_HEIGHT_MONITOR: *value = g.height(); return 0;
    case ATTR_TOP: *value = g.top(); return 0;
    case ATTR_LEFT: *value = g.left(); return 0;
    case ATTR_PRIMARY_MONITOR: *value = (s == QGuiApplication::primaryScreen()) ? 1 : 0; return 0;
    default: return UIEBadAttribute;
    }
}
