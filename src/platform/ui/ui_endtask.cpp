// The end of the task: the end signals (a self-pipe the event loop reads), the desktop's
// logout, the end-task handling run from the outermost loop once every box has gone, and
// the display going away.
#include "platform/ui/ui_loopstate.h"
#include "platform/ui/ui_model.h"
#include "platform/thread/end_of_task.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QtGui/qguiapplication_platform.h>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace zrn::ui {

// The end of the task (asked by an end signal, the logout, the display gone) and the display
// gone are one state of the whole process, which end_of_task keeps: every wait of the program
// reads it there.

void ForgetEndOfTask() {
    end_of_task::Forget();
}

// ---- The end-task event ----

namespace {
int endTaskPipe[2] = {-1, -1};
QSocketNotifier* endTaskNotifier = nullptr;

// The ends a desktop sends: SIGTERM (a logout, a kill, a shutdown), SIGHUP (a hang-up: the
// terminal closed, the session ended) and SIGINT (Ctrl+C in the terminal). One handler, one
// pipe: the event loop takes every one of them the same way.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

void onEndSignal(int) {
    const int saved = errno;
    end_of_task::Ask();
    char c = 1;
    if (endTaskPipe[1] >= 0) {
        ssize_t n = write(endTaskPipe[1], &c, 1);
        (void)n;
    }
    errno = saved;
}

// The program's end-task handling. Nobody is there to answer a question then: a box it
// shows meanwhile is reported on the standard error and answered by its escape, and so is
// any box after it while the end stands. A refused end is forgotten: boxes show again.
int handleEndTask() {
    DismissMessageBoxes();
    end_of_task::StartLimit();
    int refuse = 0;
    {
        const end_of_task::Sequence sequence;
        refuse = CallMainCallback(EVENT_END_TASK, 0, 0);
    }
    if (refuse) end_of_task::Forget();
    return refuse;
}

// The end of the task is handled from the outermost loop: every message box that is up is
// answered by its escape first, and the program's end-task handling runs once their loops
// have unwound, so that no question nobody answers can hold the program.
void endTaskWhenBoxesAreGone() {
    if (!end_of_task::Asked()) return;  // forgotten meanwhile (ClearPendingQuit)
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
        DismissMessageBoxes();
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
    end_of_task::Ask();
    DismissMessageBoxes();
    QTimer::singleShot(0, qApp, [] { endTaskWhenBoxesAreGone(); });
}

// ---- The display going away ----
// When its connection to the X server breaks (the server ended, as at a logout), the toolkit
// ends the process from inside its event handling, with no way back to the program's loop.
// The program finds the break first, whatever the toolkit's logging rules: by watching the
// connection's descriptor from its loop, and by the toolkit's warning, which it keeps seeing.
// From there the program's end-task handling runs at once, without any window, so that the
// instrument is released and what an end saves is saved before the process goes (with the
// toolkit's code 1); the end's limit ends an end that hangs.
QtMessageHandler toolkitMessages = nullptr;

bool displayConnectionBroken() {
    if (!qApp) return false;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    return c != nullptr && xcb_connection_has_error(c) != 0;
}

}  // namespace

void EndTaskOnceBoxesAreGone() {
    endTaskRequested();
}

void EndWithoutDisplay() {
    static std::atomic<bool> once{false};
    if (once.exchange(true)) return;
    end_of_task::AskWithoutDisplay();
    // The connection may be found closed before the toolkit knows it: a write the toolkit
    // still makes to it then fails, rather than ending the process on a broken pipe.
    std::signal(SIGPIPE, SIG_IGN);
    // The end is bounded: an exchange that never ends cannot keep the process.
    end_of_task::StartLimit();
    DismissMessageBoxes();
    {
        const end_of_task::Sequence sequence;
        CallMainCallback(EVENT_END_TASK, 0, 0);
    }
    // The process ends here as the toolkit ends it, also where its report was only a warning:
    // nothing the program still had to do can be done without a display.
    std::fflush(nullptr);
    std::exit(1);
}

