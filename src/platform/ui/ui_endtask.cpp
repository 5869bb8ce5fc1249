// The end of the task: the end signals (a self-pipe the event loop reads), the desktop's
// logout, the end-task handling run from the outermost loop once every box has gone, and
// the display going away.
#include "platform/ui/ui_loopstate.h"
#include "platform/ui/ui_model.h"
#include "platform/thread/end_of_task.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace zrn::ui {

// The end of the task (asked by an end signal, the logout, the display gone) and the display
// gone are one state of the whole process, which end_of_task keeps: every wait of the program
// reads it there.
bool DisplayGone() {
    return end_of_task::DisplayGone();
}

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
// shows meanwhile is reported on the standard error and answered by its escape. Boxes
// show again once it has returned; a refused end is forgotten.
int handleEndTask() {
    DismissMessageBoxes(true);
    const int refuse = CallMainCallback(EVENT_END_TASK, 0, 0);
    DismissMessageBoxes(false);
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
    end_of_task::Ask();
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

void AskEndOfTask() {
    endTaskRequested();
}

void EndWithoutDisplay() {
    static std::atomic<bool> once{false};
    if (once.exchange(true)) return;
    end_of_task::AskWithoutDisplay();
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
    return end_of_task::DisplayGone();
}

bool EndOfTaskAsked() {
    return end_of_task::Asked();
}