namespace {

// The toolkit reports a broken connection with a warning of its default category just before
// it ends the process; a user's logging rules may silence that category. Its warnings are kept
// reaching the program's handler, which forwards only what the rules let through.
QLoggingCategory::CategoryFilter previousFilter = nullptr;
std::atomic<bool> defaultWarningsShown{true};

void keepDefaultWarnings(QLoggingCategory* category) {
    if (previousFilter) previousFilter(category);
    if (std::strcmp(category->categoryName(), "default") != 0) return;
    defaultWarningsShown = category->isWarningEnabled();
    category->setEnabled(QtWarningMsg, true);
}

void onToolkitMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Forwarded first: the toolkit's own line says what happened.
    const bool silenced = type == QtWarningMsg && !defaultWarningsShown &&
                          (context.category == nullptr || std::strcmp(context.category, "default") == 0);
    if (toolkitMessages && !silenced) toolkitMessages(type, context, text);
    if (type != QtDebugMsg && type != QtInfoMsg && mainCallback && displayConnectionBroken()) EndWithoutDisplay();
}

// The X connection watched itself, whatever the toolkit reports: its descriptor turns
// readable when the server goes, and the end without display starts from the program's loop
// as soon as the connection has broken or its peer has closed it. The peer's close is seen
// here before anything is written to the dead connection: such a write would end the
// process by SIGPIPE before its end could release the instrument.
constexpr int kDisplayWatchPauseMs = 50;

bool peerClosed(int fd) {
    char c;
    const ssize_t n = recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && (errno == ECONNRESET || errno == ENOTCONN || errno == EPIPE));
}

void watchDisplayConnection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (c == nullptr) return;
    const int fd = xcb_get_file_descriptor(c);
    if (fd < 0) return;
    auto* watch = new QSocketNotifier(fd, QSocketNotifier::Read, qApp);
    QObject::connect(watch, &QSocketNotifier::activated, qApp, [watch, c, fd] {
        if (mainCallback && (xcb_connection_has_error(c) != 0 || peerClosed(fd))) {
            EndWithoutDisplay();
            return;
        }
        // Events the toolkit's reader takes in a moment: looked at again a little later, so
        // that the loop does not spin on them meanwhile.
        watch->setEnabled(false);
        QTimer::singleShot(kDisplayWatchPauseMs, watch, [watch] { watch->setEnabled(true); });
    });
}

}  // namespace

void installEndTask() {
    if (endTaskNotifier || !qApp) return;
    ::CatchEndSignals();
    if (endTaskPipe[0] < 0) return;
    endTaskNotifier = new QSocketNotifier(endTaskPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(endTaskNotifier, &QSocketNotifier::activated, qApp, [] {
        char buf[16];
        while (read(endTaskPipe[0], buf, sizeof buf) > 0) {}
        endTaskRequested();
    });
    toolkitMessages = qInstallMessageHandler(onToolkitMessage);
    previousFilter = QLoggingCategory::installFilter(keepDefaultWarnings);
    watchDisplayConnection();
    if (auto* gapp = qobject_cast<QGuiApplication*>(qApp)) {
        QObject::connect(
            gapp, &QGuiApplication::commitDataRequest, gapp,
            [](QSessionManager& manager) {
                if (MessageBoxUp() || MessageBoxLoops() > 0 || NestedLoopRunning()) {
                    // A box is up: it is answered and the end handled once its loop has unwound.
                    endTaskRequested();
                    return;
                }
                end_of_task::Ask();
                if (handleEndTask() != 0) manager.cancel();
                else QuitUserInterface(0);
            },
            Qt::DirectConnection);
    }
}

}  // namespace zrn::ui

using namespace zrn::ui;

void CatchEndSignals() {
    // A write to a connection its peer has closed (the display's, above all, once the server
    // has gone) is an error its writer sees, never a signal that kills the process before its
    // end has released the instrument. Every write of the program checks its result; the
    // programs it starts get the default back.
    std::signal(SIGPIPE, SIG_IGN);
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
